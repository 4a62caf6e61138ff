#pragma once
// The class library's dynamic arrays over std::vector. Every index is checked: one out of range,
// or a negative size or count, throws CInvalidArgException (never the editor's Error).

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/win/CString.h"
#include "platform/win/Exception.h"
#include "platform/win/Types.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return m_data.empty(); }

  // New elements are value-initialised (zero for numbers). growBy is accepted and ignored.
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    (void)growBy;
    if (newSize < 0) throw CInvalidArgException();
    m_data.resize(static_cast<std::size_t>(newSize));
  }
  void RemoveAll() { m_data.clear(); }
  void FreeExtra() { m_data.shrink_to_fit(); }

  const TYPE& GetAt(INT_PTR index) const { return m_data[Checked(index)]; }
  TYPE& ElementAt(INT_PTR index) { return m_data[Checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { m_data[Checked(index)] = element; }
  const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }

  void SetAtGrow(INT_PTR index, ARG_TYPE element) {
    if (index < 0) throw CInvalidArgException();
    TYPE copy = element;  // element may live in this array, which may move
    if (index >= GetSize()) m_data.resize(static_cast<std::size_t>(index) + 1);
    m_data[static_cast<std::size_t>(index)] = std::move(copy);
  }

  // Returns the new element's index.
  INT_PTR Add(ARG_TYPE element) {
    m_data.push_back(element);
    return GetSize() - 1;
  }
  // Returns the index of the first appended element.
  INT_PTR Append(const CArray& other) {
    const INT_PTR first = GetSize();
    m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
    return first;
  }
  void Copy(const CArray& other) { m_data = other.m_data; }

  // index may equal the size (appends); inserting beyond it grows the array as SetAtGrow does.
  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
    if (index < 0 || count < 0) throw CInvalidArgException();
    const TYPE copy = element;  // element may live in this array, which may move
    if (index > GetSize()) m_data.resize(static_cast<std::size_t>(index));
    m_data.insert(m_data.begin() + index, static_cast<std::size_t>(count), copy);
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    if (index < 0 || count < 0 || index > GetSize() || count > GetSize() - index)
      throw CInvalidArgException();
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
  }

  // Null when empty.
  const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

  auto begin() { return m_data.begin(); }
  auto end() { return m_data.end(); }
  auto begin() const { return m_data.begin(); }
  auto end() const { return m_data.end(); }

 private:
  std::size_t Checked(INT_PTR index) const {
    if (index < 0 || index >= GetSize()) throw CInvalidArgException();
    return static_cast<std::size_t>(index);
  }

  std::vector<TYPE> m_data;
};

using CByteArray = CArray<BYTE, BYTE>;
using CWordArray = CArray<WORD, WORD>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;
using CStringArray = CArray<CString, const CString&>;

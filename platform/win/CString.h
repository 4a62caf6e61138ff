#pragma once
// The class library's byte string. Bytes, not characters: case folding and case-insensitive
// comparison touch ASCII A-Z only and leave bytes from 0x80 up unchanged. Counts and positions
// given to Left, Right and Mid are clamped into the string; an index given to GetAt, SetAt or []
// outside it throws CInvalidArgException.

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/win/Types.h"

class CString {
 public:
  CString() = default;
  CString(const char* text) : m_s(text ? text : "") {}  // NOLINT: implicit, as in the library
  CString(const char* text, int length);
  CString(char ch, int repeat = 1);
  CString(std::string text) : m_s(std::move(text)) {}  // NOLINT
  CString(std::string_view text) : m_s(text) {}        // NOLINT

  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  operator LPCSTR() const { return m_s.c_str(); }  // NOLINT
  LPCSTR GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }

  char GetAt(int index) const;
  void SetAt(int index, char ch);
  char operator[](int index) const { return GetAt(index); }

  // A writable buffer of at least minLength characters (and a terminator) holding the text.
  // ReleaseBuffer ends the text at newLength, or at the first NUL when newLength is -1.
  LPSTR GetBuffer(int minLength = 0);
  LPSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  // printf-style; texts from files are passed as arguments, never as the format.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

  CString& MakeLower();
  CString& MakeUpper();
  CString& MakeReverse();
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;

  // Positions are 0-based; -1 when absent. A start beyond the end finds nothing.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int Replace(const char* old, const char* replacement);
  int Replace(char old, char replacement);
  int Remove(char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  // <0, 0, >0 as strcmp, bytes compared unsigned; CompareNoCase folds ASCII only.
  int Compare(const char* other) const;
  int CompareNoCase(const char* other) const;

  CString& operator+=(const CString& other) {
    m_s += other.m_s;
    return *this;
  }
  CString& operator+=(const char* other) {
    if (other) m_s += other;
    return *this;
  }
  CString& operator+=(char ch) {
    m_s += ch;
    return *this;
  }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) {
    return CString(a.m_s + (b ? b : ""));
  }
  friend CString operator+(const char* a, const CString& b) {
    return CString((a ? a : "") + b.m_s);
  }
  friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
  friend CString operator+(char a, const CString& b) { return CString(a + b.m_s); }

  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
    return a.m_s <=> b.m_s;
  }

 private:
  std::string m_s;
};

template <>
struct std::hash<CString> {
  std::size_t operator()(const CString& s) const noexcept {
    return std::hash<std::string>{}(s.str());
  }
};

namespace win {
// ASCII-only case folding and comparison, the one rule for every name in the program.
char AsciiLower(char ch);
char AsciiUpper(char ch);
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualNoCase(std::string_view a, std::string_view b);
}  // namespace win

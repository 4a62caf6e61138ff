#pragma once
// A bounded little-endian reader over bytes that came from a file: every read checks what is
// left first, so malformed data can only make a read fail, never run past the end.
#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  std::size_t Remaining() const { return m_size - m_pos; }
  std::size_t Position() const { return m_pos; }
  const std::uint8_t* Current() const { return m_data + m_pos; }

  // The next n bytes, or null (and nothing consumed) when fewer are left.
  const std::uint8_t* Take(std::size_t n) {
    if (n > Remaining()) return nullptr;
    const std::uint8_t* p = m_data + m_pos;
    m_pos += n;
    return p;
  }
  bool U32(std::uint32_t& out) { return Read(out); }
  bool U16(std::uint16_t& out) { return Read(out); }
  bool F32(float& out) { return Read(out); }

 private:
  template <class T>
  bool Read(T& out) {
    const std::uint8_t* p = Take(sizeof(T));
    if (p == nullptr) return false;
    std::memcpy(&out, p, sizeof(T));  // the formats are little-endian, as is every target
    return true;
  }

  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

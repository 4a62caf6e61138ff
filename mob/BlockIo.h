#pragma once
// Helpers the object kinds share for their blocks: the block header, fixed-size field sizes and
// the step that writes a whole block into an array or a file.
//
// Sizes are counted in 64 bits, so that no sum of a block's parts can wrap; a block is written
// only when its size fits the 32-bit length word that stores it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win/Array.h"
#include "platform/win/CString.h"
#include "platform/win/Exception.h"
#include "platform/win/File.h"
#include "services/ObjectParser.h"

namespace mobio {

inline constexpr DWORD kHeader = 8;
inline constexpr DWORD kByteField = 9;
inline constexpr DWORD kU32Field = 12;
inline constexpr DWORD kVectorField = 20;
inline constexpr DWORD kQuaternionField = 24;

// The largest block or section a length word can hold.
inline constexpr std::uint64_t kMaxLength = 0xFFFFFFFF;
inline bool FitsLengthWord(std::uint64_t size) { return size <= kMaxLength; }

inline std::uint64_t StringSize(const CString& s) { return kHeader + std::uint64_t(s.GetLength()); }
inline std::uint64_t ListSize(const CStringArray& list) {
  std::uint64_t size = kHeader + 4;
  for (const CString& s : list) size += StringSize(s);
  return size;
}
inline std::uint64_t TextLength(const CString& s) { return std::uint64_t(s.GetLength()); }

// Checks the header of an object block of a kind at the cursor and moves past it; the block's
// end, which its length word gives (the check refuses a block that runs past end).
inline const BYTE* ReadBlockHeader(const BYTE** cursor, const BYTE* end, DWORD kind) {
  const BYTE* start = *cursor;
  const DWORD length = ObjectParser::CheckSizedBlock(cursor, end, kind);
  return start + length;
}

// The length is a block's size, which whoever sized the output checked with FitsLengthWord; the
// fields of a block that fits fit too.
inline void WriteHeader(BYTE** cursor, DWORD id, std::uint64_t length) {
  const DWORD word = DWORD(length);
  std::memcpy(*cursor, &id, 4);
  std::memcpy(*cursor + 4, &word, 4);
  *cursor += 8;
}

inline void WriteRawU32(BYTE** cursor, DWORD value) {
  std::memcpy(*cursor, &value, 4);
  *cursor += 4;
}

inline void WriteFloat(BYTE** cursor, DWORD id, float value) {
  DWORD bits;
  std::memcpy(&bits, &value, 4);
  ObjectParser::WriteU32(cursor, id, bits);
}

// True when the u32 at p, before end, is id. Only those 4 bytes are looked at: a header cut
// short after them is read, and meets the block error.
inline bool NextIs(const BYTE* p, const BYTE* end, DWORD id) {
  if (p >= end || std::size_t(end - p) < 4) return false;
  DWORD v;
  std::memcpy(&v, p, 4);
  return v == id;
}

// The size of a block of a kind; a block too large for its length word cannot be written and
// throws CInvalidArgException.
template <class Kind>
std::size_t WritableSize(const Kind& object) {
  const std::uint64_t size = object.GetSize();
  if (!FitsLengthWord(size)) throw CInvalidArgException();
  return std::size_t(size);
}

// Writes a block of a kind into an array sized exactly for it.
template <class Kind>
void WriteBlock(const Kind& object, CByteArray& out) {
  out.SetSize(INT_PTR(WritableSize(object)));
  BYTE* cursor = out.GetData();
  object.WriteTo(&cursor);
}

template <class Kind>
void WriteBlockToFile(const Kind& object, CFile& file) {
  std::vector<BYTE> block(WritableSize(object));
  BYTE* cursor = block.data();
  object.WriteTo(&cursor);
  file.Write(block.data(), UINT(block.size()));
}

}  // namespace mobio

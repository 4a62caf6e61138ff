#pragma once
// Helpers the object kinds share for their blocks: the block header, fixed-size field sizes and
// the step that writes a whole block into an array or a file.
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/win/Array.h"
#include "platform/win/CString.h"
#include "platform/win/File.h"
#include "services/ObjectParser.h"

namespace mobio {

inline constexpr DWORD kHeader = 8;
inline constexpr DWORD kByteField = 9;
inline constexpr DWORD kU32Field = 12;
inline constexpr DWORD kVectorField = 20;
inline constexpr DWORD kQuaternionField = 24;

inline DWORD StringSize(const CString& s) { return kHeader + DWORD(s.GetLength()); }
inline DWORD ListSize(const CStringArray& list) {
  DWORD size = kHeader + 4;
  for (const CString& s : list) size += StringSize(s);
  return size;
}
inline DWORD TextLength(const CString& s) { return DWORD(s.GetLength()); }

// Checks the block header of a kind at the cursor and moves past it; the block's end (its
// length word bounds it, and the check refuses a block that runs past end).
inline const BYTE* ReadBlockHeader(const BYTE** cursor, const BYTE* end, DWORD kind) {
  const BYTE* start = *cursor;
  const DWORD length = ObjectParser::CheckBlock(cursor, end, kind);
  return start + length;
}

inline void WriteHeader(BYTE** cursor, DWORD id, DWORD length) {
  std::memcpy(*cursor, &id, 4);
  std::memcpy(*cursor + 4, &length, 4);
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

// True when the u32 at p, with a whole header before end, is id.
inline bool NextIs(const BYTE* p, const BYTE* end, DWORD id) {
  if (p >= end || std::size_t(end - p) < kHeader) return false;
  DWORD v;
  std::memcpy(&v, p, 4);
  return v == id;
}

// Writes a block of a kind into an array sized exactly for it.
template <class Kind>
void WriteBlock(const Kind& object, CByteArray& out) {
  out.SetSize(INT_PTR(object.GetSize()));
  BYTE* cursor = out.GetData();
  object.WriteTo(&cursor);
}

template <class Kind>
void WriteBlockToFile(const Kind& object, CFile& file) {
  std::vector<BYTE> block(object.GetSize());
  BYTE* cursor = block.data();
  object.WriteTo(&cursor);
  file.Write(block.data(), UINT(block.size()));
}

}  // namespace mobio

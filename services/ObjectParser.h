#pragma once
// Tagged-field object blocks: every value is stored as [u32 field id][u32 length, these 8 bytes
// included][value]. The object kinds derive from ObjectParser and read or write their blocks as a
// fixed sequence of these primitives over a cursor (a pointer to the caller's byte pointer) that
// each primitive advances past what it handled.
//
// Every reader is also given the end of the data it reads from. A field whose id is not the
// expected one, or that runs past the end, throws Error "Not correct block of object: 0x%X <->
// 0x%X" (found, expected; found is 0 when fewer than 4 bytes remain). The writers assume the
// caller sized the buffer for the fields it writes.
#include "platform/d3d/D3DXMath.h"
#include "platform/win/Array.h"
#include "platform/win/CString.h"
#include "platform/win/Types.h"

#pragma pack(push, 1)
struct TaggedField {
  DWORD id;
  DWORD length;  // the whole field, this header included
};
#pragma pack(pop)
static_assert(sizeof(TaggedField) == 8);

class ObjectParser {
 public:
  // The throwing check: moves past the header of a field with the expected id and returns its
  // length as stored. Only the header needs to lie before end: the length is not judged, as the
  // headers whose values follow as bare values, and the nested blocks found by looking ahead,
  // never use it.
  static DWORD CheckBlock(const BYTE** cursor, const BYTE* end, DWORD expected);
  // The same check for a block whose length word gives its end: a length below 8, or one that
  // runs past end, is the block error too.
  static DWORD CheckSizedBlock(const BYTE** cursor, const BYTE* end, DWORD expected);
  // The non-throwing check of a header: TRUE and past the header, or "Not correct object" shown
  // and FALSE with the cursor unmoved.
  static BOOL ExpectBlock(const BYTE** cursor, const BYTE* end, DWORD id);

  // Fixed-size fields; their length word is not used: the cursor moves by 8 + the value's size.
  static BYTE ReadByte(const BYTE** cursor, const BYTE* end, DWORD id, BYTE& out);
  static DWORD ReadU32(const BYTE** cursor, const BYTE* end, DWORD id, DWORD& out);
  static float ReadFloat(const BYTE** cursor, const BYTE* end, DWORD id, float& out);
  static D3DXVECTOR3 ReadVector(const BYTE** cursor, const BYTE* end, DWORD id, D3DXVECTOR3& out);
  // Stored w, x, y, z.
  static D3DXQUATERNION ReadQuaternion(const BYTE** cursor, const BYTE* end, DWORD id,
                                       D3DXQUATERNION& out);
  // Variable fields take their value's size from the length word.
  // The string ends at its first zero byte, if any; the cursor moves past the whole field.
  static CString ReadString(const BYTE** cursor, const BYTE* end, DWORD id, CString& out);
  static BOOL ReadByteArray(const BYTE** cursor, const BYTE* end, DWORD id, CByteArray& out);
  // A list header (length not used), a bare u32 count, then count string fields with the same id.
  static BOOL ReadStringList(const BYTE** cursor, const BYTE* end, DWORD id, CStringArray& out);

  // Bare values without a header.
  static DWORD ReadRawU32(const BYTE** cursor, const BYTE* end, DWORD& out);
  static float ReadRawFloat(const BYTE** cursor, const BYTE* end, float& out);

  static void WriteByte(BYTE** cursor, DWORD id, BYTE value);
  // Floats are written through it from their bits.
  static void WriteU32(BYTE** cursor, DWORD id, DWORD value);
  static void WriteVector(BYTE** cursor, DWORD id, float x, float y, float z);
  static void WriteQuaternion(BYTE** cursor, DWORD id, const D3DXQUATERNION& q);
  static void WriteString(BYTE** cursor, DWORD id, const CString& value);
  static void WriteByteArray(BYTE** cursor, DWORD id, const CByteArray& value);
  static void WriteStringList(BYTE** cursor, DWORD id, const CStringArray& value);
};

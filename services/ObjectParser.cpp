#include "services/ObjectParser.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "services/Error.h"

namespace {

constexpr const char* kPlace = "ObjectParser";
constexpr DWORD kHeader = sizeof(TaggedField);

// Gives 0 for a pointer at or past the end, so the unsigned result cannot wrap into a huge size.
std::size_t Left(const BYTE* p, const BYTE* end) { return p < end ? std::size_t(end - p) : 0; }

// Fields follow each other without padding, so a value may be unaligned; memcpy reads it
// regardless.
DWORD Load32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

float LoadFloat(const BYTE* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

void Store32(BYTE** cursor, DWORD v) {
  std::memcpy(*cursor, &v, 4);
  *cursor += 4;
}

void StoreFloat(BYTE** cursor, float v) {
  std::memcpy(*cursor, &v, 4);
  *cursor += 4;
}

void StoreBytes(BYTE** cursor, const void* data, std::size_t size) {
  if (size) std::memcpy(*cursor, data, size);
  *cursor += size;
}

void StoreHeader(BYTE** cursor, DWORD id, DWORD length) {
  Store32(cursor, id);
  Store32(cursor, length);
}

// The block error, thrown. found is what the data holds at the field, 0 when it ends first.
[[noreturn]] void ThrowBlockError(const BYTE* field, const BYTE* end, DWORD expected, int line) {
  const DWORD found = Left(field, end) >= 4 ? Load32(field) : 0;
  char text[128];
  std::snprintf(text, sizeof(text), "Not correct block of object: 0x%X <-> 0x%X", found, expected);
  throw Error(text, kPlace, line);
}

// Checks a field of the expected id whose value needs valueSize bytes (or, with valueSize
// kFromLength, as many as its length word gives) and returns a pointer to the value. The cursor is
// left alone; callers move it once the value is read.
constexpr std::size_t kFromLength = ~std::size_t(0);

// With a fixed valueSize the stored length is not consulted, and the caller moves on by that fixed
// size. With kFromLength, valueSize is replaced by the value's size: a length of 20 gives 12.
const BYTE* CheckField(const BYTE* field, const BYTE* end, DWORD expected, std::size_t& valueSize,
                       int line) {
  if (Left(field, end) < kHeader || Load32(field) != expected)
    ThrowBlockError(field, end, expected, line);
  if (valueSize == kFromLength) {
    const DWORD length = Load32(field + 4);
    // Must precede the subtraction, which would wrap for a length below 8.
    if (length < kHeader) ThrowBlockError(field, end, expected, line);
    valueSize = length - kHeader;
  }
  if (Left(field + kHeader, end) < valueSize) ThrowBlockError(field, end, expected, line);
  return field + kHeader;
}

// Checks a header as CheckField does and moves the cursor past it; the length as stored.
DWORD MoveToValue(const BYTE** cursor, const BYTE* end, DWORD expected, std::size_t valueSize,
                  int line) {
  const BYTE* value = CheckField(*cursor, end, expected, valueSize, line);
  const DWORD length = Load32(*cursor + 4);
  *cursor = value;
  return length;
}

}  // namespace

DWORD ObjectParser::CheckBlock(const BYTE** cursor, const BYTE* end, DWORD expected) {
  return MoveToValue(cursor, end, expected, 0, __LINE__);
}

DWORD ObjectParser::CheckSizedBlock(const BYTE** cursor, const BYTE* end, DWORD expected) {
  // The length is bounded too: below the header's 8 bytes, or past the end, is the block error.
  return MoveToValue(cursor, end, expected, kFromLength, __LINE__);
}

// The mild counterpart of CheckBlock: it ignores the length word, and on a mismatch it shows the
// box and returns FALSE with the cursor unmoved.
BOOL ObjectParser::ExpectBlock(const BYTE** cursor, const BYTE* end, DWORD id) {
  if (Left(*cursor, end) < kHeader || Load32(*cursor) != id) {
    // Constructing the temporary shows the box; nothing is thrown.
    Error("Not correct object");
    return FALSE;
  }
  *cursor += kHeader;
  return TRUE;
}

BYTE ObjectParser::ReadByte(const BYTE** cursor, const BYTE* end, DWORD id, BYTE& out) {
  std::size_t size = 1;
  const BYTE* value = CheckField(*cursor, end, id, size, __LINE__);
  out = *value;
  *cursor = value + size;
  return out;
}

DWORD ObjectParser::ReadU32(const BYTE** cursor, const BYTE* end, DWORD id, DWORD& out) {
  std::size_t size = 4;
  const BYTE* value = CheckField(*cursor, end, id, size, __LINE__);
  out = Load32(value);
  *cursor = value + size;
  return out;
}

float ObjectParser::ReadFloat(const BYTE** cursor, const BYTE* end, DWORD id, float& out) {
  std::size_t size = 4;
  const BYTE* value = CheckField(*cursor, end, id, size, __LINE__);
  out = LoadFloat(value);
  *cursor = value + size;
  return out;
}

D3DXVECTOR3 ObjectParser::ReadVector(const BYTE** cursor, const BYTE* end, DWORD id,
                                     D3DXVECTOR3& out) {
  std::size_t size = 12;
  const BYTE* value = CheckField(*cursor, end, id, size, __LINE__);
  out = D3DXVECTOR3(LoadFloat(value), LoadFloat(value + 4), LoadFloat(value + 8));
  *cursor = value + size;
  return out;
}

D3DXQUATERNION ObjectParser::ReadQuaternion(const BYTE** cursor, const BYTE* end, DWORD id,
                                            D3DXQUATERNION& out) {
  std::size_t size = 16;
  const BYTE* value = CheckField(*cursor, end, id, size, __LINE__);
  // The stream stores w first, whereas D3DXQUATERNION keeps it last, so the members are read one
  // by one.
  out.w = LoadFloat(value);
  out.x = LoadFloat(value + 4);
  out.y = LoadFloat(value + 8);
  out.z = LoadFloat(value + 12);
  *cursor = value + size;
  return out;
}

CString ObjectParser::ReadString(const BYTE** cursor, const BYTE* end, DWORD id, CString& out) {
  std::size_t size = kFromLength;
  const BYTE* value = CheckField(*cursor, end, id, size, __LINE__);
  std::string_view text(reinterpret_cast<const char*>(value), size);
  // Text ends at the first zero byte, or keeps its full size if there is none. The cursor still
  // skips the whole value: five bytes holding ab, a zero and cd give "ab" and move it by 5.
  text = text.substr(0, text.find('\0'));
  out = CString(text);
  *cursor = value + size;
  return out;
}

BOOL ObjectParser::ReadByteArray(const BYTE** cursor, const BYTE* end, DWORD id, CByteArray& out) {
  std::size_t size = kFromLength;
  const BYTE* value = CheckField(*cursor, end, id, size, __LINE__);
  out.SetSize(INT_PTR(size));
  // An empty array may have no buffer, so the copy is skipped.
  if (size) std::memcpy(out.GetData(), value, size);
  *cursor = value + size;
  return TRUE;
}

BOOL ObjectParser::ReadStringList(const BYTE** cursor, const BYTE* end, DWORD id,
                                  CStringArray& out) {
  std::size_t size = 4;
  const BYTE* value = CheckField(*cursor, end, id, size, __LINE__);
  // The count drives the loop; the list's own length word is not used.
  const DWORD count = Load32(value);
  // Each string field takes at least its 8-byte header, which bounds the count by the data.
  if (count > Left(value + 4, end) / kHeader) ThrowBlockError(*cursor, end, id, __LINE__);
  const BYTE* p = value + 4;
  // Strings are gathered in a local array through a separate cursor, so an error in a later string
  // leaves both out and the caller's cursor unchanged. Each string carries the same id as the
  // list.
  CStringArray strings;
  strings.SetSize(INT_PTR(count));
  for (DWORD i = 0; i < count; ++i) ReadString(&p, end, id, strings[INT_PTR(i)]);
  out = std::move(strings);
  *cursor = p;
  return TRUE;
}

DWORD ObjectParser::ReadRawU32(const BYTE** cursor, const BYTE* end, DWORD& out) {
  // A raw value has no id to compare, so running out of data reports 0x0 <-> 0x0.
  if (Left(*cursor, end) < 4) ThrowBlockError(*cursor, end, 0, __LINE__);
  out = Load32(*cursor);
  *cursor += 4;
  return out;
}

float ObjectParser::ReadRawFloat(const BYTE** cursor, const BYTE* end, float& out) {
  if (Left(*cursor, end) < 4) ThrowBlockError(*cursor, end, 0, __LINE__);
  out = LoadFloat(*cursor);
  *cursor += 4;
  return out;
}

void ObjectParser::WriteByte(BYTE** cursor, DWORD id, BYTE value) {
  StoreHeader(cursor, id, kHeader + 1);
  StoreBytes(cursor, &value, 1);
}

void ObjectParser::WriteU32(BYTE** cursor, DWORD id, DWORD value) {
  StoreHeader(cursor, id, kHeader + 4);
  Store32(cursor, value);
}

void ObjectParser::WriteVector(BYTE** cursor, DWORD id, float x, float y, float z) {
  StoreHeader(cursor, id, kHeader + 12);
  StoreFloat(cursor, x);
  StoreFloat(cursor, y);
  StoreFloat(cursor, z);
}

void ObjectParser::WriteQuaternion(BYTE** cursor, DWORD id, const D3DXQUATERNION& q) {
  StoreHeader(cursor, id, kHeader + 16);
  // The same w, x, y, z order that ReadQuaternion expects.
  StoreFloat(cursor, q.w);
  StoreFloat(cursor, q.x);
  StoreFloat(cursor, q.y);
  StoreFloat(cursor, q.z);
}

void ObjectParser::WriteString(BYTE** cursor, DWORD id, const CString& value) {
  // No terminator is stored; the length alone marks the end, so "abc" makes a field of 11 bytes.
  StoreHeader(cursor, id, kHeader + DWORD(value.GetLength()));
  StoreBytes(cursor, value.GetString(), std::size_t(value.GetLength()));
}

void ObjectParser::WriteByteArray(BYTE** cursor, DWORD id, const CByteArray& value) {
  StoreHeader(cursor, id, kHeader + DWORD(value.GetSize()));
  StoreBytes(cursor, value.GetData(), std::size_t(value.GetSize()));
}

void ObjectParser::WriteStringList(BYTE** cursor, DWORD id, const CStringArray& value) {
  DWORD length = kHeader + 4;
  // The list's length covers its nested string fields with their headers: "ab" and "cde" give 12 +
  // 10 + 11 = 33. It must be summed first because the header is written before the strings.
  for (const CString& s : value) length += kHeader + DWORD(s.GetLength());
  StoreHeader(cursor, id, length);
  Store32(cursor, DWORD(value.GetSize()));
  for (const CString& s : value) WriteString(cursor, id, s);
}

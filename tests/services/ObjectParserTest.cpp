#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "services/Error.h"
#include "services/ObjectParser.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using lwtest::ByteBuilder;

// Runs a writer into a generous buffer and returns exactly the bytes it wrote.
Bytes Written(const std::function<void(BYTE**)>& write) {
  // The writers are given no end, so what one call of Written produces has to fit in 256 bytes.
  // The filler 0xEE makes a byte that was skipped but not written stand out from a stored zero.
  Bytes buffer(256, 0xEE);
  BYTE* cursor = buffer.data();
  write(&cursor);
  // The length is taken from the cursor, so a writer that moves it by the wrong amount fails the
  // comparison even if its bytes are right.
  buffer.resize(std::size_t(cursor - buffer.data()));
  return buffer;
}

// Stores a bare value without id or length. It uses memcpy because the cursor may be at any
// alignment after strings and byte fields.
void PutRaw(BYTE** cursor, DWORD v) {
  std::memcpy(*cursor, &v, 4);
  *cursor += 4;
}

CStringArray Strings(std::initializer_list<const char*> items) {
  CStringArray out;
  for (const char* s : items) out.Add(s);
  return out;
}

TEST(ObjectParser, WritesEachFieldKindAsStored) {
  CByteArray array;
  // The last element is zero to show that a byte array keeps it, whereas a string read back would
  // end there.
  for (BYTE b : {0xDE, 0xAD, 0x00}) array.Add(b);
  struct Case {
    const char* what;
    std::function<void(BYTE**)> write;
    Bytes expected;
  };
  // The length word counts its own 8-byte header: 12 for a u32, 9 for a byte, 20 for three floats,
  // 24 for four, and 11 for "abc". An empty string is therefore a field of length 8 and not a
  // missing field.
  const Case cases[] = {
      {"u32",
       [](BYTE** c) { ObjectParser::WriteU32(c, 0xB002, 7); },
       {0x02, 0xB0, 0, 0, 0x0C, 0, 0, 0, 0x07, 0, 0, 0}},
      {"byte", [](BYTE** c) { ObjectParser::WriteByte(c, 0xB011, 0x5A); },
       ByteBuilder().U32(0xB011).U32(9).U8(0x5A)},
      {"vector", [](BYTE** c) { ObjectParser::WriteVector(c, 0xB020, 1.5f, -2, 3); },
       ByteBuilder().U32(0xB020).U32(20).F32(1.5f).F32(-2).F32(3)},
      {"quaternion, w first",
       [](BYTE** c) { ObjectParser::WriteQuaternion(c, 0xB021, D3DXQUATERNION(0, 0, 0, 1)); },
       ByteBuilder().U32(0xB021).U32(24).F32(1).F32(0).F32(0).F32(0)},
      {"string without terminator", [](BYTE** c) { ObjectParser::WriteString(c, 0xB030, "abc"); },
       ByteBuilder().U32(0xB030).U32(11).Text("abc")},
      {"empty string", [](BYTE** c) { ObjectParser::WriteString(c, 0xB030, ""); },
       ByteBuilder().U32(0xB030).U32(8)},
      {"byte array", [&](BYTE** c) { ObjectParser::WriteByteArray(c, 0xB040, array); },
       ByteBuilder().U32(0xB040).U32(11).U8(0xDE).U8(0xAD).U8(0)},
      {"string list",
       [](BYTE** c) {
         // Each element is a complete string field that repeats the id of the list. The outer
         // length covers everything: 8 for the header, 4 for the count, 9 for "a" and 10 for "bc",
         // which makes 31.
         ObjectParser::WriteStringList(c, 0xB050, Strings({"a", "bc"}));
       },
       ByteBuilder()
           .U32(0xB050)
           .U32(31)
           .U32(2)
           .U32(0xB050)
           .U32(9)
           .Text("a")
           .U32(0xB050)
           .U32(10)
           .Text("bc")},
      {"empty string list",
       [](BYTE** c) { ObjectParser::WriteStringList(c, 0xB050, CStringArray()); },
       ByteBuilder().U32(0xB050).U32(12).U32(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Written(c.write), c.expected);
  }
}

TEST(ObjectParser, ReadsABlockOfEveryKindAndMovesPastEachField) {
  CByteArray array;
  array.Add(9);
  array.Add(8);
  const Bytes block = Written([&](BYTE** c) {
    ObjectParser::WriteByte(c, 1, 0xA5);
    ObjectParser::WriteU32(c, 2, 0xFFFFFFFE);
    // A float field has the same layout as a u32 field, so the bits of the float are written as a
    // DWORD and read back with ReadFloat.
    ObjectParser::WriteU32(c, 3, std::bit_cast<DWORD>(-0.25f));
    ObjectParser::WriteVector(c, 4, 1, 2, 3);
    // Four different values, so confusing the stored order, w first, with the x, y, z, w order of
    // the constructor would show.
    ObjectParser::WriteQuaternion(c, 5, D3DXQUATERNION(0.1f, 0.2f, 0.3f, 0.9f));
    ObjectParser::WriteString(c, 6, "name");
    ObjectParser::WriteByteArray(c, 7, array);
    // The empty string in the middle has to survive as an element of its own, or the list would
    // come back with two.
    ObjectParser::WriteStringList(c, 8, Strings({"x", "", "yz"}));
    ObjectParser::WriteU32(c, 9, 0);  // a header with bare values after it
    PutRaw(c, 0x12345678);
    PutRaw(c, std::bit_cast<DWORD>(2.5f));
  });
  const BYTE* p = block.data();
  const BYTE* end = block.data() + block.size();
  BYTE b;
  DWORD u;
  float f;
  D3DXVECTOR3 v;
  D3DXQUATERNION q;
  CString s;
  CByteArray bytes;
  CStringArray list;
  EXPECT_EQ(ObjectParser::ReadByte(&p, end, 1, b), 0xA5);
  EXPECT_EQ(ObjectParser::ReadU32(&p, end, 2, u), 0xFFFFFFFEu);
  EXPECT_EQ(ObjectParser::ReadFloat(&p, end, 3, f), -0.25f);
  ObjectParser::ReadVector(&p, end, 4, v);
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 2);
  EXPECT_EQ(v.z, 3);
  ObjectParser::ReadQuaternion(&p, end, 5, q);
  EXPECT_EQ(q.x, 0.1f);
  EXPECT_EQ(q.y, 0.2f);
  EXPECT_EQ(q.z, 0.3f);
  EXPECT_EQ(q.w, 0.9f);
  EXPECT_EQ(ObjectParser::ReadString(&p, end, 6, s), CString("name"));
  EXPECT_TRUE(ObjectParser::ReadByteArray(&p, end, 7, bytes));
  ASSERT_EQ(bytes.GetSize(), 2);
  EXPECT_EQ(bytes[1], 8);
  EXPECT_TRUE(ObjectParser::ReadStringList(&p, end, 8, list));
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list[0], CString("x"));
  EXPECT_EQ(list[1], CString(""));
  EXPECT_EQ(list[2], CString("yz"));
  // CheckBlock returns the length word, 12, and moves past only the 8 bytes of id and length. The
  // value 0 is thus still there for the first raw read.
  EXPECT_EQ(ObjectParser::CheckBlock(&p, end, 9), 12u);
  EXPECT_EQ(ObjectParser::ReadRawU32(&p, end, u), 0u);
  EXPECT_EQ(ObjectParser::ReadRawU32(&p, end, u), 0x12345678u);
  EXPECT_EQ(ObjectParser::ReadRawFloat(&p, end, f), 2.5f);
  // Reaching the end exactly shows that each reader moved by the full size of its field; an error
  // in one would have misplaced all that follow.
  EXPECT_EQ(p, end);
}

// Runs a read that must throw the block error and returns the text of its single box.
std::string BlockError(const std::function<void()>& read) {
  // Boxes left by an earlier check would otherwise be counted here.
  lwtest::Boxes().Clear();
  bool thrown = false;
  try {
    read();
  } catch (const Error&) {
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  const auto& boxes = lwtest::Boxes().Boxes();
  // Returning the count as text makes the caller's comparison fail with a readable value, and
  // avoids indexing an empty list.
  if (boxes.size() != 1) return "<" + std::to_string(boxes.size()) + " boxes>";
  EXPECT_EQ(boxes[0].caption, "Error");
  const std::string& text = boxes[0].text;
  // The place follows the message: "\nFile ObjectParser\nLine <n>".
  const std::size_t place = text.find("\nFile ObjectParser\nLine ");
  EXPECT_NE(place, std::string::npos) << text;
  // Cuts off the place, so the expected texts do not depend on line numbers in ObjectParser. If
  // the place is absent, npos keeps the whole text.
  return text.substr(0, place);
}

TEST(ObjectParser, AFieldOfAnotherIdThrowsWithBothIds) {
  const Bytes field = ByteBuilder().U32(0xB011).U32(9).U8(1);
  const BYTE* p = field.data();
  BYTE b;
  EXPECT_EQ(BlockError([&] { ObjectParser::ReadByte(&p, field.data() + field.size(), 0xB013, b); }),
            "Not correct block of object: 0xB011 <-> 0xB013");
  // A failed read leaves the cursor at the start of the field.
  EXPECT_EQ(p, field.data());
}

// Every field cut short, or with a length that cannot be, throws the block error naming the id
// found (0 when not even the id is there) instead of reading past the end.
TEST(ObjectParser, TruncatedFieldsThrowTheBlockError) {
  using Read = std::function<void(const BYTE**, const BYTE*)>;
  BYTE b;
  DWORD u;
  float f;
  D3DXVECTOR3 v;
  D3DXQUATERNION q;
  CString s;
  CByteArray a;
  CStringArray l;
  struct Case {
    const char* what;
    Bytes data;
    Read read;
    DWORD found;
    DWORD expected = 7;
  };
  const Read readByte = [&](const BYTE** c, const BYTE* e) { ObjectParser::ReadByte(c, e, 7, b); };
  const Read readU32 = [&](const BYTE** c, const BYTE* e) { ObjectParser::ReadU32(c, e, 7, u); };
  const Read readFloat = [&](const BYTE** c, const BYTE* e) {
    ObjectParser::ReadFloat(c, e, 7, f);
  };
  const Read readVector = [&](const BYTE** c, const BYTE* e) {
    ObjectParser::ReadVector(c, e, 7, v);
  };
  const Read readQuat = [&](const BYTE** c, const BYTE* e) {
    ObjectParser::ReadQuaternion(c, e, 7, q);
  };
  const Read readString = [&](const BYTE** c, const BYTE* e) {
    ObjectParser::ReadString(c, e, 7, s);
  };
  const Read readArray = [&](const BYTE** c, const BYTE* e) {
    ObjectParser::ReadByteArray(c, e, 7, a);
  };
  const Read readList = [&](const BYTE** c, const BYTE* e) {
    ObjectParser::ReadStringList(c, e, 7, l);
  };
  const Read checkBlock = [&](const BYTE** c, const BYTE* e) { ObjectParser::CheckBlock(c, e, 7); };
  const Read checkSized = [&](const BYTE** c, const BYTE* e) {
    ObjectParser::CheckSizedBlock(c, e, 7);
  };
  const Read readRaw = [&](const BYTE** c, const BYTE* e) { ObjectParser::ReadRawU32(c, e, u); };
  const Read readRawFloat = [&](const BYTE** c, const BYTE* e) {
    ObjectParser::ReadRawFloat(c, e, f);
  };
  const Case cases[] = {
      {"no bytes", {}, checkBlock, 0},
      {"header without its length", ByteBuilder().U32(7).U16(8), checkBlock, 7},
      {"sized block without its length", ByteBuilder().U32(7).U16(8), checkSized, 7},
      {"block length below its header", ByteBuilder().U32(7).U32(4).U32(0), checkSized, 7},
      {"block running past the data", ByteBuilder().U32(7).U32(16).U32(0), checkSized, 7},
      {"three bytes of an id", {7, 0, 0}, readByte, 0},
      {"id without length", ByteBuilder().U32(7).U16(9), readByte, 7},
      {"byte field without its value", ByteBuilder().U32(7).U32(9), readByte, 7},
      {"u32 field one byte short", ByteBuilder().U32(7).U32(12).U16(1).U8(0), readU32, 7},
      {"float field without value", ByteBuilder().U32(7).U32(12), readFloat, 7},
      {"vector with two coordinates", ByteBuilder().U32(7).U32(20).F32(1).F32(2), readVector, 7},
      {"quaternion with three values", ByteBuilder().U32(7).U32(24).F32(1).F32(2).F32(3), readQuat,
       7},
      {"string longer than the data", ByteBuilder().U32(7).U32(12).Text("abc"), readString, 7},
      {"string length below 8", ByteBuilder().U32(7).U32(7).Text("abc"), readString, 7},
      {"string length near 4 GiB", ByteBuilder().U32(7).U32(0xFFFFFFFF).Text("abc"), readString, 7},
      {"byte array longer than the data", ByteBuilder().U32(7).U32(100).Zeros(8), readArray, 7},
      {"byte array length below 8", ByteBuilder().U32(7).U32(0), readArray, 7},
      {"string list without count", ByteBuilder().U32(7).U32(12).U16(1), readList, 7},
      {"string list count beyond the data", ByteBuilder().U32(7).U32(12).U32(0x40000000), readList,
       7},
      {"string list element of another id",
       ByteBuilder().U32(7).U32(21).U32(1).U32(8).U32(9).Text("a"), readList, 8},
      {"string list element cut short",
       ByteBuilder().U32(7).U32(21).U32(1).U32(7).U32(20).Text("a"), readList, 7},
      {"bare value cut short", {1, 2, 3}, readRaw, 0, 0},
      {"bare float at the end", {}, readRawFloat, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy of exactly the case's bytes, so any read past them is caught by the sanitizers.
    std::vector<BYTE> exact(c.data.begin(), c.data.end());
    const BYTE* p = exact.data();
    char expected[128];
    std::snprintf(expected, sizeof(expected), "Not correct block of object: 0x%X <-> 0x%X", c.found,
                  c.expected);
    EXPECT_EQ(BlockError([&] { c.read(&p, exact.data() + exact.size()); }), expected);
  }
}

TEST(ObjectParser, StringsEndAtAZeroByteAndTheCursorMovesPastTheField) {
  // The first field is 13 bytes: the header, "ab", a zero and "cd". The text stops at the zero,
  // but the cursor moves by the stored length, so "cd" is skipped and not taken for the next id.
  const Bytes data = ByteBuilder().U32(6).U32(13).Text("ab").U8(0).Text("cd").U32(6).U32(8);
  const BYTE* p = data.data();
  const BYTE* end = data.data() + data.size();
  CString s;
  EXPECT_EQ(ObjectParser::ReadString(&p, end, 6, s), CString("ab"));
  EXPECT_EQ(p, data.data() + 13);
  EXPECT_EQ(ObjectParser::ReadString(&p, end, 6, s), CString(""));
  EXPECT_EQ(p, end);
}

TEST(ObjectParser, FixedSizeReadersIgnoreTheLengthWord) {
  // The length says 16, but the u32 reader moves by 12, into the rest of the field: the next
  // read meets the block error unless those bytes hold the next id.
  const Bytes data = ByteBuilder().U32(2).U32(16).U32(7).U32(3).U32(9).U8(1);
  const BYTE* p = data.data();
  const BYTE* end = data.data() + data.size();
  DWORD u;
  BYTE b;
  EXPECT_EQ(ObjectParser::ReadU32(&p, end, 2, u), 7u);
  EXPECT_EQ(p, data.data() + 12);
  // The word 3 lies within the 16 bytes the first field claims, yet it is read as the next id,
  // with 9 as its length and 1 as its value.
  EXPECT_EQ(ObjectParser::ReadByte(&p, end, 3, b), 1);
  EXPECT_EQ(p, end);
}

TEST(ObjectParser, OnlyASizedBlockJudgesItsLengthWord) {
  // A header whose bare values follow: any length word is taken as stored and the cursor moves
  // past the 8 bytes. A block whose length gives its end must hold at least its header and end
  // inside the data.
  for (DWORD length : {0u, 7u, 8u, 12u, 13u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(length);
    const Bytes data = ByteBuilder().U32(7).U32(length).U32(5);
    const BYTE* end = data.data() + data.size();
    const BYTE* p = data.data();
    DWORD u = 0;
    EXPECT_EQ(ObjectParser::CheckBlock(&p, end, 7), length);
    EXPECT_EQ(ObjectParser::ReadRawU32(&p, end, u), 5u);
    p = data.data();
    if (length >= 8 && length <= data.size()) {
      EXPECT_EQ(ObjectParser::CheckSizedBlock(&p, end, 7), length);
      EXPECT_EQ(p, data.data() + 8);
    } else {
      EXPECT_EQ(BlockError([&] { ObjectParser::CheckSizedBlock(&p, end, 7); }),
                "Not correct block of object: 0x7 <-> 0x7");
    }
  }
}

TEST(ObjectParser, ExpectBlockShowsNotCorrectObjectAndKeepsTheCursor) {
  // The length of 100 goes far beyond these 8 bytes, and ExpectBlock still accepts them: it needs
  // a whole header with the right id and does not check the length against the data.
  const Bytes data = ByteBuilder().U32(0xB001).U32(100);
  const BYTE* end = data.data() + data.size();
  const BYTE* p = data.data();
  lwtest::Boxes().Clear();
  EXPECT_TRUE(ObjectParser::ExpectBlock(&p, end, 0xB001));
  EXPECT_EQ(p, end);
  EXPECT_TRUE(lwtest::Boxes().Boxes().empty());

  // Two ways to fail: a whole header with another id, and the right id with only 7 of the 8 header
  // bytes.
  for (const BYTE* stop : {end, data.data() + 7}) {
    p = data.data();
    lwtest::Boxes().Clear();
    EXPECT_FALSE(ObjectParser::ExpectBlock(&p, stop, stop == end ? 0xAA01u : 0xB001u));
    EXPECT_EQ(p, data.data());
    ASSERT_EQ(lwtest::Boxes().Boxes().size(), 1u);
    // The text is compared whole because this box has no file and line after its message, unlike
    // the block error.
    EXPECT_EQ(lwtest::Boxes().Boxes()[0].text, "Not correct object");
    EXPECT_EQ(lwtest::Boxes().Boxes()[0].caption, "Error");
  }
}

}  // namespace

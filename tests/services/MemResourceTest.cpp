/*
 * Exercises CMemResource, which serves the members of an archive image held in memory. Each test
 * builds an image with BuildArchive or takes a ready malformed one, passes it to Open, then asks
 * for members by name or walks them with First, Next and GetName. FindEntry returns an address
 * inside the caller's image, so the byte vector has to outlive the reader, and the tests declare
 * the image first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/MemResource.h"
#include "tests/services/MalformedArchives.h"
#include "tests/support/ArchiveBuilder.h"

namespace {

using lwtest::ArchiveMember;
using lwtest::BuildArchive;
using Bytes = std::vector<std::uint8_t>;

std::string DataAt(const CMemResource& r, const char* name) {
  const ResourceEntry* e = r.FindEntry(name);
  const BYTE* d = r.GetData(name);
  if (!e || !d) return "<none>";
  return std::string(reinterpret_cast<const char*>(d), e->dataSize);
}

// Leaves out the terminating zero, so Text("first") is five bytes.
Bytes Text(const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); }

TEST(MemResource, FindsNamesInAnyLetterCaseAndTheLowerSlotOfTwins) {
  const Bytes image = BuildArchive(
      {{"Map.mp", Text("header")}, {"sec_00.sec", Text("first")}, {"SEC_00.sec", Text("second")}});
  CMemResource r;
  ASSERT_TRUE(r.Open(image.data(), DWORD(image.size()), "level.mpr"));
  EXPECT_EQ(DataAt(r, "map.MP"), "header");
  EXPECT_EQ(DataAt(r, "MAP.MP"), "header");
  EXPECT_EQ(DataAt(r, "map.m"), "<none>");  // a prefix never matches
  EXPECT_EQ(DataAt(r, "absent"), "<none>");

  // Both spellings of the twin name give the entry in the lower slot.
  const ResourceEntry* found = r.FindEntry("Sec_00.SEC");
  ASSERT_NE(found, nullptr);
  const ResourceEntry* table = reinterpret_cast<const ResourceEntry*>(
      image.data() + lwtest::U32At(image, lwtest::kArchiveTableOffset));
  const ResourceEntry* lowest = nullptr;
  // Both twin names have 10 characters and "Map.mp" has 6, so the first slot with length 10 is the
  // lower twin, whichever slots the builder chose.
  for (int slot = 0; slot < 3 && !lowest; ++slot)
    if (table[slot].nameLength == 10) lowest = &table[slot];
  EXPECT_EQ(found, lowest);
}

TEST(MemResource, WalksEntriesInTableOrder) {
  // Explicit slots: table order differs from data order.
  const Bytes image = BuildArchive({{"b", Text("B"), 1}, {"a", Text("A"), 0}, {"c", Text("C"), 2}});
  CMemResource r;
  ASSERT_TRUE(r.Open(image.data(), DWORD(image.size()), "x"));
  std::string walked;
  char name[CMemResource::kMaxName];
  for (BOOL more = r.First(); more; more = r.Next()) {
    ASSERT_TRUE(r.GetName(name, sizeof(name)));
    walked += name;
  }
  // The slots given are b=1, a=0, c=2, so the table order is "abc" while the data order would give
  // "bac".
  EXPECT_EQ(walked, "abc");
  EXPECT_FALSE(r.Next());  // the cursor stays on the last slot
  ASSERT_TRUE(r.GetName(name, sizeof(name)));
  EXPECT_STREQ(name, "c");
}

TEST(MemResource, GetNameNeedsRoomForTheTerminator) {
  const Bytes image = BuildArchive({{"abcd", Text("x")}});
  CMemResource r;
  ASSERT_TRUE(r.Open(image.data(), DWORD(image.size()), "x"));
  ASSERT_TRUE(r.First());
  // The filler shows whether a refused call wrote anything. "abcd" needs 5 bytes with its
  // terminator, so 4 is refused and 5 is just enough.
  char buffer[8] = "#######";
  EXPECT_FALSE(r.GetName(buffer, 4));
  EXPECT_STREQ(buffer, "#######");
  EXPECT_TRUE(r.GetName(buffer, 5));
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_FALSE(r.Next());
}

TEST(MemResource, KeepsAtMost259CharactersOfTheArchiveNameAndOfAQuery) {
  const std::string longName(300, 'n');
  const Bytes image = BuildArchive({{std::string(259, 'q'), Text("x")}});
  CMemResource r;
  ASSERT_TRUE(r.Open(image.data(), DWORD(image.size()), longName.c_str()));
  EXPECT_EQ(std::string(r.GetArchiveName()), longName.substr(0, 259));
  EXPECT_EQ(DataAt(r, std::string(259, 'Q').c_str()), "x");
  // The first 259 characters equal the stored name, yet nothing is found: an overlong query must
  // not match by its beginning.
  EXPECT_EQ(r.FindEntry(std::string(260, 'q').c_str()), nullptr);
}

TEST(MemResource, AnEmptyArchiveHasNoEntries) {
  const Bytes image = BuildArchive({});
  // With no members the image is 16 bytes long, and Open still accepts it, so being empty is not
  // an error.
  ASSERT_EQ(image.size(), 16u);
  CMemResource r;
  ASSERT_TRUE(r.Open(image.data(), DWORD(image.size()), "x"));
  EXPECT_FALSE(r.First());
  EXPECT_FALSE(r.Next());
  EXPECT_EQ(r.FindEntry("a"), nullptr);
}

// Every malformed image is refused by Open and then finds and walks nothing.
TEST(MemResource, RefusesMalformedImages) {
  for (const lwtest::MalformedArchive& c : lwtest::MalformedArchives()) {
    SCOPED_TRACE(c.what);
    const Bytes image = c.image;  // exactly the case's bytes, so over-reads are caught
    CMemResource r;
    EXPECT_FALSE(r.Open(image.data(), DWORD(image.size()), "bad"));
    // After a refused Open the reader has to act as an empty one, without keeping any part of the
    // image it rejected.
    EXPECT_EQ(r.FindEntry("one"), nullptr);
    EXPECT_EQ(r.GetData("two"), nullptr);
    EXPECT_FALSE(r.First());
    EXPECT_FALSE(r.Next());
    char name[16];
    EXPECT_FALSE(r.GetName(name, sizeof(name)));
  }
  CMemResource r;
  // The length is not zero, so the refusal has to come from the null pointer itself.
  EXPECT_FALSE(r.Open(nullptr, 100, "null"));
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/FileFind.h"
#include "services/MemResource.h"
#include "services/ResourceOperations.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/CollidingEntries.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestEnvironment.h"

namespace {

using lwtest::ArchiveMember;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

CStringArray List(std::initializer_list<const char*> names) {
  CStringArray out;
  for (const char* n : names) out.Add(n);
  return out;
}

// Runs the test inside a fresh folder, as the map saving does, and goes back afterwards.
class ResourceOperationsTest : public testing::Test {
 protected:
  void SetUp() override {
    lwtest::Boxes().Clear();
    m_previous = std::filesystem::current_path();
    m_dir = lwtest::TempDir();
    std::filesystem::current_path(m_dir);
  }
  void TearDown() override { std::filesystem::current_path(m_previous); }

  // Writes a member file with a known last-write time and returns the time the archive stores.
  std::uint32_t Member(const std::string& name, const std::string& content) {
    lwtest::WriteBytes(name, Text(content));
    const utimbuf times = {1700000000, 1700000000};
    utime(name.c_str(), &times);
    return win::ArchiveFileTime(win::UnixTimeToFileTime(1700000000));
  }

  std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  void ExpectOneSystemErrorBox() {
    const auto& boxes = lwtest::Boxes().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "System error");
    EXPECT_NE(boxes[0].text.find("\nFile ResourceOperations\nLine "), std::string::npos)
        << boxes[0].text;
  }

  std::filesystem::path m_previous;
  std::string m_dir;
};

TEST_F(ResourceOperationsTest, AnEmptyListWritesTheBareHeader) {
  ASSERT_TRUE(BuildResourceArchive("empty.res", CStringArray()));
  EXPECT_EQ(lwtest::ReadBytes("empty.res"),
            (Bytes{0x3C, 0xE2, 0x9C, 0x01, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(lwtest::Boxes().Boxes().empty());
}

// With three slots 'c' and 'f' fall into bucket 0 and 'b' into bucket 2.
TEST_F(ResourceOperationsTest, WritesDataInListOrderAndTheTableAsPlaced) {
  const std::uint32_t t = Member("C", "cc");
  Member("f", "");
  Member("b", "bbbb");
  ASSERT_TRUE(BuildResourceArchive("out.res", List({"C", "f", "b"})));
  // C takes its bucket 0; f the highest free slot 2, linked from 0; b finds 2 taken, walks to
  // its end (2 itself) and takes slot 1, linked from 2. Names keep their case.
  const Bytes expected = lwtest::BuildArchive(
      {{"C", Text("cc"), 0, 2, t}, {"f", Text(""), 2, 1, t}, {"b", Text("bbbb"), 1, -1, t}});
  const Bytes written = lwtest::ReadBytes("out.res");
  EXPECT_EQ(written, expected);

  CMemResource r;
  ASSERT_TRUE(r.Open(written.data(), DWORD(written.size()), "out.res"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.GetData("B")), 4), "bbbb");
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"C", "b", "f", "out.res"}));
}

// "x0" sorts before "x?" and matches it as a pattern; the entry must keep its own file's time.
TEST_F(ResourceOperationsTest, AMemberNameWithWildcardsTakesItsOwnTime) {
  const std::uint32_t own = Member("x?", "q");
  lwtest::WriteBytes("x0", Text("other"));
  const utimbuf older = {1600000000, 1600000000};
  utime("x0", &older);
  ASSERT_TRUE(BuildResourceArchive("out.res", List({"x?"})));
  EXPECT_EQ(lwtest::ReadBytes("out.res"), lwtest::BuildArchive({{"x?", Text("q"), 0, -1, own}}));
}

TEST(PlaceResourceEntries, PlacesCollisionsInTheHighestFreeSlot) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::pair<int, int>> slotsAndNext;  // per listed name
  };
  const Case cases[] = {
      {"two of one bucket", {"c", "a"}, {{1, 0}, {0, -1}}},  // N = 2: both bucket 1
      {"buckets 0, 0 and 2", {"c", "f", "b"}, {{0, 2}, {2, 1}, {1, -1}}},
      {"A-Z fold to lower case", {"C", "F", "B"}, {{0, 2}, {2, 1}, {1, -1}}},
      // 0xFF counts as -1: "\xFF\x02" sums to 1 (as unsigned bytes it would be 257, bucket 2).
      {"bytes above 0x7F are signed", {"\xFF\x02", "c", "a"}, {{1, 2}, {0, -1}, {2, -1}}},
      {"a chain through another bucket's slot",
       {"b", "e", "a"},  // buckets 2, 2, 1: e goes to 1, so a walks 2's chain from slot 1
       {{2, 1}, {1, 0}, {0, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string names;
    std::vector<ResourceEntry> entries;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      ResourceEntry e{};
      e.dataOffset = DWORD(16 + i);
      e.nameOffset = DWORD(names.size());
      e.nameLength = WORD(c.names[i].size());
      names += c.names[i];
      entries.push_back(e);
    }
    std::vector<ResourceEntry> table(entries.size());
    PlaceResourceEntries(entries.data(), table.data(), DWORD(table.size()), names.data());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const auto [slot, next] = c.slotsAndNext[i];
      EXPECT_EQ(DWORD(table[slot].dataOffset), 16 + i) << c.names[i];
      EXPECT_EQ(LONG(table[slot].next), next) << c.names[i];
    }
  }
}

// Sector names share few buckets, so nearly every entry collides and chains pass through one
// another's slots. The placement must equal the rule applied by walking: a colliding entry takes
// the highest free slot, linked from the end of the chain that starts at its bucket's slot.
TEST(PlaceResourceEntries, ManyCollidingNamesArePlacedAsByWalkingTheChains) {
  std::string names;
  const std::vector<ResourceEntry> entries = lwtest::CollidingSectorEntries(40, names);
  const DWORD count = DWORD(entries.size());
  std::vector<ResourceEntry> expected(count, ResourceEntry{-1, 0, 0, 0, 0, 0});
  for (const ResourceEntry& e : entries) {
    DWORD slot =
        ResourceWriterBucket(std::string_view(names).substr(e.nameOffset, e.nameLength), count);
    if (expected[slot].dataOffset != 0) {
      DWORD last = slot;
      while (expected[last].next != -1) last = DWORD(expected[last].next);
      slot = count - 1;
      while (expected[slot].dataOffset != 0) --slot;
      expected[last].next = LONG(slot);
    }
    expected[slot] = e;
    expected[slot].next = -1;
  }
  std::vector<ResourceEntry> table(count);
  PlaceResourceEntries(entries.data(), table.data(), count, names.data());
  for (DWORD s = 0; s < count; ++s) {
    ASSERT_EQ(DWORD(table[s].dataOffset), DWORD(expected[s].dataOffset)) << "slot " << s;
    ASSERT_EQ(LONG(table[s].next), LONG(expected[s].next)) << "slot " << s;
  }
}

TEST_F(ResourceOperationsTest, AMissingMemberFailsAndKeepsTheOldArchive) {
  lwtest::WriteBytes("out.res", Text("old archive"));
  Member("a", "aaa");
  EXPECT_FALSE(BuildResourceArchive("out.res", List({"a", "missing"})));
  ExpectOneSystemErrorBox();
  EXPECT_EQ(lwtest::ReadBytes("out.res"), Text("old archive"));
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"a", "out.res"}));
}

TEST_F(ResourceOperationsTest, AnArchiveThatCannotBeCreatedFails) {
  Member("a", "aaa");
  EXPECT_FALSE(BuildResourceArchive("no-such-folder/out.res", List({"a"})));
  ExpectOneSystemErrorBox();
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"a"}));
}

TEST_F(ResourceOperationsTest, AFailedWriteFailsAndKeepsTheOldArchive) {
  lwtest::WriteBytes("out.res", Text("old archive"));
  Member("big", std::string(4096, 'x'));
  BOOL result;
  {
    lwtest::FileSizeLimit limit(1024);  // writes past 1 KiB fail
    result = BuildResourceArchive("out.res", List({"big"}));
  }
  EXPECT_FALSE(result);
  ExpectOneSystemErrorBox();
  EXPECT_EQ(lwtest::ReadBytes("out.res"), Text("old archive"));
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"big", "out.res"}));
}

// The map writer's new file names the program and the archive while it is written, and a failed
// commit removes it, also when the folder was renamed meanwhile; the archive stays as it was.
TEST_F(ResourceOperationsTest, AFailedCommitLeavesNothingWhereverTheFolderWent) {
  std::filesystem::create_directory("sub");
  lwtest::WriteBytes("sub/out.res", Text("old archive"));
  ResourceArchiveWriter archive(CString(m_dir + "/sub/out.res"), 4096);
  std::memset(archive.AddMember("a", 4096, 0), 'a', 4096);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("sub"))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].rfind("out.res.landwright-", 0), 0u) << names[1];
  std::filesystem::rename("sub", "moved");
  BOOL result;
  {
    lwtest::FileSizeLimit limit(1024);
    result = archive.Commit();
  }
  EXPECT_FALSE(result);
  ExpectOneSystemErrorBox();
  EXPECT_EQ(lwtest::ReadBytes("moved/out.res"), Text("old archive"));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator("moved"))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"out.res"});
}

TEST_F(ResourceOperationsTest, AReplacedArchiveKeepsItsPermissions) {
  lwtest::WriteBytes("out.res", Text("old"));
  chmod("out.res", 0640);
  Member("a", "aaa");
  ASSERT_TRUE(BuildResourceArchive("out.res", List({"a"})));
  struct stat st;
  ASSERT_EQ(stat("out.res", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace

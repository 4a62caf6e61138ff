#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "services/Error.h"
#include "services/IndexesResource.h"
#include "tests/services/MalformedArchives.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace {

using lwtest::ArchiveMember;
using lwtest::BuildArchive;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Writes the archive into a fresh folder and returns its path.
std::string ArchiveFile(const Bytes& image) {
  const std::string path = lwtest::TempDir() + "/test.res";
  lwtest::WriteBytes(path, image);
  return path;
}

std::string ReadText(CIndexesResource& r, const char* name) {
  std::unique_ptr<BYTE[]> data;
  DWORD size = 0;
  if (!r.Read(name, data, size)) return "<none>";
  return std::string(reinterpret_cast<const char*>(data.get()), size);
}

class IndexesResourceTest : public testing::Test {
 protected:
  void SetUp() override { lwtest::Boxes().Clear(); }
  const std::vector<win::MessageBoxRequest>& Boxes() { return lwtest::Boxes().Boxes(); }
};

TEST_F(IndexesResourceTest, FindsLowerCaseNamesByAQueryInAnyCase) {
  CIndexesResource r;
  ASSERT_TRUE(r.Open(ArchiveFile(BuildArchive({{"figure.mod", Text("model")},
                                               {"Upper.mmp", Text("page")},
                                               {"tree.bon", Text("bones")}}))
                         .c_str()));
  EXPECT_EQ(ReadText(r, "FIGURE.Mod"), "model");
  EXPECT_EQ(ReadText(r, "tree.bon"), "bones");
  // Stored with a capital letter: no query can find it, not even its exact spelling.
  EXPECT_EQ(r.Find("Upper.mmp"), -1);
  EXPECT_EQ(r.Find("upper.mmp"), -1);
  EXPECT_EQ(r.Find("figure.mo"), -1);  // a prefix: the lengths differ
  EXPECT_EQ(r.Find("absent"), -1);
  EXPECT_EQ(r.ReadEntryData("absent"), nullptr);
  auto data = r.ReadEntryData("figure.mod");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), 5), "model");
  EXPECT_TRUE(Boxes().empty());
}

// Single letters make the buckets easy to see with 3 slots: 'c' and 'f' are bucket 0, 'a' and
// 'd' bucket 1, 'b' bucket 2.
TEST_F(IndexesResourceTest, FollowsChainsThroughOtherBucketsSlots) {
  struct Case {
    const char* what;
    std::vector<ArchiveMember> members;
    std::vector<std::pair<const char*, int>> finds;  // name and expected slot
  };
  const Case cases[] = {
      {"two names of one bucket, the first in the bucket's slot",
       {{"c", Text("C"), 0, 2}, {"f", Text("F"), 2, -1}, {"a", Text("A"), 1, -1}},
       {{"c", 0}, {"f", 2}, {"a", 1}}},
      {"the same names, the second in the bucket's slot",
       {{"c", Text("C"), 2, -1}, {"f", Text("F"), 0, 2}, {"a", Text("A"), 1, -1}},
       {{"c", 2}, {"f", 0}, {"a", 1}}},
      {"bucket 1's slot holds a name of bucket 0",
       {{"c", Text("C"), 0, 1}, {"f", Text("F"), 1, 2}, {"a", Text("A"), 2, -1}},
       {{"c", 0}, {"f", 1}, {"a", 2}, {"d", -1}, {"b", -1}}},
      {"a chain that loops",
       {{"c", Text("C"), 0, 1}, {"a", Text("A"), 1, 0}, {"b", Text("B"), 2, 2}},
       {{"f", -1}, {"d", -1}, {"e", -1}, {"a", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CIndexesResource r;
    ASSERT_TRUE(r.Open(ArchiveFile(BuildArchive(c.members)).c_str()));
    for (const auto& [name, slot] : c.finds) EXPECT_EQ(r.Find(name), slot) << name;
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IndexesResourceTest, NamesWithBytesAbove0x7FSumAsUnsignedBytes) {
  // The builder places each name in the bucket of its unsigned byte sum; 0xC0 folds to nothing
  // else (only A-Z are lowered).
  const std::string cyrillic = "\xC0\xE1x.mmp";
  CIndexesResource r;
  ASSERT_TRUE(r.Open(
      ArchiveFile(BuildArchive({{cyrillic, Text("page")}, {"b", Text("B")}, {"c", Text("C")}}))
          .c_str()));
  EXPECT_EQ(r.Hash(cyrillic.c_str()), lwtest::ByteSumBucket(cyrillic, 3));
  EXPECT_EQ(ReadText(r, cyrillic.c_str()), "page");
  EXPECT_EQ(ReadText(r, "\xC0\xE1X.MMP"), "page");
  EXPECT_EQ(r.Find("\xE0\xE1x.mmp"), -1);
}

TEST_F(IndexesResourceTest, EmptyArchiveAndUnopenedReadersFindNothing) {
  CIndexesResource never;
  EXPECT_EQ(never.Find("a"), -1);
  EXPECT_EQ(ReadText(never, "a"), "<none>");
  EXPECT_EQ(never.ReadEntryData("a"), nullptr);

  CIndexesResource empty;
  ASSERT_TRUE(empty.Open(ArchiveFile(BuildArchive({})).c_str()));
  EXPECT_EQ(empty.Hash("abc"), 0u);
  EXPECT_EQ(empty.Find("a"), -1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IndexesResourceTest, AnEmptyNameWithNoNamesBlockIsFoundAndRead) {
  CIndexesResource r;
  ASSERT_TRUE(r.Open(ArchiveFile(BuildArchive({{"", Text("zz")}})).c_str()));
  EXPECT_EQ(r.Find(""), 0);
  EXPECT_EQ(ReadText(r, ""), "zz");
  EXPECT_TRUE(Boxes().empty());
}

// The file reader refuses every archive the in-memory reader refuses, with one box each, and
// stays unopened afterwards even when it held a good archive before.
TEST_F(IndexesResourceTest, RefusesMalformedArchivesWithTheFormatError) {
  const std::string good = ArchiveFile(lwtest::GoodArchive());
  for (const lwtest::MalformedArchive& c : lwtest::MalformedArchives()) {
    SCOPED_TRACE(c.what);
    CIndexesResource r;
    ASSERT_TRUE(r.Open(good.c_str()));
    const std::string path = ArchiveFile(c.image);
    lwtest::Boxes().Clear();
    EXPECT_FALSE(r.Open(path.c_str()));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Wrong format of resource file" + path);
    EXPECT_EQ(Boxes()[0].caption, "Error");
    EXPECT_EQ(r.Find("one"), -1);
    EXPECT_EQ(ReadText(r, "two"), "<none>");
    EXPECT_EQ(Boxes().size(), 1u);
  }
}

TEST_F(IndexesResourceTest, AMissingArchiveThrowsTheFileExceptionError) {
  CIndexesResource r;
  const std::string path = lwtest::TempDir() + "/missing.res";
  EXPECT_THROW(r.Open(path.c_str()), Error);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "File exception error");
  EXPECT_NE(Boxes()[0].text.find("\nFile IndexesResource\nLine "), std::string::npos);
  EXPECT_FALSE(r.IsOpened());
}

// Saving a map moves the working folder; a reader opened by a relative path keeps reading the
// archive it opened, not one of the same name in the new folder.
TEST_F(IndexesResourceTest, ReadsReopenTheArchiveOpenedWhenTheWorkingFolderMoves) {
  const std::filesystem::path before = std::filesystem::current_path();
  const std::string first = lwtest::TempDir(), second = lwtest::TempDir();
  lwtest::WriteBytes(first + "/game.res", BuildArchive({{"one", Text("first")}}));
  lwtest::WriteBytes(second + "/game.res", BuildArchive({{"one", Text("other")}}));
  std::filesystem::current_path(first);
  CIndexesResource r;
  const BOOL opened = r.Open("game.res");
  std::filesystem::current_path(second);
  const std::string text = ReadText(r, "one");
  std::filesystem::current_path(before);
  ASSERT_TRUE(opened);
  EXPECT_EQ(text, "first");
  EXPECT_EQ(r.GetPath(), "game.res");
}

TEST_F(IndexesResourceTest, ReadsReopenTheArchiveAndReportWhatChanged) {
  const std::string path = ArchiveFile(lwtest::GoodArchive());
  CIndexesResource r;
  ASSERT_TRUE(r.Open(path.c_str()));

  // Shortened after Open: the entry's data is no longer all there.
  Bytes cut = lwtest::GoodArchive();
  cut.resize(17);
  lwtest::WriteBytes(path, cut);
  EXPECT_EQ(ReadText(r, "two"), "<none>");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Wrong format of resource file" + path);

  // Gone: the file exception is shown and the read fails, nothing is thrown.
  lwtest::Boxes().Clear();
  std::remove(path.c_str());
  std::unique_ptr<BYTE[]> data;
  DWORD size = 0;
  EXPECT_FALSE(r.Read("one", data, size));
  EXPECT_EQ(r.ReadEntryData("one"), nullptr);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].caption, "File exception error");
  EXPECT_EQ(data, nullptr);
}

}  // namespace

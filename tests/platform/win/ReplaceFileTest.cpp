// Replacing a file's contents through a new file beside it: links, owners, the new file's name,
// and failures that leave nothing behind.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/LastError.h"
#include "platform/win/ReplaceFile.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

BOOL Replace(const std::string& path, const Bytes& bytes) {
  return win::ReplaceFileContents(path.c_str(), bytes.data(), bytes.size());
}

// A save through a link writes the file the chain of links names and leaves every link as it
// was, whatever the links look like. Link texts starting with '@' are made absolute.
TEST(ReplaceFile, ASaveThroughALinkWritesTheFileItNames) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name -> link text, in order made
    std::string named;                     // the file the links lead to, relative to the folder
    bool exists;                           // whether that file is there before the save
    std::vector<std::string> top, inMaps;  // the folder and its folder "maps" afterwards
  };
  const Case cases[] = {
      {"relative",
       {{"level.mpr", "maps/real.mpr"}},
       "maps/real.mpr",
       true,
       {"level.mpr", "maps"},
       {"real.mpr"}},
      {"absolute",
       {{"level.mpr", "@/maps/real.mpr"}},
       "maps/real.mpr",
       true,
       {"level.mpr", "maps"},
       {"real.mpr"}},
      {"a chain, each read from its own folder",
       {{"maps/mid.mpr", "real.mpr"}, {"level.mpr", "maps/mid.mpr"}},
       "maps/real.mpr",
       true,
       {"level.mpr", "maps"},
       {"mid.mpr", "real.mpr"}},
      {"through a linked folder",
       {{"linked", "maps"}, {"level.mpr", "linked/real.mpr"}},
       "maps/real.mpr",
       true,
       {"level.mpr", "linked", "maps"},
       {"real.mpr"}},
      {"dangling, into a folder that is there",
       {{"level.mpr", "maps/new.mpr"}},
       "maps/new.mpr",
       false,
       {"level.mpr", "maps"},
       {"new.mpr"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = lwtest::TempDir();
    const auto linkText = [&](const std::string& text) {
      return text[0] == '@' ? dir + text.substr(1) : text;
    };
    fs::create_directory(dir + "/maps");
    if (c.exists) lwtest::WriteBytes(dir + "/" + c.named, {1, 2, 3});
    for (const auto& [name, text] : c.links)
      ASSERT_EQ(::symlink(linkText(text).c_str(), (dir + "/" + name).c_str()), 0);
    ASSERT_TRUE(Replace(dir + "/level.mpr", {7, 8})) << GetLastError();
    EXPECT_EQ(lwtest::ReadBytes(dir + "/" + c.named), (Bytes{7, 8}));
    for (const auto& [name, text] : c.links) {
      EXPECT_TRUE(fs::is_symlink(dir + "/" + name)) << name;
      EXPECT_EQ(fs::read_symlink(dir + "/" + name), linkText(text)) << name;
    }
    EXPECT_EQ(Names(dir), c.top);
    EXPECT_EQ(Names(dir + "/maps"), c.inMaps);
  }
}

// Links that lead nowhere a file can be made fail; the link stays and nothing is made.
TEST(ReplaceFile, ALinkThatLeadsNowhereFailsAndStays) {
  struct Case {
    const char* what;
    std::string text;
    DWORD error;
  };
  const Case cases[] = {
      {"into a missing folder", "missing/real.mpr", ERROR_FILE_NOT_FOUND},
      {"to itself", "level.mpr", ERROR_BAD_PATHNAME},
      {"to a folder", ".", ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = lwtest::TempDir();
    ASSERT_EQ(::symlink(c.text.c_str(), (dir + "/level.mpr").c_str()), 0);
    SetLastError(0);
    EXPECT_FALSE(Replace(dir + "/level.mpr", {7}));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(fs::read_symlink(dir + "/level.mpr"), c.text);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"level.mpr"});
  }
}

// Root saving another user's file gives it back to its owner and group with its mode.
TEST(ReplaceFile, ASavedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const std::string dir = lwtest::TempDir();
  const std::string path = dir + "/theirs.mob";
  lwtest::WriteBytes(path, {1});
  ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(Replace(path, {2, 3}));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(lwtest::ReadBytes(path), (Bytes{2, 3}));
}

// The new file beside the target names this program and the target, and stays a valid name
// (cut between whole characters) for the longest target names.
TEST(ReplaceFile, TheNewFileNamesTheProgramAndTheTarget) {
  const std::string dir = lwtest::TempDir();
  std::string longName(NAME_MAX - 19, 'a');
  longName += "\xC3\xA9\xC3\xA9\xC3\xA9.mpr";  // "ééé.mpr": the cut falls inside an 'é'
  struct Case {
    std::string target;
    std::string prefix;
  };
  const Case cases[] = {
      {"level.mob", "level.mob.landwright-"},
      {longName, std::string(NAME_MAX - 19, 'a') + ".landwright-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.size());
    win::FileBeside file;
    ASSERT_TRUE(file.Open(dir + "/" + c.target)) << std::strerror(errno);
    const std::string name = file.TemporaryName();
    EXPECT_EQ(name.substr(0, c.prefix.size()), c.prefix);
    EXPECT_EQ(name.size(), c.prefix.size() + 6);
    EXPECT_EQ(Names(dir), std::vector<std::string>{name});
    file.Discard();
    EXPECT_TRUE(Names(dir).empty());
  }
}

// A save that fails, or one given up after its folder was renamed, leaves nothing behind and the
// old file as it was.
TEST(ReplaceFile, AFailedSaveLeavesNothingBehind) {
  const std::string dir = lwtest::TempDir();
  lwtest::WriteBytes(dir + "/level.mob", {1, 2});
  {
    lwtest::FileSizeLimit limit(100);
    SetLastError(0);
    EXPECT_FALSE(Replace(dir + "/level.mob", Bytes(1000, 9)));
  }
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(lwtest::ReadBytes(dir + "/level.mob"), (Bytes{1, 2}));
  EXPECT_EQ(Names(dir), std::vector<std::string>{"level.mob"});

  fs::create_directory(dir + "/sub");
  lwtest::WriteBytes(dir + "/sub/level.mob", {1, 2});
  {
    win::FileBeside file;
    ASSERT_TRUE(file.Open(dir + "/sub/level.mob"));
    ASSERT_TRUE(file.Write("abc", 3));
    fs::rename(dir + "/sub", dir + "/moved");
  }
  EXPECT_EQ(Names(dir + "/moved"), std::vector<std::string>{"level.mob"});
  EXPECT_EQ(lwtest::ReadBytes(dir + "/moved/level.mob"), (Bytes{1, 2}));
}

}  // namespace

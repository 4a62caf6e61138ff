#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/FileFind.h"
#include "platform/win/LastError.h"
#include "platform/win/Paths.h"
#include "platform/win/Shell.h"
#include "tests/support/TestEnvironment.h"

namespace {

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// Restores the working directory and an environment variable when the test ends.
struct CwdGuard {
  char old[4096];
  CwdGuard() { EXPECT_NE(::getcwd(old, sizeof old), nullptr); }
  ~CwdGuard() { EXPECT_EQ(::chdir(old), 0); }
};

// Sets a variable, or removes it when value is null, and restores its former state, including
// having been unset. The old text is copied since setenv may overwrite it. Calling tzset in the
// destructor makes a restored TZ take effect; a test that sets TZ must call tzset itself.
struct EnvGuard {
  std::string name;
  std::string old;
  bool had;
  EnvGuard(const char* n, const char* value) : name(n), had(std::getenv(n) != nullptr) {
    if (had) old = std::getenv(n);
    if (value)
      ::setenv(n, value, 1);
    else
      ::unsetenv(n);
  }
  ~EnvGuard() {
    if (had)
      ::setenv(name.c_str(), old.c_str(), 1);
    else
      ::unsetenv(name.c_str());
    ::tzset();
  }
};

}  // namespace

TEST(Paths, SafeNamesCarryNoSeparatorDotsOrNul) {
  EXPECT_TRUE(win::IsSafeName("level_script.txt"));
  EXPECT_TRUE(win::IsSafeName("Map 1.mpr"));
  // The last name needs its explicit length, as otherwise the string would end at the NUL and be
  // the valid name a.
  for (std::string bad : {std::string(""), std::string("a/b"), std::string("a\\b"),
                          std::string(".."), std::string("x..y"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(win::IsSafeName(bad)) << bad;
  }
}

TEST(Paths, ProgramNamesJoinWithSlash) {
  EXPECT_EQ(win::JoinProgramPath("/games/vh", "\\res\\figures.res"), "/games/vh/res/figures.res");
  EXPECT_EQ(win::JoinProgramPath("", "\\res\\figures.res"), "/res/figures.res");
  EXPECT_EQ(win::ProgramPath("Textures\\ubertexture.dds"), "Textures/ubertexture.dds");
}

TEST(Paths, SearchesResolveCaseAndKeepTheFilesOwnName) {
  const std::string root = lwtest::TempDir();
  ASSERT_EQ(::mkdir((root + "/BmpTextures").c_str(), 0755), 0);
  Touch(root + "/BmpTextures/Map000.BMP");
  Touch(root + "/BmpTextures/map001.bmp");
  Touch(root + "/GAME.EXE");

  WIN32_FIND_DATAA data;
  // The search name differs in case and separators, yet the result carries the spelling on disk.
  HANDLE h = FindFirstFileA((root + "\\game.exe").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "GAME.EXE");
  EXPECT_EQ(data.nFileSizeLow, 1u);
  EXPECT_TRUE(FindClose(h));

  h = FindFirstFileA((root + "\\bmptextures\\map*.bmp").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Map000.BMP is expected first, so the order of matches is part of what is tested.
  EXPECT_STREQ(data.cFileName, "Map000.BMP");
  EXPECT_TRUE(FindNextFileA(h, &data));
  EXPECT_STREQ(data.cFileName, "map001.bmp");
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  FindClose(h);

  EXPECT_EQ(FindFirstFileA((root + "/bmptextures/map002.bmp").c_str(), &data),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA((root + "/bmpTEXTURES").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA((root + "/none").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Paths, ArchiveTimeIsMtimePlusTheLocalOffset) {
  EnvGuard tz("TZ", "XYZ-3");  // three hours east of UTC, no daylight saving
  ::tzset();
  const std::int64_t mtime = 1700000000;
  // The 999999999 ns must be cut off; rounding would give the next second.
  EXPECT_EQ(win::ArchiveFileTime(win::UnixTimeToFileTime(mtime, 999999999)),
            static_cast<DWORD>(mtime + 3 * 3600));
  // Past 2106 only the low 32 bits are kept.
  EXPECT_EQ(win::ArchiveFileTime(win::UnixTimeToFileTime(0x100000010LL - 3 * 3600)), 0x10u);

  // Daylight saving: the offset in force at the file's own time counts.
  EnvGuard tz2("TZ", "AAA-1BBB-2,M3.5.0/2,M10.5.0/3");
  ::tzset();
  // The zone is one hour ahead in winter and two in summer, so the offset must not come from the
  // current date.
  EXPECT_EQ(win::ArchiveFileTime(win::UnixTimeToFileTime(1700000000)), 1700000000u + 3600);  // Nov
  EXPECT_EQ(win::ArchiveFileTime(win::UnixTimeToFileTime(1690000000)), 1690000000u + 7200);  // Jul

  const std::string path = lwtest::TempDir() + "/f.sec";
  Touch(path);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(path.c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FindClose(h);
  // The same sum is worked out with the C library, whose tm_gmtoff is the offset from UTC at that
  // time.
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  EXPECT_EQ(win::ArchiveFileTime(data.ftLastWriteTime),
            static_cast<DWORD>(st.st_mtime + tm.tm_gmtoff));
}

TEST(Paths, WorkingDirectoryFollowsWindowsRules) {
  CwdGuard guard;
  const std::string root = lwtest::TempDir();
  ASSERT_EQ(::mkdir((root + "/Maps").c_str(), 0755), 0);
  ASSERT_TRUE(SetCurrentDirectoryA((root + "\\maps").c_str()));
  char buf[MAX_PATH];
  const DWORD n = GetCurrentDirectoryA(MAX_PATH, buf);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(buf, n), root + "/Maps");
  EXPECT_EQ(GetCurrentDirectoryA(n, buf), n + 1);  // no room for the NUL: the size needed

  // A folder name of 260 characters or more writes nothing into a 260-byte buffer.
  std::string deep = root;
  // Each level adds 51 characters, and has to be made before the next can go inside it. Reaching
  // 300 puts the path well beyond MAX_PATH, 260.
  while (deep.size() < 300) {
    deep += "/" + std::string(50, 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  ASSERT_TRUE(SetCurrentDirectoryA(deep.c_str()));
  char zero[MAX_PATH] = {};
  // On a short buffer the result is the size needed, NUL included, so a caller tells failure by a
  // result larger than its buffer.
  EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, zero), deep.size() + 1);
  EXPECT_EQ(zero[0], '\0');
  EXPECT_FALSE(SetCurrentDirectoryA((root + "/none").c_str()));
}

TEST(Paths, DeleteAndCreateFailHarmlessly) {
  const std::string root = lwtest::TempDir();
  EXPECT_FALSE(DeleteFileA((root + "/missing.mp").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  Touch(root + "/Temp.MP");
  EXPECT_TRUE(DeleteFileA((root + "\\temp.mp").c_str()));
  EXPECT_EQ(GetFileAttributesA((root + "/Temp.MP").c_str()), INVALID_FILE_ATTRIBUTES);

  EXPECT_TRUE(CreateDirectoryA((root + "\\bmptextures").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA((root + "\\BMPTEXTURES").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(DeleteFileA((root + "/bmptextures").c_str()));  // a folder is not deleted
}

TEST(Paths, PrivateFolderIsMadeAndKeptPrivate) {
  const std::string root = lwtest::TempDir();
  {
    // Unset, so that the folder has to come from XDG_STATE_HOME.
    EnvGuard data("LANDWRIGHT_DATA_DIR", nullptr);
    EnvGuard state("XDG_STATE_HOME", (root + "/state").c_str());
    EXPECT_EQ(win::PrivateFolder(), root + "/state/landwright");
    struct stat st;
    ASSERT_EQ(::stat((root + "/state/landwright").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::chmod((root + "/state/landwright").c_str(), 0777);  // widened by somebody: narrowed again
    EXPECT_FALSE(win::PrivateFolder().empty());
    ASSERT_EQ(::stat((root + "/state/landwright").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  {
    EnvGuard data("LANDWRIGHT_DATA_DIR", nullptr);
    EnvGuard state("XDG_STATE_HOME", nullptr);
    EnvGuard home("HOME", (root + "/home").c_str());
    EXPECT_EQ(win::PrivateFolder(), root + "/home/.local/state/landwright");
  }
  {
    // A planted link is refused, and nothing is opened through it.
    ASSERT_EQ(::mkdir((root + "/elsewhere").c_str(), 0777), 0);
    ASSERT_EQ(::symlink((root + "/elsewhere").c_str(), (root + "/link").c_str()), 0);
    EnvGuard data("LANDWRIGHT_DATA_DIR", (root + "/link").c_str());
    EXPECT_EQ(win::PrivateFolder(), "");
    // The refusal carries through: a fixed c: place has no host path without its folder.
    EXPECT_EQ(win::HostPath("c:\\copyobjtmpfile001.mobj"), "");
  }
}

TEST(Paths, ProgramFilesAreFoundWhateverTheWorkingDirectory) {
  CwdGuard guard;
  const std::string res = lwtest::TempDir();
  Touch(res + "/Camera.bmp");
  EnvGuard env("LANDWRIGHT_RES_DIR", res.c_str());
  // From / the relative name would lead to /res, so the file has to come from the resource folder.
  ASSERT_EQ(::chdir("/"), 0);
  // The leading res is replaced by the configured folder and the rest is matched without case.
  EXPECT_EQ(win::ProgramFile("res\\camera.bmp"), res + "/Camera.bmp");
}

TEST(Paths, OnlyAProgramInItsBuildTreeReadsTheSourceTree) {
  EnvGuard env("LANDWRIGHT_RES_DIR", nullptr);
  const std::string sourceRes = std::string(LW_SOURCE_DIR) + "/res";
  const auto has = [&](const std::vector<std::string>& roots) {
    return std::find(roots.begin(), roots.end(), sourceRes) != roots.end();
  };
  EXPECT_TRUE(has(win::ProgramFileRoots(LW_BINARY_DIR)));
  EXPECT_TRUE(has(win::ProgramFileRoots(std::string(LW_BINARY_DIR) + "/tests")));
  const std::vector<std::string> installed = win::ProgramFileRoots("/opt/landwright/bin");
  EXPECT_FALSE(has(installed));
  EXPECT_EQ(installed, (std::vector<std::string>{"/opt/landwright/bin/res",
                                                 "/opt/landwright/bin/../share/landwright/res"}));
  // A folder whose name only starts like the build tree's is not inside it.
  EXPECT_FALSE(has(win::ProgramFileRoots(std::string(LW_BINARY_DIR) + "-other/bin")));
}

TEST(Shell, OpensAnExistingFileAsOneArgument) {
  // Holds the program and then its arguments in one list, so the comparison below shows how many
  // arguments were passed.
  std::vector<std::string> started;
  auto previous =
      win::SetShellLauncher([&](const std::string& program, const std::vector<std::string>& args) {
        started.push_back(program);
        started.insert(started.end(), args.begin(), args.end());
        return true;
      });
  const std::string dir = lwtest::TempDir();
  // A shell would split this at the blanks and the semicolon; it must arrive as one argument.
  const std::string name = dir + "/a b; rm -rf x_script.txt";
  Touch(name);
  // ShellExecuteA reports success as a value above 32, and failures as small codes such as
  // SE_ERR_FNF.
  EXPECT_GT(reinterpret_cast<INT_PTR>(
                ShellExecuteA(nullptr, "open", name.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
            32);
  EXPECT_EQ(started, (std::vector<std::string>{"xdg-open", name}));
  started.clear();
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", (dir + "/none").c_str(),
                                                    nullptr, nullptr, SW_SHOWNORMAL)),
            SE_ERR_FNF);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(
                ShellExecuteA(nullptr, "print", name.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
            SE_ERR_NOASSOC);
  EXPECT_TRUE(started.empty());
  // The launcher refers to the local list, so it must be removed before the test returns.
  win::SetShellLauncher(std::move(previous));
}

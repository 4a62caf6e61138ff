// The start-up's registry step over the possible registry contents, with the box recorder
// answering and a fake Settings dialog.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "app/GameFolder.h"
#include "platform/win/Paths.h"
#include "platform/win/Registry.h"
#include "services/Registry.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Runs FindGameFolder against registry contents written to a fresh ini file, and checks the
// returned flag, both folders and the values left in the registry. Each Case row holds the values
// to store, the fake dialog's answer and the expected outcome; the parameterised test stores them,
// makes one call and reads the registry back. The environment variable must name the new file
// before the first Store, or a row would see the values of an earlier one. A separate test calls
// twice to show that the chosen folder is reused.
struct Value {
  const char* key;
  const char* name;
  DWORD type;
  std::string data;
};

void Store(const Value& v) {
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, v.key, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegSetValueExA(key, v.name, 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                 DWORD(v.data.size()));
  RegCloseKey(key);
}

// Gives nullopt when the read fails, which keeps an absent value apart from a stored empty string.
std::optional<std::string> Read(const char* key, const char* name) {
  char buffer[260] = {};
  DWORD size = sizeof buffer;
  if (!ReadRegistryString(HKEY_CURRENT_USER, key, name, buffer, &size, nullptr))
    return std::nullopt;
  return std::string(buffer);
}

std::string Sz(const char* text) { return std::string(text) + '\0'; }

struct Case {
  const char* what;
  std::vector<Value> registry;
  std::optional<int> dialogAnswer;  // nullopt: the dialog must not be shown
  BOOL result;
  const char* gamePath;
  std::optional<std::string> storedGamePath;
};

// A case prints as what it checks, so a failure names it rather than dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

// "default install, OK stores the folder" is named DefaultInstallOKStoresTheFolder: the same in
// every build, so ctest -R can pick it.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name;
  bool upper = true;
  for (const char* p = info.param.what; *p != '\0'; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (!std::isalnum(ch)) {
      upper = true;
      continue;
    }
    name += upper ? char(std::toupper(ch)) : char(ch);
    upper = false;
  }
  return name;
}

class GameFolderTest : public testing::TestWithParam<Case> {};

TEST_P(GameFolderTest, Outcome) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.what);
  // Every row starts from a store of its own.
  setenv("LANDWRIGHT_REGISTRY", (lwtest::TempDir() + "/registry.ini").c_str(), 1);
  lwtest::Boxes().Clear();
  // This old PATH differs from the working directory, so the check further down passes only if the
  // call rewrites it.
  Store({kProgramKey, "PATH", REG_SZ, Sz("/stale/folder")});
  for (const Value& v : c.registry) Store(v);

  int dialogRuns = 0;
  CString preset;
  const SettingsDialogRunner dialog = [&](CString& path) {
    ++dialogRuns;
    preset = path;
    if (c.dialogAnswer == IDOK) path = "/games/chosen";
    // Without an expected answer the dialog says Cancel, so one that runs unexpectedly still
    // returns and is caught by the dialogRuns check.
    return c.dialogAnswer.value_or(IDCANCEL);
  };

  CString current, game;
  EXPECT_EQ(FindGameFolder(current, game, dialog), c.result);
  EXPECT_STREQ(game, c.gamePath);

  char cwd[260] = {};
  GetCurrentDirectoryA(sizeof cwd, cwd);
  EXPECT_STREQ(current, cwd);
  EXPECT_EQ(Read(kProgramKey, "PATH"), std::string(cwd)) << "PATH is rewritten at every start";
  EXPECT_EQ(Read(kProgramKey, "PATH_VH"), c.storedGamePath);

  if (c.dialogAnswer) {
    ASSERT_EQ(lwtest::Boxes().Boxes().size(), 1u);
    EXPECT_EQ(lwtest::Boxes().Boxes()[0].text, "Varnholt not found");
    EXPECT_EQ(lwtest::Boxes().Boxes()[0].caption, "");
    EXPECT_EQ(lwtest::Boxes().Boxes()[0].type, MB_OK);
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_STREQ(preset, "C:\\Program Files\\Varnholt");
  } else {
    EXPECT_TRUE(lwtest::Boxes().Boxes().empty());
    EXPECT_EQ(dialogRuns, 0);
  }
}

// Of the RESOURCES PATH values in the rows only this one leads to the box and the dialog, and only
// while PATH_VH is absent; the others give TRUE with an empty game folder.
const Value kDefaultInstall{kGameKey, "RESOURCES PATH", REG_SZ, Sz(".\\res\\")};

INSTANTIATE_TEST_SUITE_P(
    Registry, GameFolderTest,
    testing::Values(
        Case{"stored folder taken unchecked",
             {{kProgramKey, "PATH_VH", REG_SZ, Sz("/no/such/folder")}, kDefaultInstall},
             std::nullopt,
             TRUE,
             "/no/such/folder",
             "/no/such/folder"},
        Case{"default install, OK stores the folder",
             {kDefaultInstall},
             IDOK,
             TRUE,
             "/games/chosen",
             "/games/chosen"},
        Case{"default install, Cancel ends", {kDefaultInstall}, IDCANCEL, FALSE, "", std::nullopt},
        Case{"game key missing", {}, std::nullopt, TRUE, "", std::nullopt},
        Case{"resource path without final backslash",
             {{kGameKey, "RESOURCES PATH", REG_SZ, Sz(".\\res")}},
             std::nullopt,
             TRUE,
             "",
             std::nullopt},
        Case{"absolute resource path",
             {{kGameKey, "RESOURCES PATH", REG_SZ, Sz("C:\\Games\\Varnholt\\res\\")}},
             std::nullopt,
             TRUE,
             "",
             std::nullopt},
        Case{"resource path not a string",
             {{kGameKey, "RESOURCES PATH", REG_DWORD, std::string("\x01\x00\x00\x00", 4)}},
             std::nullopt,
             TRUE,
             "",
             std::nullopt}),
    CaseName);

TEST(GameFolder, AskedOnceThenRead) {
  setenv("LANDWRIGHT_REGISTRY", (lwtest::TempDir() + "/registry.ini").c_str(), 1);
  lwtest::Boxes().Clear();
  Store(kDefaultInstall);
  int runs = 0;
  const SettingsDialogRunner dialog = [&](CString& path) {
    ++runs;
    path = "/games/vh";
    return IDOK;
  };
  CString current, game;
  ASSERT_TRUE(FindGameFolder(current, game, dialog));
  ASSERT_TRUE(FindGameFolder(current, game, dialog));
  // One run and one box for two calls: the second finds the folder that the first stored.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(lwtest::Boxes().Boxes().size(), 1u);
  EXPECT_STREQ(game, "/games/vh");
}

}  // namespace

/*
 * Tests the registry calls, whose keys and values are kept in an ini file that QSettings can read.
 * Each test points LANDWRIGHT_REGISTRY at its own file; most then work through key handles from
 * RegCreateKeyExA or RegOpenKeyExA and close them with RegCloseKey. Some tests also read or write
 * the file directly, which fixes the stored form as well as the behaviour of the calls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QSettings>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/win/Registry.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Each test gets a store of its own.
struct Store {
  std::string old;
  std::string file;
  explicit Store(const std::string& name = "registry.ini") {
    old = std::getenv("LANDWRIGHT_REGISTRY");
    file = lwtest::TempDir() + "/" + name;
    setenv("LANDWRIGHT_REGISTRY", file.c_str(), 1);
  }
  ~Store() { setenv("LANDWRIGHT_REGISTRY", old.c_str(), 1); }
  std::string Text() const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

// Returns an open handle that the caller closes with RegCloseKey. A failure is recorded but does
// not stop the test, and the key may then be null.
HKEY Create(const char* path, REGSAM access = KEY_WRITE) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  return key;
}

// The stored length is that of the text plus its NUL. A failed ASSERT returns from this helper
// only; the calling test goes on.
void SetText(HKEY key, const char* name, const char* text) {
  ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(std::strlen(text) + 1)),
            ERROR_SUCCESS);
}

}  // namespace

// The library itself compares keys with case, which is why every name is folded before it
// reaches it.
TEST(Registry, SettingsCompareWithCaseAndWriteUtf8) {
  Store store;
  {
    QSettings s(QString::fromStdString(store.file), QSettings::IniFormat);
    s.setValue("Group/Key", "x");
    s.setValue("u", QString::fromLatin1("\xE4"));  // one character, written as UTF-8
    s.sync();
    EXPECT_FALSE(s.contains("group/key"));
  }
  EXPECT_NE(store.Text().find("\xC3\xA4"), std::string::npos);
}

TEST(Registry, KeysAndParentsAreMadeAndNamesIgnoreCase) {
  Store store;
  HKEY key = Create("Software\\Oswick\\Landwright");
  DWORD disposition = 0;
  HKEY again = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\oswick\\LANDWRIGHT", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  SetText(again, "Path_VH", "/games/Varnholt \xE4");
  RegCloseKey(again);
  RegCloseKey(key);

  HKEY parent = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\OSWICK", 0, KEY_READ, &parent),
            ERROR_SUCCESS);  // the parent exists on its own
  RegCloseKey(parent);
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &missing),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  HKEY read = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\oswick\\landwright", 0, KEY_READ, &read),
            ERROR_SUCCESS);
  char buf[64] = {};
  DWORD size = sizeof buf, type = 0;
  ASSERT_EQ(RegQueryValueExA(read, "PATH_VH", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(buf, "/games/Varnholt \xE4");  // bytes kept, not re-encoded
  EXPECT_EQ(size, std::strlen(buf) + 1);      // the terminator counts
  // Opened for reading only: no writes.
  EXPECT_EQ(RegSetValueExA(read, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1),
            static_cast<LONG>(ERROR_ACCESS_DENIED));
  RegCloseKey(read);
  EXPECT_EQ(RegCloseKey(read), static_cast<LONG>(ERROR_INVALID_HANDLE));
}

TEST(Registry, TypesSizesAndShortBuffers) {
  Store store;
  HKEY key = Create("Software\\T", KEY_READ | KEY_WRITE);
  const DWORD number = 0x01020304;
  ASSERT_EQ(RegSetValueExA(key, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
            ERROR_SUCCESS);
  // The length is 3, so the text is stored without its NUL, and the query must not add one.
  ASSERT_EQ(RegSetValueExA(key, "raw", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3),
            ERROR_SUCCESS);  // no terminator stored
  // Slashes, backslashes and percent signs mean something in the settings file's own key syntax,
  // so they have to come back as part of the name.
  SetText(key, "a/b\\c%d", "slashes");
  SetText(key, "long", "0123456789");

  DWORD type = 0, got = 0, size = 4;
  ASSERT_EQ(RegQueryValueExA(key, "N", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(got, number);

  char buf[16];
  // The filler shows which bytes the query writes: after abc the fourth is still z.
  std::memset(buf, 'z', sizeof buf);
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(key, "raw", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(std::string(buf, 4), "abcz");

  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(key, "A/B\\C%D", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buf, "slashes");

  std::memset(buf, 'z', sizeof buf);
  // Five bytes cannot hold the ten digits and their NUL. The call reports ERROR_MORE_DATA, sets
  // the size to the 11 needed and writes no part of the text.
  size = 5;
  EXPECT_EQ(RegQueryValueExA(key, "long", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(buf[0], 'z');  // untouched
  size = 0;
  // With no buffer the call only asks for the size, and succeeds although size came in as 0.
  EXPECT_EQ(RegQueryValueExA(key, "long", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(RegQueryValueExA(key, "none", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  RegCloseKey(key);

  // Another process (a fresh reader of the file) sees each write at once.
  QSettings other(QString::fromStdString(store.file), QSettings::IniFormat);
  // The stored name is in lower case with / between its parts, and the value has its type as the
  // prefix sz:.
  EXPECT_EQ(other.value("hkey_current_user/software/t/long").toString(), "sz:0123456789");
}

TEST(Registry, HandSeededEntriesRead) {
  Store store;
  {
    std::ofstream out(store.file);
    out << "[hkey_current_user]\n"
           "software\\brannock\\varnholt\\path%20settings\\resources%20path=sz:.\\\\res\\\\\n"
           "software\\brannock\\varnholt\\path%20settings\\plain=/opt/game, 2\n";
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Brannock\\Varnholt\\Path Settings", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  char buf[32] = {};
  DWORD size = sizeof buf, type = 0;
  ASSERT_EQ(
      RegQueryValueExA(key, "RESOURCES PATH", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
      ERROR_SUCCESS);
  EXPECT_STREQ(buf, ".\\res\\");
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(key, "plain", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buf, "/opt/game, 2");
  EXPECT_EQ(type, REG_SZ);
  RegCloseKey(key);
}

TEST(Registry, AStoreThatCannotBeWrittenFails) {
  // The folder the file needs is a plain file (this fails even for the superuser).
  Store store("blocked/registry.ini");
  // Cuts the path at its last slash, which leaves the name blocked, and writes a file there, so no
  // folder of that name can be made and the store has no place to go.
  std::ofstream(store.file.substr(0, store.file.rfind('/'))) << "x";
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\X", 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            static_cast<LONG>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

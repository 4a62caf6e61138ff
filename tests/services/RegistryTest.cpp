/*
 * Tests the helpers that create a registry key and read or write text values in it, against a
 * store chosen by the LANDWRIGHT_REGISTRY environment variable. Each test first creates a Store,
 * which points the variable at a file in the test directory for as long as the test runs. Values
 * the helpers cannot write themselves, such as numbers or text without a terminator, are put in
 * with the plain Reg calls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "services/Registry.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct Store {
  // Member initialisers run before the constructor body, so this keeps the earlier setting before
  // it is replaced; the destructor puts it back.
  std::string old = std::getenv("LANDWRIGHT_REGISTRY");
  Store() { setenv("LANDWRIGHT_REGISTRY", (lwtest::TempDir() + "/registry.ini").c_str(), 1); }
  ~Store() { setenv("LANDWRIGHT_REGISTRY", old.c_str(), 1); }
};

constexpr const char* kApp = "Software\\Oswick\\Landwright";

}  // namespace

TEST(RegistryHelpers, TextRoundTripWithKeysInAnotherCase) {
  Store store;
  ASSERT_TRUE(CreateRegistryKey(HKEY_CURRENT_USER, kApp));
  // The byte 0xE9 is outside ASCII and not valid UTF-8 on its own, so the text must be stored as
  // bytes, without conversion.
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kApp, "PATH", "/home/u/maps \xE9"));
  char buf[260] = {};
  // Goes in as the room in the buffer and comes back as the stored size, terminator included.
  DWORD size = sizeof buf;
  ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, "software\\OSWICK\\landwright", "path", buf,
                                 &size, nullptr));
  EXPECT_STREQ(buf, "/home/u/maps \xE9");
  EXPECT_EQ(size, std::strlen(buf) + 1);
  // Rewritten, not appended.
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kApp, "PATH", "/x"));
  size = sizeof buf;
  ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kApp, "PATH", buf, &size, nullptr));
  EXPECT_STREQ(buf, "/x");
}

TEST(RegistryHelpers, MissingOrWrongTypeReadsAsMissing) {
  Store store;
  ASSERT_TRUE(CreateRegistryKey(HKEY_CURRENT_USER, kApp));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kApp, 0, KEY_WRITE, &key), ERROR_SUCCESS);
  const DWORD n = 7;
  RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4);
  // Expandable text counts as the wrong type too: only REG_SZ is read as text. The 7 bytes are
  // "%HOME%" and its terminator.
  RegSetValueExA(key, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%HOME%"), 7);
  RegCloseKey(key);

  struct Case {
    const char* subKey;
    const char* value;
    const char* defaultText;
    const char* want;
    DWORD lastError;
  } cases[] = {
      {kApp, "PATH_VH", nullptr, "", ERROR_FILE_NOT_FOUND},
      {kApp, "PATH_VH", "dflt", "dflt", ERROR_FILE_NOT_FOUND},
      {kApp, "Number", nullptr, "", ERROR_FILE_NOT_FOUND},
      {kApp, "Number", "dflt", "dflt", ERROR_FILE_NOT_FOUND},
      {kApp, "Expand", nullptr, "", ERROR_FILE_NOT_FOUND},
      {"Software\\Brannock\\Varnholt\\Path Settings", "RESOURCES PATH", nullptr, "",
       ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    char buf[260] = {};
    DWORD size = sizeof buf;
    // Clears the code left by the previous case, so the one checked below comes from this call.
    SetLastError(0);
    // The result is false even when the default text was copied to the buffer, so a caller can
    // still tell that the value was missing.
    EXPECT_FALSE(
        ReadRegistryString(HKEY_CURRENT_USER, c.subKey, c.value, buf, &size, c.defaultText))
        << c.value;
    EXPECT_STREQ(buf, c.want) << c.value;
    EXPECT_EQ(GetLastError(), c.lastError) << c.value;
  }
}

TEST(RegistryHelpers, BuffersAreNeverOverrunAndAlwaysTerminated) {
  Store store;
  ASSERT_TRUE(CreateRegistryKey(HKEY_CURRENT_USER, kApp));
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kApp, "PATH", "0123456789"));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kApp, 0, KEY_WRITE, &key), ERROR_SUCCESS);
  // WriteRegistryString stores the terminator, so a value without one has to be set directly, as 4
  // bytes.
  RegSetValueExA(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcd"), 4);
  RegCloseKey(key);

  char buf[8];
  std::memset(buf, 'z', sizeof buf);
  // The stored value takes 11 bytes, so 5 are too few and the call reports ERROR_MORE_DATA. The
  // filler 'z' shows which bytes were left alone.
  DWORD size = 5;
  EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, kApp, "PATH", buf, &size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  EXPECT_EQ(buf[4], 'z');

  // A default longer than the buffer is cut to fit.
  std::memset(buf, 'z', sizeof buf);
  // Room for three characters and the terminator; buf[4] is the first byte past it.
  size = 4;
  EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, kApp, "none", buf, &size, "long default"));
  EXPECT_STREQ(buf, "lon");
  EXPECT_EQ(buf[4], 'z');

  // Stored without a terminator: one is added after the text, or over its last character.
  std::memset(buf, 'z', sizeof buf);
  size = 8;
  ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kApp, "Bare", buf, &size, nullptr));
  EXPECT_STREQ(buf, "abcd");
  // Only the stored bytes are counted, not the terminator that was added.
  EXPECT_EQ(size, 4u);
  size = 4;
  ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kApp, "Bare", buf, &size, nullptr));
  EXPECT_STREQ(buf, "abc");

  // There is no room even for a terminator, so both calls have to fail, the second with no buffer
  // at all.
  size = 0;
  EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, kApp, "PATH", buf, &size, nullptr));
  EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, kApp, "PATH", nullptr, &size, nullptr));
}

TEST(RegistryHelpers, WritingIntoAMissingKeyFails) {
  Store store;
  SetLastError(0);
  // Writing does not create the key, which is why the other tests call CreateRegistryKey first.
  EXPECT_FALSE(WriteRegistryString(HKEY_CURRENT_USER, "Software\\Nobody", "PATH", "x"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

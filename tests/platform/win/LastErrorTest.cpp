/*
 * Covers the last error code, which is kept per thread, the texts that go with the codes,
 * FormatMessageA with an allocated or a given buffer, and the mapping from errno values.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/win/LastError.h"

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD seen = 1234;
  // The join makes the thread finish before seen is read; a new thread starts at ERROR_SUCCESS
  // whatever this one has set.
  std::thread([&] { seen = GetLastError(); }).join();
  EXPECT_EQ(seen, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(LastError, EveryTextEndsWithALineBreak) {
  for (DWORD code : {ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                     ERROR_DISK_FULL, ERROR_MORE_DATA, ERROR_ALREADY_EXISTS, ERROR_INVALID_NAME,
                     ERROR_GEN_FAILURE, ERROR_NEGATIVE_SEEK, 99999u}) {
    const std::string text = win::SystemErrorText(code);
    ASSERT_GT(text.size(), 1u) << code;
    EXPECT_EQ(text.back(), '\n') << code;
    // Together with the check above, this allows exactly one line break at the end.
    EXPECT_NE(text[text.size() - 2], '\n') << code;
  }
  EXPECT_EQ(win::SystemErrorText(0), "The operation completed successfully.\n");
  EXPECT_NE(win::SystemErrorText(2), win::SystemErrorText(5));
}

TEST(LastError, FormatMessageAllocatesOrFillsTheCallersBuffer) {
  char* block = nullptr;
  // With the allocate flag the text argument is really the address of a pointer, which receives a
  // block the caller frees with LocalFree. The returned length leaves out the NUL.
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<LPSTR>(&block), 0, nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(block), win::SystemErrorText(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(n, std::string(block).size());
  LocalFree(block);

  char small[8] = "xxxxxxx";
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, small,
                           sizeof small, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_STREQ(small, "xxxxxxx");
}

TEST(LastError, ErrnoMapsToTheCodesCallersTest) {
  EXPECT_EQ(win::ErrnoToWin32(ENOENT), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(win::ErrnoToWin32(EACCES), ERROR_ACCESS_DENIED);
  EXPECT_EQ(win::ErrnoToWin32(ENOSPC), ERROR_DISK_FULL);
  EXPECT_EQ(win::ErrnoToWin32(EEXIST), ERROR_ALREADY_EXISTS);
}

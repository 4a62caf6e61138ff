/*
 * Puts new contents in place through a temporary file and a rename. OpenBeside settles the
 * permissions and creates the temporary; ReplaceFileContents resolves the name, then writes,
 * syncs, closes and renames in that order, and removes the temporary if a step fails.
 */
#include "platform/win/ReplaceFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/win/LastError.h"
#include "platform/win/Paths.h"

namespace win {

namespace {

bool WriteAll(int fd, const BYTE* p, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      // A signal arrived before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A write of zero bytes sets no errno, so one is supplied for the caller to report.
      errno = ENOSPC;
      return false;
    }
    p += n;
    size -= std::size_t(n);
  }
  return true;
}

}  // namespace

int OpenBeside(const std::string& target, std::string& temporary) {
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !(st.st_mode & S_IWUSR)) {
    errno = EACCES;
    return -1;
  }
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // The same folder means the same file system, which rename requires.
  temporary = target + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  // mkostemp creates the file with mode 0600, whatever the target has.
  if (::fchmod(fd, mode) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    errno = err;
    return -1;
  }
  return fd;
}

BOOL ReplaceFileContents(LPCSTR fileName, const void* data, std::size_t size,
                         CFileException* error) {
  const char* name = fileName ? fileName : "";
  auto fail = [&](int cause, DWORD code) {
    SetLastError(code);
    if (error) *error = CFileException(cause, LONG(code), name);
    return FALSE;
  };
  const std::string target = HostPath(name);
  if (target.empty())
    return fail(CFileException::badPath, GetLastError() ? GetLastError() : ERROR_INVALID_NAME);
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return fail(CFileException::accessDenied, ERROR_ACCESS_DENIED);

  std::string temporary;
  const int fd = OpenBeside(target, temporary);
  if (fd < 0) {
    const int err = errno;
    return fail(CFileException::ErrnoToCause(err), ErrnoToWin32(err));
  }
  bool ok = WriteAll(fd, static_cast<const BYTE*>(data), size) &&
            ::fsync(fd) == 0;
  int err = errno;
  // A close error counts only when nothing failed earlier, so the first cause is the one reported.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return fail(CFileException::ErrnoToCause(err), ErrnoToWin32(err));
  }
  return TRUE;
}

}  // namespace win

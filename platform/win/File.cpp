/*
 * Wraps one POSIX descriptor, m_fd, where -1 means closed. Open turns the name into a host path,
 * opens it, and stores the descriptor and both names only after its checks have passed; the calls
 * that need an open file begin with RequireOpen. Failed system calls on an open file go through
 * Throw, which sets the last error and picks a cause, whereas Open reports through its fail
 * lambda. Read and Write loop over partial transfers. Close may throw, while Abort, which the
 * destructor uses, does not.
 */
#include "platform/win/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/win/LastError.h"
#include "platform/win/Paths.h"

CFile::CFile(LPCSTR fileName, UINT openFlags) {
  // Inside a constructor the virtual call reaches CFile::Open, even when a derived class overrides
  // it.
  CFileException error;
  if (!Open(fileName, openFlags, &error)) throw error;
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
  // A file already open is closed first, and stays closed if this open fails.
  Abort();
  const char* name = fileName ? fileName : "";
  auto fail = [&](int cause, DWORD code) {
    SetLastError(code);
    if (error) *error = CFileException(cause, static_cast<LONG>(code), name);
    return FALSE;
  };
  std::string host = win::HostPath(name);
  if (host.empty())
    return fail(CFileException::badPath, GetLastError() ? GetLastError() : ERROR_INVALID_NAME);

  // Without O_NONBLOCK, opening a named pipe would wait for its other end for ever; the flag is
  // cleared again once the descriptor is known to be a file.
  int flags = O_CLOEXEC | O_NONBLOCK;
  // The access mode is a number in the low two bits, not a set of flags: modeCreate | modeWrite is
  // 0x1001, and masking with 3 leaves 1, modeWrite.
  switch (openFlags & 3) {
    case modeRead:
      flags |= O_RDONLY;
      break;
    case modeWrite:
      flags |= O_WRONLY;
      break;
    default:
      flags |= O_RDWR;
      break;
  }
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  int fd;
  do {
    fd = ::open(host.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int err = errno;
    return fail(CFileException::ErrnoToCause(err), win::ErrnoToWin32(err));
  }
  struct stat st;
  // POSIX lets a folder be opened for reading, and O_NONBLOCK lets a pipe open without its other
  // end, so both are turned away here by type.
  if (::fstat(fd, &st) == 0 &&
      (S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    ::close(fd);
    return fail(CFileException::accessDenied, ERROR_ACCESS_DENIED);
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  m_fd = fd;
  m_strFileName = name;
  m_hostPath = std::move(host);
  return TRUE;
}

void CFile::Throw(int err) const {
  const DWORD code = win::SetLastErrorFromErrno(err);
  throw CFileException(CFileException::ErrnoToCause(err), static_cast<LONG>(code), m_strFileName);
}

void CFile::RequireOpen() const {
  if (m_fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    throw CFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  }
}

UINT CFile::Read(void* buffer, UINT count) {
  RequireOpen();
  if (count == 0) return 0;
  if (!buffer) Throw(EINVAL);
  char* p = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::read(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw(errno);
    }
    // Zero bytes means the end of the file: with 10 bytes left, a Read of 16 returns 10.
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  RequireOpen();
  if (count == 0) return;
  if (!buffer) Throw(EINVAL);
  const char* p = static_cast<const char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw(errno);
    }
    // No progress and no error could loop for ever, so it is reported as a full disk.
    if (n == 0) Throw(ENOSPC);
    done += static_cast<UINT>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  RequireOpen();
  int whence = SEEK_SET;
  if (from == current)
    whence = SEEK_CUR;
  else if (from == end)
    whence = SEEK_END;
  else if (from != begin)
    Throw(EINVAL);
  const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), whence);
  // lseek gives EINVAL for a position before the start, which ErrnoToCause would call badPath;
  // passing ESPIPE makes Seek(-1, begin) throw badSeek.
  if (at < 0) Throw(errno == EINVAL ? ESPIPE : errno);
  return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const {
  RequireOpen();
  struct stat st;
  if (::fstat(m_fd, &st) != 0) Throw(errno);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
  RequireOpen();
  if (newLength > static_cast<ULONGLONG>(INT64_MAX) ||
      ::ftruncate(m_fd, static_cast<off_t>(newLength)) != 0)
    Throw(errno ? errno : EINVAL);
}

ULONGLONG CFile::GetPosition() const {
  RequireOpen();
  const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
  if (at < 0) Throw(errno);
  return static_cast<ULONGLONG>(at);
}

void CFile::Flush() {
  RequireOpen();
  // Written bytes are with the system already; this makes them durable, so that a save can
  // rename its finished file over the old one safely.
  if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) Throw(errno);
}

void CFile::Close() {
  if (m_fd < 0) return;
  const int fd = m_fd;
  // Cleared before closing, so that a throw leaves the object closed and the destructor does not
  // close the same number again, which might by then belong to another file.
  m_fd = -1;
  if (::close(fd) != 0 && errno != EINTR) Throw(errno);
}

void CFile::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

CString CFile::GetFileName() const {
  const std::string& name = m_strFileName.str();
  // A name that was found only with '\' read as a separator is split there too.
  const std::size_t at = name.find_last_of(m_hostPath == name ? "/" : "/\\");
  return CString(at == std::string::npos ? name : name.substr(at + 1));
}

CString CFile::GetFileTitle() const { return GetFileName(); }

CString CFile::GetFilePath() const {
  if (m_hostPath.empty()) return m_strFileName;
  std::error_code ec;
  const auto abs = std::filesystem::absolute(m_hostPath, ec);
  return CString(ec ? m_hostPath : abs.string());
}

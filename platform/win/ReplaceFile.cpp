#include "platform/win/ReplaceFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win/LastError.h"
#include "platform/win/Paths.h"

namespace win {

namespace {

// The kernel's own limit on a chain of links.
constexpr int kMostLinks = 40;
// What marks a file beside its target as this program's unfinished save.
constexpr std::string_view kTag = ".landwright-";
constexpr std::size_t kRandomLetters = 6;

// Replaces path by the file its chain of links names; a path that is no link stays. A dangling
// link gives the name it points to, so that the save makes that file.
bool FollowLinks(std::string& path) {
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (hops == kMostLinks) {
      errno = ELOOP;
      return false;
    }
    char link[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
    if (n < 0) return false;
    if (n == 0 || std::size_t(n) == sizeof link) {
      errno = n == 0 ? ENOENT : ENAMETOOLONG;
      return false;
    }
    const std::string_view text(link, std::size_t(n));
    // A relative link is read from the folder that holds it.
    const std::size_t cut = path.rfind('/');
    if (text.front() == '/' || cut == std::string::npos) {
      path.assign(text);
    } else {
      path.resize(cut + 1);
      path += text;
    }
  }
}

// The new file's name for a target's name, cut so that it stays a valid name, and where the
// target's name is cut, cut between two UTF-8 characters.
std::string TemporaryNameFor(const std::string& name) {
  std::size_t keep = std::min(name.size(), std::size_t(NAME_MAX) - kTag.size() - kRandomLetters);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
    --keep;
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned long long bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != ssize_t(sizeof bits)) {
    // Only early in boot is there no randomness yet; a name taken is tried again anyway.
    static std::atomic<unsigned long long> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    bits = (unsigned long long)now.tv_nsec * 1000003ull + (unsigned long long)::getpid() +
           (++counter << 40);
  }
  std::string temporary = name.substr(0, keep);
  temporary += kTag;
  for (std::size_t i = 0; i < kRandomLetters; ++i, bits /= sizeof kLetters - 1)
    temporary += kLetters[bits % (sizeof kLetters - 1)];
  return temporary;
}

}  // namespace

FileBeside::~FileBeside() { Discard(); }

FileBeside::FileBeside(FileBeside&& other) noexcept
    : m_folder(std::exchange(other.m_folder, -1)),
      m_fd(std::exchange(other.m_fd, -1)),
      m_targetName(std::move(other.m_targetName)),
      m_temporaryName(std::move(other.m_temporaryName)) {
  other.m_targetName.clear();
  other.m_temporaryName.clear();
}

FileBeside& FileBeside::operator=(FileBeside&& other) noexcept {
  if (this != &other) {
    Discard();
    m_folder = std::exchange(other.m_folder, -1);
    m_fd = std::exchange(other.m_fd, -1);
    m_targetName = std::move(other.m_targetName);
    m_temporaryName = std::move(other.m_temporaryName);
    other.m_targetName.clear();
    other.m_temporaryName.clear();
  }
  return *this;
}

bool FileBeside::Open(const std::string& target) {
  Discard();
  std::string path = target;
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  if (!FollowLinks(path)) return false;
  const std::size_t cut = path.rfind('/');
  const std::string folder =
      cut == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(cut, 1));
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (name.empty() || name == "." || name == "..") {
    errno = EISDIR;
    return false;
  }

  // Everything from here on goes through the folder itself, so that the new file is renamed or
  // removed where it is, even after the folder has moved.
  const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const auto fail = [dir](int err) {
    ::close(dir);
    errno = err;
    return false;
  };
  struct stat st;
  const bool exists = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return fail(errno);
  if (exists && !S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : EACCES);
  if (exists && !(st.st_mode & S_IWUSR)) return fail(EACCES);
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  int fd = -1;
  std::string temporary;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = TemporaryNameFor(name);
    fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return fail(errno);
  }
  if (fd < 0) return fail(EEXIST);
  m_folder = dir;
  m_fd = fd;
  m_targetName = name;
  m_temporaryName = temporary;
  // The owner and group first: a change of owner may clear mode bits. One who may not give the
  // file away may still be allowed to keep its group; what cannot be kept is not a reason to fail.
  if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, uid_t(-1), st.st_gid);
  if (::fchmod(fd, mode) != 0) {
    Discard();
    return false;
  }
  return true;
}

bool FileBeside::Write(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(m_fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    p += n;
    size -= std::size_t(n);
  }
  return true;
}

bool FileBeside::Finish() {
  if (m_fd < 0) {
    errno = EBADF;
    return false;
  }
  int err = ::fsync(m_fd) == 0 ? 0 : errno;
  if (::close(m_fd) != 0 && err == 0 && errno != EINTR) err = errno;
  m_fd = -1;
  if (err != 0) {
    Discard();
    errno = err;
    return false;
  }
  return true;
}

bool FileBeside::Replace() {
  if (m_fd >= 0 && !Finish()) return false;
  if (m_folder < 0 || m_temporaryName.empty()) {
    errno = EBADF;
    return false;
  }
  if (::renameat(m_folder, m_temporaryName.c_str(), m_folder, m_targetName.c_str()) != 0) {
    Discard();
    return false;
  }
  m_temporaryName.clear();
  Discard();
  return true;
}

void FileBeside::Discard() {
  const int err = errno;
  if (m_fd >= 0) ::close(m_fd);
  if (m_folder >= 0 && !m_temporaryName.empty()) ::unlinkat(m_folder, m_temporaryName.c_str(), 0);
  if (m_folder >= 0) ::close(m_folder);
  m_fd = -1;
  m_folder = -1;
  m_temporaryName.clear();
  errno = err;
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
  FileBeside file;
  if (!file.Open(target) || !file.Write(data, size) || !file.Replace()) {
    const int err = errno;
    return fail(CFileException::ErrnoToCause(err), ErrnoToWin32(err));
  }
  return TRUE;
}

}  // namespace win

/*
 * Searches directories by wildcard behind opaque Win32 handles, and converts between Unix time,
 * FILETIME ticks and local time. FindFirstFileA resolves the name, gathers and sorts the matching
 * paths up front and hands that list out as the handle; FindNextFileA walks it, reading a file's
 * details only when its turn comes. The caller owns the handle and must end it with a single
 * FindClose, which frees the list.
 */
#include "platform/win/FileFind.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/LastError.h"
#include "platform/win/Paths.h"

namespace {

constexpr std::int64_t kEpochDifference = 11644473600;  // seconds from 1601 to 1970
constexpr std::int64_t kTicksPerSecond = 10000000;

struct Search {
  std::vector<std::string> paths;
  std::size_t next = 0;
};

std::int64_t Ticks(const FILETIME& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime);
}

FILETIME FromTicks(std::int64_t ticks) {
  const auto u = static_cast<std::uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(u & 0xFFFFFFFFu), static_cast<DWORD>(u >> 32)};
}

// Leaves data untouched when it fails: the file may have gone since the list was made, be a
// dangling link, or have a name over 259 bytes, which would leave no room for the NUL.
bool Fill(const std::string& path, WIN32_FIND_DATAA* data) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  const std::string name = win::FileTitleOf(path);
  if (name.size() >= sizeof data->cFileName) return false;
  *data = WIN32_FIND_DATAA{};
  data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  data->ftLastWriteTime = win::UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  data->ftLastAccessTime = win::UnixTimeToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  // stat gives no creation time, so the last write stands in for it.
  data->ftCreationTime = data->ftLastWriteTime;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
  return true;
}

std::vector<std::string> Matches(const std::string& host) {
  const std::size_t slash = host.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : host.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? host : host.substr(slash + 1);
  std::vector<std::string> out;
  // Without a wildcard one stat settles it. A name ending in '/' has an empty pattern and matches
  // nothing.
  if (pattern.find_first_of("*?") == std::string::npos) {
    struct stat st;
    if (!pattern.empty() && ::stat(host.c_str(), &st) == 0) out.push_back(host);
    return out;
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    // FNM_PERIOD keeps "*" from matching names that start with a dot; the pattern must spell that
    // dot out.
    if (::fnmatch(pattern.c_str(), e->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0)
      out.push_back((slash == std::string::npos ? "" : dir) + e->d_name);
  }
  ::closedir(d);
  // readdir promises no order, so sorting makes repeated searches report files alike.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string host = win::HostPath(fileName ? fileName : "");
  auto search = std::make_unique<Search>();
  if (!host.empty()) search->paths = Matches(host);
  // The first result takes the same path as later ones, so unreadable entries are skipped here
  // too. On failure the list is freed and the "no more files" code is replaced.
  if (!FindNextFileA(search.get(), data)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return search.release();
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
  if (!find || find == INVALID_HANDLE_VALUE || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* search = static_cast<Search*>(find);
  while (search->next < search->paths.size()) {
    // next moves on before Fill's result is known, so a path that fails is passed over and not
    // retried.
    if (Fill(search->paths[search->next++], data)) return TRUE;
  }
  SetLastError(ERROR_NO_MORE_FILES);
  return FALSE;
}

BOOL FindClose(HANDLE find) {
  if (!find || find == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete static_cast<Search*>(find);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  if (!utc || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::int64_t ticks = Ticks(*utc);
  const std::time_t seconds = static_cast<std::time_t>(ticks / kTicksPerSecond - kEpochDifference);
  std::tm tm{};
  if (!::localtime_r(&seconds, &tm)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *local = FromTicks(ticks + static_cast<std::int64_t>(tm.tm_gmtoff) * kTicksPerSecond);
  return TRUE;
}

namespace win {

FILETIME UnixTimeToFileTime(std::int64_t seconds, long nanoseconds) {
  // Second 0 becomes 116444736000000000 ticks.
  return FromTicks((seconds + kEpochDifference) * kTicksPerSecond + nanoseconds / 100);
}

DWORD ArchiveFileTime(const FILETIME& lastWriteUtc) {
  // Preset to UTC, so a failed conversion still yields a usable time.
  FILETIME local = lastWriteUtc;
  FileTimeToLocalFileTime(&lastWriteUtc, &local);
  const std::int64_t seconds = Ticks(local) / kTicksPerSecond - kEpochDifference;
  // A time before 1970 wraps: -1 becomes 0xFFFFFFFF.
  return static_cast<DWORD>(static_cast<std::uint64_t>(seconds) & 0xFFFFFFFFu);
}

}  // namespace win

#include "platform/win/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/win/CString.h"
#include "platform/win/LastError.h"

namespace win {
namespace {

// lstat does not follow links, so a dangling link counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

struct Piece {
  std::string name;
  char separator = 0;  // the separator that follows it, 0 at the end
};

// Empty pieces are dropped, so a\b//c gives a followed by '\', b followed by '/', and c followed
// by 0. The kept separator lets ResolveCase rebuild names that contain '\'.
std::vector<Piece> Split(std::string_view path) {
  std::vector<Piece> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!cur.empty()) parts.push_back({std::move(cur), c});
      // A moved-from string has no promised content, so it is emptied before reuse.
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back({std::move(cur), 0});
  return parts;
}

// The entry of dir whose name equals name without regard to ASCII case; the smallest such name
// when there are several, so the answer does not depend on the directory's order.
std::string MatchInDir(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    if (EqualNoCase(e->d_name, name) && (best.empty() || best > e->d_name)) best = e->d_name;
  }
  ::closedir(d);
  return best;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Needs at least one character after "C:\"; "C:\" alone and "C:/x" are treated as ordinary names.
bool IsFixedPlace(std::string_view name) {
  return name.size() > 3 && (name[0] == 'c' || name[0] == 'C') && name[1] == ':' && name[2] == '\\';
}

// A variable that is set but empty counts as unset.
std::string EnvOr(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

}  // namespace

std::string ProgramPath(std::string_view windowsName) {
  std::string out(windowsName);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string JoinProgramPath(std::string_view base, std::string_view windowsName) {
  return std::string(base) + ProgramPath(windowsName);
}

// Accepts a single path component only. ".." is refused anywhere, so "a..b" fails too. The
// explicit length 3 is needed because the set of characters includes a NUL.
bool IsSafeName(std::string_view name) {
  return !name.empty() &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

// Builds the result in dir piece by piece, correcting case only where the exact spelling is
// absent. The result need not exist, and an empty path gives an empty result.
std::string ResolveCase(std::string_view path) {
  const std::string whole(path);
  if (Exists(whole)) return whole;
  std::string dir = !path.empty() && (path[0] == '/' || path[0] == '\\') ? "/" : "";
  const std::vector<Piece> parts = Split(path);
  std::size_t i = 0;
  while (i < parts.size()) {
    // A name may hold '\' itself (a folder the user chose): the longest run of pieces joined by
    // '\' that exists wins over the single piece.
    std::size_t last = i;
    while (last + 1 < parts.size() && parts[last].separator == '\\') ++last;
    bool found = false;
    // For a\b\c this tries "a\b\c", then "a\b", as one name; if neither exists, a alone is handled
    // below.
    for (std::size_t j = last; j > i && !found; --j) {
      std::string name = parts[i].name;
      for (std::size_t k = i + 1; k <= j; ++k) name += "\\" + parts[k].name;
      if (Exists(Join(dir, name))) {
        dir = Join(dir, name);
        i = j + 1;
        found = true;
      }
    }
    if (found) continue;
    const std::string& part = parts[i].name;
    std::string next = Join(dir, part);
    if (part != "." && part != ".." && !Exists(next)) {
      const std::string match = MatchInDir(dir, part);
      if (match.empty()) {
        // Nothing matches from here on, so the rest is added as written. A new file thus lands in
        // the existing folder even if the case of the folder's name was wrong.
        for (std::size_t j = i + 1; j < parts.size(); ++j) next = Join(next, parts[j].name);
        return next;
      }
      next = Join(dir, match);
    }
    dir = std::move(next);
    ++i;
  }
  return dir;
}

// LANDWRIGHT_DATA_DIR is used as it stands, then XDG_STATE_HOME, then HOME. The folder is created
// if needed, and an empty result means the last error is set.
std::string PrivateFolder() {
  std::string dir = EnvOr("LANDWRIGHT_DATA_DIR");
  if (dir.empty()) {
    const std::string state = EnvOr("XDG_STATE_HOME");
    if (!state.empty()) {
      dir = state + "/landwright";
    } else {
      const std::string home = EnvOr("HOME");
      if (home.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return {};
      }
      dir = home + "/.local/state/landwright";
    }
  }
  // Parents are ordinary folders; only the last one is private.
  for (std::size_t at = dir.find('/', 1); at != std::string::npos; at = dir.find('/', at + 1)) {
    ::mkdir(dir.substr(0, at).c_str(), 0755);
  }
  // Failures to create parents go unchecked above because they surface here. EEXIST is accepted,
  // as the checks below judge what is there.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    SetLastErrorFromErrno(errno);
    return {};
  }
  struct stat st;
  // lstat makes a symbolic link fail the directory test, and the folder must belong to the
  // effective user.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  if ((st.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) {
    SetLastErrorFromErrno(errno);
    return {};
  }
  return dir;
}

// "C:\a.ini" becomes a.ini in the private folder, while "C:\x\a.ini" fails with ERROR_INVALID_NAME
// because the rest holds a separator.
std::string HostPath(std::string_view name) {
  if (IsFixedPlace(name)) {
    const std::string_view rest = name.substr(3);
    if (!IsSafeName(rest)) {
      SetLastError(ERROR_INVALID_NAME);
      return {};
    }
    const std::string folder = PrivateFolder();
    if (folder.empty()) return {};
    return ResolveCase(folder + "/" + std::string(rest));
  }
  return ResolveCase(name);
}

std::string FileTitleOf(std::string_view path) {
  const std::size_t at = path.rfind('/');
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::vector<std::string> ProgramFileRoots(const std::string& exeDir) {
  std::vector<std::string> roots;
  if (const std::string env = EnvOr("LANDWRIGHT_RES_DIR"); !env.empty()) roots.push_back(env);
  if (!exeDir.empty()) {
    roots.push_back(exeDir + "/res");
    roots.push_back(exeDir + "/../share/landwright/res");
  }
  // A program started from its build tree reads the source tree's res/; an installed program
  // never does, so a broken installation fails where it is installed, not only elsewhere.
  const std::string buildTree = LW_BUILD_TREE;
  if (!exeDir.empty() && !buildTree.empty()) {
    char real[PATH_MAX];
    const std::string exe = ::realpath(exeDir.c_str(), real) ? std::string(real) : exeDir;
    if (exe == buildTree || exe.rfind(buildTree + "/", 0) == 0)
      roots.push_back(std::string(LW_SOURCE_TREE) + "/res");
  }
  return roots;
}

namespace {

std::string ExecutableFolder() {
  std::string exeDir;
  if (QCoreApplication::instance()) {
    exeDir = QCoreApplication::applicationDirPath().toStdString();
  } else {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
      exeDir.assign(buf, static_cast<std::size_t>(n));
      exeDir.erase(exeDir.rfind('/'));
    }
  }
  return exeDir;
}

}  // namespace

std::string ProgramFile(std::string_view relativeName) {
  const std::vector<std::string> roots = ProgramFileRoots(ExecutableFolder());
  std::string rel = ProgramPath(relativeName);
  if (rel.rfind("res/", 0) == 0) rel.erase(0, 4);
  for (const std::string& root : roots) {
    const std::string path = ResolveCase(root + "/" + rel);
    if (Exists(path)) return path;
  }
  // Said once per file, so an installation that lacks its data says what and where.
  static std::mutex reportedLock;
  static std::set<std::string> reported;
  const std::lock_guard<std::mutex> guard(reportedLock);
  if (reported.insert(rel).second) {
    std::string folders;
    for (const std::string& root : roots) folders += "\n  " + root;
    std::fprintf(stderr, "landwright: the program file \"%s\" is missing; looked in:%s\n",
                 rel.c_str(), folders.c_str());
  }
  return roots.empty() ? rel : roots.front() + "/" + rel;
}

}  // namespace win

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  std::vector<char> buf(4096);
  while (!::getcwd(buf.data(), buf.size())) {
    // Only a buffer that is too short is worth another try; doubling stops once it has passed 1
    // MiB.
    if (errno != ERANGE || buf.size() > (1u << 20)) {
      win::SetLastErrorFromErrno(errno);
      return 0;
    }
    buf.resize(buf.size() * 2);
  }
  const std::size_t n = std::strlen(buf.data());
  // The size needed counts the NUL, the success result does not: "/home" returns 6 for a 5-byte
  // buffer and 5 for a larger one.
  if (!buffer || n + 1 > size) return static_cast<DWORD>(n + 1);
  std::memcpy(buffer, buf.data(), n + 1);
  return static_cast<DWORD>(n);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  const std::string host = win::HostPath(path ? path : "");
  if (host.empty() || ::chdir(host.c_str()) != 0) {
    // errno means something only if chdir ran; with an empty host it would be left over from an
    // earlier call.
    if (!host.empty()) win::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
  const std::string host = win::HostPath(path ? path : "");
  if (host.empty()) return FALSE;
  struct stat st;
  // lstat looks at the link itself, so a link to a folder is deleted like a file and its target
  // stays.
  if (::lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(host.c_str()) != 0) {
    win::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, void*) {
  const std::string host = win::HostPath(path ? path : "");
  if (host.empty()) return FALSE;
  // The process umask narrows 0777. Missing parents are not created, and an existing name fails
  // with ERROR_ALREADY_EXISTS.
  if (::mkdir(host.c_str(), 0777) != 0) {
    win::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path) {
  const std::string host = win::HostPath(path ? path : "");
  struct stat st;
  // stat follows links, so the attributes are the target's and a dangling link fails.
  if (host.empty() || ::stat(host.c_str(), &st) != 0) {
    if (!host.empty()) win::SetLastErrorFromErrno(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // The read-only attribute is a file without its owner's write bit, whoever asks (root too).
  return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

#pragma once
// Windows file names on a case-sensitive POSIX file system.
//
// Every name the program hands to the file routines (CFile::Open, FindFirstFileA, DeleteFileA,
// CreateDirectoryA, SetCurrentDirectoryA, GetFileAttributesA) goes through HostPath:
//  - "c:\<name>" (the program's fixed places, such as "c:\copyobjtmpfile001.mobj") lands in the
//    per-user private folder; <name> must be a safe single name, or the name resolves to nothing;
//  - a name that exists as given is used as given, so a '\' in a name the user chose stays a
//    character of that name;
//  - otherwise '\' counts as a separator too (the program joins its own names with '\'), except
//    where pieces joined by '\' name an entry that exists (a user's folder "a\b" + "\x.mp"), and
//    each component that is missing is matched without regard to ASCII case, one at a time. The
//    first missing component and the rest are kept as written, so a new file keeps its spelling.

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Types.h"

namespace win {

// The program's own backslash name with '/' for '\'; joined to base when one is given
// ("" + "\res\x" is "/res/x", the root of the drive).
std::string ProgramPath(std::string_view windowsName);
std::string JoinProgramPath(std::string_view base, std::string_view windowsName);

// The name the file system knows for a program or user name (see above). Empty when the name is
// a fixed place whose name is not safe, or when the private folder cannot be had.
std::string HostPath(std::string_view name);

// Case-insensitive resolution only ('/' and '\' both separate components).
std::string ResolveCase(std::string_view path);

// A name that may become one component of a path: not empty, no '/', '\', ".." or NUL.
bool IsSafeName(std::string_view name);

// The per-user private folder (mode 0700): $LANDWRIGHT_DATA_DIR, else
// $XDG_STATE_HOME/landwright, else ~/.local/state/landwright. Made on first use; a folder that
// exists but is not a directory owned by this user is refused (empty result, last error set).
std::string PrivateFolder();

// The part after the last '/': what the class library calls the file title, extension kept.
std::string FileTitleOf(std::string_view path);

// The program's own data files ("res/camera.bmp"), wherever the working directory is:
// $LANDWRIGHT_RES_DIR, then res/ beside the executable, ../share/landwright/res/ from it, and the
// source tree's res/ only for a program inside its build tree. Returns the first that exists
// (case-insensitive), else the name under the first candidate folder, and says once on standard
// error which file is missing and where it was looked for.
std::string ProgramFile(std::string_view relativeName);

// The folders ProgramFile looks in, in order, for a program whose executable is in exeDir.
std::vector<std::string> ProgramFileRoots(const std::string& exeDir);

}  // namespace win

// The Win32 shapes. Failures set the thread's last error.
constexpr DWORD MAX_PATH = 260;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// GetCurrentDirectoryA: with room for the name and its NUL, writes it and returns its length;
// otherwise writes nothing and returns the size needed (NUL included).
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
// A missing file fails with ERROR_FILE_NOT_FOUND, which callers treat as no error.
BOOL DeleteFileA(LPCSTR path);
// An existing folder fails with ERROR_ALREADY_EXISTS, harmlessly.
BOOL CreateDirectoryA(LPCSTR path, void* security);
DWORD GetFileAttributesA(LPCSTR path);

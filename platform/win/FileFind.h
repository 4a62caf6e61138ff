#pragma once
// File searches and file times in the Win32 shape. A search name is resolved like every other
// name (win::HostPath); its last component may hold '*' and '?', matched without regard to case.

#include "platform/win/Types.h"

struct FILETIME {
  DWORD dwLowDateTime = 0;
  DWORD dwHighDateTime = 0;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  DWORD dwReserved0 = 0;
  DWORD dwReserved1 = 0;
  char cFileName[260] = {};
  char cAlternateFileName[14] = {};
};

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches. Entries "." and ".." are
// never reported. A name longer than cFileName can hold is skipped.
HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

// Adds the local offset from UTC in force at that moment (daylight saving included).
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);

namespace win {
// The time a resource archive stores for a member: its last-write time in local time, counted
// in seconds since 1970, low 32 bits (the file's mtime + the local UTC offset).
DWORD ArchiveFileTime(const FILETIME& lastWriteUtc);
// Seconds and nanoseconds since 1970 UTC as a FILETIME (100 ns steps since 1601).
FILETIME UnixTimeToFileTime(std::int64_t seconds, long nanoseconds = 0);
}  // namespace win

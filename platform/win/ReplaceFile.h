#pragma once
// Replacing a file's contents so that a failure never destroys the file being replaced: the new
// bytes go into a new file beside it, every write is checked, the file is made durable, and only
// then is it renamed over the old one.
#include <cstddef>
#include <string>

#include "platform/win/FileException.h"
#include "platform/win/Types.h"

namespace win {

// Makes a new, empty file beside a host path whose permissions are the target's (or those a new
// file gets), so that renaming it over the target changes nothing but the contents. A read-only
// target (no owner write bit: the mode bits decide, so this holds for root too) is refused with
// access denied, as the platform refuses to write it. Returns the open descriptor and sets
// temporary to the new file's path; -1 with errno set when it fails.
int OpenBeside(const std::string& target, std::string& temporary);

// Writes size bytes as the whole new contents of fileName (resolved as CFile::Open resolves
// names; a file that does not exist yet is made). The new file takes the old one's permissions,
// or those of a new file. On failure the new file is removed, the old one is as it was, the
// thread's last error is set, error (when given) is filled, and the result is FALSE.
BOOL ReplaceFileContents(LPCSTR fileName, const void* data, std::size_t size,
                         CFileException* error = nullptr);

}  // namespace win

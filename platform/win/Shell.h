#pragma once
// Opening a file with the desktop's default program. The file goes to the launcher as one
// argument, never through a shell command line.

#include <functional>
#include <string>
#include <vector>

#include "platform/win/Types.h"


// Results of 32 and below are failures: 2 for a missing file, 31 when nothing can open it.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// Only the verb "open" (or none) with no parameters is supported: the file is handed to
// "xdg-open". The result is 42 on success.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT show);

namespace win {
// Starts a program detached with its arguments; returns whether it started.
using ShellLauncher =
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
// Installs a launcher (tests record instead of starting anything); returns the previous one.
ShellLauncher SetShellLauncher(ShellLauncher launcher);
}  // namespace win

#pragma once
// Finding the program's own files (button bitmaps under "res\") by their Windows names.
#include <functional>
#include <string>

namespace winui {

// The full path of an existing program file named the Windows way ("res\camera.bmp"), or empty.
// Found where the program is installed or started, whatever the working directory has become,
// and without regard to letter case. A resolver installed with SetProgramFileResolver replaces
// this lookup (tests use it).
std::string FindProgramFile(const std::string& windowsName);

using ProgramFileResolver = std::function<std::string(const std::string& windowsName)>;
ProgramFileResolver SetProgramFileResolver(ProgramFileResolver resolver);

}  // namespace winui

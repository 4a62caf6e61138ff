#pragma once
// Finding the program's own files (button bitmaps under "res\") by their Windows names.
#include <functional>
#include <string>

namespace winui {

// The full path of a program file named the Windows way ("res\camera.bmp"), or empty when none
// is found. Looks in the working directory first (where the bars have always looked), then beside
// the executable; each path component is matched without regard to letter case when the exact
// name is missing. A resolver installed with SetProgramFileResolver replaces this lookup.
std::string FindProgramFile(const std::string& windowsName);

using ProgramFileResolver = std::function<std::string(const std::string& windowsName)>;
ProgramFileResolver SetProgramFileResolver(ProgramFileResolver resolver);

// Resolves a relative '/'-separated name under a folder, one component at a time, taking the
// exact name when it exists and otherwise the first entry equal to it ignoring ASCII case.
std::string ResolveCaseInsensitive(const std::string& folder, const std::string& relative);

}  // namespace winui

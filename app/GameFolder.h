#pragma once
// The start-up's registry step: the working directory is recorded under the program's key, and the
// game's folder is read from it, asked for once when the game's own key shows a default install.
#include <functional>
#include <string>

#include "platform/win/CString.h"
#include "platform/win/Types.h"

// Shows the "Settings" dialog with its path preset to `path`; on IDOK `path` holds the chosen
// folder. Returns IDOK or IDCANCEL.
using SettingsDialogRunner = std::function<int(CString& path)>;

// The program's own key and the game's installation key, under the current user.
inline constexpr const char* kProgramKey = "Software\\Oswick\\Landwright";
inline constexpr const char* kGameKey = "Software\\Brannock\\Varnholt\\Path Settings";

// Writes "PATH", reads "PATH_VH" (or asks for it) into `gamePath`; `currentDirectory` receives the
// working directory. FALSE means the user cancelled the Settings dialog and the program ends.
BOOL FindGameFolder(CString& currentDirectory, CString& gamePath,
                    const SettingsDialogRunner& runSettings);

// "PATH_VH" as it is stored now, for a folder set after start-up; FALSE when it cannot be read.
BOOL ReadStoredGameFolder(CString& gamePath);

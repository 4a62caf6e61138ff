/*
 * Looks the game's folder up in the registry at start-up and asks the user only when two lookups
 * leave it open. A readable PATH_VH ends the search at once; otherwise RESOURCES PATH in the
 * game's key decides whether the Settings dialog runs. ReadStoredGameFolder repeats just the first
 * lookup and leaves its argument alone on failure.
 */
#include "app/GameFolder.h"

#include <cstring>

#include "platform/win/MessageBox.h"
#include "platform/win/Paths.h"
#include "platform/win/Registry.h"
#include "services/Registry.h"

namespace {

constexpr DWORD kBufferSize = 260;

// "PATH_VH" as stored, without any check of its type or contents.
bool QueryGamePath(char (&buffer)[kBufferSize]) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kProgramKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD size = kBufferSize;
  const LONG result = RegQueryValueExA(key, "PATH_VH", nullptr, nullptr,
                                       reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(key);
  // A registry string may be stored without its terminator, so the last byte is forced to zero
  // before the text is used.
  buffer[kBufferSize - 1] = '\0';
  return result == ERROR_SUCCESS;
}

}  // namespace

BOOL FindGameFolder(CString& currentDirectory, CString& gamePath,
                    const SettingsDialogRunner& runSettings) {
  char directory[kBufferSize] = {};
  char game[kBufferSize] = {};
  GetCurrentDirectoryA(kBufferSize, directory);
  currentDirectory = directory;

  CreateRegistryKey(HKEY_CURRENT_USER, kProgramKey);
  WriteRegistryString(HKEY_CURRENT_USER, kProgramKey, "PATH", currentDirectory);

  const bool found = QueryGamePath(game);
  gamePath = found ? CString(game) : CString();
  if (found) return TRUE;

  // Clears what a failed query may have left behind.
  std::memset(game, 0, sizeof game);
  DWORD size = kBufferSize;
  ReadRegistryString(HKEY_CURRENT_USER, kGameKey, "RESOURCES PATH", game, &size, nullptr);
  if (std::strcmp(game, ".\\res\\") != 0) return TRUE;

  MessageBoxA(nullptr, "Varnholt not found", "", MB_OK);
  CString path = "C:\\Program Files\\Varnholt";
  // Cancel leaves PATH_VH unwritten.
  if (runSettings(path) != IDOK) return FALSE;
  WriteRegistryString(HKEY_CURRENT_USER, kProgramKey, "PATH_VH", path);
  gamePath = path;
  return TRUE;
}

BOOL ReadStoredGameFolder(CString& gamePath) {
  char game[kBufferSize] = {};
  if (!QueryGamePath(game)) return FALSE;
  gamePath = game;
  return TRUE;
}

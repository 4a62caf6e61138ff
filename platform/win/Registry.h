#pragma once
// The current user's registry over an INI file (QSettings): $LANDWRIGHT_REGISTRY, else
// $XDG_CONFIG_HOME/landwright/registry.ini, else ~/.config/landwright/registry.ini.
//
// A key path is one QSettings group: the root's name, then the subkey with '\' read as '/'.
// Key and value names ignore case: they are stored in ASCII lower case. Each value keeps its type
// in front of its data: "sz:<text>", "expand_sz:<text>", "dword:<decimal>", else
// "raw<type>:<hex bytes>" (also for a text stored without its terminator). An entry with none of
// these forms (typed in by hand) reads as a text. Texts are bytes, kept through Latin-1.
// Every write is synced at once; every failure sets the thread's last error.

#include <string>

#include "platform/win/LastError.h"
#include "platform/win/Types.h"

struct RegistryKey;
using HKEY = RegistryKey*;
using REGSAM = DWORD;
using PHKEY = HKEY*;

inline const HKEY HKEY_CLASSES_ROOT =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Creates the key and every missing parent; opens it when it exists.
LONG RegCreateKeyExA(HKEY root, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                     REGSAM access, void* security, PHKEY result, LPDWORD disposition);
// ERROR_FILE_NOT_FOUND for a key that does not exist.
LONG RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Reports the type and the stored size (a stored terminator included). With data null, only the
// size. A buffer too small gives ERROR_MORE_DATA, the size needed, and an untouched buffer.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD size);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegCloseKey(HKEY key);

namespace win {
// The INI file that holds the store.
std::string RegistryFile();
}  // namespace win

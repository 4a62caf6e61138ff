#pragma once
// The program's registry helpers: create a key, read and write a text value. Each failure makes
// the store's error code the thread's last error and answers FALSE.

#include "platform/win/Registry.h"

BOOL CreateRegistryKey(HKEY root, LPCSTR subKey);

// Reads a REG_SZ value into buffer (capacity *size bytes). A default, when given, is put into the
// buffer first (cut to fit) and stays when the key or value is missing; a value of another type
// reads as missing, leaving the default or an empty text. *size becomes the byte count the store
// reports. The text in the buffer is always terminated. Without a buffer, a size or any room,
// nothing is read.
BOOL ReadRegistryString(HKEY root, LPCSTR subKey, LPCSTR valueName, LPSTR buffer, LPDWORD size,
                        LPCSTR defaultText);

// Writes text and its terminator as REG_SZ into an existing key.
BOOL WriteRegistryString(HKEY root, LPCSTR subKey, LPCSTR valueName, LPCSTR text);

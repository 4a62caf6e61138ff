/*
 * Wraps three registry jobs, each opening its own key and closing it after use, with no state kept
 * between calls. Only CreateRegistryKey makes a key. The read and the write open an existing one,
 * so for a new key it must come first.
 */
#include "services/Registry.h"

#include <cstring>

namespace {

BOOL Failed(LONG code) {
  // Registry calls return their error code instead of setting the thread's last error, so it is
  // stored here.
  SetLastError(static_cast<DWORD>(code));
  return FALSE;
}

// Copies text into buffer, cut to capacity - 1 characters; returns the bytes used with the NUL.
DWORD PutText(LPSTR buffer, DWORD capacity, LPCSTR text) {
  std::size_t n = text ? std::strlen(text) : 0;
  // Needs a capacity of at least 1, or the subtraction wraps. With capacity 4, "hello" is stored
  // as "hel" and 4 is returned.
  if (n > capacity - 1) n = capacity - 1;
  if (n) std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n + 1);
}

}  // namespace

BOOL CreateRegistryKey(HKEY root, LPCSTR subKey) {
  HKEY key = nullptr;
  const LONG rc = RegCreateKeyExA(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                  nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return Failed(rc);
  RegCloseKey(key);
  return TRUE;
}

BOOL ReadRegistryString(HKEY root, LPCSTR subKey, LPCSTR valueName, LPSTR buffer, LPDWORD size,
                        LPCSTR defaultText) {
  if (!buffer || !size || *size == 0) return FALSE;
  const DWORD capacity = *size;
  if (defaultText) *size = PutText(buffer, capacity, defaultText);

  HKEY key = nullptr;
  LONG rc = RegOpenKeyExA(root, subKey, 0, KEY_READ, &key);
  if (rc != ERROR_SUCCESS) return Failed(rc);
  DWORD type = REG_NONE;
  DWORD reported = capacity;
  rc =
      RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &reported);
  RegCloseKey(key);
  *size = reported;

  // The query may have overwritten the default with bytes of another type, so the text is put
  // back.
  if ((rc == ERROR_SUCCESS || rc == static_cast<LONG>(ERROR_MORE_DATA)) && type != REG_SZ) {
    *size = PutText(buffer, capacity, defaultText ? defaultText : "");
    return Failed(ERROR_FILE_NOT_FOUND);
  }
  if (rc != ERROR_SUCCESS) return Failed(rc);

  // A value stored without its terminator gets one after its last character, or in place of the
  // last one when the buffer is full.
  if (reported == 0) {
    buffer[0] = '\0';
  } else if (buffer[reported - 1] != '\0') {
    // With capacity 8, a reported 3 puts the zero at index 3; a reported 8 puts it at index 7,
    // losing the last character.
    buffer[reported < capacity ? reported : capacity - 1] = '\0';
  }
  return TRUE;
}

BOOL WriteRegistryString(HKEY root, LPCSTR subKey, LPCSTR valueName, LPCSTR text) {
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExA(root, subKey, 0, KEY_WRITE, &key);
  if (rc != ERROR_SUCCESS) return Failed(rc);
  const char* t = text ? text : "";
  rc = RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(t),
                      static_cast<DWORD>(std::strlen(t) + 1));
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return Failed(rc);
  return TRUE;
}

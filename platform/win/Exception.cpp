/*
 * Turns the library's exceptions into text for the user. ReportError gets its text from the
 * virtual GetErrorMessage and shows it in a message box; the overrides here choose the wording and
 * leave it to CopyMessage to cut it to the caller's buffer.
 */
#include "platform/win/Exception.h"

#include <cstring>
#include <string>

#include "platform/win/LastError.h"
#include "platform/win/MessageBox.h"

int CException::ReportError(UINT type, UINT) const {
  char text[1024];
  if (!GetErrorMessage(text, sizeof text)) text[0] = '\0';
  if ((type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
  return MessageBoxA(nullptr, text, "Landwright", type);
}

BOOL CException::CopyMessage(const char* text, LPSTR buffer, UINT maxChars) {
  if (!buffer || maxChars == 0) return FALSE;
  std::size_t n = std::strlen(text);
  // One byte is kept back for the NUL: with maxChars 4, "Invalid" becomes "Inv".
  if (n > maxChars - 1) n = maxChars - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return TRUE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR buffer, UINT maxChars, UINT*) const {
  std::string text = win::SystemErrorText(ERROR_NOT_ENOUGH_MEMORY);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return CopyMessage(text.c_str(), buffer, maxChars);
}

BOOL CInvalidArgException::GetErrorMessage(LPSTR buffer, UINT maxChars, UINT*) const {
  return CopyMessage("Invalid argument: an index or size is out of range.", buffer, maxChars);
}

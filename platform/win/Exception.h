#pragma once
// The class library's own exceptions. They are not the editor's Error: the one dispatcher around
// window messages and commands catches a CException (by reference: they are thrown by value),
// shows its message with ReportError and lets the program go on.

#include "platform/win/Types.h"

class CException {
 public:
  virtual ~CException() = default;

  // Writes the message into buffer (at most maxChars - 1 characters and a NUL). Returns FALSE
  // and writes nothing when buffer is null or maxChars is 0.
  virtual BOOL GetErrorMessage(LPSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const = 0;

  // Shows the message in a box captioned with the program's name; a box with no icon given gets
  // the exclamation icon. Returns the answer.
  int ReportError(UINT type = 0, UINT messageId = 0) const;

 protected:
  // Copies text into buffer under GetErrorMessage's rules.
  static BOOL CopyMessage(const char* text, LPSTR buffer, UINT maxChars);
};

// An allocation that failed: the system's text for ERROR_NOT_ENOUGH_MEMORY.
class CMemoryException : public CException {
 public:
  BOOL GetErrorMessage(LPSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;
};

// An index or count out of range, raised by the arrays and the string class.
class CInvalidArgException : public CException {
 public:
  BOOL GetErrorMessage(LPSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;
};

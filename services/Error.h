#pragma once
// The editor's two reports. Constructing either shows its box at once (no owner, the icon only,
// so a single OK button); an Error may then be thrown or dropped. Copying or throwing an Error
// never shows the box again.
//
// A thrown Error is caught only by the outermost handler around start-up and the message loop,
// which shows nothing more and ends the program with a failure status.

#include <exception>
#include <functional>

#include "platform/win/FileException.h"
#include "platform/win/Types.h"

class Error : public std::exception {
 public:
  // caption "Error": message.
  explicit Error(const char* message);
  // caption "Error": first + " " + second.
  Error(const char* first, const char* second);
  // caption "System error": the text for GetLastError() + "\nFile " + file + "\nLine " + line.
  Error(const char* file, int line);
  // caption "File exception error": the exception's message + "\nFile " + file + "\nLine " + line.
  Error(const CFileException& exception, const char* file, int line);
  Error(const CFileException* exception, const char* file, int line);
  // caption "Error": message + "\nFile " + file + "\nLine " + line.
  Error(const char* message, const char* file, int line);
  // caption "DirectX error": as above + "\nDirectX Error String: " + the result code's name.
  Error(const char* message, const char* file, int line, HRESULT result);

  Error(const Error&) = default;
  Error& operator=(const Error&) = default;
  ~Error() override;
};

class Warning {
 public:
  // caption "Warning": message.
  explicit Warning(const char* message);
  // caption "Warning": first + " " + second.
  Warning(const char* first, const char* second);
};

// The status with which the program ends after a thrown Error.
constexpr int kErrorExitStatus = 1;

// The outermost handler, around start-up and the message loop: runs body and returns its status.
// A thrown Error ends it with kErrorExitStatus and nothing further shown (its box is already
// shown); the destructors on the unwound path have run by then. A class-library exception that
// escapes start-up shows its own box first; anything else is written to standard error. Both end
// with the same status.
int RunOutermost(const std::function<int()>& body);

/*
 * Composes the text of each report and shows it from inside the constructor, so building the
 * object is the whole act of reporting. The constructors differ in the text and caption they hand
 * to ShowError or ShowWarning, and the objects keep none of that text. RunOutermost turns an
 * exception that escapes the body into an exit status.
 */
#include "services/Error.h"

#include <cstdio>
#include <string>

#include "platform/d3d/D3DTypes.h"
#include "platform/win/LastError.h"
#include "platform/win/MessageBox.h"

namespace {

// A std::string must not be built from a null pointer, so null becomes an empty text.
std::string Text(const char* s) { return s ? s : ""; }

std::string Place(const char* file, int line) {
  return "\nFile " + Text(file) + "\nLine " + std::to_string(line);
}

void ShowError(const std::string& text, const char* caption) {
  MessageBoxA(nullptr, text.c_str(), caption, MB_ICONERROR);
}

void ShowWarning(const std::string& text) {
  MessageBoxA(nullptr, text.c_str(), "Warning", MB_ICONWARNING);
}

// The buffer starts zeroed, so a null exception gives an empty message and the report still names
// the place.
std::string FileExceptionText(const CFileException* exception) {
  char buffer[1024] = {};
  if (exception) exception->GetErrorMessage(buffer, sizeof buffer);
  return buffer;
}

}  // namespace

Error::Error(const char* message) { ShowError(Text(message), "Error"); }

Error::Error(const char* first, const char* second) {
  ShowError(Text(first) + " " + Text(second), "Error");
}

Error::Error(const char* file, int line) {
  // Read the code before anything else can change it.
  const DWORD code = GetLastError();
  char* text = nullptr;
  FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0,
      nullptr);
  // When FormatMessageA fails, text stays null and the fallback describes the same saved code.
  ShowError((text ? std::string(text) : win::SystemErrorText(code)) + Place(file, line),
            "System error");
  // FormatMessageA allocated this buffer, so it is released here, once its text has been shown;
  // LocalFree accepts null.
  LocalFree(text);
}

Error::Error(const CFileException& exception, const char* file, int line)
    : Error(&exception, file, line) {}

Error::Error(const CFileException* exception, const char* file, int line) {
  ShowError(FileExceptionText(exception) + Place(file, line), "File exception error");
}

Error::Error(const char* message, const char* file, int line) {
  ShowError(Text(message) + Place(file, line), "Error");
}

Error::Error(const char* message, const char* file, int line, HRESULT result) {
  ShowError(Text(message) + Place(file, line) +
                "\nDirectX Error String: " + Text(DXGetErrorString9(result)),
            "DirectX error");
}

Error::~Error() = default;

Warning::Warning(const char* message) { ShowWarning(Text(message)); }

Warning::Warning(const char* first, const char* second) {
  ShowWarning(Text(first) + " " + Text(second));
}

int RunOutermost(const std::function<int()>& body) {
  // Error derives from std::exception, so its handler must come first; otherwise a report already
  // shown would also go to standard error.
  try {
    return body();
  } catch (const Error&) {
    return kErrorExitStatus;
  } catch (const CException& e) {
    e.ReportError();
    return kErrorExitStatus;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Landwright: unexpected failure: %s\n", e.what());
    return kErrorExitStatus;
  } catch (...) {
    std::fprintf(stderr, "Landwright: unexpected failure\n");
    return kErrorExitStatus;
  }
}

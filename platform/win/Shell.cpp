/*
 * Opens a file by resolving its name to a host path, checking that it exists and passing its
 * absolute form to a replaceable launcher. The launcher is one shared object that SetShellLauncher
 * swaps and ShellExecuteA calls.
 */
#include "platform/win/Shell.h"

#include <sys/stat.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <utility>

#include "platform/win/CString.h"
#include "platform/win/LastError.h"
#include "platform/win/Paths.h"

namespace win {
namespace {

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList args;
  for (const auto& a : arguments) args << QString::fromLocal8Bit(a.c_str());
  return QProcess::startDetached(QString::fromStdString(program), args);
}

// The static inside the function is made on first use, so it is ready however early a caller
// comes.
ShellLauncher& Launcher() {
  static ShellLauncher launcher = StartDetached;
  return launcher;
}

HINSTANCE Result(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

}  // namespace

ShellLauncher SetShellLauncher(ShellLauncher launcher) {
  // An empty launcher puts StartDetached back, so the stored one can always be called.
  return std::exchange(Launcher(), launcher ? std::move(launcher) : ShellLauncher(StartDetached));
}

}  // namespace win

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, INT) {
  // Refused before the file is looked at, so an unsupported verb reports SE_ERR_NOASSOC even for a
  // missing file.
  if ((verb && *verb && !win::EqualNoCase(verb, "open")) || (parameters && *parameters)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return win::Result(SE_ERR_NOASSOC);
  }
  const std::string host = win::HostPath(file ? file : "");
  struct stat st;
  if (host.empty() || ::stat(host.c_str(), &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return win::Result(SE_ERR_FNF);
  }
  // Absolute, so that a name starting with '-' can never read as an option.
  std::error_code ec;
  const std::string path = std::filesystem::absolute(host, ec).string();
  if (ec || !win::Launcher()("xdg-open", {path})) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return win::Result(SE_ERR_NOASSOC);
  }
  return win::Result(42);
}

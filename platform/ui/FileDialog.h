#pragma once
// File dialogs of the class library's shape over the non-native QFileDialog (the same on every
// desktop and with no display). Filters come as "Description|pattern;pattern|...||" strings;
// patterns match regardless of letter case. An open dialog without OFN_FILEMUSTEXIST accepts a
// name that does not exist; a save dialog has a default extension, an initial name and overwrite
// confirmation. As the Windows dialogs do, a chosen file moves the working directory to its
// folder (unless OFN_NOCHANGEDIR).
#include <QStringList>
#include <functional>
#include <string>

#include "platform/ui/Wnd.h"

class QFileDialog;

constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);

  int DoModal();  // IDOK or IDCANCEL
  std::string GetPathName() const { return m_path; }
  std::string GetFileName() const;   // name with extension
  std::string GetFileExt() const;    // extension without the dot
  std::string GetFileTitle() const;  // the file name with its extension
  std::string GetFolderPath() const;

  // Replaces the dialog's event loop, for tests and scripted runs: the runner gets the prepared
  // dialog and answers QDialog::Accepted or Rejected (it may select a file and accept()).
  using Runner = std::function<int(QFileDialog&)>;
  static Runner SetRunner(Runner runner);

 private:
  bool m_open;
  std::string m_defaultExtension;
  std::string m_fileName;
  DWORD m_flags;
  std::string m_filter;
  CWnd* m_parent;
  std::string m_path;
};

namespace winui {
// "Mpr Files (*.mpr)|*.mpr||" -> {"Mpr Files (*.mpr)"}: one Qt name filter per pair, the patterns
// in parentheses at the end, where Qt reads them.
QStringList ConvertFileFilter(const std::string& filter);
}  // namespace winui

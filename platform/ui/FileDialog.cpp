/*
 * Runs an open or save dialog on QFileDialog and keeps the chosen path. The constructor only
 * stores its arguments; DoModal configures the dialog from them, runs it through the installed
 * runner or Qt's own loop, and fills m_path on acceptance. The name getters are all computed from
 * m_path, so they are meaningful only after DoModal has returned IDOK.
 */
#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/ui/Text.h"
#include "platform/win/MessageBox.h"

namespace {

// Shared by all dialogs and created on first use; an empty runner means that the dialog runs its
// own event loop.
CFileDialog::Runner& TheRunner() {
  static CFileDialog::Runner runner;
  return runner;
}

}  // namespace

namespace winui {

QStringList ConvertFileFilter(const std::string& filter) {
  const QStringList parts = FromBytes(filter).split('|');
  QStringList result;
  // Parts are read as description and pattern pairs. "A|*.a||" splits into "A", "*.a", "" and "":
  // the first pair is converted and the empty second one ends the loop. An unpaired last part is
  // ignored.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString patterns = parts[i + 1].trimmed();
    if (description.isEmpty() && patterns.isEmpty()) break;
    // Qt takes the patterns from a final parenthesised group: replace any such group with the
    // real patterns.
    description.remove(QRegularExpression(R"(\s*\([^()]*\)\s*$)"));
    QString list = patterns;
    list.replace(';', ' ');
    // With "Images (all)" and "*.bmp;*.gif" the description is cut to "Images" and the result is
    // "Images (*.bmp *.gif)".
    result << QString("%1 (%2)").arg(description, list.simplified());
  }
  return result;
}

}  // namespace winui

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_open(openFileDialog != FALSE),
      m_defaultExtension(defaultExtension ? defaultExtension : ""),
      m_fileName(fileName ? fileName : ""),
      m_flags(flags),
      m_filter(filter ? filter : ""),
      m_parent(parent) {}

CFileDialog::Runner CFileDialog::SetRunner(Runner runner) { return std::exchange(TheRunner(), std::move(runner)); }

int CFileDialog::DoModal() {
  // Without a parent window the dialog attaches to whichever window is active, which may be none.
  QWidget* parent = m_parent ? m_parent->GetWidget() : QApplication::activeWindow();
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setDirectory(QDir::current());
  // Matching ignores letter case as long as the filter carries no QDir::CaseSensitive.
  dialog.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);
  const QStringList filters = winui::ConvertFileFilter(m_filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (m_open) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((m_flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (m_flags & OFN_OVERWRITEPROMPT) == 0);
  }
  std::string ext = m_defaultExtension;
  // Both ".mpr" and "mpr" give the suffix "mpr"; only one leading dot is dropped.
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  if (!ext.empty()) dialog.setDefaultSuffix(winui::FromBytes(ext));
  if (!m_fileName.empty()) dialog.selectFile(QString::fromStdString(m_fileName));

  const int answer = TheRunner() ? TheRunner()(dialog) : dialog.exec();
  const QStringList chosen = dialog.selectedFiles();
  // On cancel m_path and the working directory stay as they were.
  if (answer != QDialog::Accepted || chosen.isEmpty()) return IDCANCEL;
  m_path = QDir::toNativeSeparators(chosen.front()).toStdString();
  // The next dialog starts in this folder, because DoModal opens at the current directory.
  if ((m_flags & OFN_NOCHANGEDIR) == 0) QDir::setCurrent(QFileInfo(chosen.front()).absolutePath());
  return IDOK;
}

std::string CFileDialog::GetFileName() const {
  return QFileInfo(QString::fromStdString(m_path)).fileName().toStdString();
}
std::string CFileDialog::GetFileExt() const {
  // Takes what follows the last dot: "a.tar.gz" gives "gz".
  return QFileInfo(QString::fromStdString(m_path)).suffix().toStdString();
}
std::string CFileDialog::GetFileTitle() const { return GetFileName(); }
std::string CFileDialog::GetFolderPath() const {
  return QFileInfo(QString::fromStdString(m_path)).absolutePath().toStdString();
}

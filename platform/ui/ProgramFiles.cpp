#include "platform/ui/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace winui {
namespace {

ProgramFileResolver& Resolver() {
  static ProgramFileResolver resolver;
  return resolver;
}

bool EqualsIgnoringAsciiCase(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    QChar x = a[i], y = b[i];
    auto fold = [](QChar c) {
      return (c >= QChar('A') && c <= QChar('Z')) ? QChar(c.unicode() + 32) : c;
    };
    if (fold(x) != fold(y)) return false;
  }
  return true;
}

}  // namespace

ProgramFileResolver SetProgramFileResolver(ProgramFileResolver resolver) {
  return std::exchange(Resolver(), std::move(resolver));
}

std::string ResolveCaseInsensitive(const std::string& folder, const std::string& relative) {
  QString current = QString::fromStdString(folder);
  const QStringList parts = QString::fromStdString(relative).split('/', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    if (part == "..") return {};
    const QString exact = current + '/' + part;
    if (QFileInfo::exists(exact)) {
      current = exact;
      continue;
    }
    const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                        QDir::Hidden | QDir::System);
    QString found;
    for (const QString& entry : entries) {
      if (EqualsIgnoringAsciiCase(entry, part)) {
        found = entry;
        break;
      }
    }
    if (found.isEmpty()) return {};
    current += '/' + found;
  }
  return current.toStdString();
}

std::string FindProgramFile(const std::string& windowsName) {
  if (Resolver()) return Resolver()(windowsName);
  std::string relative = windowsName;
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  std::vector<std::string> folders = {QDir::currentPath().toStdString()};
  if (QCoreApplication::instance() != nullptr) {
    folders.push_back(QCoreApplication::applicationDirPath().toStdString());
  }
  for (const auto& folder : folders) {
    std::string path = ResolveCaseInsensitive(folder, relative);
    if (!path.empty() && QFileInfo(QString::fromStdString(path)).isFile()) return path;
  }
  return {};
}

}  // namespace winui

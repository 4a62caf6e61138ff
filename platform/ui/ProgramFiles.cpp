/*
 * Maps a Windows-style file name to a full path, through the one process-wide resolver if set,
 * else through the platform paths and a check on disk.
 */
#include "platform/ui/ProgramFiles.h"

#include <QFileInfo>
#include <utility>

#include "platform/win/Paths.h"

namespace winui {
namespace {

ProgramFileResolver& Resolver() {
  static ProgramFileResolver resolver;
  return resolver;
}

}  // namespace

// Passing the returned resolver back in restores the earlier lookup.
ProgramFileResolver SetProgramFileResolver(ProgramFileResolver resolver) {
  return std::exchange(Resolver(), std::move(resolver));
}

std::string FindProgramFile(const std::string& windowsName) {
  if (Resolver()) return Resolver()(windowsName);
  const std::string path = win::ProgramFile(win::ProgramPath(windowsName));
  return QFileInfo(QString::fromStdString(path)).isFile() ? path : std::string();
}

}  // namespace winui

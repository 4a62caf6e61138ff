// Saving a map: the header entry and the sector entries are written as member files in a private
// folder, packed into an archive beside the target under a temporary name, and only a complete
// archive is renamed over the target. The map being replaced is never touched before that.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QSaveFile>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/LastError.h"
#include "platform/win/Paths.h"
#include "services/Error.h"
#include "services/IndexesResource.h"
#include "services/ResourceOperations.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainEntries.h"

namespace {

// Removes the member files and their folder whatever way the save ends.
class MemberFolder {
 public:
  MemberFolder() {
    const std::string base = win::PrivateFolder();
    if (base.empty()) return;
    std::string pattern = base + "/mapsave.XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~MemberFolder() {
    for (const std::string& name : m_names) ::unlink((m_path + "/" + name).c_str());
    if (!m_path.empty()) ::rmdir(m_path.c_str());
  }
  MemberFolder(const MemberFolder&) = delete;
  MemberFolder& operator=(const MemberFolder&) = delete;

  bool IsValid() const { return !m_path.empty(); }
  const std::string& Path() const { return m_path; }
  // The full path of a new member file, remembered for removal.
  std::string Add(const std::string& name) {
    m_names.push_back(name);
    return m_path + "/" + name;
  }
  const std::vector<std::string>& Names() const { return m_names; }

 private:
  std::string m_path;
  std::vector<std::string> m_names;
};

// Makes a finished file durable before it replaces another.
bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

void ShowSystemError(int err, int line) {
  win::SetLastErrorFromErrno(err);
  Error("Terrain", line);
}

}  // namespace

float CTerrain::GetMaxHeight() {
  float highest = 0.0f;
  for (const auto& sector : m_sectors) {
    const float top = GetVBMaxHeight(sector->land);
    if (top > highest) highest = top;
  }
  return highest;
}

BOOL CTerrain::Save(const CString& path, BOOL exportPages) {
  // Only a terrain that loaded or was made is saved: a failed load never writes over its file.
  if (!m_loaded) return FALSE;
  const std::string& given = path.str();
  const std::size_t cut = given.find_last_of("/\\");
  if (cut == std::string::npos) return FALSE;
  const std::string folder = given.substr(0, cut);
  const std::string fileName = given.substr(cut + 1);
  const std::size_t dot = fileName.rfind('.');
  const std::string baseName = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  if (fileName.empty() || baseName.empty()) return FALSE;

  if (!m_pages.empty() && exportPages) ExportTexturePages(CString(folder), CString(baseName));

  if (m_heightsChanged) {
    m_header.maxHeight = GetMaxHeight();
  }
  const float maxHeight = m_header.maxHeight;

  MemberFolder members;
  if (!members.IsValid()) {
    ShowSystemError(errno, __LINE__);
    return FALSE;
  }
  const std::string headerName = baseName + ".mp";
  if (!WriteWholeFile(members.Add(headerName).c_str(),
                      BuildMapEntry(m_header, m_materials, m_tileTypes, m_ranges), "Terrain",
                      __LINE__)) {
    return FALSE;
  }
  const int sectorsX = static_cast<int>(m_header.sectorsX);
  for (int i = 0; i < GetSectorCount(); ++i) {
    const int sx = sectorsX ? i % sectorsX : 0;
    const int sy = sectorsX ? i / sectorsX : 0;
    const std::string name = MakeSectorFileName(baseName.c_str(), sx, sy).str();
    if (!SaveSectorFile(i, members.Add(name).c_str(), maxHeight, kSectorSize * sx,
                        kSectorSize * sy)) {
      return FALSE;
    }
  }

  // The archive is built beside the target, so that the rename stays on one file system.
  const std::string target = win::HostPath(given);
  if (target.empty()) return FALSE;
  const std::string hostFolder = target.substr(0, target.find_last_of('/') + 1);
  static std::atomic<unsigned> counter{0};
  const std::string temporary = hostFolder + "." + target.substr(target.find_last_of('/') + 1) +
                                "." + std::to_string(::getpid()) + "." + std::to_string(counter++) +
                                ".tmp";

  // The member files are opened by their bare names, which are also the entry names.
  CStringArray names;
  for (const std::string& name : members.Names()) names.Add(CString(name));
  BOOL built = FALSE;
  if (SetCurrentDirectoryA(members.Path().c_str())) {
    built = BuildResourceArchive(CString(temporary), names);
  } else {
    ShowSystemError(errno, __LINE__);
  }
  SetCurrentDirectoryA(folder.empty() ? "/" : folder.c_str());
  if (!built) {
    ::unlink(temporary.c_str());
    return FALSE;
  }
  if (!SyncFile(temporary) || ::rename(temporary.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temporary.c_str());
    ShowSystemError(err, __LINE__);
    return FALSE;
  }
  return TRUE;
}

void CTerrain::ExportTexturePages(const CString& folder, const CString& newBaseName) {
  if (m_texturesArchive == nullptr) return;
  for (int n = 0; n < GetPageCount(); ++n) {
    const CString source = MakePageFileName(m_mapName, n);
    const CString target = MakePageFileName(newBaseName, n);
    std::unique_ptr<BYTE[]> data;
    DWORD size = 0;
    if (!m_texturesArchive->Read(source, data, size)) return;
    // A page file already there is replaced only by a complete new one.
    const std::string hostPath = win::HostPath((folder + "\\" + target).str());
    QSaveFile file(QString::fromStdString(hostPath));
    const bool ok = !hostPath.empty() && file.open(QIODevice::WriteOnly) &&
                    file.write(reinterpret_cast<const char*>(data.get()), size) == qint64{size} &&
                    file.commit();
    if (!ok) {
      const int err = errno ? errno : EIO;
      file.cancelWriting();
      CFileException error(CFileException::ErrnoToCause(err),
                           static_cast<LONG>(win::ErrnoToWin32(err)), hostPath.c_str());
      Error(error, "Terrain", __LINE__);
      return;
    }
  }
}

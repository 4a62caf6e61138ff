// Saving a map: the header entry and the sector entries are written as member files in a private
// folder, packed into an archive beside the target under a temporary name, and only a complete
// archive is renamed over the target. The map being replaced is never touched before that.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/LastError.h"
#include "platform/win/Paths.h"
#include "services/Error.h"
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

  // A map whose pages cannot all be written beside it would not open again: the save ends.
  if (!m_pages.empty() && exportPages && !ExportTexturePages(CString(folder), CString(baseName)))
    return FALSE;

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

  // The writer builds the archive beside the target and renames it over the target only when it
  // is complete; the target is named absolutely, since the member files' folder is current then.
  std::string target = win::HostPath(given);
  if (target.empty()) return FALSE;
  if (target.front() != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) {
      ShowSystemError(errno, __LINE__);
      return FALSE;
    }
    target = std::string(cwd) + "/" + target;
  }

  // The member files are opened by their bare names, which are also the entry names.
  CStringArray names;
  for (const std::string& name : members.Names()) names.Add(CString(name));
  BOOL built = FALSE;
  if (SetCurrentDirectoryA(members.Path().c_str())) {
    built = BuildResourceArchive(CString(target), names);
  } else {
    ShowSystemError(errno, __LINE__);
  }
  SetCurrentDirectoryA(folder.empty() ? "/" : folder.c_str());
  if (built) m_modified = false;
  return built;
}

BOOL CTerrain::ExportTexturePages(const CString& folder, const CString& newBaseName) {
  for (std::size_t n = 0; n < m_pageImages.size(); ++n) {
    const std::vector<BYTE>& image = m_pageImages[n];
    const CString target = MakePageFileName(newBaseName, static_cast<int>(n));
    // A page file already there is replaced only by a complete new one, and never when it is
    // read-only.
    const std::string hostPath = win::HostPath((folder + "\\" + target).str());
    const DWORD attributes =
        hostPath.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(hostPath.c_str());
    int err = 0;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      err = EACCES;
    } else {
      QSaveFile file(QString::fromStdString(hostPath));
      errno = 0;
      const bool ok = !hostPath.empty() && file.open(QIODevice::WriteOnly) &&
                      file.write(reinterpret_cast<const char*>(image.data()),
                                 qint64(image.size())) == qint64(image.size()) &&
                      file.commit();
      if (!ok) {
        err = errno ? errno : EIO;
        file.cancelWriting();
      }
    }
    if (err != 0) {
      CFileException error(CFileException::ErrnoToCause(err),
                           static_cast<LONG>(win::ErrnoToWin32(err)), hostPath.c_str());
      Error(error, "Terrain", __LINE__);
      return FALSE;
    }
  }
  return TRUE;
}

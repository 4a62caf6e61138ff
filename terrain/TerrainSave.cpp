// Saving a map: the header entry and the sector entries are packed straight into the archive
// writer's buffer and streamed to a new file beside the target, which is made durable and only
// then renamed over it. Pages exported with it are written the same way, and nothing replaces
// its target before every file is written, so a failure leaves the old map and pages as they were.
#include <errno.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/FileFind.h"
#include "platform/win/LastError.h"
#include "platform/win/Paths.h"
#include "platform/win/ReplaceFile.h"
#include "services/Error.h"
#include "services/ResourceOperations.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainEntries.h"

namespace {

// The entries' time: the moment of the save, as the archive keeps a member's last write.
DWORD SaveTime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return win::ArchiveFileTime(win::UnixTimeToFileTime(now.tv_sec, now.tv_nsec));
}

std::string PageHostPath(const CString& folder, const CString& baseName, std::size_t page) {
  return win::HostPath(
      (folder + "\\" + CTerrain::MakePageFileName(baseName, static_cast<int>(page))).str());
}

// The file exception box for a page that cannot be written; the save ends.
BOOL PageFailed(int err, const std::string& hostPath, int line) {
  CFileException error(CFileException::ErrnoToCause(err), static_cast<LONG>(win::ErrnoToWin32(err)),
                       hostPath.c_str());
  Error(error, "Terrain", line);
  return FALSE;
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
  std::vector<win::FileBeside> pages;
  if (!m_pages.empty() && exportPages &&
      !ExportTexturePages(CString(folder), CString(baseName), pages))
    return FALSE;

  if (m_heightsChanged) {
    m_header.maxHeight = GetMaxHeight();
  }
  const float maxHeight = m_header.maxHeight;

  const std::vector<BYTE> headerEntry = BuildMapEntry(m_header, m_materials, m_tileTypes, m_ranges);
  std::size_t dataBytes = headerEntry.size();
  for (const auto& sector : m_sectors) dataBytes += SectorEntrySize(*sector);
  ResourceArchiveWriter archive(path, dataBytes);
  const DWORD time = SaveTime();
  std::memcpy(archive.AddMember(baseName + ".mp", headerEntry.size(), time), headerEntry.data(),
              headerEntry.size());
  const int sectorsX = static_cast<int>(m_header.sectorsX);
  for (int i = 0; i < GetSectorCount(); ++i) {
    const int sx = sectorsX ? i % sectorsX : 0;
    const int sy = sectorsX ? i / sectorsX : 0;
    const TerrainSector& sector = *m_sectors[static_cast<std::size_t>(i)];
    const CString name = MakeSectorFileName(baseName.c_str(), sx, sy);
    PackSectorEntry(archive.AddMember(name.str(), SectorEntrySize(sector), time), sector, maxHeight,
                    kSectorSize * sx, kSectorSize * sy);
  }

  // The path was resolved before the working folder moves; the target folder then becomes the
  // working folder whatever became of the archive.
  // The renames cannot happen as one: the map goes last, so the old map never stands with a
  // part of its pages replaced unless a rename itself fails.
  BOOL written = archive.Finish();
  for (std::size_t n = 0; written && n < pages.size(); ++n) {
    if (!pages[n].Replace())
      written = PageFailed(errno, PageHostPath(CString(folder), CString(baseName), n), __LINE__);
  }
  if (written) written = archive.Commit();
  SetCurrentDirectoryA(folder.empty() ? "/" : folder.c_str());
  if (written) m_modified = false;
  return written;
}

BOOL CTerrain::ExportTexturePages(const CString& folder, const CString& newBaseName,
                                  std::vector<win::FileBeside>& pages) {
  pages.clear();
  for (std::size_t n = 0; n < m_pageImages.size(); ++n) {
    const std::vector<BYTE>& image = m_pageImages[n];
    // A page file already there is replaced only by a complete new one, and never when it is
    // read-only.
    const std::string hostPath = PageHostPath(folder, newBaseName, n);
    win::FileBeside page;
    if (hostPath.empty() || !page.Open(hostPath) || !page.Write(image.data(), image.size()) ||
        !page.Finish()) {
      const int err = hostPath.empty() ? ENOENT : errno;
      pages.clear();
      return PageFailed(err, hostPath, __LINE__);
    }
    pages.push_back(std::move(page));
  }
  return TRUE;
}

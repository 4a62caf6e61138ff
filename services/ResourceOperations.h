#pragma once
// The resource archive writer. Each listed file becomes one entry named exactly as listed (names
// are opened as given, so relative names resolve against the working directory).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Array.h"
#include "platform/win/CString.h"
#include "platform/win/ReplaceFile.h"
#include "platform/win/Types.h"
#include "services/ResourceFormat.h"

// Writes the archive at path: header, the members' data in list order, the table in slot order,
// the names. The archive is written to a new file beside path and renamed over it only when every
// write and the close succeeded, so a failure never leaves a partial archive under that name.
// Any failure shows the system error box and returns FALSE.
BOOL BuildResourceArchive(const CString& path, const CStringArray& names);

// Lays entries (in list order, each naming its bytes in names) into a table of count slots: an
// entry takes the slot of its bucket when free, otherwise the highest free slot, linked from the
// last slot of the chain that starts at its bucket.
void PlaceResourceEntries(const ResourceEntry* entries, ResourceEntry* table, DWORD count,
                          const char* names);

// An archive of the same layout written as it is made, so that each byte is written once and
// only a bounded buffer is ever filled: members are added in list order, each as room of its
// size that the caller fills before the next, and the data goes out in large writes to a new
// file beside path. Commit adds the table and the names, makes the file durable and renames it
// over path. Any failure shows the system error box once, at Finish or Commit, which return FALSE;
// path is then untouched, and an archive never committed leaves nothing behind. Finish alone
// lets a caller make several files before any of them replaces its target.
class ResourceArchiveWriter {
 public:
  // dataBytes: the members' sizes together, for the size of the buffer.
  ResourceArchiveWriter(const CString& path, std::size_t dataBytes);
  ~ResourceArchiveWriter();
  ResourceArchiveWriter(const ResourceArchiveWriter&) = delete;
  ResourceArchiveWriter& operator=(const ResourceArchiveWriter&) = delete;
  // Room for the member's data, valid until the next call. time is its entry's time field.
  BYTE* AddMember(std::string_view name, std::size_t size, DWORD time);
  // Whether a failure has been met (its box comes at Finish or Commit).
  bool HasFailed() const { return m_failure != 0; }
  // Writes the table and the names and makes the file durable; path is not replaced yet.
  BOOL Finish();
  // Finishes when that was not done, then renames the new file over path.
  BOOL Commit();

 private:
  // Sends the buffer's bytes to the file; remembers the first failure.
  void Flush();
  void Failed(DWORD code, int line);

  win::FileBeside m_file;
  bool m_finished = false;
  DWORD m_failure = 0;  // the first failure's system error, 0 for none
  int m_failureLine = 0;
  std::unique_ptr<BYTE[]> m_buffer;
  std::size_t m_bufferSize = 0;
  std::size_t m_filled = 0;
  std::uint64_t m_offset = 0;  // where the next member's data starts in the file
  std::vector<ResourceEntry> m_entries;
  std::string m_names;
};

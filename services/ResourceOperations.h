#pragma once
// The resource archive writer. Each listed file becomes one entry named exactly as listed (names
// are opened as given, so relative names resolve against the working directory).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Array.h"
#include "platform/win/CString.h"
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

// An archive of the same layout made in memory from data the caller lays down in place, so that
// each byte is written once: members are added in list order, each as room of its size that the
// caller fills, and Commit writes the whole file with one write beside path, makes it durable
// and renames it over path. Any failure of Commit shows the system error box and returns FALSE;
// path is then untouched.
class ResourceArchiveImage {
 public:
  // dataBytes: the members' sizes together; a member that does not fit is refused.
  explicit ResourceArchiveImage(std::size_t dataBytes);
  // Room for the member's data, or null when it does not fit. time is its entry's time field.
  BYTE* AddMember(std::string_view name, std::size_t size, DWORD time);
  BOOL Commit(const CString& path);

 private:
  std::unique_ptr<BYTE[]> m_bytes;  // header, then the members' data
  std::size_t m_capacity = 0;
  std::size_t m_used = 0;
  std::vector<ResourceEntry> m_entries;
  std::string m_names;
};

#include "services/IndexesResource.h"

#include <cstring>
#include <string_view>

#include "platform/win/File.h"
#include "services/Error.h"

namespace {

constexpr const char* kPlace = "IndexesResource";
constexpr UINT kOpenFlags = CFile::modeRead | CFile::typeBinary | CFile::shareExclusive;

// Reads exactly size bytes or reports that the file is shorter than its archive says.
bool ReadAll(CFile& file, void* buffer, std::size_t size) {
  return size == 0 || file.Read(buffer, UINT(size)) == size;
}

void ReportWrongFormat(const CString& path) {
  Error(("Wrong format of resource file" + path).GetString());
}

}  // namespace

BOOL CIndexesResource::Open(CString path) {
  m_opened = FALSE;
  m_path = path;
  CFile file;
  CFileException exception;
  if (!file.Open(m_path, kOpenFlags, &exception)) throw Error(exception, kPlace, __LINE__);
  const CString openedPath = file.GetFilePath();

  // Everything is checked against the file's length before anything is allocated from a count.
  ResourceHeader header = {};
  const ULONGLONG length = file.GetLength();
  bool sound = ReadAll(file, &header, sizeof(header)) && IsResourceLayoutValid(header, length);
  CArray<ResourceEntry> table;
  std::vector<BYTE> names;
  if (sound) {
    table.SetSize(INT_PTR(header.count));
    names.assign(header.namesSize, 0);
    file.Seek(LONGLONG(header.tableOffset), CFile::begin);
    sound = ReadAll(file, table.GetData(), std::size_t(header.count) * sizeof(ResourceEntry)) &&
            ReadAll(file, names.data(), names.size());
    for (const ResourceEntry& entry : table)
      sound = sound && IsResourceEntryValid(entry, header, length);
  }
  file.Close();
  if (!sound) {
    ReportWrongFormat(m_path);
    return FALSE;
  }
  m_openedPath = openedPath;
  m_header = header;
  m_table = std::move(table);
  m_names = std::move(names);
  m_opened = TRUE;
  return TRUE;
}

DWORD CIndexesResource::Hash(CString name) const {
  return m_header.count == 0 ? 0 : ResourceNameSum(name.str()) % m_header.count;
}

int CIndexesResource::Find(CString name) {
  if (!m_opened || m_header.count == 0) return -1;
  name.MakeLower();
  const std::string_view wanted = name.str();
  LONG slot = LONG(Hash(name));
  // A chain that loops is cut after visiting as many entries as the table holds.
  for (DWORD visited = 0; slot >= 0 && visited < m_header.count; ++visited) {
    const ResourceEntry& entry = m_table[slot];
    // An empty name compares without touching the names block, which may be empty too.
    if (entry.nameLength == wanted.size() &&
        (wanted.empty() ||
         std::memcmp(m_names.data() + entry.nameOffset, wanted.data(), wanted.size()) == 0))
      return int(slot);
    slot = entry.next;
  }
  return -1;
}

BOOL CIndexesResource::Read(CString name, std::unique_ptr<BYTE[]>& data, DWORD& size) {
  const int slot = Find(name);
  if (slot < 0) return FALSE;
  CFile file;
  CFileException exception;
  if (!file.Open(m_openedPath, kOpenFlags, &exception)) {
    Error(exception, kPlace, __LINE__);
    return FALSE;
  }
  const ResourceEntry& entry = m_table[slot];
  // The archive may have changed since Open: its data must still be there.
  if (ULONGLONG(entry.dataOffset) + entry.dataSize > file.GetLength()) {
    file.Close();
    ReportWrongFormat(m_path);
    return FALSE;
  }
  auto buffer = std::make_unique_for_overwrite<BYTE[]>(entry.dataSize);
  file.Seek(LONGLONG(entry.dataOffset), CFile::begin);
  const bool whole = ReadAll(file, buffer.get(), entry.dataSize);
  file.Close();
  if (!whole) {
    ReportWrongFormat(m_path);
    return FALSE;
  }
  data = std::move(buffer);
  size = entry.dataSize;
  return TRUE;
}

std::unique_ptr<BYTE[]> CIndexesResource::ReadEntryData(CString name) {
  std::unique_ptr<BYTE[]> data;
  DWORD size = 0;
  if (!Read(std::move(name), data, size)) return nullptr;
  return data;
}

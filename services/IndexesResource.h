#pragma once
// Reader of a game resource archive on disk. Open reads the header, the entry table and the names
// block and closes the file; every Read opens the archive again by its path, reads one entry and
// closes it. Lookups follow the hash chain of the lower-cased name, so only entries stored with
// lower-case names are found.
#include <memory>
#include <vector>

#include "platform/win/Array.h"
#include "platform/win/CString.h"
#include "platform/win/Types.h"
#include "services/ResourceFormat.h"

class CIndexesResource {
 public:
  CIndexesResource() = default;
  virtual ~CIndexesResource() = default;
  CIndexesResource(const CIndexesResource&) = delete;
  CIndexesResource& operator=(const CIndexesResource&) = delete;

  // A file that cannot be opened throws Error (file exception) after its box. A file that is not
  // a well-formed archive shows "Wrong format of resource file" + path and gives FALSE; the reader
  // is then unopened.
  BOOL Open(CString path);

  // The slot of the entry with that name (compared after lower-casing it), or -1.
  int Find(CString name);
  // On TRUE, data holds a new buffer with the entry's bytes and size its length.
  BOOL Read(CString name, std::unique_ptr<BYTE[]>& data, DWORD& size);
  // Read without the size; null where Read gives FALSE.
  std::unique_ptr<BYTE[]> ReadEntryData(CString name);
  // The bucket of a name: its bytes summed unsigned, modulo the entry count (0 when there are
  // none).
  DWORD Hash(CString name) const;

  BOOL IsOpened() const { return m_opened; }
  const CString& GetPath() const { return m_path; }

 private:
  ResourceHeader m_header = {};
  CString m_path;
  // The file Open read, as an absolute path: Read opens this one even after the working folder
  // changed (a map save moves it), when the given path was relative.
  CString m_openedPath;
  std::vector<BYTE> m_names;
  CArray<ResourceEntry> m_table;
  BOOL m_opened = FALSE;
};

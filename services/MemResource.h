#pragma once
// Reader of a resource archive whose whole image is already in memory (a map file, a model's
// .mod and .bon entries). Names are found by a linear search that ignores letter case; the
// entries can be walked in table order. The image is borrowed: the caller keeps it alive as long
// as any pointer this reader returned, and frees it.
#include <cstdint>

#include "platform/win/Types.h"
#include "services/ResourceFormat.h"

class CMemResource {
 public:
  static constexpr int kMaxName = 260;  // name buffers, terminator included

  CMemResource() = default;
  virtual ~CMemResource() = default;
  CMemResource(const CMemResource&) = delete;
  CMemResource& operator=(const CMemResource&) = delete;

  // Attaches the reader to the image. TRUE when the image starts with the archive magic and its
  // header, table and names lie inside it as the format says; otherwise the reader has no entries.
  BOOL Open(const BYTE* image, DWORD size, const char* name);

  // The entry of that name (first in slot order), or null. Names of 260 characters or more are
  // never found.
  const ResourceEntry* FindEntry(const char* name) const;
  // The entry's data inside the image (its length is the entry's dataSize), or null.
  const BYTE* GetData(const char* name) const;

  // Walk in table order: First, then GetName and Next while they return TRUE.
  BOOL First();
  BOOL Next();
  // Copies the current entry's name and a terminator when bufferSize exceeds the name's length;
  // FALSE with the buffer untouched otherwise.
  BOOL GetName(char* buffer, DWORD bufferSize) const;

  const char* GetArchiveName() const { return m_name; }

 private:
  const ResourceEntry* Entry(DWORD slot) const;

  const BYTE* m_image = nullptr;
  DWORD m_size = 0;
  const BYTE* m_names = nullptr;
  char m_name[kMaxName] = {};
  const ResourceHeader* m_header = nullptr;
  const ResourceEntry* m_current = nullptr;
  DWORD m_position = 0;  // 1-based position of m_current
  BOOL m_valid = FALSE;
};

/*
 * Checks a resource archive image once in Open and then serves lookups and a table walk straight
 * from it, copying no entry data. The other methods rely on that check: FindEntry and First test
 * m_valid, while Next and GetName test m_current, which First sets. Returned pointers lead into
 * the caller's image.
 */
#include "services/MemResource.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/win/CString.h"

BOOL CMemResource::Open(const BYTE* image, DWORD size, const char* name) {
  const std::string_view given = name ? name : "";
  const std::size_t kept = std::min<std::size_t>(given.size(), kMaxName - 1);
  std::memcpy(m_name, given.data(), kept);
  m_name[kept] = '\0';

  // The old state is dropped before any check, so a failed Open leaves both lookups and the walk
  // refusing.
  m_valid = FALSE;
  m_image = image;
  m_size = size;
  m_header = nullptr;
  m_names = nullptr;
  m_current = nullptr;
  m_position = 0;
  if (!image || size < sizeof(ResourceHeader)) return FALSE;

  // The header sits at offset 0 of a byte image; its fields are unaligned but the packed struct
  // has alignment 1, so it is read in place.
  m_header = reinterpret_cast<const ResourceHeader*>(image);
  if (!IsResourceLayoutValid(*m_header, size)) return FALSE;
  // The names block is the last namesSize bytes of the image; the layout check must come before
  // this subtraction.
  m_names = image + (size - m_header->namesSize);
  for (DWORD slot = 0; slot < m_header->count; ++slot)
    if (!IsResourceEntryValid(*Entry(slot), *m_header, size)) return FALSE;
  m_valid = TRUE;
  return TRUE;
}

const ResourceEntry* CMemResource::Entry(DWORD slot) const {
  return reinterpret_cast<const ResourceEntry*>(m_image + m_header->tableOffset +
                                                std::size_t(slot) * sizeof(ResourceEntry));
}

const ResourceEntry* CMemResource::FindEntry(const char* name) const {
  if (!m_valid || !name) return nullptr;
  const std::string_view query(name);
  if (query.size() >= kMaxName) return nullptr;
  for (DWORD slot = 0; slot < m_header->count; ++slot) {
    const ResourceEntry* e = Entry(slot);
    if (e->nameLength != query.size()) continue;
    const std::string_view stored(reinterpret_cast<const char*>(m_names + e->nameOffset),
                                  e->nameLength);
    if (win::EqualNoCase(stored, query)) return e;
  }
  return nullptr;
}

const BYTE* CMemResource::GetData(const char* name) const {
  const ResourceEntry* e = FindEntry(name);
  return e ? m_image + e->dataOffset : nullptr;
}

BOOL CMemResource::First() {
  if (!m_valid || m_header->count == 0) return FALSE;
  m_current = Entry(0);
  m_position = 1;
  return TRUE;
}

BOOL CMemResource::Next() {
  // At the end m_current stays on the last entry: with two entries, First and one Next succeed and
  // the second Next gives FALSE.
  if (!m_current || m_position >= m_header->count) return FALSE;
  ++m_position;
  m_current = Entry(m_position - 1);
  return TRUE;
}

BOOL CMemResource::GetName(char* buffer, DWORD bufferSize) const {
  // The terminator needs room too: a name of 5 characters takes a buffer of at least 6.
  if (!m_current || !buffer || bufferSize <= m_current->nameLength) return FALSE;
  std::memcpy(buffer, m_names + m_current->nameOffset, m_current->nameLength);
  buffer[m_current->nameLength] = '\0';
  return TRUE;
}

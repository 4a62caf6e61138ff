/*
 * Turns the table of an archive image into a hash map from lower-cased entry name to a pointer and
 * size. The data is not copied: each result points into the image, which must outlive its use.
 */
#include "terrain/MapIndex.h"

#include <cstring>

#include "platform/win/CString.h"
#include "services/ResourceFormat.h"

namespace {
std::string Lower(std::string s) {
  for (char& ch : s) ch = win::AsciiLower(ch);
  return s;
}
}  // namespace

bool MapIndex::Build(const BYTE* image, std::size_t size) {
  m_entries.clear();
  m_headerName.clear();
  m_count = 0;
  m_imageSize = 0;
  if (image == nullptr || size < sizeof(ResourceHeader)) return false;
  ResourceHeader header;
  std::memcpy(&header, image, sizeof header);
  if (header.magic != kResourceMagic || !IsResourceLayoutValid(header, size)) return false;
  const BYTE* table = image + header.tableOffset;
  // The names fill the last namesSize bytes of the image, and each nameOffset counts from there.
  const BYTE* names = image + (size - header.namesSize);
  m_count = header.count;
  m_imageSize = size;
  m_entries.reserve(header.count);
  for (DWORD slot = 0; slot < header.count; ++slot) {
    ResourceEntry entry;
    std::memcpy(&entry, table + std::size_t{slot} * sizeof(ResourceEntry), sizeof entry);
    if (!IsResourceEntryValid(entry, header, size)) return false;
    std::string name = Lower(
        std::string(reinterpret_cast<const char*>(names + entry.nameOffset), entry.nameLength));
    if (m_headerName.empty() && name.size() < 260 && name.find(".mp") != std::string::npos) {
      m_headerName = name;
    }
    // The name is moved away here, so the header name has to be copied first. An entry already
    // present is left alone, so the first one stays.
    m_entries.try_emplace(std::move(name), MapEntryData{image + entry.dataOffset, entry.dataSize});
  }
  return true;
}

MapEntryData MapIndex::Find(const std::string& name) const {
  const auto it = m_entries.find(Lower(name));
  return it == m_entries.end() ? MapEntryData{} : it->second;
}

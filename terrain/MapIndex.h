#pragma once
// The entries of a map image by name, found in one pass over its table so that loading a map of
// many sectors looks each one up in constant time. Names compare without regard to ASCII case;
// of two entries with one name the first in table order wins, as the archive reader's search does.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "platform/win/Types.h"

struct MapEntryData {
  const BYTE* data = nullptr;
  std::size_t size = 0;
};

class MapIndex {
 public:
  // FALSE when the image is not a sound archive: its table, names or any entry's data outside
  // the image.
  bool Build(const BYTE* image, std::size_t size);
  // The entry of that name, or an entry with null data.
  MapEntryData Find(const std::string& name) const;
  // The first name in table order that contains ".mp", lower-cased; empty when none does.
  const std::string& HeaderEntryName() const { return m_headerName; }
  std::size_t Count() const { return m_count; }
  // Bytes of the image the index was built over.
  std::size_t ImageSize() const { return m_imageSize; }

 private:
  std::unordered_map<std::string, MapEntryData> m_entries;
  std::string m_headerName;
  std::size_t m_count = 0;
  std::size_t m_imageSize = 0;
};

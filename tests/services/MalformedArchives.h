#pragma once
// Archives that neither reader may accept, made by corrupting one field of a small good archive
// (or cutting it, or adding to it). Both readers are run over the same list, so they agree on what
// is malformed.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ArchiveBuilder.h"

namespace lwtest {

struct MalformedArchive {
  std::string what;
  std::vector<std::uint8_t> image;
};

// The good archive they start from: "one" and "two" with data "111" and "22".
inline std::vector<std::uint8_t> GoodArchive() {
  return BuildArchive({{"one", {'1', '1', '1'}}, {"two", {'2', '2'}}});
}

inline std::vector<MalformedArchive> MalformedArchives() {
  const std::vector<std::uint8_t> good = GoodArchive();
  const std::size_t entry0 = EntryOffset(good, 0);
  struct Patch {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
  };
  const Patch patches[] = {
      {"wrong magic", 0, 0x019CE23D},
      {"table offset inside the header", kArchiveTableOffset, 8},
      {"table past the end", kArchiveTableOffset, 0xFFFFFFF0},
      {"huge entry count", kArchiveCount, 0x7FFFFFFF},
      {"names size larger than the file", kArchiveNamesSize, 0x1000},
      {"names block not right after the table", kArchiveNamesSize, 5},
      {"name outside the names block", entry0 + kEntryNameOffset, 5},
      {"data past the end", entry0 + kEntryDataSize, 0x10000},
      {"data offset wraps", entry0 + kEntryDataOffset, 0xFFFFFFFF},
      {"link outside the table", entry0 + kEntryNext, 2},
      {"negative link other than -1", entry0 + kEntryNext, 0xFFFFFFFE},
  };
  std::vector<MalformedArchive> out;
  for (const Patch& p : patches) {
    out.push_back({p.what, good});
    PatchU32At(out.back().image, p.offset, p.value);
  }
  out.push_back({"shorter than the header", {good.begin(), good.begin() + 15}});
  out.push_back({"cut inside the names", {good.begin(), good.end() - 1}});
  out.push_back({"bytes after the names block", good});
  out.back().image.push_back(0);
  out.push_back({"empty", {}});
  return out;
}

}  // namespace lwtest

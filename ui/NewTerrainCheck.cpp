/*
 * Decides whether a new map can be made by testing its name, its size in the map file and its
 * memory need, in that order, and reporting the first problem. Sizes are worked out in 64 bits,
 * and the caller passes in the memory figure, which PhysicalMemoryBytes can provide.
 */
#include "ui/NewTerrainCheck.h"

#include <unistd.h>

#include <cstdio>

#include "platform/win/Paths.h"

namespace {

constexpr std::uint64_t kArchiveHeaderBytes = 16;
constexpr std::uint64_t kEntryRecordBytes = 22;
constexpr std::uint64_t kMapHeaderBytes = 38;
constexpr std::uint64_t kSectorWithWaterBytes = 18965;
// Column and row digits (at least three each, six for counts past 999) and ".sec".
constexpr std::uint64_t kSectorNameExtra = 6 + 6 + 4;
constexpr std::uint64_t kArchiveLimit = 0xFFFFFFFFull;

std::string SizeText(const char* format, UINT x, UINT y) {
  char text[160];
  std::snprintf(text, sizeof text, format, x, y);
  return text;
}

}  // namespace

std::uint64_t MaxSectorFileBytes(std::size_t nameLength) {
  // A five-letter name gives 18965 + 22 + 5 + 16 = 19008 bytes.
  return kSectorWithWaterBytes + kEntryRecordBytes + nameLength + kSectorNameExtra;
}

std::uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // A failed query gives 0, with which NewTerrainProblem refuses any size.
  if (pages <= 0 || pageSize <= 0) return 0;
  return std::uint64_t(pages) * std::uint64_t(pageSize);
}

std::string NewTerrainProblem(const std::string& name, UINT sectorsX, UINT sectorsY,
                              std::uint64_t memoryBytes, bool* nameAtFault) {
  const bool badName = !win::IsSafeName(name);
  if (nameAtFault) *nameAtFault = badName;
  if (badName)
    return "The map name must be a plain file name, without \"/\", \"\\\" or \"..\".";
  if (sectorsX == 0 || sectorsY == 0) return "A map needs at least 1 sector in x and in y.";
  // Widened before multiplying, as the product of two 32-bit counts can exceed 32 bits.
  const std::uint64_t sectors = std::uint64_t(sectorsX) * sectorsY;
  const std::uint64_t fixed =
      kArchiveHeaderBytes + kEntryRecordBytes + name.size() + 3 + kMapHeaderBytes;
  // Dividing the limit avoids a product that could overflow.
  if (sectors > (kArchiveLimit - fixed) / MaxSectorFileBytes(name.size()))
    return SizeText("A map of %u by %u sectors is larger than a map file can hold.", sectorsX,
                    sectorsY);
  // With 8 GiB, half is 4 GiB, or 16384 sectors: 128 by 128 passes, 129 by 128 does not.
  if (sectors > memoryBytes / 2 / kSectorMemoryBytes)
    return SizeText("A map of %u by %u sectors needs more memory than this machine has.",
                    sectorsX, sectorsY);
  return {};
}

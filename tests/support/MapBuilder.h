#pragma once
// The tests' own builder of terrain maps, written from the byte layouts of the map header entry,
// the sector entries and the texture pages, independent of the terrain's writer.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ArchiveBuilder.h"

namespace lwtest {

inline constexpr std::uint32_t kUpNormalWord = 0xFA1F43E8;  // (0, 0, 1)

struct MapMaterialSpec {
  std::uint32_t type = 0;
  float red = 1, green = 1, blue = 1, alpha = 1;
  std::uint32_t carried[6] = {};
};

struct MapSpec {
  std::uint32_t magic = 0xCE4AF672;
  float maxHeight = 5.0f;
  std::uint32_t sectorsX = 1, sectorsY = 1;
  std::uint32_t pageCount = 1, pageSize = 512;
  std::uint32_t tileCount = 64, tileSize = 64;
  std::vector<MapMaterialSpec> materials;
  std::vector<std::uint32_t> tileTypes;  // written when not empty
  std::vector<std::uint32_t> ranges;     // low 16 bits first tile, high 16 bits count
  // Header counts written in place of the tables' sizes, when set (for malformed maps).
  int materialCountOverride = -1;
  int rangeCountOverride = -1;
};

// One layer's packed vertices (row by row) and tile words.
struct LayerSpec {
  std::vector<std::int8_t> dx, dy;       // 1089 each
  std::vector<std::uint16_t> heights;    // 1089
  std::vector<std::uint32_t> normals;    // 1089
  std::vector<std::uint16_t> tileWords;  // 256
  static LayerSpec Flat(std::uint16_t height = 0);
};

struct SectorSpec {
  std::uint32_t magic = 0xCF4BF774;
  LayerSpec land = LayerSpec::Flat();
  bool water = false;
  LayerSpec waterLayer = LayerSpec::Flat();
  std::vector<std::uint16_t> waterMaterials = std::vector<std::uint16_t>(256, 0);
};

std::vector<std::uint8_t> MapHeaderEntry(const MapSpec& spec);
std::vector<std::uint8_t> SectorEntry(const SectorSpec& spec);
// "%s%3.3i%3.3i.sec" of the map name, column and row; "%s%3.3i.mmp" of a page.
std::string SectorEntryName(const std::string& map, int column, int row);
std::string PageName(const std::string& map, int page);

// A .mpr archive: the header entry map + ".mp" first, then the sectors row by row.
std::vector<std::uint8_t> MapArchive(const std::string& map, const MapSpec& spec,
                                     const std::vector<SectorSpec>& sectors);

// An uncompressed 0x8888 .mmp page of side x side pixels, every pixel the given ARGB word.
std::vector<std::uint8_t> MmpPage(std::uint32_t side, std::uint32_t argb);
// The same with one ARGB value per pixel, rows from the top.
std::vector<std::uint8_t> MmpPage(std::uint32_t side, const std::vector<std::uint32_t>& argb);
// A 32-bit A8R8G8B8 DDS file of side x side pixels, top row first (what the default texture page
// is).
std::vector<std::uint8_t> DdsImage(std::uint32_t side, const std::vector<std::uint32_t>& argb);

}  // namespace lwtest

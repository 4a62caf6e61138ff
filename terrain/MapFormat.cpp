#include "terrain/MapFormat.h"

#include <cmath>
#include <cstring>

namespace mapformat {

namespace {
// Offset (column, row) from a tile's base of the vertex that each of its 24 slots names.
constexpr int kSlotColumnTable[kTileSlots] = {0, 0, 1, 0, 1, 1, 1, 1, 2, 1, 2, 2,
                                              0, 0, 1, 0, 1, 1, 1, 1, 2, 1, 2, 2};
constexpr int kSlotRowTable[kTileSlots] = {1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1,
                                           2, 1, 1, 2, 1, 2, 2, 1, 1, 2, 1, 2};
}  // namespace

// Each number is row * 33 + column from the two tables above: slot 23 is column 2, row 2, so 68.
const int kSlotVertex[kTileSlots] = {33, 0,  1,  33, 1,  34, 34, 1,  2,  34, 2,  35,
                                     66, 33, 34, 66, 34, 67, 67, 34, 35, 67, 35, 68};

void UnpackVertex(const BYTE in[8], float maxHeight, int gx, int gy, DWORD colour,
                  TerrainVertex& out) {
  const auto dx = static_cast<std::int8_t>(in[0]);
  const auto dy = static_cast<std::int8_t>(in[1]);
  const WORD height = ReadU16(in + 2);
  const DWORD p = ReadU32(in + 4);
  out.x = static_cast<float>(gx) + static_cast<float>(dx) * (1.0f / 252.0f);
  out.y = static_cast<float>(gy) + static_cast<float>(dy) * (1.0f / 252.0f);
  out.z = static_cast<float>(height) * maxHeight * (1.0f / 65534.0f);
  // nx and ny are stored with 1000 added, so 1000 decodes to 0 and 2000 to 1. nz has no such bias
  // and is never negative.
  out.nx = (static_cast<float>((p >> 11) & 0x7FF) - 1000.0f) * 0.001f;
  out.ny = (static_cast<float>(p & 0x7FF) - 1000.0f) * 0.001f;
  out.nz = static_cast<float>(p >> 22) * 0.001f;
  out.diffuse = colour;
  out.specular = colour;
  out.u = 0.0f;
  out.v = 0.0f;
}

CString MakeSectorFileName(const char* mapName, int column, int row) {
  CString name;
  name.Format("%s%3.3i%3.3i%s", mapName, column, row, ".SEC");
  name.MakeLower();
  return name;
}

CString MakePageFileName(const char* mapName, int page) {
  CString name;
  name.Format("%s%3.3i%s", mapName, page, ".mmp");
  name.MakeLower();
  return name;
}

DWORD TilePage(DWORD index, DWORD pages, DWORD tiles) {
  if (tiles == 0) return 0;
  // The product is taken in 64 bits so that it cannot wrap. With 2 pages and 128 tiles, index 75
  // gives 150 / 128, page 1.
  return static_cast<DWORD>(std::uint64_t{pages} * index / tiles);
}

void GetTileUVBase(DWORD index, DWORD pages, DWORD tiles, float& u, float& v) {
  const float scaled = static_cast<float>(index) * 0.125f;
  u = scaled - std::floor(scaled);
  const DWORD page = TilePage(index, pages, tiles);
  const std::uint64_t perPage = pages == 0 ? 0 : tiles / pages;
  // Index 75 of 128 tiles on 2 pages is 11 tiles into page 1: row 1, u 0.375 and v 6 / 8 = 0.75.
  // Row 0 has the highest v, 7 / 8.
  const std::int64_t row =
      (static_cast<std::int64_t>(index) - static_cast<std::int64_t>(page * perPage)) / 8;
  v = static_cast<float>(7 - row) / 8.0f;
}

namespace {

// (du, dv) of every slot at every rotation, in sixteenths of a page.
struct SlotOffsets {
  float du[4][kTileSlots];
  float dv[4][kTileSlots];
};

constexpr SlotOffsets MakeSlotOffsets() {
  SlotOffsets t{};
  for (int rotation = 0; rotation < 4; ++rotation) {
    for (int k = 0; k < kTileSlots; ++k) {
      const int c = kSlotColumnTable[k];
      const int r = kSlotRowTable[k];
      // Each rotation is a quarter turn: the corner at column 0, row 0 moves from (0, 2) to (2,
      // 2), (2, 0) and (0, 0).
      const int a = rotation == 0 ? c : rotation == 1 ? 2 - r : rotation == 2 ? 2 - c : r;
      const int b = rotation == 0 ? 2 - r : rotation == 1 ? 2 - c : rotation == 2 ? r : c;
      t.du[rotation][k] = static_cast<float>(a);
      t.dv[rotation][k] = static_cast<float>(b);
    }
  }
  return t;
}

constexpr SlotOffsets kSlotOffsets = MakeSlotOffsets();

}  // namespace

// The results are still in sixteenths, unlike those of ComputeTileUVs. Rotation wraps to 0-3, but
// slot is not checked and must be below kTileSlots.
void SlotUV(int slot, DWORD rotation, float& du, float& dv) {
  du = kSlotOffsets.du[rotation & 3u][slot];
  dv = kSlotOffsets.dv[rotation & 3u][slot];
}

void ComputeTileUVs(TerrainTile& tile, DWORD pages, DWORD tiles) {
  float bu = 0;
  float bv = 0;
  GetTileUVBase(tile.index, pages, tiles, bu, bv);
  const DWORD rotation = tile.rotation & 3u;
  for (int k = 0; k < kTileSlots; ++k) {
    tile.u[k] = bu + kSlotOffsets.du[rotation][k] / 16.0f;
    tile.v[k] = bv + kSlotOffsets.dv[rotation][k] / 16.0f;
  }
}

bool ParseMapEntry(const BYTE* data, std::size_t size, MapEntryView& out) {
  out = MapEntryView{};
  if (data == nullptr || size < sizeof(MapHeader)) return false;
  std::memcpy(&out.header, data, sizeof(MapHeader));
  const MapHeader& h = out.header;
  if (h.magic != kMapMagic || h.pageCount == 0 || h.tileCount == 0) return false;
  if (h.sectorsX == 0 || h.sectorsY == 0) return false;
  // Every stored height, up to 65535, must decode to a finite height, or a save could not write
  // back what was read.
  if (!std::isfinite(65535.0f * h.maxHeight)) return false;
  // Each table lies after the one before it; one that does not lie wholly inside the entry is
  // absent, as in a new map's bare header.
  const std::uint64_t materialsEnd =
      sizeof(MapHeader) + std::uint64_t{h.materialCount} * sizeof(TerrainMaterial);
  const std::uint64_t typesEnd = materialsEnd + std::uint64_t{h.tileCount} * 4;
  const std::uint64_t rangesEnd = typesEnd + std::uint64_t{h.rangeCount} * 4;
  if (size == sizeof(MapHeader)) return true;
  if (materialsEnd <= size) out.materials = data + sizeof(MapHeader);
  if (typesEnd <= size) out.tileTypes = data + materialsEnd;
  if (rangesEnd <= size) out.ranges = data + typesEnd;
  return true;
}

bool ParseSectorEntry(const BYTE* data, std::size_t size, SectorEntryView& out) {
  out = SectorEntryView{};
  if (data == nullptr || size < 5 || ReadU32(data) != kSectorMagic) return false;
  // Any value other than 3 reads as land. This is set before the size check, so out is complete
  // only when the result is true.
  out.water = data[4] == 3;
  if (size < (out.water ? kWaterSectorEntrySize : kLandSectorEntrySize)) return false;
  const BYTE* p = data + 5;
  out.landVertices = p;
  p += kPackedVerticesSize;
  if (out.water) {
    out.waterVertices = p;
    p += kPackedVerticesSize;
  }
  // Water tables sit between the land ones, so the land tiles start one vertex block later in a
  // water sector.
  out.landTiles = p;
  p += kTileWordsSize;
  if (out.water) {
    out.waterTiles = p;
    out.waterMaterials = p + kTileWordsSize;
  }
  return true;
}

}  // namespace mapformat

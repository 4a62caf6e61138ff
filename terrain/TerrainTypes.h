#pragma once
// The records of the terrain model and of its map file. Every file record is packed and
// little-endian, so it is copied in and out of file bytes as it stands.
#include <cstddef>
#include <cstdint>

#include "platform/win/Types.h"

inline constexpr int kSectorSize = 32;                         // world units per sector side
inline constexpr int kGridSide = 33;                           // vertices per sector side
inline constexpr int kSectorVertices = kGridSide * kGridSide;  // 1089
inline constexpr int kSectorTiles = 256;                       // 16 x 16 tiles of 2 x 2 units
inline constexpr int kTileSlots = 24;                          // index-list entries per tile
inline constexpr int kIndexCount = kSectorTiles * kTileSlots;  // 6144
inline constexpr int kSectorTriangles = kIndexCount / 3;       // 2048
inline constexpr int kTilesPerPage = 64;                       // 8 x 8 tiles per texture page

inline constexpr DWORD kMapMagic = 0xCE4AF672;
inline constexpr DWORD kSectorMagic = 0xCF4BF774;
inline constexpr DWORD kTerrainFvf = 0x1d2;  // XYZ | NORMAL | DIFFUSE | SPECULAR | TEX1
inline constexpr DWORD kLandColour = 0xFF00FF00;
inline constexpr DWORD kWaterColour = 0x7D0000FF;
inline constexpr WORD kNoWaterMaterial = 0xFFFF;

// The land-editing bar's surface numbers that name a layer.
enum LandEditMode : int { LandSurface = 2, WaterSurface = 3 };

struct TerrainVertex {
  float x, y, z;
  float nx, ny, nz;
  DWORD diffuse;
  DWORD specular;
  float u, v;
};
static_assert(sizeof(TerrainVertex) == 40);

struct TerrainTile {
  DWORD index;     // number in the map's tile set
  DWORD rotation;  // quarter turns, 0 to 3
  DWORD page;      // texture page that holds it
  float u[kTileSlots];
  float v[kTileSlots];
};

#pragma pack(push, 1)
struct MapHeader {
  DWORD magic;
  float maxHeight;
  DWORD sectorsX;
  DWORD sectorsY;
  DWORD pageCount;
  DWORD pageSize;
  DWORD tileCount;
  DWORD tileSize;
  WORD materialCount;
  DWORD rangeCount;
};

struct TerrainMaterial {
  DWORD type;
  float red, green, blue, alpha;
  DWORD carried[6];
};
#pragma pack(pop)
static_assert(sizeof(MapHeader) == 38);
static_assert(sizeof(TerrainMaterial) == 44);

// Low 16 bits the first tile, high 16 bits the number of tiles.
using AnimatedTileRange = DWORD;

inline constexpr std::size_t kPackedVertexSize = 8;
inline constexpr std::size_t kPackedVerticesSize = kSectorVertices * kPackedVertexSize;  // 8712
inline constexpr std::size_t kTileWordsSize = kSectorTiles * 2;                          // 512
inline constexpr std::size_t kLandSectorEntrySize = 5 + kPackedVerticesSize + kTileWordsSize;
inline constexpr std::size_t kWaterSectorEntrySize =
    5 + 2 * kPackedVerticesSize + 3 * kTileWordsSize;
static_assert(kLandSectorEntrySize == 9229);
static_assert(kWaterSectorEntrySize == 18965);

// One brush hit: the third field is the picked height (tile brush) or the cell (cell brush).
struct BrushHit {
  int sector = -1;
  DWORD tile = 0xFFFFFFFFu;
  union {
    float height;
    DWORD cell;
  };
  BrushHit() : cell(0xFFFFFFFFu) {}
};

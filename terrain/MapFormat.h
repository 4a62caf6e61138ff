#pragma once
// The map file's entries without the model: entry and page names, the packed vertex, tile words,
// tile texture coordinates, and bounds-checked views of a header entry and a sector entry.
#include <cstddef>
#include <cstdint>

#include "platform/win/CString.h"
#include "platform/win/Types.h"
#include "terrain/TerrainTypes.h"

namespace mapformat {

// The vertex that each of a tile's 24 slots names, as an index relative to the tile's base.
extern const int kSlotVertex[kTileSlots];

// Rounds to the nearest integer and clamps into [lo, hi]; NaN gives the value nearest 0.
int RoundClamp(float value, int lo, int hi);

// One packed vertex of grid point (gx, gy): 8 bytes. Values that do not fit a field are clamped
// to the nearest representable one.
void PackVertex(const TerrainVertex& vertex, float maxHeight, int gx, int gy, BYTE out[8]);
void UnpackVertex(const BYTE in[8], float maxHeight, int gx, int gy, DWORD colour,
                  TerrainVertex& out);

inline WORD PackTileWord(DWORD index, DWORD rotation) {
  return static_cast<WORD>(((rotation & 3u) << 14) | (index & 0x3FFFu));
}

CString MakeSectorFileName(const char* mapName, int column, int row);
CString MakePageFileName(const char* mapName, int page);

// The texture page of a tile of the set (pages x index / tiles), and its corner coordinates.
DWORD TilePage(DWORD index, DWORD pages, DWORD tiles);
void GetTileUVBase(DWORD index, DWORD pages, DWORD tiles, float& u, float& v);
// The offsets (du, dv), in sixteenths of a page, of slot k at a rotation.
void SlotUV(int slot, DWORD rotation, float& du, float& dv);
void ComputeTileUVs(TerrainTile& tile, DWORD pages, DWORD tiles);

// The header entry: the 38-byte header and its three tables, each null when absent.
struct MapEntryView {
  MapHeader header{};
  const BYTE* materials = nullptr;  // materialCount x 44 bytes
  const BYTE* tileTypes = nullptr;  // tileCount x 4 bytes
  const BYTE* ranges = nullptr;     // rangeCount x 4 bytes
};
// FALSE for an entry shorter than the header, with the wrong magic, or naming no page or no
// tile. A table that does not lie wholly inside the entry is absent (null), as in the bare
// 38-byte header of a new map never loaded.
bool ParseMapEntry(const BYTE* data, std::size_t size, MapEntryView& out);

// A sector entry: magic, layer byte and the parts of its layout.
struct SectorEntryView {
  bool water = false;
  const BYTE* landVertices = nullptr;
  const BYTE* waterVertices = nullptr;
  const BYTE* landTiles = nullptr;
  const BYTE* waterTiles = nullptr;
  const BYTE* waterMaterials = nullptr;
};
// FALSE for a wrong magic or an entry shorter than its layout.
bool ParseSectorEntry(const BYTE* data, std::size_t size, SectorEntryView& out);

inline DWORD ReadU32(const BYTE* p) {
  return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
inline WORD ReadU16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

}  // namespace mapformat

#pragma once
// The map file's entries without the model: entry and page names, the packed vertex, tile words,
// tile texture coordinates, and bounds-checked views of a header entry and a sector entry.
#include <cmath>
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>

#include "platform/win/CString.h"
#include "platform/win/Types.h"
#include "terrain/TerrainTypes.h"

namespace mapformat {

// The vertex that each of a tile's 24 slots names, as an index relative to the tile's base.
extern const int kSlotVertex[kTileSlots];

// Rounds to the nearest integer and clamps into [lo, hi]; NaN gives the value nearest 0.
inline int RoundClamp(float value, int lo, int hi) {
  // Without branches, so that packing a grid runs straight: NaN becomes 0 before the clamp.
  float v = value == value ? value : 0.0f;
  v = v < static_cast<float>(lo) ? static_cast<float>(lo) : v;
  v = v > static_cast<float>(hi) ? static_cast<float>(hi) : v;
  // Halves away from zero, as lround: inside [lo, hi] the truncation and the fraction left over
  // are exact.
  const int whole = static_cast<int>(v);
  const float fraction = v - static_cast<float>(whole);
  return whole + (fraction >= 0.5f ? 1 : 0) - (fraction <= -0.5f ? 1 : 0);
}

// RoundClamp of four values at once.
inline void RoundClamp4(const float in[4], int lo, int hi, int out[4]) {
#if defined(__SSE2__)
  __m128 v = _mm_loadu_ps(in);
  v = _mm_and_ps(v, _mm_cmpeq_ps(v, v));  // NaN becomes 0
  v = _mm_max_ps(v, _mm_set1_ps(static_cast<float>(lo)));
  v = _mm_min_ps(v, _mm_set1_ps(static_cast<float>(hi)));
  __m128i whole = _mm_cvttps_epi32(v);
  const __m128 fraction = _mm_sub_ps(v, _mm_cvtepi32_ps(whole));
  // The comparisons give -1 where they hold.
  whole = _mm_sub_epi32(whole, _mm_castps_si128(_mm_cmpge_ps(fraction, _mm_set1_ps(0.5f))));
  whole = _mm_add_epi32(whole, _mm_castps_si128(_mm_cmple_ps(fraction, _mm_set1_ps(-0.5f))));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), whole);
#else
  for (int i = 0; i < 4; ++i) out[i] = RoundClamp(in[i], lo, hi);
#endif
}

// One packed vertex of grid point (gx, gy): 8 bytes. Values that do not fit a field are clamped
// to the nearest representable one. Inline, so that packing a whole grid runs without calls.
inline void PackVertex(const TerrainVertex& vertex, float maxHeight, int gx, int gy, BYTE out[8]) {
  const int dx = RoundClamp((vertex.x - static_cast<float>(gx)) * 252.0f, -128, 127);
  const int dy = RoundClamp((vertex.y - static_cast<float>(gy)) * 252.0f, -128, 127);
  int height = 0;
  if (maxHeight != 0.0f && std::isfinite(maxHeight)) {
    height = RoundClamp(vertex.z * (1.0f / maxHeight) * 65534.0f, 0, 65534);
  }
  const DWORD nz = static_cast<DWORD>(RoundClamp(vertex.nz * 1000.0f, 0, 1023));
  const DWORD nx = static_cast<DWORD>(RoundClamp((vertex.nx + 1.0f) * 1000.0f, 0, 2047));
  const DWORD ny = static_cast<DWORD>(RoundClamp((vertex.ny + 1.0f) * 1000.0f, 0, 2047));
  const DWORD normal = ((nz << 11 | nx) << 11) | ny;
  out[0] = static_cast<BYTE>(static_cast<std::int8_t>(dx));
  out[1] = static_cast<BYTE>(static_cast<std::int8_t>(dy));
  out[2] = static_cast<BYTE>(height & 0xFF);
  out[3] = static_cast<BYTE>(height >> 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<BYTE>(normal >> (8 * i));
}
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
// FALSE for an entry shorter than the header, with the wrong magic, naming no page, no tile or
// no sector across or down, or with a maximum height that makes some stored height infinite. A
// table that does not lie wholly inside the entry is absent (null), as in the bare 38-byte header
// of a new map never loaded.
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

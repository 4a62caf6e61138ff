// Encoding and decoding of the map's entries, and writing them as files.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win/File.h"
#include "platform/win/FileException.h"
#include "services/Error.h"
#include "terrain/MapFormat.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainEntries.h"

// LoadSectors looks up each sector's entry by this name, so a change to the naming rule leaves
// existing maps' sectors unfound.
CString CTerrain::MakeSectorFileName(const char* mapName, int column, int row) {
  return mapformat::MakeSectorFileName(mapName, column, row);
}

CString CTerrain::MakePageFileName(const char* mapName, int page) {
  return mapformat::MakePageFileName(mapName, page);
}

// Reads kGridSide rows of kGridSide packed vertices and leaves the caller's cursor just past them.
// Nothing here checks the length, so the block must already be known to be whole; LoadSectors runs
// ParseSectorEntry first.
void CTerrain::UnpackVertices(TerrainVertex* vertices, const BYTE** cursor, float maxHeight, int x0,
                              int y0, DWORD colour) {
  const BYTE* p = *cursor;
  for (int r = 0; r < kGridSide; ++r) {
    for (int c = 0; c < kGridSide; ++c) {
      mapformat::UnpackVertex(p, maxHeight, x0 + c, y0 + r, colour, vertices[r * kGridSide + c]);
      p += kPackedVertexSize;
    }
  }
  *cursor = p;
}

// Writes kGridSide * kGridSide packed vertices to output, which must have room for them. A failed
// lock or unlock throws Error. x0 and y0 must be the sector's own grid corner, because positions
// are stored only as offsets from it.
void CTerrain::PackVertices(BYTE* output, IDirect3DVertexBuffer9* buffer, float maxHeight, int x0,
                            int y0) {
  void* data = nullptr;
  HRESULT hr = buffer->Lock(0, 0, &data, D3DLOCK_READONLY);
  if (FAILED(hr)) throw Error("Failed to lock the VertexBuffer", "Terrain", __LINE__, hr);
  const auto* vertices = static_cast<const TerrainVertex*>(data);
  // Row by row: the fields of a row are rounded four at a time, over a row padded to a whole
  // number of fours; every value is the one PackVertex gives.
  constexpr int kRow = 36;
  // A zero or non-finite maxHeight gives no usable scale, so each height is then stored as 0.
  const bool scaled = maxHeight != 0.0f && std::isfinite(maxHeight);
  const float inverse = scaled ? 1.0f / maxHeight : 0.0f;
  // The zeros matter for the padding columns: RoundClamp4 reads them too, though their results are
  // never written out.
  float fx[kRow] = {}, fy[kRow] = {}, fz[kRow] = {}, fnx[kRow] = {}, fny[kRow] = {},
        fnz[kRow] = {};
  int dx[kRow], dy[kRow], height[kRow], nx[kRow], ny[kRow], nz[kRow];
  for (int r = 0; r < kGridSide; ++r) {
    const TerrainVertex* row = vertices + r * kGridSide;
    for (int c = 0; c < kGridSide; ++c) {
      // Offsets from the grid place are kept in steps of 1/252: x = 10.25 at column place 10 gives
      // 0.25 * 252 = 63. The clamp to -128..127 limits a vertex to about half a cell either way.
      fx[c] = (row[c].x - static_cast<float>(x0 + c)) * 252.0f;
      fy[c] = (row[c].y - static_cast<float>(y0 + r)) * 252.0f;
      // With maxHeight 5, a z of 2.5 becomes 0.5 * 65534 = 32767.
      fz[c] = row[c].z * inverse * 65534.0f;
      // Adding 1 moves nx and ny from -1..1 to 0..2000, which fits 11 bits. nz is not shifted, so
      // a negative one is clamped to 0.
      fnx[c] = (row[c].nx + 1.0f) * 1000.0f;
      fny[c] = (row[c].ny + 1.0f) * 1000.0f;
      fnz[c] = row[c].nz * 1000.0f;
    }
    for (int c = 0; c < kRow; c += 4) {
      mapformat::RoundClamp4(fx + c, -128, 127, dx + c);
      mapformat::RoundClamp4(fy + c, -128, 127, dy + c);
      mapformat::RoundClamp4(fz + c, 0, 65534, height + c);
      mapformat::RoundClamp4(fnx + c, 0, 2047, nx + c);
      mapformat::RoundClamp4(fny + c, 0, 2047, ny + c);
      mapformat::RoundClamp4(fnz + c, 0, 1023, nz + c);
    }
    for (int c = 0; c < kGridSide; ++c) {
      const int h = scaled ? height[c] : 0;
      // ny takes bits 0 to 10, nx bits 11 to 21 and nz bits 22 to 31. The clamps above keep each
      // field from spilling into the next. A normal of (0, 0, 1) stores 1000 in all three fields.
      const DWORD normal = ((DWORD(nz[c]) << 11 | DWORD(nx[c])) << 11) | DWORD(ny[c]);
      output[0] = static_cast<BYTE>(static_cast<std::int8_t>(dx[c]));
      output[1] = static_cast<BYTE>(static_cast<std::int8_t>(dy[c]));
      output[2] = static_cast<BYTE>(h & 0xFF);
      output[3] = static_cast<BYTE>(h >> 8);
      for (int i = 0; i < 4; ++i) output[4 + i] = static_cast<BYTE>(normal >> (8 * i));
      output += kPackedVertexSize;
    }
  }
  hr = buffer->Unlock();
  if (FAILED(hr)) throw Error("Failed to unlock the VertexBuffer", "Terrain", __LINE__, hr);
}

// The low 14 bits of each word are the index and the top two the rotation: 0xC005 is index 5,
// rotation 3. Page and UVs are not stored but worked out here, so m_header must be set before any
// tile is unpacked.
void CTerrain::UnpackTiles(const BYTE** cursor, TerrainTile* tiles) const {
  const BYTE* p = *cursor;
  for (int t = 0; t < kSectorTiles; ++t, p += 2) {
    const WORD word = mapformat::ReadU16(p);
    TerrainTile& tile = tiles[t];
    tile.index = word & 0x3FFFu;
    tile.rotation = word >> 14;
    tile.page = mapformat::TilePage(tile.index, m_header.pageCount, m_header.tileCount);
    ComputeTileUVs(tile);
  }
  *cursor = p;
}

// Writes two bytes per tile, low byte first. Only index and rotation are kept, since UnpackTiles
// derives the rest.
void CTerrain::PackTiles(BYTE* output, const TerrainTile* tiles) {
  for (int t = 0; t < kSectorTiles; ++t) {
    const WORD word = mapformat::PackTileWord(tiles[t].index, tiles[t].rotation);
    output[2 * t] = static_cast<BYTE>(word & 0xFF);
    output[2 * t + 1] = static_cast<BYTE>(word >> 8);
  }
}

// The tables follow the header in a fixed order: materials, tile types, ranges. Their lengths come
// from the header's counts, so each table passed must hold at least that many records; a null one
// adds no bytes.
std::vector<BYTE> BuildMapEntry(const MapHeader& header, const BYTE* materials,
                                const BYTE* tileTypes, const BYTE* ranges) {
  std::vector<BYTE> bytes(sizeof(MapHeader));
  std::memcpy(bytes.data(), &header, sizeof(MapHeader));
  const auto append = [&bytes](const BYTE* table, std::size_t size) {
    if (table) bytes.insert(bytes.end(), table, table + size);
  };
  append(materials, std::size_t{header.materialCount} * sizeof(TerrainMaterial));
  append(tileTypes, std::size_t{header.tileCount} * 4);
  append(ranges, std::size_t{header.rangeCount} * 4);
  return bytes;
}

// Water counts only when both the flag and the buffer are there. PackSectorEntry makes the same
// test, and the two must agree or the packing would not match the buffer's size.
std::size_t SectorEntrySize(const TerrainSector& sector) {
  return sector.hasWater && sector.water ? kWaterSectorEntrySize : kLandSectorEntrySize;
}

// Lays out the magic, a water flag byte, land vertices, water vertices, land tiles, water tiles
// and water materials, with the water parts left out of a land sector. If a buffer cannot be
// locked, the throw leaves the output partly written.
void PackSectorEntry(BYTE* p, const TerrainSector& sector, float maxHeight, int x0, int y0) {
  const bool water = sector.hasWater && sector.water;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(kSectorMagic >> (8 * i));
  p[4] = water ? 3 : 0;
  p += 5;
  CTerrain::PackVertices(p, sector.land, maxHeight, x0, y0);
  p += kPackedVerticesSize;
  if (water) {
    CTerrain::PackVertices(p, sector.water, maxHeight, x0, y0);
    p += kPackedVerticesSize;
  }
  CTerrain::PackTiles(p, sector.landTiles);
  p += kTileWordsSize;
  if (water) {
    CTerrain::PackTiles(p, sector.waterTiles);
    p += kTileWordsSize;
    for (int t = 0; t < kSectorTiles; ++t) {
      p[2 * t] = static_cast<BYTE>(sector.waterMaterials[t] & 0xFF);
      p[2 * t + 1] = static_cast<BYTE>(sector.waterMaterials[t] >> 8);
    }
  }
}

std::vector<BYTE> BuildSectorEntry(const TerrainSector& sector, float maxHeight, int x0, int y0) {
  std::vector<BYTE> bytes(SectorEntrySize(sector));
  PackSectorEntry(bytes.data(), sector, maxHeight, x0, y0);
  return bytes;
}

BOOL WriteWholeFile(const char* path, const std::vector<BYTE>& bytes, const char* place, int line) {
  CFile file;
  CFileException error;
  // modeCreate empties an existing file at once, so a write that fails later does not bring the
  // old contents back.
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error)) {
    Error(error, place, line);
    return FALSE;
  }
  try {
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Close stays inside the try so that its failure is reported and gives FALSE just as a failed
    // write does.
    file.Close();
  } catch (const CFileException& e) {
    file.Abort();
    Error(e, place, line);
    return FALSE;
  }
  return TRUE;
}

BOOL CTerrain::SaveMapFile(const char* path) {
  return WriteWholeFile(path, BuildMapEntry(m_header, m_materials, m_tileTypes, m_ranges),
                        "Terrain", __LINE__);
}

// The entry is built before WriteWholeFile opens the path, so a vertex buffer that fails to lock
// throws while the old file is still untouched.
BOOL CTerrain::SaveSectorFile(int sector, const char* path, float maxHeight, int x0, int y0) {
  return WriteWholeFile(path, BuildSectorEntry(GetSector(sector), maxHeight, x0, y0), "Terrain",
                        __LINE__);
}

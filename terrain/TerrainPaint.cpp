// Tile painting and the brush preview, water layers, the material preview, and sector outline and
// selection.
#include "render/LineList.h"
#include "render/TinySprite.h"
#include "terrain/MapFormat.h"
#include "terrain/Terrain.h"

namespace {
// A header with no pages gives 0 instead of dividing by zero. The division drops any remainder:
// 130 tiles on 2 pages give 65, and 131 give 65 as well.
DWORD TilesPerPage(const MapHeader& header) {
  return header.pageCount ? header.tileCount / header.pageCount : 0;
}
}  // namespace

// Does nothing until a map is loaded, and throws for a tile outside the sector. A surface that is
// neither land nor water changes nothing and leaves the map unmodified.
void CTerrain::SetTile(int sector, int tile, DWORD page, DWORD indexInPage, DWORD material,
                       int surface) {
  if (!m_loaded) return;
  if (tile < 0 || tile >= kSectorTiles) throw CInvalidArgException();
  TerrainSector& s = GetSector(sector);
  TerrainTile made{};
  // Tiles are numbered through all pages: with 64 per page, tile 5 of page 2 has index 133.
  made.index = TilesPerPage(m_header) * page + indexInPage;
  made.rotation = m_brushRotation;
  made.page = page;
  ComputeTileUVs(made);
  if (surface == LandSurface) {
    s.landTiles[tile] = made;
    m_modified = true;
  } else if (surface == WaterSurface) {
    // The material argument counts from 1, with 0 for none, while the stored value counts from 0:
    // material 3 is stored as 2.
    s.waterMaterials[tile] = material == 0 ? kNoWaterMaterial : static_cast<WORD>(material - 1);
    s.waterTiles[tile] = made;
    m_modified = true;
  }
}

// Shapes the shared brush sprite like the tile under the brush, showing the texture SetTile would
// put there. The map itself is only read. If the layer gives no vertices, the previous preview
// stays as it was.
void CTerrain::PreviewTileBrush(int sector, int tile, DWORD page, DWORD indexInPage, int surface) {
  if (tile < 0 || tile >= kSectorTiles) throw CInvalidArgException();
  IDirect3DTexture9* texture = GetPage(static_cast<int>(page));
  const TerrainVertex* vertices = LockLayer(sector, surface);
  if (vertices == nullptr) return;
  float bu = 0;
  float bv = 0;
  GetTileUVBase(TilesPerPage(m_header) * page + indexInPage, &bu, &bv);
  TinySpriteVertex* preview = m_brushPreview->GetVertices();
  const WORD* slots = m_brushPreview->GetIndices();
  for (int k = 0; k < kTileSlots; ++k) {
    // Each tile owns kTileSlots consecutive slots of the index list, so tile 2 starts at slot 2 *
    // kTileSlots.
    const TerrainVertex& from = vertices[IndexAt(kTileSlots * tile + k)];
    float du = 0;
    float dv = 0;
    mapformat::SlotUV(k, m_brushRotation, du, dv);
    TinySpriteVertex& to = preview[slots[k]];
    to.x = from.x;
    to.y = from.y;
    to.z = from.z;
    to.u = bu + du / 16.0f;
    to.v = bv + dv / 16.0f;
  }
  UnlockSectorVB(sector, surface);
  // PreviewMaterialBrush may have left its tint on this same sprite, so the colour goes back to
  // white.
  m_brushPreview->SetColour(1, 1, 1, 1);
  m_brushPreview->SetTexture(texture);
  m_brushPreview->SetVisible(true);
}

// Turns the brush a quarter step per call, whatever the size of the wheel delta. Only the sprite's
// UVs are rewritten; its positions stay where the last preview put them. SetTile stores the new
// rotation with the next tile painted.
void CTerrain::RotateBrush(DWORD indexInPage, short wheelDelta) {
  if (wheelDelta > 0) m_brushRotation = (m_brushRotation + 1) & 3u;
  // Adding 3 and masking steps back by one without going below zero: 0 becomes 3, and 3 becomes 2.
  if (wheelDelta < 0) m_brushRotation = (m_brushRotation + 3) & 3u;
  float bu = 0;
  float bv = 0;
  GetTileUVBase(indexInPage, &bu, &bv);
  TinySpriteVertex* preview = m_brushPreview->GetVertices();
  const WORD* slots = m_brushPreview->GetIndices();
  for (int k = 0; k < kTileSlots; ++k) {
    float du = 0;
    float dv = 0;
    mapformat::SlotUV(k, m_brushRotation, du, dv);
    preview[slots[k]].u = bu + du / 16.0f;
    preview[slots[k]].v = bv + dv / 16.0f;
  }
}

// Copies the picked tile's positions and its present UVs, so the tile keeps its look and only the
// material's colour is laid over it. A ray that hits no sector or tile leaves the earlier preview
// in place.
void CTerrain::PreviewMaterialBrush(DWORD material, DWORD page, const D3DXVECTOR3* origin,
                                    const D3DXVECTOR3* direction, int surface) {
  const int s = PickSector(origin, direction, surface);
  if (s == -1) return;
  // PickTile locks and unlocks the layer itself, so it has to finish before the lock below.
  const int t = PickTile(s, origin, direction, surface);
  if (t == -1) return;
  IDirect3DTexture9* texture = GetPage(static_cast<int>(page));
  const TerrainVertex* vertices = LockLayer(s, surface);
  if (vertices == nullptr) return;
  TinySpriteVertex* preview = m_brushPreview->GetVertices();
  const WORD* slots = m_brushPreview->GetIndices();
  for (int k = 0; k < kTileSlots; ++k) {
    const TerrainVertex& from = vertices[IndexAt(kTileSlots * t + k)];
    TinySpriteVertex& to = preview[slots[k]];
    to.x = from.x;
    to.y = from.y;
    to.z = from.z;
    to.u = from.u;
    to.v = from.v;
  }
  UnlockSectorVB(s, surface);
  // Material counts from 1 here, so 3 reads GetMaterial(2). Zero or a number past the last
  // material shows the tile untinted.
  if (material == 0 || static_cast<int>(material) > GetMaterialCount()) {
    m_brushPreview->SetColour(1, 1, 1, 1);
  } else {
    const TerrainMaterial m = GetMaterial(static_cast<int>(material) - 1);
    m_brushPreview->SetColour(m.red, m.green, m.blue, m.alpha);
  }
  m_brushPreview->SetTexture(texture);
  m_brushPreview->SetVisible(true);
}

// The surface must not be WaterSurface for this to add anything: PickSector then skips sectors
// without water, and one that has water is left alone below.
void CTerrain::AddWater(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, int surface) {
  if (!m_loaded) return;
  const int s = PickSector(origin, direction, surface);
  if (s == -1) return;
  TerrainSector& sector = GetSector(s);
  if (sector.hasWater) return;
  std::vector<TerrainVertex> flat;
  // boxMin holds the sector's grid corner in whole units, so the casts lose nothing.
  MakeFlatGrid(flat, static_cast<int>(sector.boxMin.x), static_cast<int>(sector.boxMin.y));
  sector.water = CreateSectorVB(flat.data());
  ClearSectorTiles(sector.waterTiles);
  // 0 is the value SetTile stores for material 1, so new water starts with the first material.
  for (WORD& material : sector.waterMaterials) material = 0;
  // Set once the buffer, tiles and materials are filled, because picking and saving go by this
  // flag.
  sector.hasWater = TRUE;
  m_modified = true;
  m_seamsMatched = false;  // the new layer's seams are matched by the next height edit
}

void CTerrain::OutlineSector(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, int surface) {
  m_sectorOutline->Clear();
  const int s = PickSector(origin, direction, surface);
  // A ray beside the map outlines nothing.
  if (s == -1) return;
  m_sectorOutline->SetBox(GetSector(s).volume.GetCorners());
}

// The selection is not part of the packed sector entry, so toggling it does not mark the map
// modified.
void CTerrain::ToggleSectorSelection(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction,
                                     int surface) {
  const int s = PickSector(origin, direction, surface);
  if (s == -1) return;
  TerrainSector& sector = GetSector(s);
  sector.selected = sector.selected ? FALSE : TRUE;
}

void CTerrain::ClearSectorSelection() {
  for (auto& sector : m_sectors) sector->selected = FALSE;
}

// Drawing the terrain by sector, layer, page and pass, and the terrain's lighting.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/Camera.h"
#include "render/LineList.h"
#include "render/TinySprite.h"
#include "services/Error.h"
#include "terrain/MenuChecks.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainBars.h"
#include "terrain/TerrainHost.h"

namespace {

// One slot of a tile's 24 for each vertex of its 3 x 3 grid.
constexpr int kUVSlots[9] = {1, 2, 8, 0, 5, 11, 12, 17, 23};
// A sector has 16 tiles a side, and each pass takes every second tile in both directions from its
// start here. Pass 3 with i = 1 and j = 1 gives 17 + 2 + 32 = 51, column 3 of row 3. Tiles of one
// pass share no vertex, so each can write its own texture coordinates into the common vertex grid
// without spoiling another tile of the same draw call.
constexpr int kPassFirstTiles[4] = {0, 1, 16, 17};

D3DMATERIAL9 Material(D3DCOLORVALUE diffuse, D3DCOLORVALUE ambientAndSpecular) {
  D3DMATERIAL9 m{};
  m.Diffuse = diffuse;
  m.Ambient = ambientAndSpecular;
  m.Specular = ambientAndSpecular;
  m.Emissive = {0, 0, 0, 0};
  m.Power = 40.0f;
  return m;
}

}  // namespace

// The sliders' 255 and the device's full white ambient describe the same state and must change
// together. The light is filled in even without a device, so m_light holds these values either
// way.
void CTerrain::ResetLighting() {
  if (TerrainBars* bars = Bars()) bars->SetAmbientSliders(255);
  if (m_device) m_device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
  m_light = D3DLIGHT9{};
  m_light.Type = D3DLIGHT_DIRECTIONAL;
  m_light.Diffuse = {1.0f, 202.0f / 255.0f, 136.0f / 255.0f, 1.0f};
  m_light.Specular = m_light.Diffuse;
  m_light.Ambient = {0, 0, 0, 0};
  // Direct3D ignores position, range and attenuation for a directional light; only its direction
  // and colours shape the result.
  m_light.Position = {0, 0, 1000};
  D3DXVECTOR3 direction(0.707f, 0.707f, -0.707f);
  // Three parts of 0.707 give a length of about 1.22; normalizing brings each to about 0.577 in
  // size.
  D3DXVec3Normalize(&direction, &direction);
  m_light.Direction = direction;
  m_light.Range = 1000.0f;
  m_light.Falloff = 1.0f;
  m_light.Attenuation0 = 0.9f;
  if (m_device) {
    m_device->LightEnable(0, TRUE);
    m_device->SetLight(0, &m_light);
  }
}

// Opaque land goes first so that the blended water has something to mix with, and the outlines and
// markers follow on top. The outline, marker and preview objects are used without a null check, so
// they must exist before the first call with a device.
int CTerrain::Draw() {
  if (m_device == nullptr) return 0;
  const D3DMATERIAL9 land = Material({1, 1, 1, 1}, {1, 1, 1, 1});
  const D3DMATERIAL9 selectedLand = Material({1, 1, 1, 0.5f}, {1, 1, 1, 1});
  const D3DMATERIAL9 water = Material({0.19f, 0.32f, 0.65f, 0.6f}, {0.19f, 0.32f, 0.65f, 0.6f});
  const D3DMATERIAL9 selectedWater = Material({1, 1, 1, 0.2f}, {1, 1, 1, 0.2f});

  TerrainHost* host = Host();
  // Without a host there are no switches to ask, and both layers are drawn.
  const auto checked = [host](UINT id) { return host == nullptr || host->IsDrawSwitchChecked(id); };

  m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Texture colour and alpha are multiplied by the lit diffuse value, which is how the material's
  // tint and transparency reach the water.
  m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);

  const CConvexVolume* frustum = nullptr;
  if (m_camera) {
    m_camera->BuildFrustum();
    frustum = m_camera->GetFrustum();
  }
  // With no camera there is no frustum, and no sector is culled.
  const auto visible = [frustum](const TerrainSector& s) {
    return frustum == nullptr || frustum->Classify(&s.volume) != 0;
  };

  if (checked(CMenuChecks::kLand)) {
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    for (const auto& sector : m_sectors) {
      if (!visible(*sector)) continue;
      m_device->SetMaterial(sector->selected ? &selectedLand : &land);
      DrawSector(sector->land, sector->landTiles, nullptr);
    }
  }
  if (checked(CMenuChecks::kWater)) {
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (const auto& sector : m_sectors) {
      if (!sector->hasWater || !sector->water || !visible(*sector)) continue;
      m_device->SetMaterial(sector->selected ? &selectedWater : &water);
      DrawSector(sector->water, sector->waterTiles, sector->waterMaterials);
    }
  }

  if (m_ceilingOutline->IsValid()) {
    m_ceilingOutline->SetColour(1, 1, 0, 1);
    m_ceilingOutline->Draw(m_device);
  }
  if (m_groundOutline->IsValid()) {
    m_groundOutline->SetColour(1, 1, 1, 1);
    m_groundOutline->Draw(m_device);
  }
  if (m_vertexMarker->IsVisible()) m_vertexMarker->Draw(nullptr);
  if (m_brushPreview->IsVisible()) m_brushPreview->Draw(nullptr);
  if (m_sectorOutline->IsValid()) m_sectorOutline->Draw(m_device);
  return 0;
}

// Draws one layer of a sector with one call for each page and pass that has tiles. Neighbouring
// tiles share vertices but not texture coordinates, so the coordinates are rewritten in the vertex
// buffer before each call. With a mask, tiles marked as having no water are left out; land passes
// null.
int CTerrain::DrawSector(IDirect3DVertexBuffer9* buffer, const TerrainTile* tiles,
                         const WORD* mask) {
  const WORD* list = m_indexList.GetData();
  if (buffer == nullptr || m_indexBuffer == nullptr || list == nullptr ||
      m_indexList.GetSize() < kIndexCount) {
    return 0;
  }
  // The tiles of each pass that are drawn, in pass order within each page: one look at every
  // tile instead of one per page and pass.
  const int pages = GetPageCount();
  // The layer's tiles and vertices have mostly left the caches since the last frame: asking for
  // them all at once overlaps the misses that reading and writing them one by one would wait on.
  for (std::size_t b = 0; b < kSectorTiles * sizeof(TerrainTile); b += 64)
    __builtin_prefetch(reinterpret_cast<const char*>(tiles) + b);
  // A sector's 256 tile numbers, 0 to 255, just fit a BYTE, and each pass takes 8 x 8 = 64 of
  // them.
  BYTE order[4][64];
  int count[4] = {};
  // Where each pass's next page begins. Pages are visited in rising order, so every list is walked
  // once: with tiles on pages 0, 0 and 2, page 0 takes entries 0 and 1, page 1 none, page 2 entry
  // 2.
  int cursor[4] = {};
  for (int pass = 0; pass < 4; ++pass) {
    for (int j = 0; j < 8; ++j) {
      for (int i = 0; i < 8; ++i) {
        const int t = kPassFirstTiles[pass] + 2 * i + 32 * j;
        if (mask && mask[t] == kNoWaterMaterial) continue;
        // A page number beyond the loaded pages has no texture to bind, so the tile is dropped
        // here and m_pages is never indexed out of range.
        if (tiles[t].page < static_cast<DWORD>(pages)) order[pass][count[pass]++] = BYTE(t);
      }
    }
    std::stable_sort(order[pass], order[pass] + count[pass],
                     [tiles](BYTE a, BYTE b) { return tiles[a].page < tiles[b].page; });
  }
  bool warmed = false;
  for (int p = 0; p < pages; ++p) {
    for (int pass = 0; pass < 4; ++pass) {
      // This page's tiles of the pass; a pass skipped after a failed lock leaves them behind.
      const int first = cursor[pass];
      int last = first;
      while (last < count[pass] && tiles[order[pass][last]].page == static_cast<DWORD>(p)) ++last;
      cursor[pass] = last;
      void* indexData = nullptr;
      // Discarding lets the driver hand out new storage, so a draw call still waiting keeps the
      // indices it was given.
      HRESULT hr = m_indexBuffer->Lock(0, 0, &indexData, D3DLOCK_DISCARD);
      if (FAILED(hr)) {
        Error("Failed to lock vertices", "Terrain", __LINE__, hr);
        continue;
      }
      void* vertexData = nullptr;
      hr = buffer->Lock(0, 0, &vertexData, D3DLOCK_NOOVERWRITE);
      if (FAILED(hr)) {
        // The index buffer is already locked at this point and has to be released before the batch
        // is skipped.
        m_indexBuffer->Unlock();
        Error("Failed to lock vertices", "Terrain", __LINE__, hr);
        continue;
      }
      auto* indices = static_cast<WORD*>(indexData);
      auto* vertices = static_cast<TerrainVertex*>(vertexData);
      if (!warmed) {
        const auto* bytes = static_cast<const char*>(vertexData);
        for (std::size_t b = 0; b < kSectorVertices * sizeof(TerrainVertex); b += 64)
          __builtin_prefetch(bytes + b, 1);
        warmed = true;
      }
      int n = 0;
      for (int k = first; k < last; ++k) {
        const int t = order[pass][k];
        // A tile's 24 entries in the shared list are vertex numbers, so the same slot number finds
        // both the vertex and its u and v in the tile.
        const WORD* slots = list + kTileSlots * t;
        std::memcpy(indices + n, slots, kTileSlots * sizeof(WORD));
        n += kTileSlots;
        for (const int s : kUVSlots) {
          TerrainVertex& v = vertices[slots[s]];
          v.u = tiles[t].u[s];
          v.v = tiles[t].v[s];
        }
      }
      buffer->Unlock();
      m_indexBuffer->Unlock();
      // Both buffers are unlocked before this test, so an empty batch leaves neither locked.
      if (n == 0) continue;
      m_device->SetTexture(0, m_pages[static_cast<std::size_t>(p)]);
      m_device->SetFVF(kTerrainFvf);
      m_device->SetStreamSource(0, buffer, 0, sizeof(TerrainVertex));
      m_device->SetIndices(m_indexBuffer);
      // Each tile adds 24 indices, or 8 triangles: a batch of 8 tiles has n = 192 and draws 64.
      hr = m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kSectorVertices, 0,
                                          static_cast<UINT>(n / 3));
      // A failed lock costs one batch, but a failed draw call throws and ends the whole Draw.
      if (FAILED(hr)) throw Error("Failed to DrawIndexedPrimitive", "Terrain", __LINE__, hr);
    }
  }
  return 0;
}

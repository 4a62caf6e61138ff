#include "terrain/Terrain.h"

#include <cstring>
#include <new>

#include "platform/win/Exception.h"
#include "render/Camera.h"
#include "render/LineList.h"
#include "render/TinySprite.h"
#include "services/Error.h"
#include "services/IndexesResource.h"
#include "services/MemResource.h"
#include "terrain/MapFormat.h"
#include "terrain/MapIndex.h"
#include "terrain/TerrainHost.h"

namespace {
TerrainHost* g_host = nullptr;
}  // namespace

void SetTerrainHost(TerrainHost* host) { g_host = host; }
TerrainHost* GetTerrainHost() { return g_host; }

// The sector holds one reference to each buffer, so emptying m_sectors is enough to release them.
TerrainSector::~TerrainSector() {
  if (land) land->Release();
  if (water) water->Release();
}

CTerrain::CTerrain(TerrainHost* host)
    : m_host(host),
      m_mapReader(std::make_unique<CMemResource>()),
      m_groundOutline(std::make_unique<CLineList>()),
      m_ceilingOutline(std::make_unique<CLineList>()),
      m_vertexMarker(std::make_unique<CTinySprite>()),
      m_brushPreview(std::make_unique<CTinySprite>()),
      m_sectorOutline(std::make_unique<CLineList>()) {}

CTerrain::~CTerrain() { ReleaseAll(); }

void CTerrain::ReleaseAll() {
  m_brushPreview.reset();
  m_vertexMarker.reset();
  m_groundOutline.reset();
  m_ceilingOutline.reset();
  m_sectorOutline.reset();
  ReleaseMap();
  m_mapReader.reset();
}

// Pages and their images share an index, so both lists are emptied together. A page slot may be
// null.
void CTerrain::ReleasePages() {
  for (IDirect3DTexture9* page : m_pages) {
    if (page) page->Release();
  }
  m_pages.clear();
  m_pageImages.clear();
}

// A host given to the constructor wins. Otherwise the process's host is looked up at each call, so
// one set after construction still takes effect; the result is null when there is neither.
TerrainHost* CTerrain::Host() const { return m_host ? m_host : g_host; }

TerrainBars* CTerrain::Bars() const {
  TerrainHost* host = Host();
  return host ? host->GetBars() : nullptr;
}

TerrainSector& CTerrain::GetSector(int index) {
  if (index < 0 || index >= GetSectorCount()) throw CInvalidArgException();
  return *m_sectors[static_cast<std::size_t>(index)];
}

const TerrainSector& CTerrain::GetSector(int index) const {
  if (index < 0 || index >= GetSectorCount()) throw CInvalidArgException();
  return *m_sectors[static_cast<std::size_t>(index)];
}

IDirect3DTexture9* CTerrain::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) throw CInvalidArgException();
  return m_pages[static_cast<std::size_t>(index)];
}

// Without a material table the count is 0, so every index throws before the null pointer is used.
// The record is copied out because its place in the image need not be aligned for the struct.
TerrainMaterial CTerrain::GetMaterial(int index) const {
  if (index < 0 || index >= GetMaterialCount()) throw CInvalidArgException();
  TerrainMaterial material;
  std::memcpy(&material, m_materials + sizeof(TerrainMaterial) * static_cast<std::size_t>(index),
              sizeof material);
  return material;
}

AnimatedTileRange CTerrain::GetRange(int index) const {
  if (index < 0 || index >= GetRangeCount()) throw CInvalidArgException();
  return mapformat::ReadU32(m_ranges + 4 * static_cast<std::size_t>(index));
}

int CTerrain::IndexAt(int slot) const { return m_indexList[slot]; }

void CTerrain::BuildIndexList() {
  m_indexList.SetSize(kIndexCount);
  int n = 0;
  for (int r = 0; r < 32; r += 2) {
    for (int c = 0; c < 32; c += 2) {
      const int base = r * kGridSide + c;
      for (int k = 0; k < kTileSlots; ++k) {
        m_indexList[n++] = static_cast<WORD>(base + mapformat::kSlotVertex[k]);
      }
    }
  }
  m_lastTriangle.assign(kSectorVertices, -1);
  m_vertexTriangleStart.assign(kSectorVertices + 1, 0);
  for (int i = 0; i < kIndexCount; ++i) ++m_vertexTriangleStart[m_indexList[i] + 1];
  for (int v = 0; v < kSectorVertices; ++v)
    m_vertexTriangleStart[v + 1] += m_vertexTriangleStart[v];
  m_vertexTriangles.assign(kIndexCount, 0);
  std::vector<int> next(m_vertexTriangleStart.begin(), m_vertexTriangleStart.end() - 1);
  for (int i = 0; i < kIndexCount; ++i) {
    const int v = m_indexList[i];
    m_lastTriangle[static_cast<std::size_t>(v)] = i / 3;
    m_vertexTriangles[static_cast<std::size_t>(next[static_cast<std::size_t>(v)]++)] = i / 3;
  }
}

void ThrowIfOutOfMemory(HRESULT hr) {
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
}

void CTerrain::CreateIndexBuffer() {
  if (m_indexBuffer) m_indexBuffer->Release();
  m_indexBuffer = nullptr;
  const HRESULT hr =
      m_device->CreateIndexBuffer(1536 * sizeof(WORD), D3DUSAGE_DYNAMIC, D3DFMT_INDEX16,
                                  D3DPOOL_SYSTEMMEM, &m_indexBuffer, nullptr);
  ThrowIfOutOfMemory(hr);
  if (FAILED(hr)) throw Error("Failed to create the IndexBuffer", "Terrain", __LINE__, hr);
}

IDirect3DVertexBuffer9* CTerrain::CreateSectorVB(const TerrainVertex* vertices) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  HRESULT hr =
      m_device->CreateVertexBuffer(kSectorVertices * sizeof(TerrainVertex), D3DUSAGE_DYNAMIC,
                                   kTerrainFvf, D3DPOOL_SYSTEMMEM, &buffer, nullptr);
  ThrowIfOutOfMemory(hr);
  if (FAILED(hr)) throw Error("Failed to create the VertexBuffer", "Terrain", __LINE__, hr);
  void* data = nullptr;
  hr = buffer->Lock(0, 0, &data, 0);
  if (FAILED(hr)) {
    buffer->Release();
    throw Error("Failed to lock the VertexBuffer", "Terrain", __LINE__, hr);
  }
  std::memcpy(data, vertices, kSectorVertices * sizeof(TerrainVertex));
  hr = buffer->Unlock();
  if (FAILED(hr)) {
    buffer->Release();
    throw Error("Failed to unlock the VertexBuffer", "Terrain", __LINE__, hr);
  }
  return buffer;
}

// Positions are map coordinates, not relative to the sector. The last column of a grid at x0 = 0
// has x = 32, the same as the first column of a grid at x0 = 32: neighbours each keep their own
// copy of the shared border.
void CTerrain::MakeFlatGrid(std::vector<TerrainVertex>& vertices, int x0, int y0) {
  vertices.assign(kSectorVertices, TerrainVertex{});
  for (int r = 0; r < kGridSide; ++r) {
    for (int c = 0; c < kGridSide; ++c) {
      TerrainVertex& v = vertices[static_cast<std::size_t>(r * kGridSide + c)];
      v.x = static_cast<float>(x0 + c);
      v.y = static_cast<float>(y0 + r);
      v.nz = 1.0f;
      v.diffuse = 0xFFFFFFFF;
    }
  }
}

void CTerrain::ComputeTileUVs(TerrainTile& tile) const {
  mapformat::ComputeTileUVs(tile, m_header.pageCount, m_header.tileCount);
}

void CTerrain::GetTileUVBase(DWORD index, float* u, float* v) const {
  mapformat::GetTileUVBase(index, m_header.pageCount, m_header.tileCount, *u, *v);
}

// The coordinates depend on the header's page and tile counts, so the header must be filled in
// first.
void CTerrain::ClearSectorTiles(TerrainTile* tiles) const {
  for (int t = 0; t < kSectorTiles; ++t) {
    tiles[t] = TerrainTile{};
    ComputeTileUVs(tiles[t]);
  }
}

// Gives -1 for an index without a type, and also for any index from 512 on, however long the table
// is. GetTileTypeEntry has no such limit and answers 0 instead.
int CTerrain::GetTileType(int index) const {
  if (m_tileTypes == nullptr || index < 0 || index >= 512 ||
      static_cast<DWORD>(index) >= m_header.tileCount) {
    return -1;
  }
  return static_cast<int>(GetTileTypeEntry(static_cast<DWORD>(index)));
}

// Rebuilds a writable pointer from the table's offset in the image, so the table must point into
// m_mapImage.
BYTE* CTerrain::InMapImage(const BYTE* table) const {
  return m_mapImage.get() + (table - m_mapImage.get());
}

bool CTerrain::SetTileType(int index, DWORD type) {
  if (!m_loaded || m_tileTypes == nullptr || index < 0 ||
      static_cast<DWORD>(index) >= m_header.tileCount) {
    return false;
  }
  BYTE* entry = InMapImage(m_tileTypes) + 4 * static_cast<std::size_t>(index);
  // Low byte first, the order ReadU32 expects: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) entry[i] = static_cast<BYTE>(type >> (8 * i));
  m_modified = true;
  return true;
}

bool CTerrain::SetMaterialColour(int index, float red, float green, float blue, float alpha) {
  if (!m_loaded || index < 0 || index >= GetMaterialCount()) return false;
  // The whole record is read, changed and written back, so its fields other than the colour keep
  // their values.
  TerrainMaterial material = GetMaterial(index);
  material.red = red;
  material.green = green;
  material.blue = blue;
  material.alpha = alpha;
  std::memcpy(InMapImage(m_materials) + sizeof(TerrainMaterial) * static_cast<std::size_t>(index),
              &material, sizeof material);
  m_modified = true;
  return true;
}

DWORD CTerrain::GetTileTypeEntry(DWORD index) const {
  if (m_tileTypes == nullptr || index >= m_header.tileCount) return 0;
  return mapformat::ReadU32(m_tileTypes + 4 * std::size_t{index});
}

// Null stands for a layer that does not exist: water in a sector without it, or an unknown
// surface.
IDirect3DVertexBuffer9* CTerrain::LayerBuffer(TerrainSector& sector, int surface) const {
  if (surface == LandSurface) return sector.land;
  if (surface == WaterSurface && sector.hasWater) return sector.water;
  return nullptr;
}

// The line comes from the caller, so that the error names the place that wanted the lock.
void CTerrain::LockBuffer(IDirect3DVertexBuffer9* buffer, TerrainVertex** vertices, DWORD flags,
                          const char* message, int line) {
  void* data = nullptr;
  const HRESULT hr = buffer->Lock(0, 0, &data, flags);
  if (FAILED(hr)) throw Error(message, "Terrain", line, hr);
  *vertices = static_cast<TerrainVertex*>(data);
}

TerrainVertex* CTerrain::LockSectorVB(int sector, int surface) {
  // The caller may change heights behind the seam bookkeeping's back, and land heights above
  // the maximum the map was read with, which a save must then take anew.
  m_seamsMatched = false;
  if (surface == LandSurface) m_heightsChanged = true;
  return LockLayer(sector, surface);
}

TerrainVertex* CTerrain::LockLayer(int sector, int surface) {
  TerrainSector& s = GetSector(sector);
  IDirect3DVertexBuffer9* buffer = LayerBuffer(s, surface);
  if (buffer == nullptr) return nullptr;
  // Dropped before the lock is taken, since the caller may write through the pointer. The bounds
  // exist for land only, so a water lock leaves them valid.
  if (buffer == s.land) {
    s.landBoundsKnown = false;
    s.landNormals.fresh = false;
  } else {
    s.waterNormals.fresh = false;
  }
  TerrainVertex* vertices = nullptr;
  LockBuffer(buffer, &vertices, 0, "Failed to lock the VertexBuffer", __LINE__);
  return vertices;
}

// A missing layer is passed over quietly, matching the null that the lock gave for it.
void CTerrain::UnlockSectorVB(int sector, int surface) {
  IDirect3DVertexBuffer9* buffer = LayerBuffer(GetSector(sector), surface);
  if (buffer == nullptr) return;
  const HRESULT hr = buffer->Unlock();
  if (FAILED(hr)) throw Error("Failed to unlock the VertexBuffer", "Terrain", __LINE__, hr);
}

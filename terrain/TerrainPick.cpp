// Ray tests against the terrain: every test scans sectors in array order and triangles in index
// list order and answers the first hit, never the nearest.
#include <algorithm>
#include <cmath>

#include "render/Camera.h"
#include "render/TinySprite.h"
#include "services/Error.h"
#include "terrain/Terrain.h"

namespace {
D3DXVECTOR3 Position(const TerrainVertex& v) { return D3DXVECTOR3(&v.x); }

// The box around a layer's vertices, widened against rounding: every triangle lies inside it.
void VertexBounds(const TerrainVertex* vertices, D3DXVECTOR3* lower, D3DXVECTOR3* upper) {
  *lower = Position(vertices[0]);
  *upper = *lower;
  for (int i = 1; i < kSectorVertices; ++i) {
    const TerrainVertex& p = vertices[i];
    lower->x = std::min(lower->x, p.x);
    lower->y = std::min(lower->y, p.y);
    lower->z = std::min(lower->z, p.z);
    upper->x = std::max(upper->x, p.x);
    upper->y = std::max(upper->y, p.y);
    upper->z = std::max(upper->z, p.z);
  }
  const D3DXVECTOR3 margin(0.01f, 0.01f, 0.01f);
  *lower -= margin;
  *upper += margin;
}
}  // namespace

int CTerrain::FirstHit(const TerrainVertex* vertices, int first, int last,
                       const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, float* u, float* v,
                       float* distance) const {
  const WORD* indices = m_indexList.GetData();
  if (indices == nullptr || m_indexList.GetSize() < 3 * last) return -1;
  for (int t = first; t < last; ++t) {
    const D3DXVECTOR3 p0 = Position(vertices[indices[3 * t]]);
    const D3DXVECTOR3 p1 = Position(vertices[indices[3 * t + 1]]);
    const D3DXVECTOR3 p2 = Position(vertices[indices[3 * t + 2]]);
    float hu = 0;
    float hv = 0;
    float hd = 0;
    if (D3DXIntersectTri(&p0, &p1, &p2, origin, direction, &hu, &hv, &hd)) {
      if (u) *u = hu;
      if (v) *v = hv;
      if (distance) *distance = hd;
      return t;
    }
  }
  return -1;
}

float CTerrain::GetHeightAt(float x, float y) {
  const float top = m_header.maxHeight + 1.0f;
  const D3DXVECTOR3 origin(x, y, top);
  const D3DXVECTOR3 down(0, 0, -1);
  for (const auto& sector : m_sectors) {
    if (!D3DXBoxBoundProbe(&sector->boxMin, &sector->boxMax, &origin, &down)) continue;
    TerrainVertex* vertices = nullptr;
    LockBuffer(sector->land, &vertices, D3DLOCK_READONLY, "Failed to lock VB", __LINE__);
    float distance = 0;
    const int hit =
        FirstHit(vertices, 0, kSectorTriangles, &origin, &down, nullptr, nullptr, &distance);
    sector->land->Unlock();
    if (hit >= 0) return top - distance;
  }
  return 0.0f;
}

BOOL CTerrain::PickPoint(D3DXVECTOR3* out, const D3DXVECTOR3* origin,
                         const D3DXVECTOR3* direction) {
  if (m_camera == nullptr) return FALSE;
  m_camera->BuildFrustum();
  const CConvexVolume* frustum = m_camera->GetFrustum();
  for (const auto& sector : m_sectors) {
    if (frustum && frustum->Classify(&sector->volume) == 0) continue;
    TerrainVertex* vertices = nullptr;
    LockBuffer(sector->land, &vertices, D3DLOCK_READONLY, "Failed to lock VB", __LINE__);
    // Every triangle lies inside the box around the sector's vertices: a ray that misses the
    // box, a little widened against rounding, can hit none of them. Far cheaper than testing
    // every triangle, and the answer stays the first hit in scan order. The box is kept until
    // the land is next locked for writing.
    if (!sector->landBoundsKnown) {
      VertexBounds(vertices, &sector->landLower, &sector->landUpper);
      sector->landBoundsKnown = true;
    }
    if (!D3DXBoxBoundProbe(&sector->landLower, &sector->landUpper, origin, direction)) {
      sector->land->Unlock();
      continue;
    }
    float u = 0;
    float v = 0;
    const int hit = FirstHit(vertices, 0, kSectorTriangles, origin, direction, &u, &v, nullptr);
    if (hit >= 0) {
      const WORD* indices = m_indexList.GetData();
      const D3DXVECTOR3 p0 = Position(vertices[indices[3 * hit]]);
      const D3DXVECTOR3 p1 = Position(vertices[indices[3 * hit + 1]]);
      const D3DXVECTOR3 p2 = Position(vertices[indices[3 * hit + 2]]);
      D3DXVec3BaryCentric(out, &p0, &p1, &p2, u, v);
      sector->land->Unlock();
      return TRUE;
    }
    sector->land->Unlock();
  }
  return FALSE;
}

int CTerrain::PickSector(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, int surface) {
  // A vertical ray (the brushes' rays) can meet only the boxes over its own point. A sector's
  // box covers the square of its grid place, so only the sectors of the 3 x 3 places around the
  // point are tried, in array order: the first of them the ray meets is the first of all.
  const int X = static_cast<int>(m_header.sectorsX);
  const int Y = static_cast<int>(m_header.sectorsY);
  if (direction->x == 0.0f && direction->y == 0.0f && direction->z != 0.0f &&
      std::isfinite(origin->x) &&
      std::isfinite(origin->y) && static_cast<long long>(X) * Y == GetSectorCount()) {
    const float column = std::floor(origin->x / float(kSectorSize));
    const float row = std::floor(origin->y / float(kSectorSize));
    if (column < -2.0f || row < -2.0f || column > float(X) + 1.0f || row > float(Y) + 1.0f)
      return -1;
    const int c = static_cast<int>(column);
    const int r = static_cast<int>(row);
    for (int y = std::max(r - 1, 0); y <= std::min(r + 1, Y - 1); ++y) {
      for (int x = std::max(c - 1, 0); x <= std::min(c + 1, X - 1); ++x) {
        const TerrainSector& sector = *m_sectors[static_cast<std::size_t>(y * X + x)];
        if (surface == WaterSurface && !sector.hasWater) continue;
        if (D3DXBoxBoundProbe(&sector.boxMin, &sector.boxMax, origin, direction)) return y * X + x;
      }
    }
    return -1;
  }
  for (int i = 0; i < GetSectorCount(); ++i) {
    const TerrainSector& sector = *m_sectors[static_cast<std::size_t>(i)];
    if (surface == WaterSurface && !sector.hasWater) continue;
    if (D3DXBoxBoundProbe(&sector.boxMin, &sector.boxMax, origin, direction)) return i;
  }
  return -1;
}

int CTerrain::PickTile(int sector, const D3DXVECTOR3* origin, const D3DXVECTOR3* direction,
                       int surface) {
  const TerrainVertex* vertices = LockLayer(sector, surface);
  if (vertices == nullptr) return -1;
  const int hit =
      FirstHit(vertices, 0, kSectorTriangles, origin, direction, nullptr, nullptr, nullptr);
  UnlockSectorVB(sector, surface);
  return hit < 0 ? -1 : hit / 8;
}

int CTerrain::PickCell(int sector, int tile, const D3DXVECTOR3* origin,
                       const D3DXVECTOR3* direction, int surface) {
  if (tile < 0 || tile >= kSectorTiles) throw CInvalidArgException();
  const TerrainVertex* vertices = LockLayer(sector, surface);
  if (vertices == nullptr) return -1;
  const int hit =
      FirstHit(vertices, 8 * tile, 8 * tile + 8, origin, direction, nullptr, nullptr, nullptr);
  UnlockSectorVB(sector, surface);
  return hit < 0 ? -1 : (hit - 8 * tile) / 2;
}

int CTerrain::PickVertex(int sector, const D3DXVECTOR3* origin, const D3DXVECTOR3* direction,
                         int surface) {
  const TerrainVertex* vertices = LockLayer(sector, surface);
  if (vertices == nullptr) return -1;
  float u = 0;
  float v = 0;
  const int hit = FirstHit(vertices, 0, kSectorTriangles, origin, direction, &u, &v, nullptr);
  int slot = -1;
  if (hit >= 0) {
    const int n = 3 * hit;
    if (u < 0.5f && v < 0.5f) {
      slot = n;
    } else if (u > 0.5f && v < 0.5f) {
      slot = n + 1;
    } else if (u < 0.5f && v > 0.5f) {
      slot = n + 2;
    }
  }
  TerrainVertex chosen{};
  if (slot >= 0) chosen = vertices[IndexAt(slot)];
  UnlockSectorVB(sector, surface);
  if (slot >= 0) m_vertexMarker->SetPosition(chosen.x, chosen.y, chosen.z + 0.1f);
  return slot;
}

void CTerrain::SetVertexPosition(int sector, int slot, const D3DXVECTOR3* position, int surface) {
  if (!m_loaded) return;
  const int vertex = IndexAt(slot);
  TerrainVertex* vertices = LockLayer(sector, surface);
  if (vertices == nullptr) return;
  vertices[vertex].x = position->x;
  vertices[vertex].y = position->y;
  vertices[vertex].z = position->z;
  UnlockSectorVB(sector, surface);
  if (surface == LandSurface) m_heightsChanged = true;
  m_modified = true;
  m_seamsMatched = false;
}

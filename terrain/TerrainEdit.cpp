// Height editing: the tile and cell brushes, the single vertex, clamping to the ceiling, normals
// and the matching of heights on the seams between sectors.
#include <algorithm>

#include "render/LineList.h"
#include "services/Error.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainBars.h"

namespace {
// Tile positions of the nine vertices of a tile's 3 x 3 grid, each once.
constexpr int kTileGridSlots[9] = {0, 1, 2, 5, 8, 11, 12, 17, 23};
// Positions, from 24 tile + 6 cell, of the four vertices of a cell.
constexpr int kCellSlots[4] = {0, 1, 2, 5};
}  // namespace

// The old outlines are cleared before the pick, so they vanish even when the ray misses the
// terrain or no map is loaded.
bool CTerrain::StartBrush(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction,
                          D3DXVECTOR3* picked) {
  m_groundOutline->Clear();
  m_ceilingOutline->Clear();
  return m_loaded && PickPoint(picked, origin, direction);
}

// Finds the tiles under a square brush by dropping vertical rays around the picked point. Rays
// stand 2 units apart, one tile's width, and are centred: width 2 gives offsets -1 and 1, width 3
// gives -2, 0 and 2. Hits are appended, so a caller wanting a fresh selection must empty the array
// first.
void CTerrain::SelectTiles(CArray<BrushHit>& hits, int width, const D3DXVECTOR3* origin,
                           const D3DXVECTOR3* direction, int surface) {
  D3DXVECTOR3 picked;
  if (!StartBrush(origin, direction, &picked)) return;
  const D3DXVECTOR3 down(0, 0, -1);
  for (int a = 1 - width; a <= width - 1; a += 2) {
    for (int b = 1 - width; b <= width - 1; b += 2) {
      const D3DXVECTOR3 start(picked.x + float(b), picked.y + float(a), 300.0f);
      const int s = PickSector(&start, &down, surface);
      // Part of the brush may hang over the map's edge; those rays find nothing and are passed
      // over while the rest still count.
      if (s == -1) continue;
      const int t = PickTile(s, &start, &down, surface);
      if (t == -1) continue;
      OutlineTiles(s, t, surface);
      BrushHit hit;
      hit.sector = s;
      hit.tile = static_cast<DWORD>(t);
      hit.height = picked.z;
      hits.Add(hit);
    }
  }
}

void CTerrain::SelectCells(CArray<BrushHit>& hits, int width, const D3DXVECTOR3* origin,
                           const D3DXVECTOR3* direction, int surface) {
  D3DXVECTOR3 picked;
  if (!StartBrush(origin, direction, &picked)) return;
  const D3DXVECTOR3 down(0, 0, -350.0f);
  // Cells are 1 unit apart. Width 3 covers -1 to 1, while width 4 covers -2 to 1, so an even brush
  // reaches one cell further on the negative side.
  const int first = -(width / 2);
  for (int a = first; a < first + width; ++a) {
    for (int b = first; b < first + width; ++b) {
      const D3DXVECTOR3 start(picked.x + float(b), picked.y + float(a), 300.0f);
      const int s = PickSector(&start, &down, surface);
      if (s == -1) continue;
      const int t = PickTile(s, &start, &down, surface);
      if (t == -1) continue;
      const int c = PickCell(s, t, &start, &down, surface);
      if (c == -1) continue;
      OutlineCells(s, t, c, surface);
      BrushHit hit;
      hit.sector = s;
      hit.tile = static_cast<DWORD>(t);
      hit.cell = static_cast<DWORD>(c);
      hits.Add(hit);
    }
  }
}

// Adds two rings for four corners, one on the surface and one at the ceiling height. The slots are
// positions in the index list and must go round the shape in order, since each corner is joined to
// the next.
void CTerrain::OutlineCorners(int sector, const int slots[4], int surface) {
  const TerrainVertex* vertices = LockLayer(sector, surface);
  if (vertices == nullptr) return;
  D3DXVECTOR3 corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = D3DXVECTOR3(&vertices[IndexAt(slots[i])].x);
  // The corners have been copied, so the buffer is released before any line is added.
  UnlockSectorVB(sector, surface);
  const float ceiling = Bars() ? Bars()->GetHeightCeiling() : 0.0f;
  for (int i = 0; i < 4; ++i) {
    D3DXVECTOR3 a = corners[i];
    // The remainder joins corner 3 back to corner 0 and closes the ring.
    D3DXVECTOR3 b = corners[(i + 1) % 4];
    // The ground ring is lifted a little so that it does not lie in the same plane as the surface.
    a.z += 0.1f;
    b.z += 0.1f;
    m_groundOutline->AddLine(a, b);
    a.z = b.z = ceiling;
    m_ceilingOutline->AddLine(a, b);
  }
}

void CTerrain::OutlineTiles(int sector, int tile, int surface) {
  if (tile < 0 || tile >= kSectorTiles) throw CInvalidArgException();
  const int base = kTileSlots * tile;
  const int slots[4] = {base + 1, base + 8, base + 23, base + 12};
  OutlineCorners(sector, slots, surface);
}

void CTerrain::OutlineCells(int sector, int tile, int cell, int surface) {
  if (tile < 0 || tile >= kSectorTiles || cell < 0 || cell > 3) throw CInvalidArgException();
  const int p = kTileSlots * tile + 6 * cell;
  const int slots[4] = {p + 1, p + 2, p + 5, p};
  OutlineCorners(sector, slots, surface);
}

// The sign of the step fixes which height wins on the seams, and must be set before the first
// raise, because each raise matches seams at once. Going up, the higher side wins; going down, the
// lower, so the edit carries over to the neighbour instead of being undone by it.
void CTerrain::RaiseSelectedTiles(const CArray<BrushHit>& hits, float step, int surface) {
  m_seamRule = step > 0 ? 1 : 0;
  for (const BrushHit& hit : hits) {
    if (hit.sector == -1 || hit.tile == 0xFFFFFFFFu) continue;
    RaiseTile(hit.sector, static_cast<int>(hit.tile), step, surface);
  }
}

// Each cell is raised separately, so a vertex shared by several selected cells moves once for
// each. For a 2 x 2 block within one sector, the middle vertex gets four steps, the middles of the
// sides two and the outer corners one, before clamping.
void CTerrain::RaiseSelectedCells(const CArray<BrushHit>& hits, float step, int surface) {
  m_seamRule = step > 0 ? 1 : 0;
  for (const BrushHit& hit : hits) {
    if (hit.sector == -1 || hit.tile == 0xFFFFFFFFu || hit.cell == 0xFFFFFFFFu) continue;
    RaiseCell(hit.sector, static_cast<int>(hit.tile), static_cast<int>(hit.cell), step, surface);
  }
}

// The common path of all raises: resolve the vertices, move and clamp them, renew the normals,
// then update the land's height bound and match the seams. The array below holds nine vertices, so
// count must not exceed 9. The positions should name different vertices, or one would be moved
// twice.
void CTerrain::RaiseSlots(int sector, const int* positions, int count, int base, float step,
                          int surface) {
  if (!m_loaded) return;
  int vertexOf[9];
  // Resolving before the lock also means that an exception from here leaves no buffer locked.
  for (int i = 0; i < count; ++i) vertexOf[i] = IndexAt(base + positions[i]);  // checked first
  TerrainSector& s = GetSector(sector);
  TerrainSector::NormalState& normals = surface == LandSurface ? s.landNormals : s.waterNormals;
  const bool wereFresh = normals.fresh;
  TerrainVertex* vertices = LockLayer(sector, surface);
  if (vertices == nullptr) return;
  for (int i = 0; i < count; ++i) {
    TerrainVertex& v = vertices[vertexOf[i]];
    v.z += step;
    ClampHeight(&v.z);
  }
  if (wereFresh) {
    // Seam matching moved these vertices earlier without touching their normals. They are caught
    // up now, while the buffer is locked anyway; new heights are already in place, so both groups
    // see the final shape.
    for (const WORD v : normals.moved) {
      const int moved[1] = {v};
      ComputeNormalsAround(vertices, moved, 1);
    }
    ComputeNormalsAround(vertices, vertexOf, count);
  } else {
    // With stale normals elsewhere in the layer, a local update would not be enough, so the whole
    // sector is done.
    ComputeNormals(vertices);
  }
  normals.fresh = true;
  normals.moved.clear();
  UnlockSectorVB(sector, surface);
  m_modified = true;
  if (surface == LandSurface) {
    // The buffer is scanned again rather than compared with the moved vertices, because lowering
    // the highest point can leave the maximum anywhere.
    s.boxMax.z = GetVBMaxHeight(s.land);
    m_heightsChanged = true;
  }
  // Comes last, since it locks this sector's buffers again along with those of its neighbours.
  MatchSeamsAfterRaise(sector);
}

void CTerrain::RaiseTile(int sector, int tile, float step, int surface) {
  if (tile < 0 || tile >= kSectorTiles) throw CInvalidArgException();
  RaiseSlots(sector, kTileGridSlots, 9, kTileSlots * tile, step, surface);
}

void CTerrain::RaiseCell(int sector, int tile, int cell, float step, int surface) {
  if (tile < 0 || tile >= kSectorTiles || cell < 0 || cell > 3) throw CInvalidArgException();
  RaiseSlots(sector, kCellSlots, 4, kTileSlots * tile + 6 * cell, step, surface);
}

// The slot is a position in the index list, not a vertex number: it serves as the base, with the
// single offset 0.
void CTerrain::RaiseVertex(int sector, int slot, float step, int surface) {
  m_seamRule = step > 0 ? 1 : 0;
  const int positions[1] = {0};
  RaiseSlots(sector, positions, 1, slot, step, surface);
}

void CTerrain::RaiseVerticesInRadius(int, int, float, float, int) {}

void CTerrain::ClampHeight(float* height) {
  if (*height < 0.0f) *height = 0.0f;
  // Without a bar the height is its own ceiling, so only the floor of 0 applies. With a ceiling of
  // 50, 52 becomes 50 and -3 becomes 0.
  const float ceiling = Bars() ? Bars()->GetHeightCeiling() : *height;
  if (*height > ceiling) *height = ceiling;
}

namespace {
// The normal's side depends on the order of the corners: swapping b and c turns it round.
void FaceNormal(const TerrainVertex& a, const TerrainVertex& b, const TerrainVertex& c,
                D3DXVECTOR3* n) {
  const D3DXVECTOR3 p0(&a.x);
  const D3DXVECTOR3 e1 = D3DXVECTOR3(&b.x) - p0;
  const D3DXVECTOR3 e2 = D3DXVECTOR3(&c.x) - p0;
  D3DXVec3Cross(n, &e1, &e2);
  D3DXVec3Normalize(n, n);
}
}  // namespace

// Normals are not averaged. Each triangle overwrites those of its three corners, so a vertex ends
// up with the normal of the last triangle in the list that uses it. ComputeNormalsAround
// reproduces exactly this, so the two have to change together.
void CTerrain::ComputeNormals(TerrainVertex* vertices) {
  const WORD* indices = m_indexList.GetData();
  if (indices == nullptr || m_indexList.GetSize() < kIndexCount) return;
  for (int t = 0; t < kSectorTriangles; ++t) {
    TerrainVertex& a = vertices[indices[3 * t]];
    TerrainVertex& b = vertices[indices[3 * t + 1]];
    TerrainVertex& c = vertices[indices[3 * t + 2]];
    D3DXVECTOR3 n;
    FaceNormal(a, b, c, &n);
    for (TerrainVertex* v : {&a, &b, &c}) {
      v->nx = n.x;
      v->ny = n.y;
      v->nz = n.z;
    }
  }
}

// Gives the same result as ComputeNormals at the cost of a few triangles, provided the other
// normals were up to date. Needs the vertex-to-triangle tables; if their size is wrong, nothing is
// changed.
void CTerrain::ComputeNormalsAround(TerrainVertex* vertices, const int* moved, int count) const {
  const WORD* indices = m_indexList.GetData();
  if (indices == nullptr || m_indexList.GetSize() < kIndexCount ||
      m_vertexTriangleStart.size() != std::size_t{kSectorVertices} + 1) {
    return;
  }
  // Only triangles holding a moved vertex change their normal, and only the vertices whose last
  // triangle is one of them change theirs.
  for (int i = 0; i < count; ++i) {
    const std::size_t m = static_cast<std::size_t>(moved[i]);
    // The start table has one entry more than there are vertices, so the next entry always marks
    // the end: starts of 12 and 18 mean triangles at positions 12 to 17.
    for (int k = m_vertexTriangleStart[m]; k < m_vertexTriangleStart[m + 1]; ++k) {
      const int t = m_vertexTriangles[static_cast<std::size_t>(k)];
      D3DXVECTOR3 n;
      FaceNormal(vertices[indices[3 * t]], vertices[indices[3 * t + 1]],
                 vertices[indices[3 * t + 2]], &n);
      for (int corner = 0; corner < 3; ++corner) {
        const int v = indices[3 * t + corner];
        // A later triangle would overwrite this corner in a full pass, so its normal must not be
        // set from here.
        if (m_lastTriangle[static_cast<std::size_t>(v)] != t) continue;
        vertices[v].nx = n.x;
        vertices[v].ny = n.y;
        vertices[v].nz = n.z;
      }
    }
  }
}

// For heights 12 and 10, rule 1 sets both to 12 and rule 0 sets both to 10.
void CTerrain::MatchHeights(float* a, float* b) const {
  if (*a == *b) return;
  const float value = m_seamRule == 1 ? (*a > *b ? *a : *b) : (*a < *b ? *a : *b);
  *a = value;
  *b = value;
}

namespace {
// Both buffers of one seam, locked for reading and writing, the first one first.
class SeamLock {
 public:
  // There is no destructor to release the buffers, so whoever builds one must call Unlock. If the
  // second lock fails, the first is undone here, because a constructor that throws leaves the
  // caller no object to unlock.
  SeamLock(IDirect3DVertexBuffer9* first, IDirect3DVertexBuffer9* second)
      : m_first(first), m_second(second) {
    void* data = nullptr;
    HRESULT hr = first->Lock(0, 0, &data, 0);
    if (FAILED(hr)) throw Error("Failed to lock VB", "Terrain", __LINE__, hr);
    a = static_cast<TerrainVertex*>(data);
    hr = second->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
      first->Unlock();
      throw Error("Failed to lock VB", "Terrain", __LINE__, hr);
    }
    b = static_cast<TerrainVertex*>(data);
  }
  // Both buffers are released before either result is examined, so a failure of the first cannot
  // leave the second locked.
  void Unlock() {
    const HRESULT first = m_first->Unlock();
    const HRESULT second = m_second->Unlock();
    if (FAILED(first)) throw Error("Failed to Unlock VB", "Terrain", __LINE__, first);
    if (FAILED(second)) throw Error("Failed to Unlock VB", "Terrain", __LINE__, second);
  }
  TerrainVertex* a = nullptr;
  TerrainVertex* b = nullptr;

 private:
  IDirect3DVertexBuffer9* m_first;
  IDirect3DVertexBuffer9* m_second;
};
}  // namespace

namespace {
// Which of the two heights MatchHeights changed, as MatchSeamLeftRight answers.
int ChangedSides(float a, float b, float matchedA, float matchedB) {
  // Bit 1 stands for the first side and bit 2 for the second. Combined over a whole seam, 3 means
  // that both sectors had some vertex moved.
  return (a != matchedA ? 1 : 0) | (b != matchedB ? 2 : 0);
}
}  // namespace

// Joins the left sector's column 32 to the right one's column 0. The grid is 33 wide, so in row 2
// vertex 98 is matched with vertex 66.
int CTerrain::MatchSeamLeftRight(IDirect3DVertexBuffer9* left, IDirect3DVertexBuffer9* right) {
  SeamLock lock(left, right);
  int changed = 0;
  for (int r = 0; r < kGridSide; ++r) {
    float& a = lock.a[r * kGridSide + 32].z;
    float& b = lock.b[r * kGridSide].z;
    const float oldA = a;
    const float oldB = b;
    MatchHeights(&a, &b);
    changed |= ChangedSides(oldA, oldB, a, b);
  }
  lock.Unlock();
  return changed;
}

// Joins row 32 of the lower sector to row 0 of the upper one: vertex 1056 + c is matched with
// vertex c.
int CTerrain::MatchSeamBottomTop(IDirect3DVertexBuffer9* lower, IDirect3DVertexBuffer9* upper) {
  SeamLock lock(lower, upper);
  int changed = 0;
  for (int c = 0; c < kGridSide; ++c) {
    float& a = lock.a[32 * kGridSide + c].z;
    float& b = lock.b[c].z;
    const float oldA = a;
    const float oldB = b;
    MatchHeights(&a, &b);
    changed |= ChangedSides(oldA, oldB, a, b);
  }
  lock.Unlock();
  return changed;
}

// Bounds are inclusive, x before y: first the seams between x and x + 1, then those between y and
// y + 1. A map of 4 x 3 sectors gives x 0 to 2 and y 0 to 2, then x 0 to 3 and y 0 to 1. A single
// column gives 0 to -1, an empty range.
CTerrain::SeamRange CTerrain::AllSeams() const {
  const int X = static_cast<int>(m_header.sectorsX);
  const int Y = static_cast<int>(m_header.sectorsY);
  return {0, X - 2, 0, Y - 1, 0, X - 1, 0, Y - 2};
}

namespace {
// Heights moved by seam matching leave the normals around them as they were: listed, so that
// the layer's next raise remakes them.
void NoteSeamMoved(TerrainSector& a, TerrainSector& b, int changedSides, bool land, bool inX) {
  for (int side = 0; side < 2; ++side) {
    if (!(changedSides & (1 << side))) continue;
    TerrainSector::NormalState& n = side == 0 ? (land ? a.landNormals : a.waterNormals)
                                              : (land ? b.landNormals : b.waterNormals);
    // This layer will be remade in full at its next raise, so listing vertices would add nothing.
    if (!n.fresh) continue;
    // A layer whose seams keep moving without a raise of its own is simply remade in full.
    if (n.moved.size() >= 4 * std::size_t{kGridSide}) {
      n.fresh = false;
      n.moved.clear();
      continue;
    }
    // Column 32 or row 32 of the first sector, column 0 or row 0 of the second.
    for (int i = 0; i < kGridSide; ++i) {
      // The whole edge is listed, even if only one height moved. For i = 1 that is vertex 65 or 33
      // on a seam in x, and 1057 or 1 on a seam in y.
      const int v = inX ? i * kGridSide + (side == 0 ? 32 : 0) : (side == 0 ? 32 * kGridSide : 0) + i;
      n.moved.push_back(static_cast<WORD>(v));
    }
  }
}
}  // namespace

// Matches the seams in x first and then those in y, which lets a height at a corner travel on to
// the diagonal sector. Ranges may reach past the map, as those of MatchSeamsAfterRaise do, and are
// clipped here.
void CTerrain::MatchSeamsIn(const SeamRange& range) {
  const int X = static_cast<int>(m_header.sectorsX);
  const int Y = static_cast<int>(m_header.sectorsY);
  // Sectors are addressed as y * X + x, so the header must agree with the real count. The product
  // is taken in 64 bits so that it cannot overflow an int.
  if (static_cast<long long>(X) * Y != GetSectorCount()) return;
  for (int y = std::max(range.hy0, 0); y <= std::min(range.hy1, Y - 1); ++y) {
    for (int x = std::max(range.hx0, 0); x <= std::min(range.hx1, X - 2); ++x) {
      TerrainSector& a = GetSector(y * X + x);
      TerrainSector& b = GetSector(y * X + x + 1);
      // Land heights on either side may be about to change, so the known bounds of both sectors
      // stop counting.
      a.landBoundsKnown = b.landBoundsKnown = false;
      NoteSeamMoved(a, b, MatchSeamLeftRight(a.land, b.land), true, true);
      if (a.hasWater && b.hasWater)
        NoteSeamMoved(a, b, MatchSeamLeftRight(a.water, b.water), false, true);
    }
  }
  for (int y = std::max(range.vy0, 0); y <= std::min(range.vy1, Y - 2); ++y) {
    for (int x = std::max(range.vx0, 0); x <= std::min(range.vx1, X - 1); ++x) {
      TerrainSector& a = GetSector(y * X + x);
      TerrainSector& b = GetSector((y + 1) * X + x);
      a.landBoundsKnown = b.landBoundsKnown = false;
      NoteSeamMoved(a, b, MatchSeamBottomTop(a.land, b.land), true, false);
      if (a.hasWater && b.hasWater)
        NoteSeamMoved(a, b, MatchSeamBottomTop(a.water, b.water), false, false);
    }
  }
}

namespace {
// Whether a seam holds equal heights: column 32 of the first buffer against column 0 of the
// second (side by side in x), or row 32 against row 0 (side by side in y).
bool SeamEqual(IDirect3DVertexBuffer9* first, IDirect3DVertexBuffer9* second, bool inX) {
  // A lock that fails answers "not equal" instead of throwing. The cost is only that a later raise
  // matches more seams than it had to.
  void* a = nullptr;
  void* b = nullptr;
  if (FAILED(first->Lock(0, 0, &a, D3DLOCK_READONLY))) return false;
  if (FAILED(second->Lock(0, 0, &b, D3DLOCK_READONLY))) {
    first->Unlock();
    return false;
  }
  const auto* va = static_cast<const TerrainVertex*>(a);
  const auto* vb = static_cast<const TerrainVertex*>(b);
  bool equal = true;
  for (int i = 0; i < kGridSide && equal; ++i) {
    equal =
        inX ? va[i * kGridSide + 32].z == vb[i * kGridSide].z : va[32 * kGridSide + i].z == vb[i].z;
  }
  first->Unlock();
  second->Unlock();
  return equal;
}
}  // namespace

// Walks the same seams as MatchSeamsIn and skips the same water pairs; if the two drift apart,
// m_seamsMatched stops describing what was matched.
bool CTerrain::SeamsEqualIn(const SeamRange& range) {
  const int X = static_cast<int>(m_header.sectorsX);
  const int Y = static_cast<int>(m_header.sectorsY);
  if (static_cast<long long>(X) * Y != GetSectorCount()) return false;
  for (int y = std::max(range.hy0, 0); y <= std::min(range.hy1, Y - 1); ++y) {
    for (int x = std::max(range.hx0, 0); x <= std::min(range.hx1, X - 2); ++x) {
      const TerrainSector& a = GetSector(y * X + x);
      const TerrainSector& b = GetSector(y * X + x + 1);
      if (!SeamEqual(a.land, b.land, true)) return false;
      if (a.hasWater && b.hasWater && !SeamEqual(a.water, b.water, true)) return false;
    }
  }
  for (int y = std::max(range.vy0, 0); y <= std::min(range.vy1, Y - 2); ++y) {
    for (int x = std::max(range.vx0, 0); x <= std::min(range.vx1, X - 1); ++x) {
      const TerrainSector& a = GetSector(y * X + x);
      const TerrainSector& b = GetSector((y + 1) * X + x);
      if (!SeamEqual(a.land, b.land, false)) return false;
      if (a.hasWater && b.hasWater && !SeamEqual(a.water, b.water, false)) return false;
    }
  }
  return true;
}

// Equality is measured afterwards, not assumed. Say three sectors round a corner have water, at
// heights 1, 1 and 5, and the fourth has none. Under rule 1 the seam in x leaves 1 and 1, then the
// seam in y lifts the second to 5, and the first stays at 1. The flag is then false and the next
// raise matches the whole map again.
void CTerrain::MatchSeams() {
  MatchSeamsIn(AllSeams());
  m_seamsMatched = SeamsEqualIn(AllSeams());
}

// The short way is valid only while every seam was equal before the raise; otherwise the whole map
// is matched.
void CTerrain::MatchSeamsAfterRaise(int sector) {
  const int X = static_cast<int>(m_header.sectorsX);
  if (!m_seamsMatched || X <= 0) {
    MatchSeams();
    return;
  }
  // A change of one sector's vertices reaches at most the sectors around it: through its own
  // seams to its neighbours, and through their corners to the diagonal ones. Every other seam
  // is equal and stays so, so matching it would change nothing. The seams with a side among
  // those nine sectors are matched in the same order as by MatchSeams.
  const int sx = sector % X;
  const int sy = sector / X;
  // With 10 sectors in x, sector 34 is at (4, 3): seams in x cover x 2 to 5 and y 2 to 4, seams in
  // y cover x 3 to 5 and y 1 to 4. Each range starts one lower along its own direction, because a
  // seam is numbered by its first sector.
  const SeamRange near = {sx - 2, sx + 1, sy - 1, sy + 1, sx - 1, sx + 1, sy - 2, sy + 1};
  MatchSeamsIn(near);
  // Seams outside the range were equal and have not been touched, so this answer holds for the
  // whole map.
  m_seamsMatched = SeamsEqualIn(near);
}

// The search starts from 0, the floor that ClampHeight keeps, so a flat sector at height 0 returns
// 0.
float CTerrain::GetVBMaxHeight(IDirect3DVertexBuffer9* buffer) {
  void* data = nullptr;
  const HRESULT hr = buffer->Lock(0, 0, &data, D3DLOCK_READONLY);
  if (FAILED(hr)) throw Error("Failed to lock VB", "Terrain", __LINE__, hr);
  const auto* vertices = static_cast<const TerrainVertex*>(data);
  float highest = 0.0f;
  for (int i = 0; i < kSectorVertices; ++i) {
    if (vertices[i].z > highest) highest = vertices[i].z;
  }
  buffer->Unlock();
  return highest;
}

// Ray tests on hand-made heights: the first hit in scan order, never the nearest.
#include <random>

#include "render/TinySprite.h"
#include "tests/terrain/TerrainFixture.h"

namespace {

using namespace lwtest;

const D3DXVECTOR3 kDown(0, 0, -1);

class TerrainPick : public EditTest {};

TEST_F(TerrainPick, HeightUnderAPoint) {
  Make(2, 1);
  SetHeight(1, 1, 1, 2.0f);  // world (33, 1)
  EXPECT_NEAR(terrain->GetHeightAt(33.0f, 1.0f), 2.0f, 1e-4);
  EXPECT_NEAR(terrain->GetHeightAt(33.5f, 1.0f), 1.0f, 1e-4);  // half way down the slope
  EXPECT_EQ(terrain->GetHeightAt(-5.0f, 3.0f), 0.0f);          // beside the map
  // Ground above the maximum height + 1 is not found: the ray starts below it.
  SetHeight(0, 10, 10, 9.0f);
  EXPECT_EQ(terrain->GetHeightAt(10.0f, 10.0f), 0.0f);
}

TEST_F(TerrainPick, PointIsTheFirstHitInSectorOrder) {
  Make(2, 1);
  SetHeight(1, 12, 16, 8.0f);  // a spike at world (44, 16) in the second sector
  // A ray from above the second sector down towards the first: it meets the spike first, but
  // the first sector comes first in the scan.
  const D3DXVECTOR3 origin(60, 16, 10);
  const D3DXVECTOR3 direction(-1, 0, -0.25f);
  D3DXVECTOR3 hit;
  ASSERT_TRUE(terrain->PickPoint(&hit, &origin, &direction));
  EXPECT_NEAR(hit.x, 20.0f, 1e-3);
  EXPECT_NEAR(hit.z, 0.0f, 1e-4);
  const D3DXVECTOR3 up(0, 0, 1);
  EXPECT_FALSE(terrain->PickPoint(&hit, &origin, &up));
  EXPECT_NEAR(hit.x, 20.0f, 1e-3);  // unchanged by a miss
}

TEST_F(TerrainPick, EdgesGoToTheFirstInScanOrder) {
  Make(2, 1);
  const D3DXVECTOR3 onSeam(32, 10, 300);
  EXPECT_EQ(terrain->PickSector(&onSeam, &kDown, LandSurface), 0);
  const D3DXVECTOR3 onTileEdge(2, 0.5f, 300);
  EXPECT_EQ(terrain->PickTile(0, &onTileEdge, &kDown, LandSurface), 0);
  const D3DXVECTOR3 inTile(5.5f, 3.5f, 300);  // tile (2, 1)
  EXPECT_EQ(terrain->PickTile(0, &inTile, &kDown, LandSurface), 18);
  EXPECT_EQ(terrain->PickCell(0, 18, &inTile, &kDown, LandSurface), 3);
  const D3DXVECTOR3 cell1(5.5f, 2.5f, 300);
  const D3DXVECTOR3 centre(5, 3, 300);  // where the four cells meet
  EXPECT_EQ(terrain->PickCell(0, 18, &centre, &kDown, LandSurface), 0);
  EXPECT_EQ(terrain->PickCell(0, 18, &cell1, &kDown, LandSurface), 1);
  // The box is met but the ground is not.
  const D3DXVECTOR3 level(-10, 10, 0.5f);
  const D3DXVECTOR3 along(1, 0, 0);
  EXPECT_EQ(terrain->PickSector(&level, &along, LandSurface), 0);
  EXPECT_EQ(terrain->PickTile(0, &level, &along, LandSurface), -1);
  EXPECT_THROW(terrain->PickTile(2, &inTile, &kDown, LandSurface), CInvalidArgException);
}

TEST_F(TerrainPick, WaterSurfaceSkipsSectorsWithoutWater) {
  Make(2, 1);
  const D3DXVECTOR3 over1(40, 10, 300);
  EXPECT_EQ(terrain->PickSector(&over1, &kDown, WaterSurface), -1);
  terrain->AddWater(&over1, &kDown, LandSurface);
  const D3DXVECTOR3 onSeam(32, 10, 300);
  EXPECT_EQ(terrain->PickSector(&onSeam, &kDown, WaterSurface), 1);
  EXPECT_EQ(terrain->PickTile(0, &onSeam, &kDown, WaterSurface), -1);
}

TEST_F(TerrainPick, VertexByBarycentricWeights) {
  Make(1, 1);
  // Triangle 0 of tile 0 has corners (0, 1), (0, 0), (1, 0): slots 0, 1 and 2.
  struct Case {
    float x, y;
    int slot;
  };
  const Case cases[] = {{0.1f, 0.6f, 0}, {0.1f, 0.2f, 1}, {0.6f, 0.1f, 2}};
  for (const Case& c : cases) {
    const D3DXVECTOR3 origin(c.x, c.y, 300);
    EXPECT_EQ(terrain->PickVertex(0, &origin, &kDown, LandSurface), c.slot) << c.x << "," << c.y;
  }
  const TinySpriteVertex& centre = terrain->GetVertexMarker()->GetVertices()[4];
  (void)centre;
  EXPECT_TRUE(terrain->GetVertexMarker()->IsVisible());
  const D3DXVECTOR3 outside(-3, 3, 300);
  EXPECT_EQ(terrain->PickVertex(0, &outside, &kDown, LandSurface), -1);

  // Moving the picked vertex sets exactly its position.
  const D3DXVECTOR3 to(1.2f, 0.1f, 0.7f);
  terrain->SetVertexPosition(0, 2, &to, LandSurface);
  const TerrainVertex moved = Vertices(0, LandSurface)[1];
  EXPECT_EQ(moved.x, 1.2f);
  EXPECT_EQ(moved.z, 0.7f);
  EXPECT_EQ(moved.nz, 1.0f);
}

}  // namespace

namespace {

// The point under a ray, found the plain way: every triangle of every sector in scan order.
bool ReferencePick(CTerrain& t, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                   D3DXVECTOR3* out) {
  const CWordArray& list = t.GetIndexList();
  for (int s = 0; s < t.GetSectorCount(); ++s) {
    void* data = nullptr;
    IDirect3DVertexBuffer9* land = t.GetSector(s).land;
    if (FAILED(land->Lock(0, 0, &data, D3DLOCK_READONLY))) return false;
    const auto* v = static_cast<const TerrainVertex*>(data);
    for (int n = 0; n < kSectorTriangles; ++n) {
      const D3DXVECTOR3 p0(&v[list[3 * n]].x), p1(&v[list[3 * n + 1]].x), p2(&v[list[3 * n + 2]].x);
      float u = 0, w = 0, d = 0;
      if (D3DXIntersectTri(&p0, &p1, &p2, &origin, &direction, &u, &w, &d)) {
        D3DXVec3BaryCentric(out, &p0, &p1, &p2, u, w);
        land->Unlock();
        return true;
      }
    }
    land->Unlock();
  }
  return false;
}

// A level ray over flat land meets nothing until a ridge is raised under it, through the
// terrain's lock or by the brush with its seam matching: every pick sees the land as it is then.
TEST_F(TerrainPick, PointFollowsLandChangedSinceThePickBefore) {
  Make(2, 1);
  const D3DXVECTOR3 origin(-10, 16, 1.5f);
  const D3DXVECTOR3 east(1, 0, 0);
  D3DXVECTOR3 hit;
  EXPECT_FALSE(terrain->PickPoint(&hit, &origin, &east));
  TerrainVertex* v = terrain->LockSectorVB(1, LandSurface);
  for (int r = 0; r < kGridSide; ++r) v[r * kGridSide + 10].z = 3.0f;  // a ridge at x = 42
  terrain->UnlockSectorVB(1, LandSurface);
  ASSERT_TRUE(terrain->PickPoint(&hit, &origin, &east));
  EXPECT_GT(hit.x, 40.0f);
  EXPECT_LT(hit.x, 42.0f);
  // Raised at the seam's tile of sector 0 (x 30 to 32), which matching carries into sector 1.
  terrain->RaiseTile(0, 15 + 16 * 8, 2.0f, LandSurface);
  ASSERT_TRUE(terrain->PickPoint(&hit, &origin, &east));
  EXPECT_LT(hit.x, 32.0f);
}

// Vertical rays find the sector that testing every box in array order finds: on seams, on
// corners, beside the map and for water.
TEST_F(TerrainPick, VerticalSectorPicksEqualTestingEveryBox) {
  Make(3, 2);
  const D3DXVECTOR3 over(48, 16, 300);
  terrain->AddWater(&over, &kDown, LandSurface);
  const D3DXVECTOR3 up(0, 0, 1);
  int found = 0;
  for (float x = -40; x <= 136; x += 8) {
    for (float y = -40; y <= 104; y += 8) {
      for (const D3DXVECTOR3* direction : {&kDown, &up}) {
        for (int surface : {LandSurface, WaterSurface}) {
          const D3DXVECTOR3 origin(x, y, direction == &up ? -5.0f : 300.0f);
          int expected = -1;
          for (int s = 0; s < terrain->GetSectorCount() && expected < 0; ++s) {
            const TerrainSector& sector = terrain->GetSector(s);
            if (surface == WaterSurface && !sector.hasWater) continue;
            if (D3DXBoxBoundProbe(&sector.boxMin, &sector.boxMax, &origin, direction)) expected = s;
          }
          found += expected >= 0;
          ASSERT_EQ(terrain->PickSector(&origin, direction, surface), expected)
              << x << ", " << y << " surface " << surface;
        }
      }
    }
  }
  EXPECT_GT(found, 100);
}

TEST_F(TerrainPick, PointEqualsTheFullScanOnRoughGround) {
  MapSpec spec;
  spec.sectorsX = 3;
  spec.sectorsY = 3;
  spec.maxHeight = 20.0f;
  std::mt19937 random(5);
  std::vector<SectorSpec> sectors(9);
  for (SectorSpec& s : sectors) {
    for (std::uint16_t& h : s.land.heights) h = static_cast<std::uint16_t>(random() % 65535);
    for (std::int8_t& d : s.land.dx) d = static_cast<std::int8_t>(random());
    for (std::int8_t& d : s.land.dy) d = static_cast<std::int8_t>(random());
  }
  folder = TempDir();
  WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
  WriteBytes(folder + "/m1.mpr", MapArchive("m1", spec, sectors));
  host.LookAt(48, 48);
  ASSERT_TRUE(LoadPath(folder + "/m1.mpr"));
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    const D3DXVECTOR3 origin(float(random() % 96), float(random() % 96), 30.0f);
    const D3DXVECTOR3 direction(float(int(random() % 200) - 100) / 100.0f,
                                float(int(random() % 200) - 100) / 100.0f, -1.0f);
    D3DXVECTOR3 expected, actual;
    const bool found = ReferencePick(*terrain, origin, direction, &expected);
    ASSERT_EQ(terrain->PickPoint(&actual, &origin, &direction), found ? TRUE : FALSE) << i;
    if (found) {
      ++hits;
      EXPECT_EQ(actual, expected) << i;
    }
  }
  EXPECT_GT(hits, 200);
}

}  // namespace

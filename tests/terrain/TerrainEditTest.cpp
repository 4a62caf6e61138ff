// Height, tile, water and sector editing on hand-made heights.
#include <functional>
#include <random>

#include "render/LineList.h"
#include "render/TinySprite.h"
#include "tests/terrain/TerrainFixture.h"

namespace {

using namespace lwtest;

const D3DXVECTOR3 kDown(0, 0, -1);

class TerrainEdit : public EditTest {
 protected:
  // The camera ray straight down at (x, y).
  CArray<BrushHit> SelectAt(float x, float y, int width, int surface = LandSurface) {
    CArray<BrushHit> hits;
    const D3DXVECTOR3 origin(x, y, 200);
    terrain->SelectTiles(hits, width, &origin, &kDown, surface);
    return hits;
  }
};

TEST_F(TerrainEdit, TileBrushFindsTilesRowByRow) {
  Make(2, 2);
  const CArray<BrushHit> hits = SelectAt(41, 41, 3);  // tile (4, 4) of sector 3
  ASSERT_EQ(hits.GetSize(), 9);
  const int expected[9] = {51, 52, 53, 67, 68, 69, 83, 84, 85};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(hits[i].sector, 3);
    EXPECT_EQ(hits[i].tile, static_cast<DWORD>(expected[i])) << i;
    EXPECT_NEAR(hits[i].height, 0.0f, 1e-5);
  }
  EXPECT_EQ(terrain->GetGroundOutline()->GetVertices().size(), 9u * 8u);
  // Across the map's corner only the tiles on the map are found.
  EXPECT_EQ(SelectAt(1, 1, 3).GetSize(), 4);
  // A centre ray that finds no ground selects nothing and leaves the outlines empty.
  EXPECT_EQ(SelectAt(-20, -20, 5).GetSize(), 0);
  EXPECT_TRUE(terrain->GetGroundOutline()->GetVertices().empty());
  EXPECT_EQ(SelectAt(41, 41, 0).GetSize(), 0);
}

TEST_F(TerrainEdit, HeightsStayBetweenZeroAndTheCeiling) {
  Make(1, 1);
  host.bars.ceiling = 3.0f;
  terrain->RaiseTile(0, 17, 100.0f, LandSurface);  // tile (1, 1): vertices (2..4, 2..4)
  for (int r = 2; r <= 4; ++r) {
    for (int c = 2; c <= 4; ++c) EXPECT_EQ(Height(0, c, r), 3.0f) << c << "," << r;
  }
  EXPECT_EQ(Height(0, 5, 2), 0.0f);
  EXPECT_EQ(terrain->GetSector(0).boxMax.z, 3.0f);
  // Under a lowered ceiling even a lowering raise pulls the vertex down to it first.
  host.bars.ceiling = 1.0f;
  terrain->RaiseCell(0, 17, 0, -0.25f, LandSurface);  // vertices (2..3, 2..3)
  EXPECT_EQ(Height(0, 2, 2), 1.0f);
  EXPECT_EQ(Height(0, 4, 4), 3.0f);
  terrain->RaiseTile(0, 17, -100.0f, LandSurface);
  EXPECT_EQ(Height(0, 4, 4), 0.0f);
  EXPECT_EQ(terrain->GetSector(0).boxMax.z, 0.0f);
  // The vertex tool with a radius changes nothing.
  terrain->RaiseVerticesInRadius(0, 0, 3.0f, 1.0f, LandSurface);
  EXPECT_EQ(Height(0, 0, 1), 0.0f);
}

TEST_F(TerrainEdit, SeamsMatchAcrossASectorCorner) {
  Make(2, 2);
  const std::vector<TerrainVertex> neighbourBefore = Vertices(3, LandSurface);
  CArray<BrushHit> hits;
  BrushHit corner;  // the tile at the corner all four share
  corner.sector = 0;
  corner.tile = 255;
  hits.Add(corner);
  terrain->RaiseSelectedTiles(hits, 1.5f, LandSurface);
  EXPECT_EQ(terrain->GetSeamRule(), 1);
  EXPECT_EQ(Height(0, 32, 32), 1.5f);
  EXPECT_EQ(Height(1, 0, 32), 1.5f);
  EXPECT_EQ(Height(2, 32, 0), 1.5f);
  EXPECT_EQ(Height(3, 0, 0), 1.5f);
  EXPECT_EQ(Height(1, 0, 31), 1.5f);
  EXPECT_EQ(Height(2, 31, 0), 1.5f);
  // The neighbours keep their normals.
  EXPECT_EQ(Vertices(3, LandSurface)[0].nz, neighbourBefore[0].nz);
  // Lowering takes the lower height of each pair.
  terrain->RaiseVertex(3, 1, -1.0f, LandSurface);  // slot 1 of tile 0 names vertex (0, 0)
  EXPECT_EQ(terrain->GetSeamRule(), 0);
  EXPECT_EQ(Height(0, 32, 32), 0.5f);
  EXPECT_EQ(Height(1, 0, 32), 0.5f);
  EXPECT_EQ(Height(2, 32, 0), 0.5f);
  EXPECT_EQ(Height(3, 0, 0), 0.5f);
}

TEST_F(TerrainEdit, BrushStrokeSkipsEmptyRecords) {
  Make(1, 1);
  CArray<BrushHit> hits = SelectAt(5, 5, 1);
  ASSERT_EQ(hits.GetSize(), 1);
  BrushHit none;
  hits.Add(none);
  terrain->RaiseSelectedTiles(hits, 0.5f, LandSurface);
  EXPECT_EQ(Height(0, 4, 4), 0.5f);
  EXPECT_EQ(Height(0, 6, 6), 0.5f);
  // The raised tile's normals follow its faces; flat ground keeps (0, 0, 1).
  EXPECT_LT(Vertices(0, LandSurface)[3 * 33 + 4].nz, 1.0f);
  EXPECT_EQ(Vertices(0, LandSurface)[20 * 33 + 20].nz, 1.0f);
}

TEST_F(TerrainEdit, WaterIsAddedFlatOnceAndEditedOnItsOwn) {
  Make(2, 1);
  const D3DXVECTOR3 over1(40, 10, 300);
  terrain->AddWater(&over1, &kDown, WaterSurface);  // the water surface picks only water
  EXPECT_FALSE(terrain->GetSector(1).hasWater);
  terrain->AddWater(&over1, &kDown, LandSurface);
  const TerrainSector& s = terrain->GetSector(1);
  ASSERT_TRUE(s.hasWater);
  const std::vector<TerrainVertex> water = Vertices(1, WaterSurface);
  EXPECT_EQ(water[34].x, 33.0f);
  EXPECT_EQ(water[34].y, 1.0f);
  EXPECT_EQ(water[34].z, 0.0f);
  EXPECT_EQ(s.waterMaterials[100], 0);
  EXPECT_EQ(s.waterTiles[100].index, 0u);

  terrain->RaiseTile(1, 0, 0.5f, WaterSurface);
  EXPECT_EQ(Height(1, 0, 0, WaterSurface), 0.5f);
  EXPECT_EQ(Height(1, 0, 0, LandSurface), 0.0f);
  EXPECT_EQ(s.boxMax.z, 5.0f);        // the land box stays
  EXPECT_EQ(Height(0, 32, 0), 0.0f);  // no water seam with a sector without water
}

TEST_F(TerrainEdit, TilesArePaintedAtTheBrushRotation) {
  Make(1, 1);
  terrain->RotateBrush(5, -120);
  EXPECT_EQ(terrain->GetBrushRotation(), 3u);
  terrain->RotateBrush(5, 120);
  EXPECT_EQ(terrain->GetBrushRotation(), 0u);
  terrain->RotateBrush(5, 120);
  terrain->SetTile(0, 40, 0, 9, 4, LandSurface);
  const TerrainTile& tile = terrain->GetSector(0).landTiles[40];
  EXPECT_EQ(tile.index, 9u);
  EXPECT_EQ(tile.rotation, 1u);
  EXPECT_FLOAT_EQ(tile.u[1], 0.25f);  // vertex (0, 0) at a quarter turn
  EXPECT_FLOAT_EQ(tile.v[1], 0.875f);

  // The preview shows the chosen tile on the tile, and turns with the wheel at once.
  terrain->PreviewTileBrush(0, 40, 0, 9, LandSurface);
  CTinySprite* preview = terrain->GetBrushPreview();
  EXPECT_TRUE(preview->IsVisible());
  const TinySpriteVertex corner = preview->GetVertices()[preview->GetIndices()[1]];
  EXPECT_EQ(corner.x, 16.0f);  // tile 40 is column 8, row 2
  EXPECT_EQ(corner.y, 4.0f);
  EXPECT_FLOAT_EQ(corner.u, 0.25f);  // a quarter turn
  EXPECT_FLOAT_EQ(corner.v, 0.875f);
  terrain->RotateBrush(9, 120);
  EXPECT_FLOAT_EQ(preview->GetVertices()[preview->GetIndices()[1]].u, 0.25f);
  EXPECT_FLOAT_EQ(preview->GetVertices()[preview->GetIndices()[1]].v, 0.75f);
  EXPECT_THROW(terrain->PreviewTileBrush(0, 40, 1, 9, LandSurface), CInvalidArgException);

  // On water, material 0 hides the tile and m stores m - 1.
  const D3DXVECTOR3 over(5, 5, 300);
  terrain->AddWater(&over, &kDown, LandSurface);
  terrain->SetTile(0, 40, 0, 9, 0, WaterSurface);
  EXPECT_EQ(terrain->GetSector(0).waterMaterials[40], 0xFFFF);
  terrain->SetTile(0, 41, 0, 9, 3, WaterSurface);
  EXPECT_EQ(terrain->GetSector(0).waterMaterials[41], 2);
}

TEST_F(TerrainEdit, SectorSelectionAndOutline) {
  Make(2, 1);
  const D3DXVECTOR3 over1(40, 10, 300);
  terrain->ToggleSectorSelection(&over1, &kDown, LandSurface);
  EXPECT_TRUE(terrain->GetSector(1).selected);
  terrain->ToggleSectorSelection(&over1, &kDown, LandSurface);
  EXPECT_FALSE(terrain->GetSector(1).selected);
  terrain->ToggleSectorSelection(&over1, &kDown, LandSurface);
  terrain->ClearSectorSelection();
  EXPECT_FALSE(terrain->GetSector(1).selected);

  terrain->OutlineSector(&over1, &kDown, LandSurface);
  EXPECT_EQ(terrain->GetSectorOutline()->GetVertices().size(), 24u);
  const D3DXVECTOR3 beside(-40, 10, 300);
  terrain->OutlineSector(&beside, &kDown, LandSurface);
  EXPECT_TRUE(terrain->GetSectorOutline()->GetVertices().empty());
}

}  // namespace

namespace {

// Every height and normal of a sector's layers, read past the terrain's own locking.
std::vector<float> Heights(CTerrain& t, int index) {
  std::vector<float> z;
  const TerrainSector& s = t.GetSector(index);
  for (IDirect3DVertexBuffer9* layer : {s.land, s.water}) {
    if (layer == nullptr) continue;
    void* data = nullptr;
    if (FAILED(layer->Lock(0, 0, &data, D3DLOCK_READONLY))) continue;
    for (int i = 0; i < kSectorVertices; ++i) {
      const TerrainVertex& v = static_cast<TerrainVertex*>(data)[i];
      z.insert(z.end(), {v.z, v.nx, v.ny, v.nz});
    }
    layer->Unlock();
  }
  return z;
}

// Matching only the seams near a raised sector gives exactly what matching every seam of the
// map gives, and remaking only the normals near the moved vertices what remaking all of them
// gives. The reference terrain is made to match every seam and remake every normal each time
// (a lock from outside drops what the terrain knows about its seams, and its sectors are told
// that no normals are known).
TEST_F(TerrainEdit, NearbySeamMatchingEqualsMatchingEverySeam) {
  MapSpec spec;
  spec.sectorsX = 3;
  spec.sectorsY = 3;
  std::vector<SectorSpec> sectors(9);
  std::mt19937 random(11);
  for (int s : {0, 1, 3, 4, 8}) sectors[static_cast<std::size_t>(s)].water = true;
  for (SectorSpec& s : sectors) {
    for (std::uint16_t& h : s.land.heights) h = static_cast<std::uint16_t>(random() % 20000);
    for (std::uint16_t& h : s.waterLayer.heights) h = static_cast<std::uint16_t>(random() % 9000);
  }
  folder = TempDir();
  WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
  WriteBytes(folder + "/m1.mpr", MapArchive("m1", spec, sectors));
  ASSERT_TRUE(LoadPath(folder + "/m1.mpr"));
  std::unique_ptr<CTerrain> reference = std::move(terrain);
  ASSERT_TRUE(LoadPath(folder + "/m1.mpr"));
  host.bars.ceiling = 4.0f;

  for (int step = 0; step < 300; ++step) {
    const int sector = static_cast<int>(random() % 9);
    const int surface = sectors[static_cast<std::size_t>(sector)].water && random() % 3 == 0
                            ? WaterSurface
                            : LandSurface;
    // Mostly tiles on the sector's edges, where the seams are.
    const int row = random() % 2 ? 15 * static_cast<int>(random() % 2) : random() % 16;
    const int column = random() % 2 ? 15 * static_cast<int>(random() % 2) : random() % 16;
    const int tile = row * 16 + column;
    const float amount = (random() % 2 ? 1.0f : -1.0f) * 0.05f * float(1 + random() % 20);
    const int kind = static_cast<int>(random() % 3);
    reference->LockSectorVB(0, LandSurface);
    reference->UnlockSectorVB(0, LandSurface);
    for (int s = 0; s < 9; ++s) {
      reference->GetSector(s).landNormals.fresh = false;
      reference->GetSector(s).waterNormals.fresh = false;
    }
    for (CTerrain* t : {reference.get(), terrain.get()}) {
      CArray<BrushHit> hits;
      BrushHit hit;
      hit.sector = sector;
      hit.tile = static_cast<DWORD>(tile);
      if (kind == 0) {
        hits.Add(hit);
        t->RaiseSelectedTiles(hits, amount, surface);
      } else if (kind == 1) {
        hit.cell = static_cast<DWORD>(step % 4);
        hits.Add(hit);
        t->RaiseSelectedCells(hits, amount, surface);
      } else {
        t->RaiseVertex(sector, 24 * tile + step % 24, amount, surface);
      }
    }
    for (int s = 0; s < 9; ++s) {
      ASSERT_EQ(Heights(*reference, s), Heights(*terrain, s)) << "step " << step << " sector " << s;
    }
  }
}

}  // namespace

namespace {

// Every edit marks the map as holding unsaved edits; a load, a new map and a save clear it.
TEST_F(TerrainEdit, EveryEditMarksTheMapAndASaveClearsIt) {
  const D3DXVECTOR3 over1(40, 10, 300);
  const D3DXVECTOR3 spot(3, 4, 0.5f);
  const std::pair<const char*, std::function<void(CTerrain&)>> edits[] = {
      {"tile raise", [](CTerrain& t) { t.RaiseTile(0, 3, 0.5f, LandSurface); }},
      {"cell raise", [](CTerrain& t) { t.RaiseCell(0, 3, 1, -0.5f, LandSurface); }},
      {"vertex raise", [](CTerrain& t) { t.RaiseVertex(1, 40, 0.5f, LandSurface); }},
      {"vertex move", [&](CTerrain& t) { t.SetVertexPosition(0, 40, &spot, LandSurface); }},
      {"tile paint", [](CTerrain& t) { t.SetTile(0, 7, 0, 5, 0, LandSurface); }},
      {"water", [&](CTerrain& t) { t.AddWater(&over1, &kDown, LandSurface); }},
      {"tile type", [](CTerrain& t) { t.SetTileType(2, 9); }},
      {"material", [](CTerrain& t) { t.SetMaterialColour(0, 1, 0, 0, 1); }},
  };
  MapSpec spec;
  spec.materials.resize(1);
  for (std::uint32_t i = 0; i < 64; ++i) spec.tileTypes.push_back(i);
  const std::vector<std::uint8_t> map = FlatMap(2, 1, spec);
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    folder = TempDir();
    path = folder + "/m1.mpr";
    WriteBytes(path, map);
    WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
    ASSERT_TRUE(LoadPath(path)) << ::testing::PrintToString(BoxTexts());
    EXPECT_FALSE(terrain->IsModified());
    edit(*terrain);
    EXPECT_TRUE(terrain->IsModified());
    ASSERT_TRUE(terrain->Save(CString(path), FALSE));
    EXPECT_FALSE(terrain->IsModified());
  }
  // Picks, outlines, previews and the sector selection change nothing that is saved.
  Make(2, 1);
  EXPECT_FALSE(terrain->IsModified());
  CArray<BrushHit> hits = SelectAt(40, 10, 3);
  terrain->ToggleSectorSelection(&over1, &kDown, LandSurface);
  terrain->OutlineSector(&over1, &kDown, LandSurface);
  terrain->PreviewTileBrush(0, 7, 0, 5, LandSurface);
  EXPECT_FALSE(terrain->IsModified());
}

}  // namespace

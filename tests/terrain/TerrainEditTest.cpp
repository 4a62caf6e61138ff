// Height, tile, water and sector editing on hand-made heights.
#include <algorithm>
#include <functional>
#include <random>
#include <set>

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

// The cell brush casts N by N rays one unit apart around the picked point, row by row, and
// outlines each cell it finds on the ground (0.1 above its corners) and at the height ceiling.
TEST_F(TerrainEdit, CellBrushFindsCellsRowByRowAndOutlinesThem) {
  Make(2, 2);
  SetHeight(3, 9, 9, 2.0f);  // a corner of the cell under the mouse, below the ceiling of 100
  const D3DXVECTOR3 origin(41.3f, 41.3f, 200);
  CArray<BrushHit> hits;
  terrain->SelectCells(hits, 3, &origin, &kDown, LandSurface);
  ASSERT_EQ(hits.GetSize(), 9);
  const std::vector<ColorVertex>& ground = terrain->GetGroundOutline()->GetVertices();
  const std::vector<ColorVertex>& ceiling = terrain->GetCeilingOutline()->GetVertices();
  ASSERT_EQ(ground.size(), 9u * 8u);
  ASSERT_EQ(ceiling.size(), 9u * 8u);
  // Sector 3 starts at (32, 32): the rays fall at local 8.3, 9.3 and 10.3 in each direction,
  // tile columns and rows 4, 4 and 5.
  const DWORD tiles[9] = {68, 68, 69, 68, 68, 69, 84, 84, 85};
  std::set<std::pair<DWORD, DWORD>> cells;
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(hits[i].sector, 3);
    EXPECT_EQ(hits[i].tile, tiles[i]);
    ASSERT_LT(hits[i].cell, 4u);
    cells.insert({hits[i].tile, hits[i].cell});
    // The outline of record i: four lines around a unit square holding the ray's point.
    const float rx = 40.3f + float(i % 3);
    const float ry = 40.3f + float(i / 3);
    const ColorVertex* line = &ground[8 * std::size_t(i)];
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int k = 0; k < 8; ++k) {
      x0 = std::min(x0, line[k].x);
      x1 = std::max(x1, line[k].x);
      y0 = std::min(y0, line[k].y);
      y1 = std::max(y1, line[k].y);
      const bool raised = line[k].x == 41.0f && line[k].y == 41.0f;
      EXPECT_FLOAT_EQ(line[k].z, raised ? 2.1f : 0.1f);
      const ColorVertex& top = ceiling[8 * std::size_t(i) + std::size_t(k)];
      EXPECT_EQ(top.x, line[k].x);
      EXPECT_EQ(top.y, line[k].y);
      EXPECT_EQ(top.z, 100.0f);
    }
    for (int k = 1; k < 8; k += 2) EXPECT_TRUE(line[k].x == line[(k + 1) % 8].x &&
                                               line[k].y == line[(k + 1) % 8].y)
        << "the lines join and close";
    EXPECT_EQ(x1 - x0, 1.0f);
    EXPECT_EQ(y1 - y0, 1.0f);
    EXPECT_TRUE(x0 <= rx && rx <= x1 && y0 <= ry && ry <= y1);
  }
  EXPECT_EQ(cells.size(), 9u) << "nine distinct cells";

  // Off the map nothing is found and the outlines are emptied; N of 0 selects nothing.
  const D3DXVECTOR3 off(-20, -20, 200);
  hits.RemoveAll();
  terrain->SelectCells(hits, 3, &off, &kDown, LandSurface);
  EXPECT_EQ(hits.GetSize(), 0);
  EXPECT_TRUE(terrain->GetGroundOutline()->GetVertices().empty());
  terrain->SelectCells(hits, 0, &origin, &kDown, LandSurface);
  EXPECT_EQ(hits.GetSize(), 0);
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

// The material brush lays the preview over the tile under the ray, with the positions and the
// texture coordinates of the tile's vertices, in the material's colour on the page's texture.
TEST_F(TerrainEdit, MaterialBrushPreviewsTheTileInTheMaterialsColour) {
  MapSpec spec;
  spec.pageCount = 2;
  spec.tileCount = 128;
  spec.materials = {{0, 0.1f, 0.2f, 0.3f, 0.4f}, {0, 0.5f, 0.6f, 0.7f, 0.8f}};
  spec.tileTypes.assign(128, 0);
  SetTextures({{"m1000.mmp", MmpPage(8, 0xFFFFFFFF)}, {"m1001.mmp", MmpPage(8, 0xFF00FF00)}});
  ASSERT_TRUE(LoadBytes(FlatMap(1, 1, spec))) << ::testing::PrintToString(BoxTexts());
  TerrainVertex* v = terrain->LockSectorVB(0, LandSurface);
  for (int i = 0; i < kSectorVertices; ++i) {
    v[i].u = 0.001f * float(i);
    v[i].v = 0.002f * float(i);
  }
  terrain->UnlockSectorVB(0, LandSurface);
  const std::vector<TerrainVertex> vertices = Vertices(0, LandSurface);

  CTinySprite* preview = terrain->GetBrushPreview();
  preview->SetVisible(false);  // as the view's mouse movement leaves it
  const D3DXVECTOR3 beside(-5, -5, 300);
  terrain->PreviewMaterialBrush(2, 1, &beside, &kDown, LandSurface);
  EXPECT_FALSE(preview->IsVisible()) << "no tile under the ray, no preview";

  const D3DXVECTOR3 over(17, 5, 300);  // tile 40: column 8, row 2
  terrain->PreviewMaterialBrush(2, 1, &over, &kDown, LandSurface);
  EXPECT_TRUE(preview->IsVisible());
  EXPECT_EQ(preview->GetTexture(), terrain->GetPage(1));
  const D3DCOLORVALUE colour = preview->GetMaterial().Diffuse;
  EXPECT_EQ(colour.r, 0.5f);
  EXPECT_EQ(colour.g, 0.6f);
  EXPECT_EQ(colour.b, 0.7f);
  EXPECT_EQ(colour.a, 0.8f);
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (int k = 0; k < 24; ++k) {
    const TinySpriteVertex& p = preview->GetVertices()[preview->GetIndices()[k]];
    // Each slot's vertex is a vertex of the map with its texture coordinates.
    const auto same = std::find_if(vertices.begin(), vertices.end(), [&p](const TerrainVertex& t) {
      return t.x == p.x && t.y == p.y && t.z == p.z && t.u == p.u && t.v == p.v;
    });
    EXPECT_NE(same, vertices.end()) << k;
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  EXPECT_EQ(std::make_pair(x0, x1), std::make_pair(16.0f, 18.0f));
  EXPECT_EQ(std::make_pair(y0, y1), std::make_pair(4.0f, 6.0f));

  terrain->PreviewMaterialBrush(0, 0, &over, &kDown, LandSurface);
  const D3DCOLORVALUE none = preview->GetMaterial().Diffuse;
  EXPECT_TRUE(none.r == 1.0f && none.g == 1.0f && none.b == 1.0f && none.a == 1.0f)
      << "material 0 is white";
  EXPECT_EQ(preview->GetTexture(), terrain->GetPage(0));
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

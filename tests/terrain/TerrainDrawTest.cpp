// Drawing on the recording device: passes per page, the states and materials of each layer,
// the draw switches and culling, and the lighting.
#include "render/LineList.h"
#include "terrain/MenuChecks.h"
#include "tests/support/FailingBuffer.h"
#include "tests/terrain/TerrainFixture.h"

namespace {

using namespace lwtest;

const D3DXVECTOR3 kDown(0, 0, -1);

class TerrainDraw : public EditTest {
 protected:
  std::vector<D3DDrawRecord> Draws() {
    host.recorder->draws.clear();
    host.recorder->ClearLog();
    EXPECT_EQ(terrain->Draw(), 0);
    std::vector<D3DDrawRecord> terrainDraws;
    for (const D3DDrawRecord& d : host.recorder->draws) {
      if (d.call == "DrawIndexedPrimitive") terrainDraws.push_back(d);
    }
    return terrainDraws;
  }
};

TEST_F(TerrainDraw, FourPassesOfOnePage) {
  Make(1, 1);
  const std::vector<D3DDrawRecord> draws = Draws();
  ASSERT_EQ(draws.size(), 4u);
  for (const D3DDrawRecord& d : draws) {
    EXPECT_EQ(d.primitiveCount, 512u);
    EXPECT_EQ(d.fvf, kTerrainFvf);
    EXPECT_EQ(d.state.render[D3DRS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(d.state.render[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(d.state.stage[0][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(d.state.stage[0][D3DTSS_ALPHAARG2], D3DTA_DIFFUSE);
    EXPECT_EQ(d.state.material.Diffuse.a, 1.0f);
    EXPECT_EQ(d.state.material.Power, 40.0f);
    EXPECT_EQ(d.state.textures[0], terrain->GetPage(0));
  }
  // The first pass holds the even tiles of the even rows: tile 0 first, then tile 2.
  EXPECT_EQ(draws[0].indices[0], 33u);
  EXPECT_EQ(draws[0].indices[24], 33u + 4u);  // tile 2 starts at column 4
  // Each vertex carries the coordinates of the tile drawn over it in that pass: vertex 0 gets
  // tile 0's corner in the first pass.
  EXPECT_FLOAT_EQ(draws[0].Vertex<TerrainVertex>(0).v, 1.0f);
}

TEST_F(TerrainDraw, PagesSplitPassesAndTilesOfOtherPagesWait) {
  MapSpec spec;
  spec.pageCount = 2;
  spec.tileCount = 128;
  std::vector<SectorSpec> sectors(1);
  for (int t = 0; t < 256; t += 2) sectors[0].land.tileWords[t] = 64;  // even tiles on page 1
  folder = TempDir();
  WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
  WriteBytes(folder + "/m1001.mmp", MmpPage(8, 0xFF000000));
  WriteBytes(folder + "/m1.mpr", MapArchive("m1", spec, sectors));
  ASSERT_TRUE(LoadPath(folder + "/m1.mpr"));
  const std::vector<D3DDrawRecord> draws = Draws();
  // Passes 0 and 2 hold even tiles only (page 1), passes 1 and 3 odd tiles only (page 0).
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0].state.textures[0], terrain->GetPage(0));
  EXPECT_EQ(draws[1].state.textures[0], terrain->GetPage(0));
  EXPECT_EQ(draws[2].state.textures[0], terrain->GetPage(1));
  EXPECT_EQ(draws[3].state.textures[0], terrain->GetPage(1));
  for (const D3DDrawRecord& d : draws) EXPECT_EQ(d.primitiveCount, 512u);
}

TEST_F(TerrainDraw, WaterSwitchesHolesSelectionAndCulling) {
  Make(2, 1);
  const D3DXVECTOR3 over1(40, 10, 300);
  terrain->AddWater(&over1, &kDown, LandSurface);
  terrain->SetTile(1, 0, 0, 0, 0, WaterSurface);  // a hole in the first pass of the water
  std::vector<D3DDrawRecord> draws = Draws();
  ASSERT_EQ(draws.size(), 12u);  // land of both sectors, then the water
  EXPECT_EQ(draws[8].state.render[D3DRS_ALPHABLENDENABLE], 1u);
  EXPECT_EQ(draws[8].primitiveCount, 504u);
  EXPECT_FLOAT_EQ(draws[8].state.material.Diffuse.a, 0.6f);
  EXPECT_FLOAT_EQ(draws[8].state.material.Diffuse.b, 0.65f);

  terrain->ToggleSectorSelection(&over1, &kDown, LandSurface);
  draws = Draws();
  ASSERT_EQ(draws.size(), 12u);
  EXPECT_FLOAT_EQ(draws[4].state.material.Diffuse.a, 0.5f);  // selected land
  EXPECT_FLOAT_EQ(draws[8].state.material.Diffuse.a, 0.2f);  // selected water, white
  EXPECT_FLOAT_EQ(draws[8].state.material.Diffuse.r, 1.0f);

  host.switches[CMenuChecks::kLand] = FALSE;
  EXPECT_EQ(Draws().size(), 4u);
  host.switches[CMenuChecks::kWater] = FALSE;
  EXPECT_EQ(Draws().size(), 0u);
  host.switches.clear();

  host.camera.SetView(16, 16, 50, 16, 16 - 100, 60, 0, 0, 1);  // looking up and away
  EXPECT_EQ(Draws().size(), 0u);
}

TEST_F(TerrainDraw, FailedLocksShowTheirBoxSkipThePassesAndGoOn) {
  Make(2, 1);
  TerrainSector& sector = terrain->GetSector(0);
  sector.land = new FailingBuffer(sector.land);
  const std::vector<D3DDrawRecord> draws = Draws();
  EXPECT_EQ(draws.size(), 4u);  // the second sector's passes
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].rfind("DirectX error: Failed to lock vertices", 0), 0u) << boxes[0];
}

TEST_F(TerrainDraw, LightingAfterANewMap) {
  Make(1, 1);
  const D3DLIGHT9& light = terrain->GetLight();
  EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_FLOAT_EQ(light.Diffuse.g, 202.0f / 255.0f);
  EXPECT_FLOAT_EQ(light.Direction.x, 0.57735f);
  EXPECT_FLOAT_EQ(light.Attenuation0, 0.9f);
  EXPECT_EQ(host.bars.ambient, 255);
  DWORD ambient = 0;
  host.device->GetRenderState(D3DRS_AMBIENT, &ambient);
  EXPECT_EQ(ambient, 0xFFFFFFFFu);
  BOOL enabled = FALSE;
  host.device->GetLightEnable(0, &enabled);
  EXPECT_TRUE(enabled);
}

class FakeMenu : public CheckableMenu {
 public:
  bool IsItemChecked(UINT id) override { return checks[id]; }
  void SetItemChecked(UINT id, bool checked) override { checks[id] = checked; }
  std::map<UINT, bool> checks;
};

TEST(MenuChecks, UnboundAnswersOnAndBoundFollowsTheMenu) {
  CMenuChecks checks;
  EXPECT_TRUE(checks.IsChecked(CMenuChecks::kDrawBBox));
  checks.ToggleCheck(CMenuChecks::kDrawBBox);
  EXPECT_TRUE(checks.IsChecked(CMenuChecks::kDrawBBox));
  FakeMenu menu;
  menu.checks[CMenuChecks::kLand] = true;
  checks.Attach(&menu);
  EXPECT_TRUE(checks.IsChecked(CMenuChecks::kLand));
  EXPECT_FALSE(checks.IsChecked(CMenuChecks::kDrawBBox));
  checks.ToggleCheck(CMenuChecks::kLand);
  EXPECT_FALSE(checks.IsChecked(CMenuChecks::kLand));
  checks.ToggleCheck(CMenuChecks::kLand);
  EXPECT_TRUE(checks.IsChecked(CMenuChecks::kLand));
}

}  // namespace

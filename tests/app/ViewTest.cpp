// The view's frames on the recording device: the fixed and per-frame states, the fill mode that
// "Mesh" flips, resizes, and the boxes of failed terrain draws.
#include <gtest/gtest.h>

#include <cmath>

#include "render/Camera.h"
#include "terrain/Terrain.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FailingBuffer.h"
#include "tests/support/TestEnvironment.h"

namespace lwtest {
namespace {

// The fill mode of the last frame's SetRenderState(D3DRS_FILLMODE, ...).
std::string LastFillMode(const D3DRecorder& recorder) {
  std::string last;
  for (const std::string& args : recorder.Args("SetRenderState"))
    if (args.rfind("8, ", 0) == 0) last = args.substr(3);
  return last;
}

// The device that the view makes at start: a windowed HAL device on the view's window taking its
// client size, with the view's fixed render and sampler states, the mip LOD bias at -2.
TEST_F(AppTest, TheViewsDeviceStartsWithItsFixedStates) {
  const std::vector<std::string> created = Recorder().Args("CreateDevice");
  // The default adapter, HAL, the view's window, hardware vertex processing.
  EXPECT_EQ(created, std::vector<std::string>({"0, 1, window, 64"}));
  const std::vector<std::string> render = Recorder().Args("SetRenderState");
  const std::vector<std::string> sampler = Recorder().Args("SetSamplerState");
  ASSERT_GE(render.size(), 3u);
  ASSERT_GE(sampler.size(), 5u);
  // D3DRS_DIFFUSEMATERIALSOURCE = D3DMCS_MATERIAL, D3DRS_ALPHABLENDENABLE and
  // D3DRS_ANTIALIASEDLINEENABLE on, before anything else.
  EXPECT_EQ(std::vector<std::string>(render.begin(), render.begin() + 3),
            (std::vector<std::string>{"145, 0", "27, 1", "176, 1"}));
  // Sampler 0: anisotropy 4, linear min, mag and mip filters, LOD bias -2.0 (0xC0000000).
  EXPECT_EQ(
      std::vector<std::string>(sampler.begin(), sampler.begin() + 5),
      (std::vector<std::string>{"0, 10, 4", "0, 6, 2", "0, 5, 2", "0, 7, 2", "0, 8, 3221225472"}));
  EXPECT_EQ(View().GetMipLodBias(), -2.0f);
  const D3DPRESENT_PARAMETERS& p = View().GetPresentParameters();
  EXPECT_TRUE(p.Windowed);
  EXPECT_EQ(p.BackBufferCount, 1u);
  EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_FLIP);
  EXPECT_TRUE(p.EnableAutoDepthStencil);
  EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
  EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  EXPECT_EQ(p.BackBufferWidth, UINT(View().width())) << "the client size, reported back";
  EXPECT_EQ(p.BackBufferHeight, UINT(View().height()));
}

TEST_F(AppTest, MeshFlipsTheFillModeAndDraws) {
  Recorder().ClearLog();
  Execute(32772);
  EXPECT_EQ(Recorder().Count("Present"), 1);
  EXPECT_EQ(LastFillMode(Recorder()), "2");
  View().Render();
  EXPECT_EQ(LastFillMode(Recorder()), "2") << "the flag persists";
  Execute(32772);
  EXPECT_EQ(LastFillMode(Recorder()), "3");
  EXPECT_EQ(Recorder().Count("Present"), 3);
}

TEST_F(AppTest, ResizeSetsTheAspectAndSurvivesNoHeight) {
  View().OnSize(200, 100);
  const D3DXMATRIX& p = View().GetCamera()->GetProjectionMatrix();
  EXPECT_NEAR(p._22 / p._11, 2.0f, 1e-4f);
  View().OnSize(200, 0);
  for (float v : {p._11, p._22, p._33, p._43}) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(p._22 / p._11, 2.0f, 1e-4f);
}

// The editor started with a map named on the command line: its first frame draws the map in the
// same render, stage and sampler states as the next one (draws of the text included), whatever
// the text drawing at the end of the first one left behind.
class ViewFromStartTest : public AppTest {
 protected:
  ViewFromStartTest() { startNow = false; }
};

TEST_F(ViewFromStartTest, FirstFrameDrawsInTheStatesOfTheNext) {
  Start({WriteMap(TempDir(), "m1", 2, 1, 0xFFFF0000)});
  ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  Recorder().ClearLog();
  View().Render();
  const std::vector<D3DDrawRecord> first = Recorder().draws;
  Recorder().ClearLog();
  View().Render();
  const std::vector<D3DDrawRecord>& second = Recorder().draws;
  ASSERT_EQ(first.size(), second.size());
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0].state.render[D3DRS_CULLMODE], DWORD(D3DCULL_NONE)) << "two-sided";
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].state.render, second[i].state.render) << "draw " << i;
    EXPECT_EQ(first[i].state.stage, second[i].state.stage) << "draw " << i;
    EXPECT_EQ(first[i].state.sampler, second[i].state.sampler) << "draw " << i;
  }
}

// A failure that every frame repeats is shown once for a map, and once again for the next map,
// even when that map's terrain takes the place in memory of the one before.
TEST_F(AppTest, DrawFailuresAreShownOncePerMap) {
  const std::string folder = TempDir();
  const auto lockBoxes = [] {
    int n = 0;
    for (const auto& box : Boxes().Boxes())
      n += box.text.find("Failed to lock vertices") != std::string::npos;
    return n;
  };
  for (const char* name : {"m1", "m2"}) {
    ChooseFile(WriteMap(folder, name, 1, 1, 0xFFFF0000));
    ASSERT_TRUE(Execute(32780));
    CTerrain* terrain = Doc().GetLoadedTerrain();
    ASSERT_NE(terrain, nullptr);
    TerrainSector& sector = terrain->GetSector(0);
    sector.land = new FailingBuffer(sector.land);
    Boxes().Clear();
    View().Render();
    View().Render();
    EXPECT_EQ(lockBoxes(), 1) << name;
  }
}

}  // namespace
}  // namespace lwtest

// The view's frames on the recording device: the fill mode that "Mesh" flips, the status line,
// resizes, and the boxes of failed terrain draws.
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

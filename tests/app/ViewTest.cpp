// The view's frames on the recording device: the fill mode that "Mesh" flips, the status line,
// resizes, and the boxes of failed terrain draws.
#include <gtest/gtest.h>

#include <cmath>

#include "render/Camera.h"
#include "terrain/Terrain.h"
#include "tests/app/AppFixture.h"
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

// A vertex buffer whose locks all fail: the terrain's drawing shows a box for it and goes on.
class LockFailingBuffer : public IDirect3DVertexBuffer9 {
 public:
  explicit LockFailingBuffer(IDirect3DVertexBuffer9* inner) : m_inner(inner) {}
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    if (--m_refs > 0) return m_refs;
    m_inner->Release();
    delete this;
    return 0;
  }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return m_inner->GetDevice(device); }
  D3DRESOURCETYPE GetType() override { return m_inner->GetType(); }
  HRESULT Lock(UINT, UINT, void**, DWORD) override { return D3DERR_INVALIDCALL; }
  HRESULT Unlock() override { return m_inner->Unlock(); }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override { return m_inner->GetDesc(desc); }

 private:
  IDirect3DVertexBuffer9* m_inner;
  ULONG m_refs = 1;
};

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
    sector.land = new LockFailingBuffer(sector.land);
    Boxes().Clear();
    View().Render();
    View().Render();
    EXPECT_EQ(lockBoxes(), 1) << name;
  }
}

}  // namespace
}  // namespace lwtest

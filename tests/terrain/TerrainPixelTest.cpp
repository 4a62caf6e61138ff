// One frame of a new map on the GL device: the default page shows on the lit ground seen from
// above, and the land switch takes it away.
#include "terrain/MenuChecks.h"
#include "tests/support/GlDeviceFixture.h"
#include "tests/terrain/TerrainFixture.h"

namespace {

using namespace lwtest;

class GlHost : public FakeHost {
 public:
  IDirect3DDevice9* GetDevice() override { return gl; }
  IDirect3DDevice9* gl = nullptr;
};

class TerrainPixels : public GlDeviceFixture {};

TEST_F(TerrainPixels, DefaultPageOnTheGroundAndTheLandSwitch) {
  GlHost host;
  host.gl = device;
  host.camera.SetProjection(0.785f, 1.0f, 1.0f, 500.0f);
  host.camera.SetView(16, 15, 40, 16, 16, 0, 0, 0, 1);
  CTerrain terrain(&host);
  ASSERT_TRUE(terrain.CreateFlat("m", 1, 1));
  device->SetTransform(D3DTS_VIEW, &host.camera.GetViewMatrix());
  device->SetTransform(D3DTS_PROJECTION, &host.camera.GetProjectionMatrix());
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

  device->BeginScene();
  terrain.Draw();
  device->EndScene();
  const QImage lit = Frame();
  ASSERT_FALSE(lit.isNull());
  // Every tile is tile 0 of the page: its colour, fully lit by the white ambient light, lies
  // beside the middle of the view, where four tiles meet.
  EXPECT_TRUE(Near(lit.pixel(lit.width() / 2 + 3, lit.height() / 2 + 3), 0xFF3C3C50, 3));

  host.switches[CMenuChecks::kLand] = FALSE;
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device->BeginScene();
  terrain.Draw();
  device->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), 0xFF000000));
}

}  // namespace

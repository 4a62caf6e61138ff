/*
 * Draws a text mesh through a recording device and checks the material, world transform and
 * texture that reached each draw. The recorder logs calls and keeps the device state with each
 * draw record, so the test clears the log and then reads what its next call produced.
 */
#include "render/Text3D.h"

#include <gtest/gtest.h>

#include "platform/d3d/RecordingDevice.h"

namespace {

class Text3DTest : public testing::Test {
 protected:
  void SetUp() override {
    device = CreateRecordingDevice(recorder, 640, 480);
    // Drops whatever creating the device logged; the check that Draw without a mesh makes no calls
    // needs an empty log.
    recorder->ClearLog();
  }
  void TearDown() override { SafeRelease(device); }
  std::shared_ptr<D3DRecorder> recorder = std::make_shared<D3DRecorder>();
  IDirect3DDevice9* device = nullptr;
};

TEST_F(Text3DTest, DrawsItsMeshInItsMaterial) {
  CText3D label;
  EXPECT_EQ(label.GetMaterial().Power, 20.0f);
  EXPECT_EQ(label.GetMaterial().Diffuse.g, 1.0f);
  EXPECT_EQ(label.Draw(nullptr), S_OK);  // no mesh: nothing at all
  EXPECT_TRUE(recorder->calls.empty());

  ASSERT_EQ(label.Create(device, "31", 8, 0, 0, "Arial"), S_OK);
  ASSERT_NE(label.GetMesh(), nullptr);
  EXPECT_GT(label.GetMesh()->GetNumFaces(), 0u);
  label.SetColour(1, 1, 0, 1);
  const D3DMATERIAL9& m = label.GetMaterial();
  EXPECT_EQ(m.Diffuse.r, 1.0f);
  EXPECT_EQ(m.Ambient.g, 1.0f);
  EXPECT_EQ(m.Specular.b, 0.0f);
  EXPECT_EQ(m.Emissive.r, 0.0f);
  EXPECT_EQ(m.Power, 20.0f);

  D3DXMATRIX before;
  D3DXMatrixTranslation(&before, 1, 2, 3);
  device->SetTransform(D3DTS_WORLD, &before);
  recorder->ClearLog();
  ASSERT_EQ(label.Draw(nullptr), S_OK);  // the device's world transform stays
  EXPECT_EQ(recorder->Count("SetTransform"), 0);
  ASSERT_FALSE(recorder->draws.empty());
  const D3DDrawRecord& d = recorder->draws.back();
  // _42 holds the y translation, so 2 shows that the matrix set through the device was in force
  // during the draw.
  EXPECT_EQ(d.state.world._42, 2.0f);
  EXPECT_EQ(d.state.material.Diffuse.b, 0.0f);
  EXPECT_EQ(d.state.material.Ambient.r, 1.0f);
  EXPECT_EQ(d.state.textures[0], nullptr);

  D3DXMATRIX world;
  D3DXMatrixScaling(&world, 4, 4, 4);
  recorder->ClearLog();
  ASSERT_EQ(label.Draw(&world), S_OK);
  EXPECT_EQ(recorder->draws.back().state.world._11, 4.0f);

  // The device's failure code must come back from Draw unchanged.
  recorder->Fail("DrawIndexedPrimitive", E_FAIL);
  EXPECT_EQ(label.Draw(nullptr), E_FAIL);
}

}  // namespace

/*
 * Checks a Direct3D 9 device that draws through OpenGL by looking at the pixels it presents. A
 * typical test takes the fixture's device, sets render, stage or light state, draws a quad in
 * screen or scene coordinates, and reads the result with Pixel() or Frame(). State stays set from
 * one draw to the next inside a test, so later steps build on earlier ones and their order
 * matters. Expected colours are worked out by hand from the fixed-function rules; Near() takes up
 * rounding where a value is computed, and exact comparisons are kept for colours that should pass
 * through unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d/DeviceState.h"
#include "tests/support/GlDeviceFixture.h"

namespace {
using lwtest::Near;

// The colour expected where nothing was drawn, and also where a lit face receives no light. A test
// that expects it for an unlit face therefore needs a second draw that does show, to prove the
// geometry was there.
constexpr QRgb kBlack = 0xFF000000;
// Direct3D's view space is left-handed: the viewer looks along +z, so a normal that faces the
// viewer has negative z.
constexpr D3DVECTOR kTowardsViewer{0, 0, -1};

// Specular, emissive and power stay zero, so a lit colour holds only diffuse and ambient terms
// until a test fills in more.
D3DMATERIAL9 Material(D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient = {}) {
  D3DMATERIAL9 m{};
  m.Diffuse = diffuse;
  m.Ambient = ambient;
  return m;
}

// The direction is the way the light travels, not the way to the light. Ambient and specular stay
// zero, so by default only the diffuse term can add light.
D3DLIGHT9 Directional(D3DVECTOR direction, D3DCOLORVALUE diffuse = {1, 1, 1, 1}) {
  D3DLIGHT9 l{};
  l.Type = D3DLIGHT_DIRECTIONAL;
  l.Diffuse = diffuse;
  l.Direction = direction;
  return l;
}

class GlDeviceTest : public lwtest::GlDeviceFixture {
 protected:
  // The caller owns the returned reference and must release it. The check is EXPECT because
  // gtest's ASSERT macros cannot be used in a function that returns a value; a failed creation is
  // reported and the test goes on. A level count of 0 asks for the whole chain down to 1 x 1.
  IDirect3DTexture9* MakeTexture(UINT w, UINT h, UINT levels, D3DFORMAT format) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(device->CreateTexture(w, h, levels, 0, format, D3DPOOL_MANAGED, &t, nullptr), S_OK);
    return t;
  }
  // Fills a level of a 32-bit texture with one colour.
  static void Fill(IDirect3DTexture9* t, UINT level, DWORD argb) {
    // ASSERT leaves only this function when the lock fails; the calling test carries on.
    D3DLOCKED_RECT r{};
    ASSERT_EQ(t->LockRect(level, &r, nullptr, 0), S_OK);
    D3DSURFACE_DESC d{};
    t->GetLevelDesc(level, &d);
    // Rows are stepped by the locked pitch, which may be larger than width * 4. The size comes
    // from the level's own description, since each level is smaller than the one before.
    for (UINT y = 0; y < d.Height; ++y)
      for (UINT x = 0; x < d.Width; ++x)
        std::memcpy(static_cast<BYTE*>(r.pBits) + y * r.Pitch + x * 4, &argb, 4);
    t->UnlockRect(level);
  }
};

TEST_F(GlDeviceTest, ClearsToArgbColourAndPresentsTheBackBufferSize) {
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00BEBE, 1.0f, 0), S_OK);
  const QImage frame = Frame();
  ASSERT_EQ(frame.size(), QSize(64, 64));
  EXPECT_EQ(frame.pixel(0, 0), 0xFF00BEBEu);
  EXPECT_EQ(frame.pixel(63, 63), 0xFF00BEBEu);
  // A rectangle clear touches only its pixels.
  const D3DRECT rect{2, 3, 4, 5};
  // Right and bottom edges are exclusive: the rectangle covers x 2 to 3 and y 3 to 4, so (3, 4) is
  // its last pixel, while (4, 4) and (3, 5) keep the earlier colour.
  device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  const QImage after = Frame();
  EXPECT_EQ(after.pixel(2, 3), 0xFFFF0000u);
  EXPECT_EQ(after.pixel(3, 4), 0xFFFF0000u);
  EXPECT_EQ(after.pixel(4, 4), 0xFF00BEBEu);
  EXPECT_EQ(after.pixel(3, 5), 0xFF00BEBEu);
}

// The device flips each read-back in place: a frame that a window still holds from an earlier
// present keeps its own picture, top row first.
TEST_F(GlDeviceTest, FramesKeptFromEarlierPresentsStayAsTheyWere) {
  // QImage copies share their pixels until one of them is changed, so keeping the image costs no
  // copy and exposes a device that writes into memory a sink still holds.
  struct KeepingSink : lwtest::FrameSink {
    void OnPresent(const QImage& f) override { kept.push_back(f); }
    std::vector<QImage> kept;
  } keeping;
  ASSERT_EQ(DrawScreenQuad(0, 0, 64, 8, 0.5f, 0xFFFF0000), S_OK);
  ASSERT_EQ(device->Present(nullptr, nullptr, D3DPresentWindow(&keeping), nullptr), S_OK);
  // Wipes the red band, so that the second frame holds only its own blue one.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  // This band, rows 56 to 63, mirrors the first one, rows 0 to 7. An image turned upside down
  // would therefore show its colour exactly where the checks expect black.
  ASSERT_EQ(DrawScreenQuad(0, 56, 64, 64, 0.5f, 0xFF0000FF), S_OK);
  ASSERT_EQ(device->Present(nullptr, nullptr, D3DPresentWindow(&keeping), nullptr), S_OK);
  ASSERT_EQ(keeping.kept.size(), 2u);
  EXPECT_EQ(keeping.kept[0].pixel(5, 2), 0xFFFF0000u);
  EXPECT_EQ(keeping.kept[0].pixel(5, 60), kBlack);
  EXPECT_EQ(keeping.kept[1].pixel(5, 2), kBlack);
  EXPECT_EQ(keeping.kept[1].pixel(5, 60), 0xFF0000FFu);
}

// Right and bottom edges are exclusive, so 10..20 by 5..15 fills columns 10 to 19 and rows 5 to
// 14. The checks take the two extreme corners inside and one neighbour beyond each side, which
// catches a shift of one pixel or a vertical flip.
TEST_F(GlDeviceTest, PretransformedQuadsCoverExactPixelsTopDown) {
  ASSERT_EQ(DrawScreenQuad(10, 5, 20, 15, 0.5f, 0xFF20C040), S_OK);
  const QImage f = Frame();
  EXPECT_EQ(f.pixel(10, 5), 0xFF20C040u);
  EXPECT_EQ(f.pixel(19, 14), 0xFF20C040u);
  EXPECT_EQ(f.pixel(9, 5), kBlack);
  EXPECT_EQ(f.pixel(20, 5), kBlack);
  EXPECT_EQ(f.pixel(10, 4), kBlack);
  EXPECT_EQ(f.pixel(10, 15), kBlack);
}

TEST_F(GlDeviceTest, CullsCounterClockwiseByDefault) {
  const lwtest::ScreenVertex cw[3] = {{4.5f, 4.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                      {30.5f, 4.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                      {4.5f, 30.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
  // Swapping the last two vertices reverses the winding and leaves the same area. The culled order
  // is drawn first, while the target is still black, so a wrongly drawn triangle would show at (8,
  // 8).
  const lwtest::ScreenVertex ccw[3] = {cw[0], cw[2], cw[1]};
  device->SetFVF(lwtest::kScreenFvf);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(lwtest::ScreenVertex));
  EXPECT_EQ(Pixel(8, 8), kBlack);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(lwtest::ScreenVertex));
  EXPECT_EQ(Pixel(8, 8), 0xFFFFFFFFu);

  // The same holds for transformed geometry: clip y up is screen y down.
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0xFF0000FF), S_OK);
  EXPECT_EQ(Pixel(32, 32), 0xFF0000FFu);
  // Culling the other winding must now drop the quad that was just visible. The clear that follows
  // removes its blue, so black can only mean that it was culled.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0xFF0000FF);
  EXPECT_EQ(Pixel(32, 32), kBlack);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetFVF(lwtest::kScreenFvf);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(lwtest::ScreenVertex));
  EXPECT_EQ(Pixel(8, 8), 0xFFFFFFFFu);
}

TEST_F(GlDeviceTest, UnlitVerticesShowTheirColourAndLitOnesTheMaterial) {
  // Lighting is on by default: with no light, no ambient and a black material the vertex
  // colour never shows... except as the diffuse material (colour vertex, source COLOR1), which
  // no light lights.
  DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0xFFFF8000);
  EXPECT_EQ(Pixel(32, 32), kBlack);
  // The same quad with lighting off proves that it covers the centre pixel, so the black above
  // came from the lighting and not from missing geometry.
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0xFFFF8000);
  EXPECT_EQ(Pixel(32, 32), 0xFFFF8000u);
}

TEST_F(GlDeviceTest, DirectionalLightTravelsAlongItsDirection) {
  const D3DMATERIAL9 m = Material({1, 1, 1, 1});
  device->SetMaterial(&m);
  // The default source is the vertex colour; without this the quad's green would be used as the
  // diffuse material.
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  // Travelling +z, away from the viewer, it lights a face whose normal points at the viewer.
  D3DLIGHT9 light = Directional({0, 0, 1}, {0.5f, 0.25f, 1, 1});
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0xFF00FF00);  // the vertex colour must not show
  // The light meets the face head on and the material is white, so the light's colour comes
  // through: 0.5 * 255 rounds to 128, 0.25 * 255 to 64, and 1 gives 255.
  EXPECT_TRUE(Near(Pixel(32, 32), qRgb(128, 64, 255)));
  // Reversed, the light comes from behind the face. The cosine is -1 and must be clamped to zero,
  // which leaves black as there is no ambient.
  light.Direction = {0, 0, -1};
  device->SetLight(0, &light);
  DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0xFF00FF00);
  EXPECT_EQ(Pixel(32, 32), kBlack);
}

TEST_F(GlDeviceTest, VertexColourIsTheDiffuseMaterialUnderColour1) {
  // With a black diffuse material, any colour on screen must have come from the vertices. The
  // white light falls straight on the face and passes that colour on unscaled.
  const D3DMATERIAL9 m = Material({0, 0, 0, 1});
  device->SetMaterial(&m);
  const D3DLIGHT9 light = Directional({0, 0, 1});
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0xFF4080C0);
  EXPECT_TRUE(Near(Pixel(32, 32), qRgb(0x40, 0x80, 0xC0)));
}

TEST_F(GlDeviceTest, AmbientComesFromTheRenderStateOnly) {
  // GL's own global ambient (0.2 grey) must not show.
  const D3DMATERIAL9 m = Material({0, 0, 0, 1}, {1, 1, 1, 1});
  device->SetMaterial(&m);
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0);
  EXPECT_EQ(Pixel(32, 32), kBlack);
  // The material's ambient is white, so the render state's red, green and blue appear as they are.
  // No light is enabled in this test, so nothing else can add to them.
  device->SetRenderState(D3DRS_AMBIENT, 0xFF804020);
  DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0);
  EXPECT_TRUE(Near(Pixel(32, 32), qRgb(0x80, 0x40, 0x20)));
}

TEST_F(GlDeviceTest, VerticesWithoutNormalsGetOnlyAmbientAndEmissive) {
  struct V {
    float x, y, z;
    DWORD colour;
  };
  // With the transforms left at identity these are clip coordinates: the triangle covers the upper
  // left half of the target, clockwise on screen so that it is not culled. Pixel (16, 16) lies
  // well inside it. The white vertex colour must not show, since the diffuse source is the
  // material.
  const V v[3] = {{-1, 1, 0.5f, 0xFFFFFFFF}, {1, 1, 0.5f, 0xFFFFFFFF}, {-1, -1, 0.5f, 0xFFFFFFFF}};
  D3DMATERIAL9 m = Material({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1});
  m.Emissive = {0, 0, 0.25f, 0};
  device->SetMaterial(&m);
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  // Ambient 0x80 times the material's 0.5 gives 64 in each channel, and the emissive 0.25 adds
  // another 64 to blue, hence 128. A diffuse term from the white light would push the result above
  // that.
  device->SetRenderState(D3DRS_AMBIENT, 0xFF808080);
  const D3DLIGHT9 light = Directional({0, 0, 1});
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(V)), S_OK);
  // No normal: no diffuse term from the light, whatever GL's current normal was.
  EXPECT_TRUE(Near(Pixel(16, 16), qRgb(64, 64, 128)));
}

TEST_F(GlDeviceTest, NoSpecularUnlessEnabled) {
  D3DMATERIAL9 m = Material({0.5f, 0.5f, 0.5f, 1});
  m.Specular = {0.5f, 0.5f, 0.5f, 1};
  m.Power = 40;
  device->SetMaterial(&m);
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  // Viewer along +z at infinity, light travelling -z onto a face turned +z: the highlight's
  // peak everywhere.
  device->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
  // The normal points away from the viewer, yet the quad is drawn, because culling goes by winding
  // and not by the normal. The light meets that normal head on, so diffuse alone gives 0.5, or
  // 128.
  D3DLIGHT9 light = Directional({0, 0, -1});
  light.Specular = {1, 1, 1, 1};
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  DrawSceneQuad(1, 0.5f, {0, 0, 1}, 0);
  EXPECT_TRUE(Near(Pixel(32, 32), qRgb(128, 128, 128)));
  // At the peak the cosine is 1, and 1 to the power 40 is still 1, so the highlight adds the full
  // 0.5 and brings 128 up to 255.
  device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  DrawSceneQuad(1, 0.5f, {0, 0, 1}, 0);
  EXPECT_TRUE(Near(Pixel(32, 32), qRgb(255, 255, 255)));
}

TEST_F(GlDeviceTest, PointLightAttenuationAndTheAllZeroRule) {
  const D3DMATERIAL9 m = Material({1, 1, 1, 1});
  device->SetMaterial(&m);
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_POINT;
  light.Diffuse = {1, 1, 1, 1};
  // Far away on the axis, the light reaches the whole quad almost head on, so the cosine can be
  // taken as 1. The quad at z = 0.5 is 1000.5 from it, inside the range of 5000.
  light.Position = {0, 0, -1000};
  light.Range = 5000;
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0);
  // All three attenuation factors are zero, which would mean a division by zero in 1 / (a0 + a1 *
  // d + a2 * d * d). The light is expected at full strength instead.
  EXPECT_TRUE(Near(Pixel(32, 32), qRgb(255, 255, 255)));
  // A constant factor of 2 alone gives 1 / 2 at any distance: 128.
  light.Attenuation0 = 2;
  device->SetLight(0, &light);
  DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0);
  EXPECT_TRUE(Near(Pixel(32, 32), qRgb(128, 128, 128)));
  // Nothing beyond the range, the light's ambient included.
  light.Attenuation0 = 0;
  light.Ambient = {1, 1, 1, 1};
  // Just short of the 1000.5 to the quad. With the attenuation back at all zero the light would be
  // at full strength, so only the range can turn the quad black.
  light.Range = 999;
  device->SetLight(0, &light);
  DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0);
  EXPECT_EQ(Pixel(32, 32), kBlack);
}

TEST_F(GlDeviceTest, SpotLightConeAndCpuLitSpecular) {
  D3DMATERIAL9 m = Material({1, 1, 1, 1});
  m.Specular = {1, 1, 1, 1};
  m.Power = 1;
  device->SetMaterial(&m);
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_SPOT;
  light.Diffuse = {0.25f, 0.25f, 0.25f, 1};
  light.Specular = {0.25f, 0.25f, 0.25f, 1};
  light.Position = {0, 0, -10};
  light.Direction = {0, 0, 1};
  light.Range = 100;
  // Theta and Phi are full cone angles in radians, so the cone is fully bright up to 0.25 from its
  // axis and dark beyond 0.5. A corner of the quad is about 0.28 off the axis at a distance of
  // 10.5, an angle of 0.03, well within the bright part.
  light.Theta = 0.5f;
  light.Phi = 1.0f;
  light.Falloff = 1;
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  DrawSceneQuad(0.2f, 0.5f, kTowardsViewer, 0);
  // Only the diffuse term shows so far: 0.25 * 255 is about 64, with the all-zero attenuation
  // leaving the light at full strength.
  EXPECT_TRUE(Near(Pixel(32, 32), qRgb(64, 64, 64)));
  device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  DrawSceneQuad(0.2f, 0.5f, kTowardsViewer, 0);
  // Specular adds up to another 64. The tolerance is wider because lighting is done at the
  // vertices: with the viewer at the origin, the half vector at a corner is slightly tilted, its
  // cosine about 0.96, so the highlight adds nearer 62.
  EXPECT_TRUE(Near(Pixel(32, 32), qRgb(128, 128, 128), 4));
  // Pointed away, the cone misses the quad.
  light.Direction = {0, 1, 0};
  // The direction is now at about a right angle to the line from the light to the quad, far
  // outside the outer half angle of 0.5.
  device->SetLight(0, &light);
  DrawSceneQuad(0.2f, 0.5f, kTowardsViewer, 0);
  EXPECT_EQ(Pixel(32, 32), kBlack);
}

TEST_F(GlDeviceTest, LightsStayInWorldSpaceWhenTheViewChanges) {
  const D3DMATERIAL9 m = Material({1, 1, 1, 1});
  device->SetMaterial(&m);
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  // The half turn made below negates x and so reverses the winding on screen; default culling
  // would then drop the quads whatever their lighting.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  const D3DLIGHT9 light = Directional({0, 0, 1});
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  DrawSceneQuad(0.5f, 0.5f, kTowardsViewer, 0);  // lights applied under the identity view
  // Turn the view half round y: the quad at world z = -0.5 comes to view z = 0.5. Diffuse
  // lighting does not depend on the view: the face whose world normal points against the
  // light's travel stays lit, the other stays dark.
  D3DMATRIX view{};
  view._11 = -1, view._22 = 1, view._33 = -1, view._44 = 1;
  device->SetTransform(D3DTS_VIEW, &view);
  // Depth is cleared along with colour, because the turned quad lands at the same view depth, 0.5,
  // as the first one. The colour clear removes that first quad's white.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  DrawSceneQuad(0.5f, -0.5f, {0, 0, 1}, 0);
  EXPECT_EQ(Pixel(32, 32), kBlack);
  // Only the normal differs from the draw before. Seeing white here proves that the quad is in
  // view, so the black above was a lighting result. A light left in the space of the old view
  // would give the opposite pair.
  DrawSceneQuad(0.5f, -0.5f, {0, 0, -1}, 0);
  EXPECT_TRUE(Near(Pixel(32, 32), qRgb(255, 255, 255)));
}

TEST_F(GlDeviceTest, ClipDepthRunsFromZeroToW) {
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // Behind the near plane in Direct3D (z < 0), though inside GL's -w..w.
  DrawSceneQuad(0.5f, -0.1f, kTowardsViewer, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(32, 32), kBlack);
  // Depth equals Direct3D's: a scene quad at 0.85 hides screen text at 0.9, one at 0.95 not.
  DrawSceneQuad(0.5f, 0.95f, kTowardsViewer, 0xFF0000FF);
  DrawScreenQuad(0, 0, 64, 64, 0.9f, 0xFFFF0000);
  EXPECT_EQ(Pixel(32, 32), 0xFFFF0000u);
  // Nearer than the screen quad at 0.9, it covers the centre. It spans only half the target,
  // pixels 16 to 47, so (2, 2) still shows the red behind it.
  DrawSceneQuad(0.5f, 0.85f, kTowardsViewer, 0xFF00FF00);
  EXPECT_EQ(Pixel(32, 32), 0xFF00FF00u);
  EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u);
}

TEST_F(GlDeviceTest, AlphaTestComparesTheReferenceByte) {
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  device->SetRenderState(D3DRS_ALPHAREF, 0x90);
  // By default the stage takes its alpha from the texture, and an empty stage reads as 1, which
  // would pass the test every time. Selecting the diffuse argument puts the vertex alpha under
  // test.
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  DrawScreenQuad(0, 0, 8, 8, 0.5f, 0x8FFFFFFF);
  EXPECT_EQ(Pixel(4, 4), kBlack);
  // 0x8F fell one below the reference and was rejected; 0x90 equals it and passes. The expected
  // pixel has alpha 0xFF although 0x90 was drawn: frames are read back as opaque.
  DrawScreenQuad(0, 0, 8, 8, 0.5f, 0x90FFFFFF);
  EXPECT_EQ(Pixel(4, 4), 0xFFFFFFFFu);
}

TEST_F(GlDeviceTest, BlendsBySourceAlpha) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  DrawScreenQuad(0, 0, 8, 8, 0.5f, 0x80FF0000);
  // Alpha 0x80 is 128 / 255, so red gives 255 * 128 / 255 = 128 and the blue behind keeps 255 *
  // 127 / 255 = 127.
  EXPECT_TRUE(Near(Pixel(4, 4), qRgb(128, 0, 127)));
}

TEST_F(GlDeviceTest, AnEmptyStageReadsOpaqueWhite) {
  // Default stage 0: colour = texture x diffuse, alpha = texture; with no texture that is the
  // diffuse colour and alpha 1, so blending leaves it opaque.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // The vertex alpha is 0: if it reached the blender the quad would vanish. The full colour on
  // screen shows that alpha came from the empty stage.
  DrawScreenQuad(0, 0, 8, 8, 0.5f, 0x00336699);
  EXPECT_EQ(Pixel(4, 4), 0xFF336699u);
}

TEST_F(GlDeviceTest, TextureStageOperations) {
  IDirect3DTexture9* t = MakeTexture(4, 4, 1, D3DFMT_A8R8G8B8);
  // Alpha and the three colour channels are chosen so that the operations can be told apart.
  // Against the diffuse 0x808040 used below, MODULATE gives 0xFF * 0x80 = 0x80, 0x80 * 0x80 = 0x40
  // and 0x40 * 0x40 = 0x10, each scaled by 255. ADD saturates the first two channels at 0xFF and
  // gives 0x80 in blue. ALPHAREPLICATE spreads the texture's alpha, 0x80, over all three.
  Fill(t, 0, 0x80FF8040);
  device->SetTexture(0, t);
  struct Case {
    DWORD colourOp, arg1, arg2;
    QRgb expected;
  } cases[] = {
      {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, qRgb(0x80, 0x40, 0x10)},
      {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, qRgb(0x80, 0x40, 0x10)},  // current = diffuse
      {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, qRgb(0xFF, 0x80, 0x40)},
      {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, qRgb(0x80, 0x80, 0x40)},
      {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, qRgb(0xFF, 0xFF, 0x80)},
      {D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, 0, qRgb(0x80, 0x80, 0x80)},
  };
  for (const auto& c : cases) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, c.colourOp);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
    DrawScreenQuad(0, 0, 16, 16, 0.5f, 0xFF808040);
    EXPECT_TRUE(Near(Pixel(8, 8), c.expected)) << "operation " << c.colourOp << " " << c.arg1;
  }
  // A disabled stage 0 leaves the diffuse colour.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  DrawScreenQuad(0, 0, 16, 16, 0.5f, 0xFF123456);
  EXPECT_EQ(Pixel(8, 8), 0xFF123456u);
  // The stage lets go of the texture before the test gives up its own reference.
  device->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(GlDeviceTest, WireframeAppliesToPretransformedQuads) {
  device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  DrawScreenQuad(8, 8, 40, 40, 0.5f, 0xFFFFFFFF);
  const QImage f = Frame();
  // Chosen away from the outline and from both diagonals: the two triangles share a diagonal edge,
  // which is drawn too and crosses the middle of the square at (24, 24). The second check lies on
  // the top edge.
  EXPECT_EQ(f.pixel(24, 20), kBlack);
  EXPECT_EQ(f.pixel(20, 8), 0xFFFFFFFFu);
}

TEST_F(GlDeviceTest, EachTextureFormatSamplesItsTexels) {
  // 2 x 2 textures, texels top-left, top-right, bottom-left, bottom-right; row 0 is v = 0.
  struct Case {
    D3DFORMAT format;
    // Bytes in memory order, and the formats are little-endian: A8R8G8B8 is stored as blue, green,
    // red, alpha. In A4R4G4B4 the bytes 0x48, 0xFC make 0xFC48, so red is 0xC, green 4 and blue 8,
    // widened by repeating the digit to 0xCC, 0x44 and 0x88. The X formats hold zeros in their
    // unused bits and must give the same colours.
    std::vector<BYTE> bytes;
    QRgb expected[4];
  } cases[] = {
      {D3DFMT_A8R8G8B8,
       {0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x40, 0x80, 0xC0,
        0xFF},
       {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0xC0, 0x80, 0x40)}},
      {D3DFMT_X8R8G8B8,
       {0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x40, 0x80, 0xC0,
        0x00},
       {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0xC0, 0x80, 0x40)}},
      {D3DFMT_A4R4G4B4,
       {0x00, 0xFF, 0xF0, 0xF0, 0x0F, 0xF0, 0x48, 0xFC},
       {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0xCC, 0x44, 0x88)}},
      {D3DFMT_X4R4G4B4,
       {0x00, 0x0F, 0xF0, 0x00, 0x0F, 0x00, 0x48, 0x0C},
       {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0xCC, 0x44, 0x88)}},
      {D3DFMT_A1R5G5B5,
       {0x00, 0xFC, 0xE0, 0x83, 0x1F, 0x80, 0xFF, 0xFF},
       {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)}},
      {D3DFMT_X1R5G5B5,
       {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F},
       {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)}},
      {D3DFMT_R5G6B5,
       {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x00, 0x00},
       {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)}},
      // One block: colour 0 red, colour 1 blue, texels 0, 1, 0, 1 in the corners.
      {D3DFMT_DXT1,
       {0x00, 0xF8, 0x1F, 0x00, 0x04, 0x00, 0x00, 0x00},
       {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(255, 0, 0)}},
      {D3DFMT_DXT3,
       {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0x04, 0x00, 0x00, 0x00},
       {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(255, 0, 0)}},
  };
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  for (const auto& c : cases) {
    IDirect3DTexture9* t = MakeTexture(2, 2, 1, c.format);
    D3DLOCKED_RECT r{};
    ASSERT_EQ(t->LockRect(0, &r, nullptr, 0), S_OK);
    // The plain formats have two rows of texels, each half of the bytes. In the DXT formats the
    // whole 2 x 2 texture is a single block, so all 8 or 16 bytes form one row.
    const std::size_t rowBytes =
        c.bytes.size() / (c.format == D3DFMT_DXT1 || c.format == D3DFMT_DXT3 ? 1 : 2);
    for (std::size_t row = 0; row * rowBytes < c.bytes.size(); ++row)
      std::memcpy(static_cast<BYTE*>(r.pBits) + row * r.Pitch, c.bytes.data() + row * rowBytes,
                  rowBytes);
    t->UnlockRect(0);
    device->SetTexture(0, t);
    DrawScreenQuad(0, 0, 16, 16, 0.5f, 0xFFFFFFFF);
    const QImage f = Frame();
    // Each texel is stretched over 8 x 8 pixels, and these points lie near the middle of each. The
    // default point filter mixes no neighbours, which is why a tolerance of 0 works.
    const QPoint at[4] = {{4, 4}, {12, 4}, {4, 12}, {12, 12}};
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Near(f.pixel(at[i]), c.expected[i], 0))
          << "format " << c.format << " texel " << i;
    device->SetTexture(0, nullptr);
    t->Release();
  }
}

TEST_F(GlDeviceTest, MipFilterPicksTheLevelAndOneLevelStaysComplete) {
  IDirect3DTexture9* t = MakeTexture(16, 16, 0, D3DFMT_A8R8G8B8);
  ASSERT_EQ(t->GetLevelCount(), 5u);
  // One colour for each level, 16, 8, 4, 2 and 1 texels wide, so that the pixel tells which level
  // was sampled.
  const DWORD colours[5] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};
  for (UINT i = 0; i < 5; ++i) Fill(t, i, colours[i]);
  device->SetTexture(0, t);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  DrawScreenQuad(0, 0, 4, 4, 0.5f, 0xFFFFFFFF);  // 16 texels over 4 pixels: level 2
  EXPECT_EQ(Pixel(1, 1), 0xFF0000FFu);
  // A bias of -2 (the view's) samples two levels finer.
  device->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, FloatBits(-2.0f));
  DrawScreenQuad(0, 0, 4, 4, 0.5f, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
  // The state is a DWORD that carries the float's bit pattern, not its value converted to an
  // integer. The bias goes back to 0 so that the next result depends on the filter alone.
  device->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, FloatBits(0.0f));
  // Without a mip filter only level 0 is used, however much the texture is shrunk.
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  DrawScreenQuad(0, 0, 4, 4, 0.5f, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
  t->Release();

  IDirect3DTexture9* one = MakeTexture(16, 16, 1, D3DFMT_A8R8G8B8);
  Fill(one, 0, 0xFF00FF00);
  device->SetTexture(0, one);
  // GL treats a texture as incomplete when its filter uses mipmaps and levels it expects are
  // absent, and does not sample its texels. Green shows that a texture with a single level still
  // works under a mipmap filter.
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  DrawScreenQuad(0, 0, 4, 4, 0.5f, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
  device->SetTexture(0, nullptr);
  one->Release();
}

TEST_F(GlDeviceTest, SamplerStateBelongsToTheStage) {
  IDirect3DTexture9* t = MakeTexture(2, 1, 1, D3DFMT_A8R8G8B8);
  D3DLOCKED_RECT r{};
  t->LockRect(0, &r, nullptr, 0);
  const DWORD texels[2] = {0xFF000000, 0xFFFFFFFF};
  std::memcpy(r.pBits, texels, 8);
  t->UnlockRect(0);
  device->SetTexture(0, t);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  // The texel centres fall at 16 and 48 on screen, so linear filtering makes a ramp between them
  // of about 8 grey steps per pixel, with mid grey at 32. The tolerance of 6 allows for the pixel
  // centre not falling exactly on the midpoint.
  DrawScreenQuad(0, 0, 64, 4, 0.5f, 0xFFFFFFFF);
  EXPECT_TRUE(Near(Pixel(32, 1), qRgb(128, 128, 128), 6));
  // Same texture, changed stage: the new filter applies.
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  DrawScreenQuad(0, 0, 64, 4, 0.5f, 0xFFFFFFFF);
  // Point sampling turns the ramp into a hard step at x = 32, so the pixels on either side are
  // pure black and pure white.
  EXPECT_EQ(Pixel(31, 1), kBlack);
  EXPECT_EQ(Pixel(33, 1), 0xFFFFFFFFu);
  device->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(GlDeviceTest, BufferDrawsUploadTheContentsAtEachCall) {
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(6 * sizeof(lwtest::ScreenVertex), D3DUSAGE_DYNAMIC,
                                       lwtest::kScreenFvf, D3DPOOL_SYSTEMMEM, &vb, nullptr),
            S_OK);
  device->SetFVF(lwtest::kScreenFvf);
  device->SetStreamSource(0, vb, 0, sizeof(lwtest::ScreenVertex));
  for (DWORD colour : {0xFFFF0000u, 0xFF00FF00u}) {
    lwtest::ScreenVertex* v = nullptr;
    // DISCARD gives up the old contents, so all six vertices are written again on each pass.
    vb->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD);
    // Direct3D 9 puts pixel centres at whole coordinates, so edges at -0.5 and 15.5 enclose
    // exactly pixels 0 to 15.
    const float a = -0.5f, b = 15.5f;
    const lwtest::ScreenVertex q[6] = {
        {a, a, 0.5f, 1, colour, 0, 0}, {b, a, 0.5f, 1, colour, 0, 0},
        {a, b, 0.5f, 1, colour, 0, 0}, {b, a, 0.5f, 1, colour, 0, 0},
        {b, b, 0.5f, 1, colour, 0, 0}, {a, b, 0.5f, 1, colour, 0, 0}};
    std::memcpy(v, q, sizeof q);
    vb->Unlock();
    // The stream is set once, before the loop; only the buffer's bytes change between the two
    // draws. A copy kept from the first pass would show red again.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), S_OK);
    EXPECT_EQ(Pixel(8, 8), colour);
  }
  device->SetStreamSource(0, nullptr, 0, 0);
  vb->Release();
}

// A buffer drawn again unchanged is drawn from its GL object, one written before a draw is
// streamed: either way every draw shows the bytes as they are at that call, from the vertices
// its base index and start index name.
TEST_F(GlDeviceTest, IndexedBufferDrawsShowEveryWriteWhetherStreamedOrKept) {
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(lwtest::ScreenVertex), 0, lwtest::kScreenFvf,
                                       D3DPOOL_MANAGED, &vb, nullptr),
            S_OK);
  ASSERT_EQ(device->CreateIndexBuffer(12 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr),
            S_OK);
  // Two squares: vertices 0-3 over x 0..16, vertices 4-7 over x 32..48.
  const auto writeVertices = [&](DWORD colour) {
    lwtest::ScreenVertex* v = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0), S_OK);
    for (int q = 0; q < 2; ++q) {
      // The left square runs from -0.5 to 15.5 and the right one from 31.5 to 47.5, so (8, 8) and
      // (40, 8) are inside one each.
      const float a = 32.0f * float(q) - 0.5f, b = a + 16.0f;
      v[4 * q + 0] = {a, -0.5f, 0.5f, 1, colour, 0, 0};
      v[4 * q + 1] = {b, -0.5f, 0.5f, 1, colour, 0, 0};
      v[4 * q + 2] = {a, 15.5f, 0.5f, 1, colour, 0, 0};
      v[4 * q + 3] = {b, 15.5f, 0.5f, 1, colour, 0, 0};
    }
    vb->Unlock();
  };
  const auto writeIndices = [&](WORD first) {
    WORD* w = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&w), 0), S_OK);
    // Both triangles are clockwise on screen and survive default culling. The loop below writes
    // the square twice, and the draws start at index 6, in the second copy.
    const WORD square[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 12; ++i) w[i] = WORD(first + square[i % 6]);
    ib->Unlock();
  };
  device->SetFVF(lwtest::kScreenFvf);
  device->SetStreamSource(0, vb, 0, sizeof(lwtest::ScreenVertex));
  device->SetIndices(ib);
  const auto draw = [&](INT baseVertex) {
    // Clearing before each draw means that a square left by the previous one cannot be taken for a
    // new one.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, baseVertex, 0, 4, 6, 2), S_OK);
    const QImage f = Frame();
    return std::pair<QRgb, QRgb>(f.pixel(8, 8), f.pixel(40, 8));
  };
  using Seen = std::pair<QRgb, QRgb>;
  writeVertices(0xFFFF0000);
  writeIndices(0);
  // Base vertex 4 turns indices 0 to 3 into vertices 4 to 7, the right square. Repeating the draw
  // with no write in between lets the device move from streaming to its kept object, and the
  // picture must not change.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(draw(4), Seen(kBlack, 0xFFFF0000u)) << i;
  writeVertices(0xFF00FF00);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(draw(4), Seen(kBlack, 0xFF00FF00u)) << i;
  // Same buffers, only the base vertex changes: the left square appears, so an object already kept
  // must still honour the base.
  EXPECT_EQ(draw(0), Seen(0xFF00FF00u, kBlack));
  // Now the offset is in the indices themselves: 4 to 7 with base 0 name the right square again.
  // Only the index buffer was written, so its change has to be noticed apart from the vertex
  // buffer's.
  writeIndices(4);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(draw(0), Seen(kBlack, 0xFF00FF00u)) << i;
  // Buffers kept in GL objects may outlive the device.
  device->SetStreamSource(0, nullptr, 0, 0);
  // With the stream and the indices unset, the test holds the last references, which the zero
  // counts returned below confirm.
  device->SetIndices(nullptr);
  SafeRelease(device);
  EXPECT_EQ(vb->Release(), 0u);
  EXPECT_EQ(ib->Release(), 0u);
}

TEST_F(GlDeviceTest, LineListsDrawTheirSegments) {
  // Whole coordinates are pixel centres, so the lines run through row 10 and column 40. Each pair
  // of vertices is a separate segment, and (16, 12) checks that the first is not thicker than it
  // should be.
  const lwtest::ScreenVertex v[4] = {{2, 10, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                     {30, 10, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                     {40, 2, 0.5f, 1, 0xFF00FF00, 0, 0},
                                     {40, 30, 0.5f, 1, 0xFF00FF00, 0, 0}};
  device->SetFVF(lwtest::kScreenFvf);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_LINELIST, 2, v, sizeof(lwtest::ScreenVertex)), S_OK);
  const QImage f = Frame();
  EXPECT_EQ(f.pixel(16, 10), 0xFFFFFFFFu);
  EXPECT_EQ(f.pixel(16, 12), kBlack);
  EXPECT_EQ(f.pixel(40, 16), 0xFF00FF00u);
}

// The document releases its textures and buffers after the view released the device: the GL
// context lives until the last of them is gone.
TEST_F(GlDeviceTest, ResourcesReleasedAfterTheDeviceStillFreeTheirGlObjects) {
  IDirect3DTexture9* t = MakeTexture(4, 4, 1, D3DFMT_A8R8G8B8);
  Fill(t, 0, 0xFF00FF00);
  // The texture is left set on the stage on purpose: the device has to drop that reference itself
  // for the final count to reach zero.
  device->SetTexture(0, t);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  DrawScreenQuad(0, 0, 8, 8, 0.5f, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(4, 4), 0xFF00FF00u);
  SafeRelease(device);
  IDirect3DDevice9* owner = nullptr;
  ASSERT_EQ(t->GetDevice(&owner), S_OK);
  // GetDevice adds a reference, which has to be given back here. The texture can still name its
  // device after the test released its own pointer, so the texture is what keeps it alive.
  owner->Release();
  EXPECT_EQ(t->Release(), 0u);
}

}  // namespace

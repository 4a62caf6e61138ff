// One picture per drawable on the GL device: where its pixels land and in which colour.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>

#include "platform/d3d/D3D9.h"
#include "platform/d3d/Gdi.h"
#include "render/Camera.h"
#include "render/LineList.h"
#include "render/Sprite.h"
#include "render/Text3D.h"
#include "render/TextureFont.h"
#include "render/TinySprite.h"

namespace {

constexpr int kSize = 256;
constexpr float kPi = 3.14159265358979f;

class FrameSink : public D3DPresentSink {
 public:
  void OnPresent(const QImage& frame) override { last = frame.copy(); }
  SIZE ClientSize() const override { return {kSize, kSize}; }
  QImage last;
};

class FlatGround : public TerrainHeights {
 public:
  float GetHeightAt(float, float) override { return 0; }
};

class Pixels : public testing::Test {
 protected:
  void SetUp() override {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (d3d == nullptr) GTEST_SKIP() << "no OpenGL 2.1 context on this machine";
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = params.BackBufferHeight = kSize;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = D3DPresentWindow(&sink);
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, params.hDeviceWindow,
                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device)))
      GTEST_SKIP() << "no GL device";
    // Looking straight down at the origin from 20 up, +x to the right, +y up the image; the
    // view's material colour rule and a white ambient, so drawables show their material.
    camera.SetProjection(kPi / 4, 1.0f, 2.0f, 1000.0f);
    camera.SetView(0, 0, 20, 0, 0, 0, 0, 1, 0);
    device->SetTransform(D3DTS_VIEW, &camera.GetViewMatrix());
    device->SetTransform(D3DTS_PROJECTION, &camera.GetProjectionMatrix());
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
  }
  void TearDown() override {
    SafeRelease(device);
    SafeRelease(d3d);
  }
  QImage Frame() {
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(sink.last.width(), kSize);
    return sink.last;
  }
  // The window pixel of a point on the ground.
  static QPoint At(float x, float y) {
    const float f = (kSize / 2.0f) / (20.0f * std::tan(kPi / 8));
    return QPoint(int(std::lround(kSize / 2.0f + x * f)), int(std::lround(kSize / 2.0f - y * f)));
  }
  static QRgb Rgb(const QImage& image, QPoint p) { return image.pixel(p) & 0xFFFFFF; }

  FrameSink sink;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  CMapCamera camera;
};

TEST_F(Pixels, LineListInItsMaterialColour) {
  CLineList lines;
  lines.SetColour(1, 0, 0, 1);
  lines.AddLine({-5, 0.02f, 0}, {5, 0.02f, 0});
  lines.Draw(device);
  const QImage image = Frame();
  int red = 0;
  for (int dy = -1; dy <= 1; ++dy) red += Rgb(image, At(2, 0) + QPoint(0, dy)) == 0xFF0000;
  EXPECT_EQ(red, 1);
  EXPECT_EQ(Rgb(image, At(2, 1)), 0u);
  EXPECT_EQ(Rgb(image, At(6, 0)), 0u);  // past the end
}

TEST_F(Pixels, MarkerSpriteShowsItsCellOfTheMarkerTexture) {
  // A 4 by 4 marker texture: the patrol point cell (u, v from 0.75 to 1) green, the rest red.
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
          x == 3 && y == 3 ? 0xFF00FF00 : 0xFFFF0000;
  texture->UnlockRect(0);

  CLineList white;  // the sprite draws in the material last set
  device->SetMaterial(&white.GetMaterial());
  CSprite sprite;
  sprite.AddQuad(-3, 2, 0, 0xFFFFFFFF, CSprite::kSide1, CSprite::kUvPatrol);
  sprite.Draw(device, texture);
  const QImage image = Frame();
  EXPECT_EQ(Rgb(image, At(-3, 2)), 0x00FF00u);
  EXPECT_EQ(Rgb(image, At(-3.35f, 2.35f)), 0x00FF00u);
  EXPECT_EQ(Rgb(image, At(-3.7f, 2)), 0u);
  EXPECT_EQ(Rgb(image, At(0, 0)), 0u);
  SafeRelease(texture);
}

TEST_F(Pixels, TinySpriteWithoutTextureIsOpaqueAtItsPosition) {
  device->SetRenderState(D3DRS_LIGHTING, FALSE);  // the vertices' own colour
  CTinySprite sprite;
  sprite.Init(device, 1.0f);
  for (int k = 0; k < CTinySprite::kVertexCount; ++k) sprite.GetVertices()[k].diffuse = 0xFF0000FF;
  sprite.SetPosition(3, -2, 0);
  sprite.Draw(nullptr);
  const QImage image = Frame();
  EXPECT_EQ(Rgb(image, At(3, -2)), 0x0000FFu);
  EXPECT_EQ(Rgb(image, At(3.8f, -1.2f)), 0x0000FFu);
  EXPECT_EQ(Rgb(image, At(4.3f, -2)), 0u);
  EXPECT_EQ(Rgb(image, At(0, 0)), 0u);
}

TEST_F(Pixels, AtlasTextLandsExactlyWhereTheFontPaintsIt) {
  CTextureFont font("Arial", 8, 0);
  font.InitDeviceObjects(device);
  ASSERT_TRUE(font.IsComplete());
  const char* text = "Hi";
  const int x0 = 20, y0 = 30;
  ASSERT_EQ(font.DrawText(float(x0), float(y0), 0xFFFFFFFF, text, 0), S_OK);
  const QImage image = Frame();

  // The same characters painted by the GDI font at the same place, one cell after the other.
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT gdiFont = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0,
                              0, ANTIALIASED_QUALITY, VARIABLE_PITCH, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, gdiFont);
  BITMAPINFO info{};
  info.bmiHeader.biWidth = kSize;
  info.bmiHeader.biHeight = -kSize;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, dib);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkColor(dc, 0);
  int x = x0;
  for (const char* p = text; *p != 0; ++p) {
    SIZE s{};
    GetTextExtentPoint32A(dc, p, 1, &s);
    ExtTextOutA(dc, x, y0, ETO_OPAQUE, nullptr, p, 1, nullptr);
    x += s.cx;
  }
  int differing = 0, lit = 0;
  for (int y = 0; y < 64; ++y)
    for (int i = 0; i < 64; ++i) {
      const DWORD painted = static_cast<const DWORD*>(bits)[y * kSize + i];
      const int expected = int((painted >> 4) & 0x0F) * 17;  // the atlas keeps four bits
      const int actual = qRed(image.pixel(i, y));
      lit += expected > 0;
      differing += std::abs(actual - expected) > 2;
    }
  EXPECT_GT(lit, 20);
  EXPECT_EQ(differing, 0);
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(dib);
  DeleteObject(gdiFont);
  DeleteDC(dc);
}

TEST_F(Pixels, LabelShowsItsGlyphInItsColour) {
  CText3D label;
  ASSERT_EQ(label.Create(device, "0", 8, 0, 0, "Arial"), S_OK);
  label.SetColour(1, 1, 0, 1);
  // Six units to the em, the pen at (-2, -3) on the ground: the glyph's front faces the eye.
  D3DXMATRIX scale, move, world;
  D3DXMatrixScaling(&scale, 6, 6, 6);
  D3DXMatrixTranslation(&move, -2, -3, 0);
  D3DXMatrixMultiply(&world, &scale, &move);
  ASSERT_EQ(label.Draw(&world), S_OK);
  const QImage image = Frame();
  // Lit by the ambient light alone: exactly the material colour. The digit's inside stays empty.
  const QRect box(At(-2, 1.5f), At(2, -3.2f));
  int yellow = 0, stray = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const QRgb c = Rgb(image, QPoint(x, y));
      if (c == 0) continue;
      if (c == 0xFFFF00 && box.contains(x, y))
        ++yellow;
      else
        ++stray;
    }
  EXPECT_GT(yellow, 150);
  EXPECT_EQ(stray, 0);
  EXPECT_EQ(Rgb(image, At(-2 + 6 * 0.278f, -3 + 6 * 0.35f)), 0u);
}

}  // namespace

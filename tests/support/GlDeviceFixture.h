#pragma once
// A GL device with a small back buffer for pixel tests, and quads to draw on it. Tests skip
// when no OpenGL 2.1 context can be had. Header only: the shared support library links no
// graphics.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "platform/d3d/D3D9.h"

namespace lwtest {

struct FrameSink : D3DPresentSink {
  void OnPresent(const QImage& f) override { frame = f.copy(); }
  SIZE ClientSize() const override { return size; }
  QImage frame;
  SIZE size{64, 64};
};

// Pretransformed, coloured, textured: XYZRHW | DIFFUSE | TEX1.
struct ScreenVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// XYZ | NORMAL | DIFFUSE | TEX1.
struct SceneVertex {
  float x, y, z;
  float nx, ny, nz;
  DWORD colour;
  float u, v;
};
constexpr DWORD kSceneFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class GlDeviceFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Presents and gives the frame.
  QImage Frame();
  // Pixel (x, y) of the presented frame as 0xAARRGGBB.
  QRgb Pixel(int x, int y) { return Frame().pixel(x, y); }
  // A quad covering pixels [x0, x1) x [y0, y1), clockwise on screen, with the 0.5 offset of
  // Direct3D's pixel centres; texture coordinates 0..1.
  HRESULT DrawScreenQuad(float x0, float y0, float x1, float y1, float z, DWORD colour);
  // A quad over the clip square from (-s, -s) to (s, s) at depth z with the given normal,
  // clockwise on screen; with identity transforms it covers the middle of the frame.
  HRESULT DrawSceneQuad(float s, float z, D3DVECTOR normal, DWORD colour);

  FrameSink sink;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
};

// Channel distance check for lit or filtered results.
testing::AssertionResult Near(QRgb actual, QRgb expected, int tolerance = 2);

inline void GlDeviceFixture::SetUp() {
  Direct3DFactory previous = SetDirect3DFactory({});
  d3d = Direct3DCreate9(D3D_SDK_VERSION);
  SetDirect3DFactory(std::move(previous));
  if (!d3d) GTEST_SKIP() << "no OpenGL 2.1 compatibility context can be made here";
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = TRUE;
  params.SwapEffect = D3DSWAPEFFECT_FLIP;
  params.hDeviceWindow = D3DPresentWindow(&sink);
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
  ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DPresentWindow(&sink),
                              D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
            S_OK);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0),
            S_OK);
}

inline void GlDeviceFixture::TearDown() {
  SafeRelease(device);
  SafeRelease(d3d);
}

inline QImage GlDeviceFixture::Frame() {
  sink.frame = QImage();
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  return sink.frame;
}

inline HRESULT GlDeviceFixture::DrawScreenQuad(float x0, float y0, float x1, float y1, float z,
                                               DWORD colour) {
  x0 -= 0.5f, y0 -= 0.5f, x1 -= 0.5f, y1 -= 0.5f;
  const ScreenVertex v[6] = {
      {x0, y0, z, 1, colour, 0, 0}, {x1, y0, z, 1, colour, 1, 0}, {x0, y1, z, 1, colour, 0, 1},
      {x1, y0, z, 1, colour, 1, 0}, {x1, y1, z, 1, colour, 1, 1}, {x0, y1, z, 1, colour, 0, 1},
  };
  device->SetFVF(kScreenFvf);
  return device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ScreenVertex));
}

inline HRESULT GlDeviceFixture::DrawSceneQuad(float s, float z, D3DVECTOR n, DWORD colour) {
  const SceneVertex v[4] = {
      {-s, s, z, n.x, n.y, n.z, colour, 0, 0},
      {s, s, z, n.x, n.y, n.z, colour, 1, 0},
      {-s, -s, z, n.x, n.y, n.z, colour, 0, 1},
      {s, -s, z, n.x, n.y, n.z, colour, 1, 1},
  };
  const WORD idx[6] = {0, 1, 2, 1, 3, 2};
  device->SetFVF(kSceneFvf);
  return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, idx, D3DFMT_INDEX16, v,
                                        sizeof(SceneVertex));
}

inline testing::AssertionResult Near(QRgb actual, QRgb expected, int tolerance) {
  const int d[4] = {qRed(actual) - qRed(expected), qGreen(actual) - qGreen(expected),
                    qBlue(actual) - qBlue(expected), qAlpha(actual) - qAlpha(expected)};
  for (int c : d) {
    if (std::abs(c) > tolerance) {
      char text[80];
      std::snprintf(text, sizeof text, "0x%08X, expected 0x%08X", unsigned(actual),
                    unsigned(expected));
      return testing::AssertionFailure() << text;
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace lwtest

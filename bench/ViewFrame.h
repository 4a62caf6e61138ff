#pragma once
// Frames drawn as the editor's view draws them: a GL device of 800 x 600 with the view's fixed
// states, and frames that start from the view's clear colour in the view's per-frame states. A
// benchmark checks its own picture: the share of the window that a frame lights is reported as
// the counter lit_share, and a run whose frame lights too little fails.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>
#include <functional>

#include "app/ViewStates.h"
#include "platform/d3d/D3D9.h"

namespace bench {

constexpr UINT kWindowWidth = 800;
constexpr UINT kWindowHeight = 600;

// Where the device presents: it keeps the next frame when asked to, and otherwise drops it.
class FrameSink : public D3DPresentSink {
 public:
  void OnPresent(const QImage& frame) override {
    if (!m_keep) return;
    m_kept = frame.copy();
    m_keep = false;
  }
  SIZE ClientSize() const override { return {LONG(kWindowWidth), LONG(kWindowHeight)}; }
  void KeepNext() { m_keep = true; }
  const QImage& Kept() const { return m_kept; }

 private:
  bool m_keep = false;
  QImage m_kept;
};

// A windowed HAL device on the sink, with a 16-bit depth buffer, in the view's fixed states;
// null without a GL device.
inline IDirect3DDevice9* CreateViewDevice(IDirect3D9* d3d, FrameSink& sink) {
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = TRUE;
  params.SwapEffect = D3DSWAPEFFECT_FLIP;
  params.BackBufferWidth = kWindowWidth;
  params.BackBufferHeight = kWindowHeight;
  params.hDeviceWindow = D3DPresentWindow(&sink);
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
  IDirect3DDevice9* device = nullptr;
  if (d3d == nullptr ||
      FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DPresentWindow(&sink),
                               D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device)))
    return nullptr;
  SetViewDeviceStates(device, kViewStartMipLodBias);
  return device;
}

// One frame as the view draws it, without the text lines: clear, the per-frame states, the
// scene, present.
inline void DrawViewFrame(IDirect3DDevice9* device, const std::function<void()>& scene) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kViewClearColour, 1.0f, 0);
  device->BeginScene();
  SetViewFrameStates(device, FALSE);
  scene();
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

// The share of the frame's pixels that are not the clear colour.
inline double LitShare(const QImage& frame) {
  const QImage image = frame.convertToFormat(QImage::Format_RGB32);
  const QRgb clear = QRgb(kViewClearColour) & 0xFFFFFF;
  long lit = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) lit += (row[x] & 0xFFFFFF) != clear;
  }
  const double all = double(image.width()) * double(image.height());
  return all > 0 ? double(lit) / all : 0.0;
}

// After the timed loop: draws one more frame of the scene, reports the share of the window it
// lights as lit_share and fails the run when that is below `least`. Returns the frame.
inline QImage CheckLitShare(benchmark::State& state, IDirect3DDevice9* device, FrameSink& sink,
                            const std::function<void()>& scene, double least) {
  sink.KeepNext();
  DrawViewFrame(device, scene);
  const double share = LitShare(sink.Kept());
  state.counters["lit_share"] = share;
  if (share < least) {
    char message[96];
    std::snprintf(message, sizeof message, "the frame lights %.4f of the window, less than %.4f",
                  share, least);
    state.SkipWithError(message);
  }
  return sink.Kept();
}

}  // namespace bench

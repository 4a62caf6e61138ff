// The GL device's per-call path against one big draw: the same 1,000,000 textured, lit
// triangles as 2,000 DrawIndexedPrimitiveUP calls of 512 triangles each, and as one
// DrawIndexedPrimitive from a static vertex and index buffer. Prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "platform/d3d/D3D9.h"

namespace {

struct Vertex {  // XYZ | NORMAL | TEX1
  float x, y, z, nx, ny, nz, u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr int kPatches = 2000;
constexpr int kSide = 16;  // quads per patch side: 16 x 16 x 2 = 512 triangles
constexpr int kPatchVertices = (kSide + 1) * (kSide + 1);

struct NullSink : D3DPresentSink {
  void OnPresent(const QImage&) override {}
  SIZE ClientSize() const override { return {256, 256}; }
};

struct Scene {
  NullSink sink;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DTexture9* texture = nullptr;
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  std::vector<Vertex> vertices;    // every patch, one after the other
  std::vector<WORD> patchIndices;  // one patch
  std::vector<std::uint32_t> allIndices;

  bool Init() {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return false;
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.hDeviceWindow = D3DPresentWindow(&sink);
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    if (FAILED(
            d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, p.hDeviceWindow, 0, &p, &device)))
      return false;
    // Patches spread over the clip square, each a small grid.
    for (int n = 0; n < kPatches; ++n) {
      const float ox = -1.0f + 2.0f * float(n % 50) / 50.0f,
                  oy = -1.0f + 2.0f * float(n / 50) / 40.0f;
      for (int j = 0; j <= kSide; ++j)
        for (int i = 0; i <= kSide; ++i)
          vertices.push_back({ox + 0.04f * float(i) / kSide, oy + 0.05f * float(j) / kSide, 0.5f, 0,
                              0, -1, float(i) / kSide, float(j) / kSide});
    }
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        const WORD a = WORD(j * (kSide + 1) + i), b = WORD(a + 1), c = WORD(a + kSide + 1),
                   d = WORD(c + 1);
        for (WORD w : {a, b, c, b, d, c}) patchIndices.push_back(w);
      }
    for (int n = 0; n < kPatches; ++n)
      for (WORD w : patchIndices) allIndices.push_back(std::uint32_t(n * kPatchVertices + w));

    device->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    for (DWORD level = 0; level < texture->GetLevelCount(); ++level) {
      D3DSURFACE_DESC d{};
      texture->GetLevelDesc(level, &d);
      D3DLOCKED_RECT r{};
      texture->LockRect(level, &r, nullptr, 0);
      for (UINT y = 0; y < d.Height; ++y)
        for (UINT x = 0; x < d.Width; ++x) {
          const DWORD texel = ((x ^ y) & 4) ? 0xFFC08040 : 0xFF4080C0;
          std::memcpy(static_cast<BYTE*>(r.pBits) + y * r.Pitch + x * 4, &texel, 4);
        }
      texture->UnlockRect(level);
    }
    device->CreateVertexBuffer(UINT(vertices.size() * sizeof(Vertex)), D3DUSAGE_WRITEONLY, kFvf,
                               D3DPOOL_MANAGED, &vb, nullptr);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
    vb->Unlock();
    device->CreateIndexBuffer(UINT(allIndices.size() * 4), D3DUSAGE_WRITEONLY, D3DFMT_INDEX32,
                              D3DPOOL_MANAGED, &ib, nullptr);
    ib->Lock(0, 0, &data, 0);
    std::memcpy(data, allIndices.data(), allIndices.size() * 4);
    ib->Unlock();

    D3DMATERIAL9 m{};
    m.Diffuse = m.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&m);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, texture);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetFVF(kFvf);
    // The first frames compile the renderer's state variants and upload the texture; neither
    // belongs to the measurement.
    DrawPerCall();
    DrawStatic();
    return true;
  }

  // Finishing the frame (the read-back) is part of each measured frame.
  void Finish() { device->Present(nullptr, nullptr, nullptr, nullptr); }

  void DrawPerCall() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    for (int n = 0; n < kPatches; ++n)
      device->DrawIndexedPrimitiveUP(
          D3DPT_TRIANGLELIST, 0, kPatchVertices, kSide * kSide * 2, patchIndices.data(),
          D3DFMT_INDEX16, vertices.data() + std::size_t(n) * kPatchVertices, sizeof(Vertex));
    Finish();
  }

  void DrawStatic() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetStreamSource(0, vb, 0, sizeof(Vertex));
    device->SetIndices(ib);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, UINT(vertices.size()), 0,
                                 UINT(allIndices.size() / 3));
    Finish();
  }
};

Scene& TheScene() {
  static Scene scene;
  static const bool ok = scene.Init();
  if (!ok) std::fprintf(stderr, "no OpenGL 2.1 context: nothing to measure\n");
  return scene;
}

void BM_UserPointerDraws(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.device) return state.SkipWithError("no GL device");
  for (auto _ : state) s.DrawPerCall();
  state.counters["triangles/s"] = benchmark::Counter(double(kPatches) * kSide * kSide * 2,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void BM_StaticBuffer(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.device) return state.SkipWithError("no GL device");
  for (auto _ : state) s.DrawStatic();
  state.counters["triangles/s"] = benchmark::Counter(double(kPatches) * kSide * kSide * 2,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_UserPointerDraws)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StaticBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// An empty frame at the editor's window size: the clear, the read-back and the hand-over to a
// sink that keeps the frame, as the view does. Every mouse movement over the view pays this at
// least once.
struct KeepingSink : D3DPresentSink {
  void OnPresent(const QImage& f) override {
    if (kept.size() == f.size() && kept.format() == f.format())
      std::memcpy(kept.bits(), f.constBits(), std::size_t(f.sizeInBytes()));
    else
      kept = f.copy();
  }
  SIZE ClientSize() const override { return {1024, 768}; }
  QImage kept;
};

void BM_ClearAndPresent(benchmark::State& state) {
  KeepingSink sink;
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  IDirect3DDevice9* device = nullptr;
  D3DPRESENT_PARAMETERS p{};
  p.Windowed = TRUE;
  p.hDeviceWindow = D3DPresentWindow(&sink);
  p.EnableAutoDepthStencil = TRUE;
  p.AutoDepthStencilFormat = D3DFMT_D16;
  if (!d3d ||
      FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, p.hDeviceWindow, 0, &p, &device))) {
    if (d3d) d3d->Release();
    return state.SkipWithError("no GL device");
  }
  for (auto _ : state) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00BEBE, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  device->Release();
  d3d->Release();
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The static buffer's time over the per-call draws' time: the per-call speed as a share of the
  // static buffer's (aim: at least 0.5).
  RatioReporter reporter(
      std::vector<std::pair<std::string, std::string>>{{"BM_StaticBuffer", "BM_UserPointerDraws"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

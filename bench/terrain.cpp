// The terrain at the size of a large level: 32 x 32 sectors with water everywhere and 8 texture
// pages. Loading and saving against a plain read and write of the same bytes, one frame of the
// whole map on the GL device against the same triangles drawn from static buffers, one tile
// brush step of width 5 at a sector corner with its seam matching, and one pick from the view
// centre. Each figure is printed with its ratio at the end.
#include "terrain/Terrain.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/D3D9.h"
#include "platform/win/File.h"
#include "platform/win/MessageBox.h"
#include "render/Camera.h"
#include "terrain/MapIndex.h"
#include "terrain/TerrainBars.h"
#include "terrain/TerrainHost.h"

namespace {

constexpr int kSide = 32;
constexpr int kPages = 8;

struct Sink : D3DPresentSink {
  void OnPresent(const QImage&) override {}
  SIZE ClientSize() const override { return {800, 600}; }
};

class BenchBars : public TerrainBars {
 public:
  float GetHeightCeiling() override { return 50.0f; }
  void SetTileTypeItems(const std::vector<CString>&) override {}
  void SetAnimatedRangeItems(const std::vector<CString>&) override {}
  void SetSoftSlider(int, int, int) override {}
  void SetHardSlider(int, int, int) override {}
  void SetSoftPart(float) override {}
  void SetHardPart(float) override {}
  void ShowParts() override {}
  void SetHeightCeiling(float) override {}
  void ClearMaterialColours() override {}
  void SetMaterialSlider(int, int, int) override {}
  void AddMaterialColour(float, float, float) override {}
  void SelectMaterialColour(int) override {}
  void SetPageSliderPosition(int) override {}
  void LoadTextureBitmap(const CString&) override {}
  void SetAmbientSliders(int) override {}
};

class BenchHost : public TerrainHost {
 public:
  IDirect3DDevice9* GetDevice() override { return device; }
  CMapCamera* GetCamera() override { return &camera; }
  CIndexesResource* GetTexturesArchive() override { return nullptr; }
  BOOL IsDrawSwitchChecked(UINT) override { return TRUE; }
  CString GetGamePath() override { return CString(folder); }
  TerrainBars* GetBars() override { return &bars; }

  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  Sink sink;
  CMapCamera camera;
  BenchBars bars;
  std::string folder;
};

// One read of the whole file into one buffer, as the loader reads a map.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
  return bytes;
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An uncompressed 64 x 64 page.
std::vector<std::uint8_t> Page(std::uint32_t argb) {
  std::vector<std::uint32_t> words = {0, 64,         64,         1, 0x8888, 32,         0xFF000000,
                                      0, 0,          0x00FF0000, 0, 0,      0x0000FF00, 0,
                                      0, 0x000000FF, 0,          0, 0};
  words.resize(words.size() + 64 * 64, argb);
  std::vector<std::uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

struct World {
  BenchHost host;
  std::string map;
  std::unique_ptr<CTerrain> terrain;

  World() {
    win::SetMessageBoxPresenter([](const win::MessageBoxRequest&) { return IDOK; });
    host.folder =
        std::filesystem::temp_directory_path() / ("lw-bench-terrain-" + std::to_string(::getpid()));
    std::filesystem::create_directories(host.folder);
    host.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (host.d3d == nullptr) return;
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_FLIP;
    params.BackBufferWidth = 800;
    params.BackBufferHeight = 600;
    params.hDeviceWindow = D3DPresentWindow(&host.sink);
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    host.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DPresentWindow(&host.sink),
                           D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &host.device);
    host.camera.SetProjection(0.785f, 800.0f / 600.0f, 1.0f, 5000.0f);
    host.camera.SetView(512, 300, 1000, 512, 512, 0, 0, 0, 1);
    map = host.folder + "/big.mpr";
    Generate();
    terrain = Load();
  }
  ~World() {
    terrain.reset();
    SafeRelease(host.device);
    SafeRelease(host.d3d);
    std::filesystem::remove_all(host.folder);
  }
  bool Ready() const { return terrain && terrain->IsLoaded(); }

  // Made with the editor's own operations: a flat map, water on every sector, tiles over the
  // eight pages; the header then names eight pages of 64 tiles.
  void Generate() {
    CTerrain made(&host);
    if (!host.device || !made.CreateFlat("big", kSide, kSide)) return;
    const D3DXVECTOR3 down(0, 0, -1);
    for (int s = 0; s < kSide * kSide; ++s) {
      const D3DXVECTOR3 over(float(32 * (s % kSide) + 16), float(32 * (s / kSide) + 16), 300);
      made.AddWater(&over, &down, LandSurface);
      for (int t = 0; t < kSectorTiles; ++t) {
        made.SetTile(s, t, DWORD((s + t) % kPages), DWORD(t % 64), 1, LandSurface);
        made.SetTile(s, t, DWORD(t % kPages), DWORD(t % 64), 1, WaterSurface);
      }
    }
    made.Save(CString(map), FALSE);
    std::vector<std::uint8_t> bytes = ReadAll(map);
    MapIndex index;
    index.Build(bytes.data(), bytes.size());
    const MapEntryData header = index.Find("big.mp");
    const std::size_t at = std::size_t(header.data - bytes.data());
    const std::uint32_t pages = kPages;
    const std::uint32_t tiles = 64 * kPages;
    std::memcpy(bytes.data() + at + 16, &pages, 4);
    std::memcpy(bytes.data() + at + 24, &tiles, 4);
    WriteAll(map, bytes);
    for (int p = 0; p < kPages; ++p) {
      char name[32];
      std::snprintf(name, sizeof name, "/big%03d.mmp", p);
      WriteAll(host.folder + name, Page(0xFF000000u | std::uint32_t(p * 0x1F2F3F)));
    }
  }

  std::unique_ptr<CTerrain> Load() {
    auto loaded = std::make_unique<CTerrain>(&host);
    CFile file;
    if (!file.Open(map.c_str(), CFile::modeRead | CFile::typeBinary) || !loaded->Load(&file)) {
      return nullptr;
    }
    return loaded;
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_Load(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.Ready()) return state.SkipWithError("no GL device or no map");
  for (auto _ : state) {
    auto t = w.Load();
    benchmark::DoNotOptimize(t.get());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(std::filesystem::file_size(w.map)));
}

void BM_PlainRead(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.Ready()) return state.SkipWithError("no GL device or no map");
  for (auto _ : state) benchmark::DoNotOptimize(ReadAll(w.map).data());
  state.SetBytesProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(std::filesystem::file_size(w.map)));
}

void BM_Save(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.Ready()) return state.SkipWithError("no GL device or no map");
  const std::string out = w.host.folder + "/saved.mpr";
  for (auto _ : state) benchmark::DoNotOptimize(w.terrain->Save(CString(out), FALSE));
  state.SetBytesProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(std::filesystem::file_size(out)));
}

void BM_PlainWrite(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.Ready()) return state.SkipWithError("no GL device or no map");
  const std::vector<std::uint8_t> bytes = ReadAll(w.map);
  const std::string out = w.host.folder + "/plain.mpr";
  for (auto _ : state) {
    WriteAll(out, bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_Frame(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.Ready()) return state.SkipWithError("no GL device or no map");
  IDirect3DDevice9* d = w.host.device;
  d->SetTransform(D3DTS_VIEW, &w.host.camera.GetViewMatrix());
  d->SetTransform(D3DTS_PROJECTION, &w.host.camera.GetProjectionMatrix());
  d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  for (auto _ : state) {
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d->BeginScene();
    w.terrain->Draw();
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);
  }
}

// The same triangles, each layer's 2048 from its own buffer with one static index list, in one
// draw call per layer and page texture.
void BM_FrameStatic(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.Ready()) return state.SkipWithError("no GL device or no map");
  IDirect3DDevice9* d = w.host.device;
  IDirect3DIndexBuffer9* indices = nullptr;
  d->CreateIndexBuffer(kIndexCount * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
  void* data = nullptr;
  indices->Lock(0, 0, &data, 0);
  std::memcpy(data, w.terrain->GetIndexList().GetData(), kIndexCount * 2);
  indices->Unlock();
  for (auto _ : state) {
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d->BeginScene();
    d->SetFVF(kTerrainFvf);
    d->SetIndices(indices);
    d->SetTexture(0, w.terrain->GetPage(0));
    for (int s = 0; s < w.terrain->GetSectorCount(); ++s) {
      const TerrainSector& sector = w.terrain->GetSector(s);
      for (IDirect3DVertexBuffer9* layer : {sector.land, sector.water}) {
        d->SetStreamSource(0, layer, 0, sizeof(TerrainVertex));
        d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kSectorVertices, 0, kSectorTriangles);
      }
    }
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);
  }
  indices->Release();
}

void BM_BrushStepAtCorner(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.Ready()) return state.SkipWithError("no GL device or no map");
  // Straight down onto the corner shared by sectors (15, 15), (16, 15), (15, 16) and (16, 16).
  const D3DXVECTOR3 origin(512.5f, 512.5f, 200);
  const D3DXVECTOR3 down(0, 0, -1);
  float step = 0.05f;
  for (auto _ : state) {
    CArray<BrushHit> hits;
    w.terrain->SelectTiles(hits, 5, &origin, &down, LandSurface);
    w.terrain->RaiseSelectedTiles(hits, step, LandSurface);
    step = -step;
  }
}

void BM_PickPointFromCentre(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.Ready()) return state.SkipWithError("no GL device or no map");
  const D3DXVECTOR3 eye = w.host.camera.GetEye();
  const D3DXVECTOR3 direction = w.host.camera.GetDirection();
  D3DXVECTOR3 hit;
  for (auto _ : state) benchmark::DoNotOptimize(w.terrain->PickPoint(&hit, &eye, &direction));
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameStatic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushStepAtCorner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickPointFromCentre)->Unit(benchmark::kMicrosecond);

// Prints each pair's ratio after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_Load", "BM_PlainRead"}, {"BM_Save", "BM_PlainWrite"}, {"BM_Frame", "BM_FrameStatic"}};
    for (const auto& [a, b] : pairs) {
      if (times_.count(a) && times_.count(b) && times_[b] > 0) {
        std::printf("%s / %s = %.1f\n", a, b, times_[a] / times_[b]);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

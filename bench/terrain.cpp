// How the terrain's costs grow with the map, from 8 x 8 to 64 x 64 sectors, for two maps:
//  - "realistic": rolling land heights, water on a lake of about a quarter of the sectors, and
//    tiles grouped by page in blocks of 4 x 4 sectors, as designers paint them;
//  - "worst": flat land, water on every sector, and every page in every pass of every layer
//    (the map used for the figures so far).
// Each step is timed against a baseline doing the same work the plainest way: save against one
// write beside the target, fsync and rename of the same bytes; the first load in a process
// against one read of the file into memory new to the process, checksummed, and a reload
// against the same read into memory the process already holds; the whole-map frame against the
// same triangles with the same pages, materials, texture stages and culling drawn from static
// vertex and index buffers; the brush step (width 5 at the map's middle corner, with its seam
// matching) and the pick from the view centre against the frame. Both frames are drawn in the
// view's states and check their picture: each must light at least a fifth of the window, and the
// static buffers must draw the terrain frame's picture. After the usual output a table gives each
// step's time, its cost per sector and its ratio.
#include "terrain/Terrain.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/PlainFiles.h"
#include "bench/ViewFrame.h"
#include "platform/d3d/D3D9.h"
#include "platform/win/File.h"
#include "platform/win/MessageBox.h"
#include "render/Camera.h"
#include "terrain/MapIndex.h"
#include "terrain/TerrainBars.h"
#include "terrain/TerrainHost.h"

namespace {

// Generate writes this count into the map's header, spreads the tiles over pages 0 to 7 and writes
// one page file for each.
constexpr int kPages = 8;
constexpr int kSides[] = {8, 16, 32, 64};
enum class Kind { Realistic, Worst };
const char* KindName(Kind k) { return k == Kind::Realistic ? "realistic" : "worst"; }

// Stands in for the editor's bars, so that no time goes into user interface work. The ceiling of
// 50 lies well above the highest ground HillHeight makes, which is 28.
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
  // "Land on/off" and "Water on/off": the static frame switches both off for a moment.
  BOOL IsDrawSwitchChecked(UINT) override { return layers; }
  CString GetGamePath() override { return CString(folder); }
  TerrainBars* GetBars() override { return &bars; }

  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  BOOL layers = TRUE;
  bench::FrameSink sink;
  CMapCamera camera;
  BenchBars bars;
  std::string folder;
};

// A file that cannot be opened gives an empty vector. The second resize cuts the buffer to what
// was really read.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    bytes.resize(std::filesystem::file_size(path));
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
  // The 19 header words stay in front of 64 * 64 equal pixels, so a page comes to (19 + 4096) * 4
  // = 16460 bytes.
  words.resize(words.size() + 64 * 64, argb);
  std::vector<std::uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

// The two waves swing by 9 and 5 around 14, which keeps the result between 0 and 28; the clamp
// only catches rounding below zero. Height depends on position alone, so vertices with equal x and
// y get equal heights.
float HillHeight(float x, float y) {
  const float h = 14.0f + 9.0f * std::sin(x / 37.0f) * std::cos(y / 53.0f) +
                  5.0f * std::sin((x + 2.0f * y) / 19.0f);
  return h < 0.0f ? 0.0f : h;
}

// The same triangles as the terrain's frame, from static buffers: per sector and layer, one
// vertex buffer holding each tile's own nine vertices with its texture coordinates, and one
// index buffer with the tiles sorted by page; one draw per page used.
struct StaticLayer {
  // Plain pointers without reference counting of their own: copies of a StaticLayer share the
  // buffers, and World's destructor releases them once. A null vb marks a sector with nothing to
  // draw in this layer.
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  // A stretch of the index buffer whose tiles share one page; first counts indices, not triangles.
  struct Run {
    int page;
    UINT first, triangles;
  };
  std::vector<Run> runs;
};

struct World {
  Kind kind;
  int side;
  BenchHost host;
  std::string map;
  std::unique_ptr<CTerrain> terrain;
  std::vector<StaticLayer> staticLand, staticWater;
  std::vector<std::uint8_t> saved;  // the bytes a save writes
  QImage framePicture;              // the terrain frame's picture, once that step has run

  World(Kind k, int s) : kind(k), side(s) {
    win::SetMessageBoxPresenter([](const win::MessageBoxRequest&) { return IDOK; });
    host.folder =
        std::filesystem::temp_directory_path() / ("lw-bench-terrain-" + std::to_string(::getpid()));
    std::filesystem::create_directories(host.folder);
    host.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    host.device = bench::CreateViewDevice(host.d3d, host.sink);
    if (host.device == nullptr) return;
    // The whole map in view.
    const float w = float(kSectorSize * side);
    host.camera.SetProjection(0.785f, float(bench::kWindowWidth) / float(bench::kWindowHeight),
                              1.0f, 4.0f * w);
    host.camera.SetView(w / 2, w * 0.3f, w, w / 2, w / 2, 0, 0, 0, 1);
    host.device->SetTransform(D3DTS_VIEW, &host.camera.GetViewMatrix());
    host.device->SetTransform(D3DTS_PROJECTION, &host.camera.GetProjectionMatrix());
    map = host.folder + "/big.mpr";
    Generate();
    terrain = Load();
    if (Ready()) {
      const std::string out = host.folder + "/saved.mpr";
      terrain->Save(CString(out), FALSE);
      saved = ReadAll(out);
      BuildStatic();
    }
  }
  ~World() {
    for (auto* layers : {&staticLand, &staticWater}) {
      for (StaticLayer& l : *layers) {
        SafeRelease(l.vb);
        SafeRelease(l.ib);
      }
    }
    terrain.reset();
    SafeRelease(host.device);
    SafeRelease(host.d3d);
    std::filesystem::remove_all(host.folder);
  }
  bool Ready() const { return terrain && terrain->IsLoaded(); }

  // The lake is a circle around the point at a quarter of the side, with radius 0.3 * side (0.09
  // is 0.3 squared). For side 8 the centre is (2, 2) and the limit 5.76: sector (4, 3) gives 4 + 1
  // = 5 and is water, (4, 4) gives 8 and is land.
  bool Water(int sx, int sy) const {
    if (kind == Kind::Worst) return true;
    const float dx = float(sx) - 0.25f * float(side), dy = float(sy) - 0.25f * float(side);
    return dx * dx + dy * dy < 0.09f * float(side * side);
  }

  // Made with the editor's own operations; the header then names eight pages of 64 tiles.
  void Generate() {
    CTerrain made(&host);
    // Returning here leaves no map file, so Load fails to open it and Ready reports false.
    if (!host.device || !made.CreateFlat("big", side, side)) return;
    const D3DXVECTOR3 down(0, 0, -1);
    for (int s = 0; s < side * side; ++s) {
      const int sx = s % side, sy = s / side;
      if (Water(sx, sy)) {
        // The ray starts high above the middle of the sector and points straight down; for sx = 1
        // its x is 48. Water is added before the loop below sets its tiles.
        const D3DXVECTOR3 over(float(32 * sx + 16), float(32 * sy + 16), 300);
        made.AddWater(&over, &down, LandSurface);
      }
      // Blocks side by side differ by 1 and blocks above each other by 3, so touching blocks, even
      // diagonal ones, never share a page modulo 8. Sector (5, 9) lies in block 1 + 3 * 2 = 7: its
      // land uses page 7 and its water page (7 + 3) % 8 = 2.
      const int block = (sx / 4) + 3 * (sy / 4);
      for (int t = 0; t < kSectorTiles; ++t) {
        // In the worst map the page changes with each tile, and the start shifts by one from
        // sector to sector.
        const DWORD land = kind == Kind::Worst ? DWORD((s + t) % kPages) : DWORD(block % kPages);
        const DWORD water = kind == Kind::Worst ? DWORD(t % kPages) : DWORD((block + 3) % kPages);
        // 7 has no factor in common with 64, so the tile numbers go through all 64 values before
        // one repeats; t = 10 gives 70 % 64 = 6.
        made.SetTile(s, t, land, DWORD((t * 7) % 64), 1, LandSurface);
        if (Water(sx, sy)) made.SetTile(s, t, water, DWORD(t % 64), 1, WaterSurface);
      }
      if (kind == Kind::Realistic) {
        // Only z changes. The normals follow from the heights, so they are computed after the loop
        // and while the buffer is still locked.
        TerrainVertex* v = made.LockSectorVB(s, LandSurface);
        for (int i = 0; i < kSectorVertices; ++i) v[i].z = HillHeight(v[i].x, v[i].y);
        made.ComputeNormals(v);
        made.UnlockSectorVB(s, LandSurface);
      }
    }
    made.Save(CString(map), FALSE);
    std::vector<std::uint8_t> bytes = ReadAll(map);
    MapIndex index;
    // The entry found below points into bytes, which is how its offset is worked out; bytes must
    // therefore not be resized between here and the last memcpy.
    index.Build(bytes.data(), bytes.size());
    const MapEntryData header = index.Find("big.mp");
    const std::size_t at = std::size_t(header.data - bytes.data());
    const std::uint32_t pages = kPages;
    // 8 pages of 64 tiles make 512. Both counts are patched in place, so the file keeps its size
    // and its entries stay where they are.
    const std::uint32_t tiles = 64 * kPages;
    std::memcpy(bytes.data() + at + 16, &pages, 4);
    std::memcpy(bytes.data() + at + 24, &tiles, 4);
    WriteAll(map, bytes);
    for (int p = 0; p < kPages; ++p) {
      char name[32];
      std::snprintf(name, sizeof name, "/big%03d.mmp", p);
      // The names run from big000.mmp to big007.mmp. The largest colour, 7 * 0x1F2F3F = 0xDA4AB9,
      // still fits in 24 bits, so the alpha byte stays 0xFF.
      WriteAll(host.folder + name, Page(0xFF000000u | std::uint32_t(p * 0x1F2F3F)));
    }
  }

  // Serves both the constructor and the timed load step. Each call makes a fresh terrain on the
  // shared host, and gives null if the file does not open or the terrain refuses it.
  std::unique_ptr<CTerrain> Load() {
    auto loaded = std::make_unique<CTerrain>(&host);
    CFile file;
    if (!file.Open(map.c_str(), CFile::modeRead | CFile::typeBinary) || !loaded->Load(&file)) {
      return nullptr;
    }
    return loaded;
  }

  StaticLayer MakeStatic(IDirect3DVertexBuffer9* buffer, const TerrainTile* tiles,
                         const WORD* mask) {
    constexpr int kUVSlots[9] = {1, 2, 8, 0, 5, 11, 12, 17, 23};
    StaticLayer layer;
    if (!buffer) return layer;
    const WORD* list = terrain->GetIndexList().GetData();
    void* data = nullptr;
    buffer->Lock(0, 0, &data, D3DLOCK_READONLY);
    const auto* grid = static_cast<const TerrainVertex*>(data);
    std::vector<TerrainVertex> vertices;
    std::vector<WORD> indices;
    for (int p = 0; p < terrain->GetPageCount(); ++p) {
      const UINT first = UINT(indices.size());
      for (int t = 0; t < kSectorTiles; ++t) {
        if ((mask && mask[t] == kNoWaterMaterial) || tiles[t].page != DWORD(p)) continue;
        const WORD base = WORD(vertices.size());
        int local[kSectorVertices];
        for (int k : kUVSlots) {
          local[list[kTileSlots * t + k]] = int(vertices.size());
          TerrainVertex v = grid[list[kTileSlots * t + k]];
          v.u = tiles[t].u[k];
          v.v = tiles[t].v[k];
          vertices.push_back(v);
        }
        for (int k = 0; k < kTileSlots; ++k)
          indices.push_back(WORD(local[list[kTileSlots * t + k]]));
        (void)base;
      }
      if (indices.size() > first)
        layer.runs.push_back({p, first, UINT(indices.size() - first) / 3});
    }
    buffer->Unlock();
    IDirect3DDevice9* d = host.device;
    d->CreateVertexBuffer(UINT(vertices.size() * sizeof(TerrainVertex)), D3DUSAGE_WRITEONLY,
                          kTerrainFvf, D3DPOOL_MANAGED, &layer.vb, nullptr);
    d->CreateIndexBuffer(UINT(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                         D3DPOOL_MANAGED, &layer.ib, nullptr);
    layer.vb->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(TerrainVertex));
    layer.vb->Unlock();
    layer.ib->Lock(0, 0, &data, 0);
    std::memcpy(data, indices.data(), indices.size() * 2);
    layer.ib->Unlock();
    return layer;
  }

  void BuildStatic() {
    for (int s = 0; s < terrain->GetSectorCount(); ++s) {
      const TerrainSector& sector = terrain->GetSector(s);
      staticLand.push_back(MakeStatic(sector.land, sector.landTiles, nullptr));
      staticWater.push_back(sector.hasWater
                                ? MakeStatic(sector.water, sector.waterTiles, sector.waterMaterials)
                                : StaticLayer{});
    }
  }
};

std::unique_ptr<World> g_world;

World& TheWorld(Kind kind, int side) {
  if (!g_world || g_world->kind != kind || g_world->side != side) {
    // The old World must be gone before the new one is built. With a plain assignment its
    // destructor would run last and delete the shared folder with the new map in it.
    g_world.reset();
    g_world = std::make_unique<World>(kind, side);
  }
  return *g_world;
}

// The whole map in view lights at least this share of the window.
constexpr double kWholeMapLeast = 0.2;

using Step = void (*)(benchmark::State&, World&);

void Save(benchmark::State& state, World& w) {
  const std::string out = w.host.folder + "/saved.mpr";
  for (auto _ : state) benchmark::DoNotOptimize(w.terrain->Save(CString(out), FALSE));
}

// The saved bytes written beside the target, made durable and renamed over it.
void PlainSave(benchmark::State& state, World& w) {
  const std::string out = w.host.folder + "/plain.mpr";
  for (auto _ : state)
    if (!bench::PlainReplace(out, w.saved.data(), w.saved.size()))
      return state.SkipWithError("the plain save failed");
}

// Minor page faults of the process so far: each is a page new to the process, or one given back
// to the kernel and touched again.
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// While it lives, the heap keeps what is freed: no block is mapped on its own (so none goes back
// to the kernel when freed) and the heap's top is never trimmed. After it the allocator takes
// its usual limits again.
class WarmHeap {
 public:
  WarmHeap() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  }
  ~WarmHeap() {
    mallopt(M_MMAP_MAX, kDefaultMmapMax);
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
  }
  WarmHeap(const WarmHeap&) = delete;
  WarmHeap& operator=(const WarmHeap&) = delete;

 private:
  static constexpr int kDefaultMmapMax = 65536;
  static constexpr int kDefaultTrimThreshold = 128 * 1024;
};

enum class Memory { Fresh, Warm };

// Times `make` once per iteration; what it returns is destroyed untimed. Fresh memory: before
// each iteration the heap gives every free page back to the kernel, so each iteration gets
// memory new to the process, as the first load in a started editor does. Warm memory: the heap
// keeps what the iteration before freed, and the iterations reuse it (one untimed run first).
// The counter page_faults is the minor faults per iteration: about one per 4 KiB touched for
// fresh memory, about none for warm.
template <class Make>
void TimeIn(Memory memory, benchmark::State& state, Make make) {
  std::optional<WarmHeap> warm;
  if (memory == Memory::Warm) {
    warm.emplace();
    benchmark::DoNotOptimize(make());
  }
  long faults = 0;
  for (auto _ : state) {
    const long before = MinorFaults();
    auto made = make();
    faults += MinorFaults() - before;
    benchmark::DoNotOptimize(made);
    state.PauseTiming();
    made = {};
    if (memory == Memory::Fresh) malloc_trim(0);
    state.ResumeTiming();
  }
  state.counters["page_faults"] = double(faults) / double(state.iterations());
}

// The map, read and checksummed the plainest way.
std::uint64_t PlainRead(const World& w) {
  const std::vector<std::uint8_t> bytes = ReadAll(w.map);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    sum += word;
  }
  return sum;
}

void Load(benchmark::State& state, World& w) {
  TimeIn(Memory::Fresh, state, [&w] { return w.Load(); });
}
void PlainLoad(benchmark::State& state, World& w) {
  TimeIn(Memory::Fresh, state, [&w] { return PlainRead(w); });
}
void Reload(benchmark::State& state, World& w) {
  TimeIn(Memory::Warm, state, [&w] { return w.Load(); });
}
void WarmRead(benchmark::State& state, World& w) {
  TimeIn(Memory::Warm, state, [&w] { return PlainRead(w); });
}

void Frame(benchmark::State& state, World& w) {
  const auto scene = [&w] { w.terrain->Draw(); };
  for (auto _ : state) bench::DrawViewFrame(w.host.device, scene);
  w.framePicture = bench::CheckLitShare(state, w.host.device, w.host.sink, scene, kWholeMapLeast);
}

// The terrain's own states (its draw with both layers switched off sets them and draws
// nothing), pages and materials, and the same culling.
void StaticFrame(benchmark::State& state, World& w) {
  IDirect3DDevice9* d = w.host.device;
  D3DMATERIAL9 land{}, water{};
  land.Diffuse = land.Ambient = land.Specular = {1, 1, 1, 1};
  water.Diffuse = water.Ambient = water.Specular = {0.19f, 0.32f, 0.65f, 0.6f};
  land.Power = water.Power = 40.0f;
  const auto scene = [&] {
    w.host.layers = FALSE;
    w.terrain->Draw();
    w.host.layers = TRUE;
    d->SetFVF(kTerrainFvf);
    CMapCamera& camera = w.host.camera;
    camera.BuildFrustum();
    const CConvexVolume* frustum = camera.GetFrustum();
    for (int pass = 0; pass < 2; ++pass) {
      d->SetRenderState(D3DRS_ALPHABLENDENABLE, pass == 1);
      d->SetMaterial(pass == 0 ? &land : &water);
      const std::vector<StaticLayer>& layers = pass == 0 ? w.staticLand : w.staticWater;
      for (int s = 0; s < w.terrain->GetSectorCount(); ++s) {
        const StaticLayer& layer = layers[std::size_t(s)];
        if (!layer.vb || frustum->Classify(&w.terrain->GetSector(s).volume) == 0) continue;
        d->SetStreamSource(0, layer.vb, 0, sizeof(TerrainVertex));
        d->SetIndices(layer.ib);
        D3DVERTEXBUFFER_DESC desc{};
        layer.vb->GetDesc(&desc);
        for (const StaticLayer::Run& run : layer.runs) {
          d->SetTexture(0, w.terrain->GetPage(run.page));
          d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, desc.Size / sizeof(TerrainVertex),
                                  run.first, run.triangles);
        }
      }
    }
  };
  for (auto _ : state) bench::DrawViewFrame(d, scene);
  const QImage picture = bench::CheckLitShare(state, d, w.host.sink, scene, kWholeMapLeast);
  if (!w.framePicture.isNull() && picture != w.framePicture)
    state.SkipWithError("the static buffers draw another picture than the terrain's frame");
}

void Brush(benchmark::State& state, World& w) {
  // Straight down onto the corner shared by the four middle sectors.
  const float middle = float(kSectorSize * (w.side / 2)) + 0.5f;
  const D3DXVECTOR3 origin(middle, middle, 200);
  const D3DXVECTOR3 down(0, 0, -1);
  float step = 0.05f;
  for (auto _ : state) {
    // A new, empty list each time, so selecting and raising are timed together for the same set of
    // tiles.
    CArray<BrushHit> hits;
    w.terrain->SelectTiles(hits, 5, &origin, &down, LandSurface);
    w.terrain->RaiseSelectedTiles(hits, step, LandSurface);
    // Raising and lowering take turns, so the ground does not climb with the number of iterations.
    step = -step;
  }
}

void Pick(benchmark::State& state, World& w) {
  // Eye and direction are read once, outside the timed loop, which leaves only the pick itself to
  // measure.
  const D3DXVECTOR3 eye = w.host.camera.GetEye();
  const D3DXVECTOR3 direction = w.host.camera.GetDirection();
  D3DXVECTOR3 hit;
  for (auto _ : state) benchmark::DoNotOptimize(w.terrain->PickPoint(&hit, &eye, &direction));
}

struct StepInfo {
  const char* name;
  Step run;
  const char* baseline;  // the step whose time the ratio divides by
};
const StepInfo kSteps[] = {
    {"save", Save, "plain_save"},     {"plain_save", PlainSave, nullptr},
    {"load", Load, "plain_load"},     {"plain_load", PlainLoad, nullptr},
    {"reload", Reload, "warm_read"},  {"warm_read", WarmRead, nullptr},
    {"frame", Frame, "static_frame"}, {"static_frame", StaticFrame, nullptr},
    {"brush", Brush, "frame"},        {"pick", Pick, "frame"},
};

// Gives names such as worst/16/save. Registration and the table both build their names here, and
// the lookup in ms_ works only while they agree.
std::string RunName(Kind kind, int side, const char* step) {
  return std::string(KindName(kind)) + "/" + std::to_string(side) + "/" + step;
}

// Prints the usual console output and collects times as runs are reported; the table follows in
// Finalize, when step and baseline are both known.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Failed runs have no usable time, and aggregates such as a mean are not single
      // measurements.
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      std::string name = run.benchmark_name();
      // UseRealTime adds this ending to the name. Cutting it turns worst/16/save/real_time back
      // into the RunName key; a name without it stays whole.
      name = name.substr(0, name.find("/real_time"));
      // The least of the repetitions: every run is in ms.
      const double ms = run.GetAdjustedRealTime();
      // The count is asked first, because ms_[name] would insert 0 for a new name and no time is
      // less than that.
      if (!ms_.count(name) || ms < ms_[name]) ms_[name] = ms;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (Kind kind : {Kind::Realistic, Kind::Worst}) {
      std::printf("\n%s map: least ms, us per sector, ratio to baseline\n", KindName(kind));
      std::printf("%-8s", "step");
      for (int side : kSides) std::printf(" | %2dx%-2d ms  us/sec   ratio", side, side);
      std::printf("\n");
      for (const StepInfo& step : kSteps) {
        if (!step.baseline) continue;
        std::printf("%-8s", step.name);
        for (int side : kSides) {
          const std::string a = RunName(kind, side, step.name);
          const std::string b = RunName(kind, side, step.baseline);
          // Either time can be absent, for example when a filter on the command line left the step
          // out or it was skipped with an error.
          if (!ms_.count(a) || !ms_.count(b)) {
            std::printf(" | %25s", "-");
            continue;
          }
          // Milliseconds become microseconds before the division: 6.4 ms on an 8 x 8 map is 6400 /
          // 64 = 100 us per sector.
          const double perSector = ms_[a] * 1e3 / double(side * side);
          std::printf(" | %8.2f %7.2f %7.3f", ms_[a], perSector, ms_[a] / ms_[b]);
        }
        std::printf("\n");
      }
    }
  }

 private:
  std::map<std::string, double> ms_;  // milliseconds per iteration
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (Kind kind : {Kind::Realistic, Kind::Worst}) {
    for (int side : kSides) {
      // The steps are the innermost loop, so all steps of one map run in a row and TheWorld builds
      // each map once.
      for (const StepInfo& step : kSteps) {
        // The lambda runs long after these loops have ended, so it holds kind, side and the step's
        // function by value.
        benchmark::RegisterBenchmark(RunName(kind, side, step.name).c_str(),
                                     [kind, side, run = step.run](benchmark::State& state) {
                                       // The first step of a map builds it here, before the step's
                                       // own loop starts the clock, so the setup is not timed.
                                       World& w = TheWorld(kind, side);
                                       if (!w.Ready())
                                         return state.SkipWithError("no GL device or no map");
                                       run(state, w);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
  }
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Frees the device and deletes the temporary folder while main is still running, instead of
  // leaving it to the destruction of globals.
  g_world.reset();
  return 0;
}

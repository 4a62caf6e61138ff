// The objects of a large level in the view: 20,000 objects of every kind spread over a map of
// 32 x 32 sectors, all of them in view, on the GL device in the view's states. One frame of the
// object set (in the program's start draw switches) against the same draws replayed from static
// vertex and index buffers in the same run, at 5,000 and 20,000 objects so that the cost per
// object shows; each frame checks that it lights its share of the window (5 % at 20,000
// objects). And one pick with one drag step (the terrain pick under the mouse and the move)
// against that frame. Each ratio is printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/ViewFrame.h"
#include "mob/Mob.h"
#include "mob/MobHost.h"
#include "mob/MobObjects.h"
#include "platform/d3d/D3D9.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/win/MessageBox.h"
#include "render/Camera.h"
#include "services/IndexesResource.h"
#include "terrain/MenuChecks.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainHost.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/FakeMobHost.h"
#include "tests/support/FigureBuilder.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/MobBuilder.h"

namespace {

using namespace lwtest;

constexpr int kSide = 32;
constexpr float kMapSize = 32.0f * kSide;
// The side of each part of the models, in map units.
constexpr float kPartSide = 2.5f;

// The document's side for the terrain and the object set, with the program's start marks.
class Host : public FakeMobHost, public TerrainHost {
 public:
  // The base gets the address of this object's own view, so a Host must stay where it was built: a
  // copy would go on using the first one's camera.
  Host() {
    FakeMobHost::camera = &view;
    switchesOff = {CMenuChecks::kDrawBBox, CMenuChecks::kDrawPlayer, CMenuChecks::kDrawRadius,
                   CMenuChecks::kDrawPoints, CMenuChecks::kDrawAlert};
  }
  // Returns the device set at the moment of the call. Replay relies on this when it swaps
  // host.device for the recording device while its twin loads and renders.
  IDirect3DDevice9* GetDevice() override { return device; }
  CMapCamera* GetCamera() override { return &view; }
  CIndexesResource* GetTexturesArchive() override { return textures; }
  BOOL IsDrawSwitchChecked(UINT id) override { return FakeMobHost::IsDrawSwitchChecked(id); }
  CString GetGamePath() override { return CString(folder); }
  TerrainBars* GetBars() override { return nullptr; }  // no bars to fill

  CMapCamera view;
  std::string folder;
};

// A bumpy grid of n x n squares of the given side: 2 n^2 triangles.
Bytes8 GridFigure(int n, float side, float height) {
  // The quad supplies each field that is not replaced below. Indices are 16 bits wide, so (n +
  // 1)^2 may not pass 65536, which limits n to 255. A grid of n = 6 has 49 vertices, 36 squares
  // and 72 triangles.
  FigureSpec s = QuadFigure();
  s.positions.clear();
  s.texCoords.clear();
  s.refs.clear();
  s.indices.clear();
  // A single upward normal serves the whole grid; each entry of refs names it as normal 0, next to
  // the vertex's own position and texture coordinate.
  s.normals = {{0, 0, 1, 0}};
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) {
      const float fx = side * float(x) / float(n), fy = side * float(y) / float(n);
      // Heights alternate like a chessboard: 0 where x + y is even, the full height where it is
      // odd.
      s.positions.push_back(SameVariants({fx, fy, height * float((x + y) % 2)}));
      s.texCoords.push_back({float(x) / float(n), float(y) / float(n)});
      const auto i = std::uint16_t(y * (n + 1) + x);
      s.refs.push_back({i, 0, i});
    }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const auto a = std::uint16_t(y * (n + 1) + x), b = std::uint16_t(a + 1),
                 c = std::uint16_t(a + n + 1), d = std::uint16_t(c + 1);
      // Two triangles share the diagonal a-d. For n = 6, x = 1, y = 0 the corners are a = 1, b =
      // 2, c = 8, d = 9, which gives 1 2 9 and 1 9 8, both wound the same way.
      s.indices.insert(s.indices.end(), {a, b, d, a, d, c});
    }
  s.centre = SameVariants({side / 2, side / 2, height / 2});
  s.boxMin = SameVariants({0, 0, 0});
  s.boxMax = SameVariants({side, side, height});
  // Wide enough to enclose the grid from its centre: for side 2 and height 0.5 the farthest corner
  // lies sqrt(1 + 1 + 0.0625), about 1.44, away, and the radius is 2.
  for (float& r : s.radius) r = side;
  return BuildFigure(s);
}

std::vector<ArchiveMember> ModelOf(const std::string& name, const std::vector<std::string>& parts) {
  std::vector<std::pair<std::string, std::string>> table;
  std::vector<ArchiveMember> mod, bon;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    table.push_back({parts[i], i == 0 ? "" : parts[0]});
    mod.push_back({parts[i], GridFigure(6, kPartSide, 0.5f)});
    bon.push_back({parts[i], BuildOffsetVariants(SameVariants({0, 0, 0.5f * float(i)}))});
  }
  mod.insert(mod.begin(), {name, BuildPartTable(table)});
  return {{name + ".mod", BuildArchive(mod)}, {name + ".bon", BuildArchive(bon)}};
}

// LevelFile picks by i % 3, so it gives objects only the first three. The fourth is still packed
// into the archive and matched by name in Replay.
const char* const kTextures[] = {"wood", "stone", "cloth", "stun"};

// Object i of the level: its kind by i mod 20 (8 plain objects, 5 units, 2 levers, a trap, a
// flame, a light, a sound and a particle source), scattered over the map.
Bytes8 LevelFile(int count) {
  // The result depends on count alone. Replay needs that: it builds the file a second time and
  // must get the same objects in the same places.
  MobFileSpec spec;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t id = std::uint32_t(i + 1);
    // The product wraps modulo 2^32 and scatters neighbouring IDs without a random generator. ID 1
    // gives h = 2654435761, so x = 8 + 761 = 769 and y = 8 + 435 = 443.
    const std::uint32_t h = id * 2654435761u;
    const MobVec3 at{8 + float(h % 1000), 8 + float((h / 1000) % 1000), 0};
    WorldSpec world;
    world.id = id;
    world.position = at;
    world.texture1 = kTextures[i % 3];
    // The z and w of a unit quaternion, sin and cos of 22.5 degrees: a turn of 45 degrees about z.
    // The aim point in BM_PickAndDragStep depends on this angle.
    world.rotation[2] = 0.38268343f;
    world.rotation[3] = 0.92387953f;
    // The light, sound and particle source carry no world block, so those cases copy only the ID
    // and the position. At a count of 20,000 the file holds 8,000 plain objects and 5,000 units.
    switch (i % 20) {
      case 8:
      case 9:
      case 10:
      case 11:
      case 12: {
        UnitSpec unit;
        world.model = "orc";
        unit.world = world;
        unit.logics[0].type = 1;
        unit.logics[0].radius = 3;
        spec.blocks.push_back(ObjectBlock(unit));
        break;
      }
      case 13:
      case 14: {
        LeverSpec lever;
        world.model = "lever";
        lever.world = world;
        spec.blocks.push_back(ObjectBlock(lever));
        break;
      }
      case 15: {
        TrapSpec trap;
        trap.world = world;
        spec.blocks.push_back(ObjectBlock(trap));
        break;
      }
      case 16: {
        FlameSpec flame;
        world.model = "torch";
        flame.world = world;
        spec.blocks.push_back(ObjectBlock(flame));
        break;
      }
      case 17: {
        LightSpec light;
        light.id = id;
        light.position = {at.x, at.y, 3};
        light.size = 30;
        spec.blocks.push_back(ObjectBlock(light));
        break;
      }
      case 18: {
        SoundSpec sound;
        sound.id = id;
        sound.position = {at.x, at.y, 1};
        spec.blocks.push_back(ObjectBlock(sound));
        break;
      }
      case 19: {
        ParticleSpec source;
        source.id = id;
        source.position = {at.x, at.y, 1};
        spec.blocks.push_back(ObjectBlock(source));
        break;
      }
      default: {
        ObjectSpec object;
        world.model = "crate";
        object.world = world;
        spec.blocks.push_back(ObjectBlock(object));
        break;
      }
    }
  }
  return BuildMobFile(spec);
}

// One recorded draw, made static: its vertices and indices in buffers of their own and the
// states the object set gave it.
struct StaticDraw {
  // Both buffers belong to the World that holds the draw and are released in its destructor;
  // copying a StaticDraw copies the bare pointers without a reference. indices stays null for a
  // draw that had none, and BM_StaticFrame chooses its draw call by that.
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  UINT primitives = 0, vertexCount = 0, stride = 0;
  DWORD fvf = 0;
  D3DMATRIX world{};
  D3DMATERIAL9 material{};
  // Borrowed from the level of the same object count, so it is not released with the buffers.
  IDirect3DTexture9* texture = nullptr;
  DWORD blend = FALSE, alphaTest = TRUE;
};

struct World {
  IDirect3D9* d3d = nullptr;
  bench::FrameSink sink;
  Host host;
  std::unique_ptr<CTerrain> terrain;
  std::unique_ptr<CIndexesResource> figures, textures;
  // Both maps are keyed by object count. Adding another count to a std::map does not move existing
  // entries, so the pointers that Level and Replay return stay valid.
  std::map<int, std::unique_ptr<Mob>> levels;
  std::map<int, std::vector<StaticDraw>> replays;

  World() {
    win::SetMessageBoxPresenter([](const win::MessageBoxRequest&) { return IDOK; });
    host.folder =
        std::filesystem::temp_directory_path() / ("lw-bench-mob-" + std::to_string(::getpid()));
    std::filesystem::create_directories(host.folder);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    host.device = bench::CreateViewDevice(d3d, sink);
    if (host.device == nullptr) return;
    host.view.SetProjection(0.785f, float(bench::kWindowWidth) / float(bench::kWindowHeight), 1.0f,
                            5000.0f);
    host.view.SetView(kMapSize / 2, kMapSize / 2 - 1, 1400, kMapSize / 2, kMapSize / 2, 0, 0, 0, 1);
    IDirect3DDevice9* d = host.device;
    d->SetTransform(D3DTS_VIEW, &host.view.GetViewMatrix());
    d->SetTransform(D3DTS_PROJECTION, &host.view.GetProjectionMatrix());
    // What a loaded map sets, and the blend factors that its drawing sets in every frame.
    d->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    terrain = std::make_unique<CTerrain>(&host);
    if (!terrain->CreateFlat("big", kSide, kSide)) return;
    host.ground = terrain.get();

    std::vector<ArchiveMember> models;
    for (const auto& [name, parts] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{{"crate", {"body"}},
                                                                       {"orc", {"bd", "ll1", "hd"}},
                                                                       {"lever", {"base", "arm"}},
                                                                       {"torch", {"stick"}}}) {
      for (ArchiveMember& m : ModelOf(name, parts)) models.push_back(std::move(m));
    }
    const Bytes8 marker = GridFigure(3, 1.0f, 1.0f);
    for (const char* name : {"initqu52item.fig", "initqu71item.fig", "ingm6arrow.fig"})
      models.push_back({name, marker});
    figures = Open("figures.res", models);
    std::vector<ArchiveMember> pages;
    std::uint32_t colour = 0xFF804020;
    for (const char* name : kTextures)
      pages.push_back({std::string(name) + ".mmp", MmpPage(16, colour += 0x103050)});
    textures = Open("textures.res", pages);
    host.figures = figures.get();
    host.textures = textures.get();
  }
  ~World() {
    for (auto& [count, draws] : replays)
      for (StaticDraw& s : draws) {
        SafeRelease(s.vertices);
        SafeRelease(s.indices);
      }
    levels.clear();
    terrain.reset();
    SafeRelease(host.device);
    SafeRelease(d3d);
    std::filesystem::remove_all(host.folder);
  }
  bool Ready() const { return host.device && terrain && figures && textures; }

  // Writes the archive into the run's own folder and opens it from there. A null result ends up in
  // figures or textures and makes Ready() false.
  std::unique_ptr<CIndexesResource> Open(const std::string& name,
                                         const std::vector<ArchiveMember>& members) {
    const std::string path = host.folder + "/" + name;
    const Bytes8 bytes = BuildArchive(members);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    auto reader = std::make_unique<CIndexesResource>();
    if (!reader->Open(CString(path))) return nullptr;
    return reader;
  }

  // Loads a level on first use and keeps it. After a failed load the slot is emptied again, so
  // null is returned and the next call tries anew.
  Mob* Level(int count) {
    auto& level = levels[count];
    if (!level) {
      level = std::make_unique<Mob>(&host);
      const Bytes8 file = LevelFile(count);
      if (!level->LoadImage(file.data(), file.size(), "big.mob", "big.mob")) level.reset();
    }
    return level.get();
  }

  // The draws of one frame of the level, recorded on a device of their own and made static on
  // the GL device, each with the GL texture of the same name.
  std::vector<StaticDraw>* Replay(int count) {
    auto& replay = replays[count];
    if (!replay.empty()) return &replay;
    Mob* level = Level(count);
    if (level == nullptr) return nullptr;
    auto recorder = std::make_shared<D3DRecorder>();
    IDirect3DDevice9* recording =
        CreateRecordingDevice(recorder, bench::kWindowWidth, bench::kWindowHeight);
    IDirect3DDevice9* gl = host.device;
    host.device = recording;
    Mob twin(&host);
    const Bytes8 file = LevelFile(count);
    twin.LoadImage(file.data(), file.size(), "big.mob", "big.mob");
    recording->SetTransform(D3DTS_VIEW, &host.view.GetViewMatrix());
    recording->SetTransform(D3DTS_PROJECTION, &host.view.GetProjectionMatrix());
    recorder->draws.clear();
    recording->BeginScene();
    twin.Render();
    recording->EndScene();
    host.device = gl;
    std::map<const IDirect3DBaseTexture9*, IDirect3DTexture9*> named;
    for (const char* name : kTextures) named[twin.FindTexture(name)] = level->FindTexture(name);
    for (const D3DDrawRecord& r : recorder->draws) {
      StaticDraw s;
      s.type = r.type;
      s.primitives = r.primitiveCount;
      s.stride = r.stride;
      s.vertexCount = UINT(r.VertexCount());
      s.fvf = r.fvf;
      s.world = r.state.world;
      s.material = r.state.material;
      s.texture = r.state.textures[0] ? named[r.state.textures[0]] : nullptr;
      s.blend = r.state.render[D3DRS_ALPHABLENDENABLE];
      s.alphaTest = r.state.render[D3DRS_ALPHATESTENABLE];
      void* data = nullptr;
      gl->CreateVertexBuffer(UINT(r.vertices.size()), 0, r.fvf, D3DPOOL_MANAGED, &s.vertices,
                             nullptr);
      s.vertices->Lock(0, 0, &data, 0);
      std::memcpy(data, r.vertices.data(), r.vertices.size());
      s.vertices->Unlock();
      if (!r.indices.empty()) {
        std::vector<WORD> words(r.indices.begin(), r.indices.end());
        gl->CreateIndexBuffer(UINT(words.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                              &s.indices, nullptr);
        s.indices->Lock(0, 0, &data, 0);
        std::memcpy(data, words.data(), words.size() * 2);
        s.indices->Unlock();
      }
      replay.push_back(s);
    }
    recording->Release();
    return &replay;
  }
};

// Built at the first call and shared by all the benchmarks, so levels and replays are prepared
// once per count and destroyed at exit.
World& TheWorld() {
  static World world;
  return world;
}

// 20,000 objects light at least 5 % of the window, fewer objects a share in proportion.
double LeastLitShare(std::int64_t objects) { return 0.05 * double(objects) / 20000.0; }

void BM_ObjectFrame(benchmark::State& state) {
  World& w = TheWorld();
  Mob* level = w.Ready() ? w.Level(int(state.range(0))) : nullptr;
  if (level == nullptr) return state.SkipWithError("no GL device or no level");
  IDirect3DDevice9* d = w.host.device;
  const auto scene = [level] { level->Render(); };
  bench::DrawViewFrame(d, scene);  // the light slots of the first frame light the next
  for (auto _ : state) bench::DrawViewFrame(d, scene);
  bench::CheckLitShare(state, d, w.sink, scene, LeastLitShare(state.range(0)));
  state.counters["objects"] = double(state.range(0));
  state.counters["per_object"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

// The same draws from static buffers, with the same world matrices, materials, textures and
// alpha states, the lights left on by the object frame.
void BM_StaticFrame(benchmark::State& state) {
  World& w = TheWorld();
  std::vector<StaticDraw>* replay = w.Ready() ? w.Replay(int(state.range(0))) : nullptr;
  if (replay == nullptr) return state.SkipWithError("no GL device or no level");
  IDirect3DDevice9* d = w.host.device;
  Mob* level = w.Level(int(state.range(0)));
  bench::DrawViewFrame(d, [level] { level->Render(); });
  const auto draw = [&] {
    for (const StaticDraw& s : *replay) {
      d->SetTransform(D3DTS_WORLD, &s.world);
      d->SetMaterial(&s.material);
      d->SetTexture(0, s.texture);
      d->SetRenderState(D3DRS_ALPHABLENDENABLE, s.blend);
      d->SetRenderState(D3DRS_ALPHATESTENABLE, s.alphaTest);
      d->SetFVF(s.fvf);
      d->SetStreamSource(0, s.vertices, 0, s.stride);
      if (s.indices) {
        d->SetIndices(s.indices);
        d->DrawIndexedPrimitive(s.type, 0, 0, s.vertexCount, 0, s.primitives);
      } else {
        d->DrawPrimitive(s.type, 0, s.primitives);
      }
    }
  };
  for (auto _ : state) bench::DrawViewFrame(d, draw);
  bench::CheckLitShare(state, d, w.sink, draw, LeastLitShare(state.range(0)));
  state.counters["draws"] = double(replay->size());
  state.counters["per_object"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

// The ray from the eye through the middle of the object's part, turned by its eighth of a turn
// about z.
D3DXVECTOR3 RayTo(const WorldObject& object, const D3DXVECTOR3& eye) {
  const D3DXVECTOR3 target(object.position.x, object.position.y + kPartSide * 0.7071f,
                           object.position.z + object.groundHeight + 0.2f);
  return target - eye;
}

// A pick through the plain object of the highest ID that a pick selects (the walk tries every
// lower one first; where objects of lower IDs stand on the same spot, the next plain object
// down is taken) and one drag step: the terrain point under the mouse and the move.
void BM_PickAndDragStep(benchmark::State& state) {
  World& w = TheWorld();
  Mob* level = w.Ready() ? w.Level(int(state.range(0))) : nullptr;
  if (level == nullptr) return state.SkipWithError("no GL device or no level");
  const D3DXVECTOR3 eye = w.host.view.GetEye();
  char status[90];
  WorldObject* last = nullptr;
  std::size_t below = 0;  // the objects after it in the walk
  for (auto it = level->GetObjectMap().rbegin(); it != level->GetObjectMap().rend() && !last;
       ++it, ++below) {
    WorldObject* object = it->second.GetWorldObject();
    if (it->second.kind == kKindObject &&
        level->PickObject(eye, RayTo(*object, eye), status, sizeof status) &&
        level->GetSelectedObject() == object)
      last = object;
  }
  level->GetUndoList().clear();
  if (last == nullptr) return state.SkipWithError("no pick selects a plain object");
  const D3DXVECTOR3 direction = RayTo(*last, eye);
  const D3DXVECTOR3 home = last->position;
  for (auto _ : state) {
    last->position = home;  // the step before moved it to the ground under the mouse
    if (!level->PickObject(eye, direction, status, sizeof status) ||
        level->GetSelectedObject() != last) {
      state.SkipWithError("the pick selects another object");
      break;
    }
    D3DXVECTOR3 ground;
    if (w.terrain->PickPoint(&ground, &eye, &direction))
      level->MoveSelected(ground, status, sizeof status);
  }
  last->position = home;
  level->GetUndoList().clear();
  state.counters["objects_after"] = double(below - 1);
}

// Two sizes separate the fixed cost of a frame from the cost per object: with 8 ms at 5,000 and 26
// ms at 20,000, the extra 15,000 objects cost 18 ms, or 1.2 microseconds each.
BENCHMARK(BM_ObjectFrame)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticFrame)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
// Registered last because it moves an object in the very level that BM_ObjectFrame/20000 draws.
BENCHMARK(BM_PickAndDragStep)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Each pair is the measured benchmark and its yardstick. The names must match the registered
  // ones, including the "/5000" or "/20000" that Arg appends.
  RatioReporter reporter({{"BM_ObjectFrame/5000", "BM_StaticFrame/5000"},
                          {"BM_ObjectFrame/20000", "BM_StaticFrame/20000"},
                          {"BM_PickAndDragStep/20000", "BM_ObjectFrame/20000"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

// An object file of 20,000 objects of all eight kinds: opening it against a plain read of the
// same bytes, and saving it (built, written beside, made durable and renamed) against the same
// bytes written beside, made durable and renamed the plainest way. The ratios are printed at the
// end. No archives are open, so objects get no model parts: this times the object file itself.
#include "mob/Mob.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/PlainFiles.h"
#include "bench/RatioReporter.h"
#include "mob/MobHost.h"
#include "platform/win/File.h"
#include "platform/win/MessageBox.h"
#include "tests/support/FakeMobHost.h"

namespace {

constexpr int kObjects = 20000;

void AppendSection(std::vector<BYTE>& file, DWORD id, std::size_t payload) {
  const DWORD header[2] = {id, DWORD(8 + payload)};
  file.insert(file.end(), reinterpret_cast<const BYTE*>(header),
              reinterpret_cast<const BYTE*>(header) + 8);
  file.insert(file.end(), payload, BYTE(id));
}

template <class Kind>
void AppendBlock(std::vector<BYTE>& objects, const Kind& object) {
  const std::size_t at = objects.size();
  objects.resize(at + object.GetSize());
  BYTE* cursor = objects.data() + at;
  object.WriteTo(&cursor);
}

void FillWorld(WorldObject& w, DWORD id) {
  w.id = id;
  w.position = D3DXVECTOR3(float(id % 512), float(id / 512), 1.0f);
  w.model = "model_" + std::to_string(id % 40);
  w.texture1 = "texture_" + std::to_string(id % 30);
  w.globalVariable = "object_" + std::to_string(id);
  w.bones.Add("body");
  w.bones.Add("head");
}

// An object file of sections of typical sizes around an objects section of these blocks.
std::vector<BYTE> FileOf(const std::vector<BYTE>& objects) {
  std::vector<BYTE> file(16);
  AppendSection(file, 0x11111111, 20000);  // a plain script
  AppendSection(file, 0x22222222, 2000);
  AppendSection(file, 0xDDDDDDD1, 4104);
  AppendSection(file, 0x0000ABD0, 500);
  AppendSection(file, 0x00001E00, 500);
  AppendSection(file, 0x0000E000, 500);
  AppendSection(file, 0x0000F000, 500);
  const DWORD objectsHeader[2] = {0x0000B000, DWORD(8 + objects.size())};
  file.insert(file.end(), reinterpret_cast<const BYTE*>(objectsHeader),
              reinterpret_cast<const BYTE*>(objectsHeader) + 8);
  file.insert(file.end(), objects.begin(), objects.end());
  const DWORD header[4] = {0x0000A000, DWORD(file.size()), 0x0000C000, 8};
  std::memcpy(file.data(), header, sizeof header);
  return file;
}

// The file, made with the kinds' own writers: sections of typical sizes and the objects.
std::vector<BYTE> MakeFile() {
  std::vector<BYTE> objects;
  for (DWORD id = 1; id <= kObjects; ++id) {
    switch (id % 8) {
      case 0: {
        MobUnit u;
        FillWorld(u.world, id);
        u.prototypeName = "warrior";
        u.lists[4].Add("quest item");
        u.logics[0]->type = 2;
        for (int p = 0; p < 3; ++p) {
          auto point = std::make_unique<PatrolPoint>();
          point->looks.push_back(std::make_unique<LookPoint>());
          u.logics[0]->points.push_back(std::move(point));
        }
        AppendBlock(objects, u);
        break;
      }
      case 1: {
        MobLever l;
        FillWorld(l.world, id);
        AppendBlock(objects, l);
        break;
      }
      case 2: {
        MobTrap t;
        FillWorld(t.world, id);
        t.records12.push_back({1, 2, 3});
        AppendBlock(objects, t);
        break;
      }
      case 3: {
        MobFlame f;
        FillWorld(f.world, id);
        f.sound = "fire.wav";
        AppendBlock(objects, f);
        break;
      }
      case 4: {
        MobLight l;
        l.id = id;
        l.name = "light";
        AppendBlock(objects, l);
        break;
      }
      case 5: {
        MobSound s;
        s.id = id;
        s.paths.Add("sound.wav");
        s.name = "sound";
        AppendBlock(objects, s);
        break;
      }
      case 6: {
        MobParticleSource p;
        p.id = id;
        p.name = "smoke";
        AppendBlock(objects, p);
        break;
      }
      default: {
        MobObject o;
        FillWorld(o.world, id);
        AppendBlock(objects, o);
        break;
      }
    }
  }
  return FileOf(objects);
}

struct World {
  World() {
    win::SetMessageBoxPresenter([](const win::MessageBoxRequest&) { return IDOK; });
    char pattern[] = "/tmp/bench-mob-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    path = folder + "/level.mob";
    bytes = MakeFile();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
  }
  ~World() { std::filesystem::remove_all(folder); }

  lwtest::FakeMobHost host;
  std::string folder;
  std::string path;
  std::vector<BYTE> bytes;
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_Open(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    auto mob = std::make_unique<Mob>(&w.host);
    CFile file;
    if (!file.Open(w.path.c_str(), CFile::modeRead | CFile::typeBinary) || !mob->Load(file))
      return state.SkipWithError("the file did not load");
    benchmark::DoNotOptimize(mob->GetObjectMap().size());
    // Destroying the set is not part of opening it.
    state.PauseTiming();
    mob.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(w.bytes.size()));
}

void BM_PlainRead(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    CFile file;
    if (!file.Open(w.path.c_str(), CFile::modeRead | CFile::typeBinary)) std::abort();
    std::vector<BYTE> data(std::size_t(file.GetLength()));
    file.Read(data.data(), UINT(data.size()));
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(w.bytes.size()));
}

void BM_Save(benchmark::State& state) {
  World& w = TheWorld();
  Mob mob(&w.host);
  if (!mob.LoadImage(w.bytes.data(), w.bytes.size(), "level.mob", w.path.c_str()))
    return state.SkipWithError("the file did not load");
  const std::string out = w.folder + "/saved.mob";
  for (auto _ : state)
    if (!mob.Save(out.c_str())) return state.SkipWithError("the save failed");
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(w.bytes.size()));
}

// The same bytes written beside the target, made durable and renamed over it, as the save does.
void BM_PlainWrite(benchmark::State& state) {
  World& w = TheWorld();
  const std::string out = w.folder + "/plain.mob";
  for (auto _ : state)
    if (!bench::PlainReplace(out, w.bytes.data(), w.bytes.size()))
      return state.SkipWithError("the plain write failed");
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(w.bytes.size()));
}

// 20,000 lights after one of ID 999,999,999: all with one ID, so that every one after the first
// searches for a free ID above the highest among the game's IDs the earlier ones took, or all
// with IDs of their own. Settling the duplicates should cost about as much as the distinct IDs.
std::vector<BYTE> LightsFile(bool duplicates) {
  std::vector<BYTE> objects;
  MobLight light;
  light.id = 999999999;
  AppendBlock(objects, light);
  for (DWORD i = 1; i <= kObjects; ++i) {
    light.id = duplicates ? 1 : i;
    AppendBlock(objects, light);
  }
  return FileOf(objects);
}

void OpenLights(benchmark::State& state, bool duplicates) {
  World& w = TheWorld();
  const std::vector<BYTE> file = LightsFile(duplicates);
  for (auto _ : state) {
    auto mob = std::make_unique<Mob>(&w.host);
    if (!mob->LoadImage(file.data(), file.size(), "lights.mob", "lights.mob"))
      return state.SkipWithError("the file did not load");
    benchmark::DoNotOptimize(mob->GetObjectMap().size());
    state.PauseTiming();
    mob.reset();
    state.ResumeTiming();
  }
}

void BM_OpenDuplicateIds(benchmark::State& state) { OpenLights(state, true); }
void BM_OpenDistinctIds(benchmark::State& state) { OpenLights(state, false); }

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDuplicateIds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDistinctIds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter({{"BM_Open", "BM_PlainRead"},
                          {"BM_Save", "BM_PlainWrite"},
                          {"BM_OpenDuplicateIds", "BM_OpenDistinctIds"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

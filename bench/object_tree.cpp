// The object tree bar with a large level: filling the tree from an object map of 20,000 objects
// of every kind (sorted per category) and selecting one of them, which shows its properties and
// bones. The goal is under half a second for both together.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>

#include "bench/WidgetBenchMain.h"
#include "mob/Mob.h"
#include "mob/MobObjects.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TreeCtrl.h"
#include "tests/support/FakeMobHost.h"
#include "ui/ObjectTreeBar.h"

namespace {

constexpr int kObjects = 20000;

// Names in no order, so that the sort has work to do.
CString NameOf(int i) { return CString("obj" + std::to_string((i * 7919) % kObjects)); }

void FillMap(Mob& mob) {
  ObjectMap& map = mob.GetObjectMap();
  for (int i = 0; i < kObjects; ++i) {
    const DWORD id = static_cast<DWORD>(i + 1);
    ObjectEntry entry;
    switch (i % 4) {
      case 0: {
        auto unit = std::make_unique<MobUnit>();
        unit->world.id = id;
        unit->prototypeName = NameOf(i);
        entry.kind = kKindUnit;
        entry.object = std::move(unit);
        break;
      }
      case 1: {
        auto light = std::make_unique<MobLight>();
        light->id = id;
        light->name = NameOf(i);
        entry.kind = kKindLight;
        entry.object = std::move(light);
        break;
      }
      default: {
        auto object = std::make_unique<MobObject>();
        object->world.id = id;
        object->world.globalVariable = NameOf(i);
        entry.kind = kKindObject;
        entry.object = std::move(object);
        break;
      }
    }
    map.emplace(id, std::move(entry));
  }
  mob.SetHighestId(kObjects);
}

// The object set and the bar, as the frame makes it.
struct Level {
  Level() {
    FillMap(mob);
    created =
        bar.Create(&parent, CObjectTreeBar::kTemplate, CBRS_TOOLTIPS, CObjectTreeBar::kTemplate);
  }
  lwtest::FakeMobHost host;
  Mob mob{&host};
  QWidget parent;
  CObjectTreeBar bar;
  bool created = false;

  bool Ready(benchmark::State& state) {
    if (!created) state.SkipWithError("the bar's template is missing");
    return created;
  }
};

void BM_FillTreeAndSelectOne(benchmark::State& state) {
  Level level;
  if (!level.Ready(state)) return;
  Mob& mob = level.mob;
  CObjectTreeBar& bar = level.bar;
  ObjectEntry* chosen = mob.GetEntry(kObjects / 2);
  for (auto _ : state) {
    bar.Fill(&mob);
    bar.SelectObject(chosen);
    benchmark::DoNotOptimize(bar.GetTree()->GetSelectedItem());
  }
  state.counters["objects"] = kObjects;
}
BENCHMARK(BM_FillTreeAndSelectOne)->Unit(benchmark::kMillisecond)->Iterations(5);

// Selecting alone, in a filled tree: the item is found by walking the categories, and the
// selection shows the object's rows.
void BM_SelectOne(benchmark::State& state) {
  Level level;
  if (!level.Ready(state)) return;
  Mob& mob = level.mob;
  CObjectTreeBar& bar = level.bar;
  bar.Fill(&mob);
  ObjectEntry* entries[2] = {mob.GetEntry(kObjects - 1), mob.GetEntry(kObjects - 2)};
  int next = 0;
  for (auto _ : state) {
    bar.SelectObject(entries[next]);
    next ^= 1;
  }
}
BENCHMARK(BM_SelectOne)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }

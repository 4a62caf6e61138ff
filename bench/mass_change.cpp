// The Mass change dialog over a large level: one "Apply" that gives a new player to 5,000 units
// of one name, each with a global variable that the run looks up in a 50 KB scrambled level
// script. The goal is well under a tenth of a second for the whole command.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstring>
#include <memory>
#include <string>

#include "app/MapDocObjects.h"
#include "bench/WidgetBenchMain.h"
#include "mob/Mob.h"
#include "mob/MobObjects.h"
#include "mob/MobScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "tests/support/FakeMobHost.h"
#include "ui/DlgMassChange.h"

namespace {

constexpr int kUnits = 5000;
constexpr std::size_t kScriptBytes = 50 * 1024;
constexpr BYTE kNewPlayer = 7;

// A scrambled script section of about 50 KB that names none of the units' global variables.
void FillScript(Mob& mob) {
  std::string text;
  while (text.size() < kScriptBytes)
    text += "if Boss_" + std::to_string(text.size()) + " then attack end\n";
  const DWORD length = static_cast<DWORD>(12 + text.size()), seed = 4321;
  ScrambleScript(reinterpret_cast<BYTE*>(text.data()), static_cast<DWORD>(text.size()), seed);
  CByteArray& section = mob.GetScriptSection();
  section.SetSize(length);
  const DWORD header[3] = {kScrambledScriptMagic, length, seed};
  std::memcpy(section.GetData(), header, sizeof header);
  std::memcpy(section.GetData() + 12, text.data(), text.size());
}

void FillUnits(Mob& mob) {
  ObjectMap& map = mob.GetObjectMap();
  for (int i = 0; i < kUnits; ++i) {
    const DWORD id = static_cast<DWORD>(i + 1);
    auto unit = std::make_unique<MobUnit>();
    unit->world.id = id;
    unit->prototypeName = "orc";
    unit->world.name2 = "orc";
    unit->world.globalVariable = CString("guard_" + std::to_string(i));
    ObjectEntry entry;
    entry.kind = kKindUnit;
    entry.object = std::move(unit);
    map.emplace(id, std::move(entry));
  }
  mob.SetHighestId(kUnits);
}

// The document's side of the dialog: the script read from the object set, no tree, no view.
class LevelHost : public MassChangeHost {
 public:
  explicit LevelHost(Mob& mob) : m_mob(mob) {}
  ScriptNameSearch ReadScript() override {
    return ScriptNameSearch(ScriptTextOf(m_mob.GetScriptSection()));
  }
  void FillObjectTree(Mob&) override {}
  void RenderView() override {}

 private:
  Mob& m_mob;
};

void BM_ApplyOverManyScriptedUnits(benchmark::State& state) {
  lwtest::FakeMobHost objects;
  Mob mob(&objects);
  FillUnits(mob);
  FillScript(mob);
  LevelHost host(mob);
  int shown = 0;
  auto previous = CDialog::SetModalRunner([&](CDialog& d) {
    ++shown;
    d.GetDlgItemAs<CComboBox>(CDlgMassChange::kSource)->OnUserPick(0);
    d.GetDlgItemAs<CButton>(1134)->Click();  // "Player"
    d.GetDlgItem(1124)->SetWindowText(std::to_string(kNewPlayer).c_str());
    d.GetDlgItemAs<CButton>(CDlgMassChange::kApply)->Click();
  });
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& [id, entry] : mob.GetObjectMap()) entry.GetWorldObject()->player = 0;
    state.ResumeTiming();
    CDlgMassChange dialog;
    dialog.SetMob(&mob);
    dialog.SetHost(&host);
    dialog.DoModal();
  }
  CDialog::SetModalRunner(previous);
  // The last run reached every unit.
  int changed = 0;
  for (auto& [id, entry] : mob.GetObjectMap())
    changed += entry.GetWorldObject()->player == kNewPlayer;
  if (shown == 0 || changed != kUnits) state.SkipWithError("the run did not change every unit");
  state.counters["units"] = kUnits;
  state.counters["script_bytes"] = double(kScriptBytes);
}
BENCHMARK(BM_ApplyOverManyScriptedUnits)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }

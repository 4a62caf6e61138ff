// Mass change runs over a small level, each checked in the object map and in the file saved
// after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mob/Mob.h"
#include "mob/MobObjects.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/win/CString.h"
#include "services/IndexesResource.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeMobHost.h"
#include "tests/support/FigureBuilder.h"
#include "tests/support/MmpBuilder.h"
#include "tests/support/MobBuilder.h"
#include "tests/support/TestEnvironment.h"
#include "ui/DlgMassChange.h"

namespace {

using lwtest::Bytes8;

constexpr DWORD kGuard = 1000000000;  // the highest ID of the level's own units
constexpr DWORD kNpc = 1000000001;    // the game's own

// The script search, the tree and the view as the dialog sees them.
class FakeMassChangeHost : public MassChangeHost {
 public:
  ScriptNameSearch ReadScript() override {
    ++scriptReads;
    return ScriptNameSearch(script);
  }
  void FillObjectTree(Mob&) override { ++fills; }
  void RenderView() override { ++renders; }
  std::string script;
  int fills = 0;
  int renders = 0;
  int scriptReads = 0;
};

// The part table is stored under the model's own name and lists one part, bd. The figure member
// has to carry that same part name, as does the entry in BonImage.
Bytes8 ModImage(const std::string& model) {
  return lwtest::BuildArchive({{model, lwtest::BuildPartTable({{"bd", ""}})},
                               {"bd", lwtest::BuildFigure(lwtest::QuadFigure())}});
}
Bytes8 BonImage() {
  return lwtest::BuildArchive({{"bd", lwtest::BuildOffsetVariants(lwtest::SameVariants({0, 0, 0}))}});
}

lwtest::WorldSpec World(DWORD id, const std::string& name2, const std::string& model, BYTE player,
                        const std::string& globalVariable) {
  lwtest::WorldSpec w;
  w.id = id;
  w.name2 = name2;
  w.model = model;
  w.texture1 = "skin";
  w.player = player;
  w.globalVariable = globalVariable;
  w.strength = 0.5f;
  w.grace = 0.25f;
  w.tall = 0.75f;
  return w;
}

// The prototype name is stored apart from the world object's name2. A rename has to change both,
// which is why they are passed and checked separately.
Bytes8 Unit(const std::string& prototype, lwtest::WorldSpec world) {
  lwtest::UnitSpec u;
  u.prototypeName = prototype;
  u.world = std::move(world);
  return lwtest::ObjectBlock(u);
}

// What a case looks at in each object with a world object.
struct Seen {
  DWORD kind = 0;
  DWORD id = 0;
  std::string prototype;  // units only
  std::string name2, model, texture;
  int player = 0;
  // An observed object has its exact value in both arrays. An expected one holds a range, which
  // shrinks to an exact value when low and high are equal.
  float low[3] = {0.5f, 0.25f, 0.75f};  // strength, grace, tall: each within [low, high]
  float high[3] = {0.5f, 0.25f, 0.75f};
  // Sets the same bounds for strength, grace and tall. Morph(1, 1) demands exactly 1, while
  // Morph(0.2f, 0.8f) accepts anything between the two.
  void Morph(float lo, float hi) {
    std::fill(std::begin(low), std::end(low), lo);
    std::fill(std::begin(high), std::end(high), hi);
  }
};
using Level = std::map<DWORD, Seen>;  // by key

// The level before any change, by ID: two orc units (the second named in the script), a light,
// a barrel, a trap named like the orcs, an orc of another letter case, a guard at the last ID
// that is not the game's, and an orc of the game's own.
Level Original() {
  Level l;
  l[5] = {kKindUnit, 5, "orc", "orc", "orcmod", "skin", 2};
  l[9] = {kKindUnit, 9, "orc", "orc", "orcmod", "skin", 3};
  l[12] = {kKindObject, 12, "", "barrel", "barrelmod", "skin", 2};
  l[20] = {kKindTrap, 20, "", "orc", "trapmod", "skin", 4};
  l[30] = {kKindUnit, 30, "Orc", "Orc", "orcmod", "skin", 2};
  l[kGuard] = {kKindUnit, kGuard, "guard", "guard", "orcmod", "skin", 1};
  l[kNpc] = {kKindUnit, kNpc, "orc", "orc", "orcmod", "skin", 2};
  return l;
}

Bytes8 LevelFile() {
  lwtest::MobFileSpec spec;
  spec.script = lwtest::ScrambledScriptSection("if Boss then attack end\n", 77);
  lwtest::ObjectSpec barrel;
  barrel.world = World(12, "barrel", "barrelmod", 2, "barrel_1");
  lwtest::TrapSpec trap;
  trap.world = World(20, "orc", "trapmod", 4, "trap_1");
  lwtest::LightSpec light;
  light.id = 7;
  spec.blocks = {Unit("orc", World(5, "orc", "orcmod", 2, "orc_a")),
                 lwtest::ObjectBlock(light),
                 Unit("orc", World(9, "orc", "orcmod", 3, "boss")),
                 lwtest::ObjectBlock(barrel),
                 lwtest::ObjectBlock(trap),
                 Unit("Orc", World(30, "Orc", "orcmod", 2, "orc_f")),
                 Unit("guard", World(kGuard, "guard", "orcmod", 1, "")),
                 Unit("orc", World(kNpc, "orc", "orcmod", 2, "npc"))};
  return lwtest::BuildMobFile(spec);
}

// Reads the state back through the object map, so the same function serves for the edited level
// and for the one reread from disk.
Level Observe(Mob& mob) {
  Level l;
  for (auto& [key, entry] : mob.GetObjectMap()) {
    // Null for the light, which is left out of the result. AsUnit is null for the barrel and the
    // trap, and their prototype then stays empty.
    const WorldObject* w = entry.GetWorldObject();
    if (w == nullptr) continue;
    Seen s{entry.kind, w->id, entry.AsUnit() ? entry.AsUnit()->GetPrototypeName().str() : "",
           w->GetName2().str(), w->GetModelName().str(), w->GetTextureName().str(), w->player};
    const float values[3] = {w->strength, w->grace, w->tall};
    std::copy(values, values + 3, s.low);
    std::copy(values, values + 3, s.high);
    l[key] = s;
  }
  return l;
}

// The keys are compared first and a mismatch ends the helper. That keeps seen.at(key) below from
// throwing on an object that is absent.
void ExpectLevel(Mob& mob, const Level& expected, const char* where) {
  SCOPED_TRACE(where);
  const Level seen = Observe(mob);
  std::vector<DWORD> keys, expectedKeys;
  for (const auto& [k, s] : seen) keys.push_back(k);
  for (const auto& [k, s] : expected) expectedKeys.push_back(k);
  ASSERT_EQ(keys, expectedKeys);
  for (const auto& [key, want] : expected) {
    SCOPED_TRACE(key);
    const Seen& got = seen.at(key);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.id, want.id) << "the key is the object's ID";
    EXPECT_EQ(got.prototype, want.prototype);
    EXPECT_EQ(got.name2, want.name2);
    EXPECT_EQ(got.model, want.model);
    EXPECT_EQ(got.texture, want.texture);
    EXPECT_EQ(got.player, want.player);
    for (int i = 0; i < 3; ++i) {
      // The observed low array is tested against both ends of the expected range, because Observe
      // stores the same value in low and high.
      EXPECT_GE(got.low[i], want.low[i]) << "morph " << i;
      EXPECT_LE(got.low[i], want.high[i]) << "morph " << i;
    }
  }
}

// The drawing culls each object by its bounds: they enclose the figure the object has now.
void ExpectBoundsFollowFigures(Mob& mob) {
  for (const auto& [key, entry] : mob.GetObjectMap()) {
    const WorldObject* w = entry.GetWorldObject();
    if (w == nullptr || w->parts.empty()) continue;
    SCOPED_TRACE(key);
    ASSERT_TRUE(w->bounds);
    CConvexVolume figure;
    figure.SetFromParts(w->parts);
    for (int i = 0; i < 8; ++i) {
      const D3DXVECTOR3 &got = w->bounds->GetCorners()[i], &want = figure.GetCorners()[i];
      EXPECT_EQ(std::vector<float>({got.x, got.y, got.z}),
                std::vector<float>({want.x, want.y, want.z}))
          << "corner " << i;
    }
  }
}

using Step = lwtest::DialogStep;

Step Source(const std::string& text) {
  return [text](CDialog& d) {
    // The pick goes through OnUserPick, which the dialog treats as a choice. Text merely put into
    // the field picks no source, as one of the cases shows. An absent name gives a negative index
    // and fails here.
    auto* combo = d.GetDlgItemAs<CComboBox>(CDlgMassChange::kSource);
    const int index = combo->FindStringExact(-1, text.c_str());
    ASSERT_GE(index, 0) << text;
    combo->OnUserPick(index);
  };
}
// The cases click each check box once. Further fields under the same box are filled with Type, not
// with a second TickType.
Step Tick(int id) {
  return [id](CDialog& d) { d.GetDlgItemAs<CButton>(id)->Click(); };
}
Step Type(int id, std::string text) {
  return [id, text](CDialog& d) { d.GetDlgItem(id)->SetWindowText(text.c_str()); };
}
Step TickType(int check, int field, std::string text) {
  return [=](CDialog& d) {
    Tick(check)(d);
    Type(field, text)(d);
  };
}
const Step kApply = [](CDialog& d) { d.GetDlgItemAs<CButton>(CDlgMassChange::kApply)->Click(); };

// The question for changes other than a rename, in full. It names object 9, and a rename is
// announced with a different first line.
constexpr char kQuestion2[] =
    "Assignable object is found in script\nName : orc\nGlobal Var : boss\nID : 9\n\nContinue change?";

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<int> answers;                 // to the questions, in order
  std::vector<std::string> questionStarts;  // the start of each box's text
  // A null function means that nothing may change: Run then also expects the level to be
  // unmodified.
  std::function<void(Level&)> change;       // from the original level to the expected one
  // The remaining defaults describe one completed Apply: the highest ID is still that of the
  // original level, and the tree and the view are refreshed once each.
  DWORD highestId = 30;
  int fills = 1;                            // tree refills
  int renders = 1;
};

// Moves entries to new keys as one simultaneous step. All old keys are erased before any new one
// is written, and values come from the unmoved level. Moving 5 to 9 and 9 to 11 would thus keep
// both objects, where moving them one after the other would overwrite the second.
void Rekey(Level& l, std::vector<std::pair<DWORD, DWORD>> moves) {
  Level moved = l;
  for (const auto& [from, to] : moves) moved.erase(from);
  for (const auto& [from, to] : moves) {
    moved[to] = l.at(from);
    moved[to].id = to;
  }
  l = moved;
}

class MassChangeRun : public testing::Test {
 protected:
  // Each model that may load has a .mod and a .bon member. There is none for trapmod, so the trap
  // has no model, and none for the names missing and nothing that the failing cases type in.
  void SetUp() override {
    m_dir = lwtest::TempDir();
    lwtest::WriteBytes(m_dir + "/figures.res",
                       lwtest::BuildArchive({{"orcmod.mod", ModImage("orcmod")},
                                             {"orcmod.bon", BonImage()},
                                             {"barrelmod.mod", ModImage("barrelmod")},
                                             {"barrelmod.bon", BonImage()},
                                             {"newmod.mod", ModImage("newmod")},
                                             {"newmod.bon", BonImage()}}));
    // One image serves for both textures, because the cases compare texture names and not pixels.
    const Bytes8 page = lwtest::BuildMmp(lwtest::MmpSpec{}, Bytes8(64, 0x80));
    lwtest::WriteBytes(m_dir + "/textures.res",
                       lwtest::BuildArchive({{"skin.mmp", page}, {"newtex.mmp", page}}));
    ASSERT_TRUE(m_figures.Open(CString(m_dir + "/figures.res")));
    ASSERT_TRUE(m_textures.Open(CString(m_dir + "/textures.res")));
    m_mobHost.figures = &m_figures;
    m_mobHost.textures = &m_textures;
    m_host.script = "if Boss then attack end\n";
    CDlgMassChange::ResetIdCounterForTests();
    lwtest::Boxes().Clear();
  }

  // The check against Original proves the starting point, so that a later difference can be put
  // down to the dialog.
  void LoadLevel(Mob& mob) {
    const Bytes8 file = LevelFile();
    ASSERT_TRUE(mob.LoadImage(file.data(), file.size(), "level.mob", CString(m_dir + "/level.mob")));
    ExpectLevel(mob, Original(), "as loaded");
  }

  // Loads the level, runs the dialog's steps, then checks the map, saves and checks the file.
  void Run(const Case& c) {
    SCOPED_TRACE(c.name);
    CDlgMassChange::ResetIdCounterForTests();
    m_host.fills = m_host.renders = m_host.scriptReads = 0;
    Mob mob(&m_mobHost);
    LoadLevel(mob);
    lwtest::Boxes().Clear();
    for (int answer : c.answers) lwtest::Boxes().Answer(answer);

    CDlgMassChange dialog;
    dialog.SetMob(&mob);
    dialog.SetHost(&m_host);
    lwtest::RunScripted(dialog, c.steps);

    ASSERT_EQ(lwtest::Boxes().Boxes().size(), c.questionStarts.size());
    for (std::size_t i = 0; i < c.questionStarts.size(); ++i) {
      const win::MessageBoxRequest& box = lwtest::Boxes().Boxes()[i];
      EXPECT_EQ(box.text.rfind(c.questionStarts[i], 0), 0u) << box.text;
      EXPECT_EQ(box.caption, "Warning");
      EXPECT_EQ(box.type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
      EXPECT_EQ(box.owner, nullptr);
    }
    EXPECT_EQ(m_host.fills, c.fills);
    EXPECT_EQ(m_host.renders, c.renders);
    EXPECT_EQ(m_host.scriptReads, c.fills) << "the script is read once per run";
    ExpectBoundsFollowFigures(mob);
    Level expected = Original();
    if (c.change) c.change(expected);
    EXPECT_EQ(mob.IsModified(), c.change != nullptr);
    ExpectLevel(mob, expected, "in the object map");
    EXPECT_EQ(mob.GetHighestId(), c.highestId);

    const std::string saved = m_dir + "/saved.mob";
    ASSERT_TRUE(mob.Save(CString(saved)));
    Mob reread(&m_mobHost);
    const Bytes8 bytes = lwtest::ReadBytes(saved);
    ASSERT_TRUE(reread.LoadImage(bytes.data(), bytes.size(), "saved.mob", CString(saved)));
    ExpectLevel(reread, expected, "in the saved file");
  }

  std::string m_dir;
  // The fake mob host keeps plain pointers to both archives, so they have to live as long as any
  // Mob that uses that host.
  CIndexesResource m_figures, m_textures;
  lwtest::FakeMobHost m_mobHost;
  FakeMassChangeHost m_host;
};

TEST_F(MassChangeRun, Cases) {
  constexpr int kName = 1095, kNameCheck = 1133, kModelCheck = 1131, kModel = 1122,
                kTextureCheck = 1132, kTexture = 1123, kPlayerCheck = 1134, kPlayer = 1124,
                kFromCheck = 1135, kIdsCheck = 1139, kIdBase = 1138,
                kP2PCheck = 1142, kFrom = 1140, kTo = 1141;
  // Bounds that hold none of the objects' own values (0.5, 0.25, 0.75).
  const Step fromValues = [](CDialog& d) {
    Tick(1135)(d);
    Type(1125, "0.8")(d);
    Type(1126, "0.8")(d);
    Type(1127, "0.8")(d);
  };
  const Step toValues = [](CDialog& d) {
    Tick(1136)(d);
    Type(1128, "0.9")(d);
    Type(1129, "0.9")(d);
    Type(1130, "0.9")(d);
  };
  // No source and a name: only the global changes run.
  const Step globalOnly = TickType(kNameCheck, kName, "x");
  const Case cases[] = {
      {"rename: the units of that exact name, the one in the script after a Yes",
       {Source("orc"), TickType(kNameCheck, kName, "goblin"), kApply},
       {IDYES},
       {"Object is found in script\nName : orc\nGlobal Var : boss\nID : 9\n"},
       [](Level& l) {
         for (DWORD id : {5u, 9u}) l[id].prototype = l[id].name2 = "goblin";
       }},
      {"a new model that loads",
       {Source("barrel"), TickType(kModelCheck, kModel, "NewMod"), kApply}, {}, {},
       [](Level& l) { l[12].model = "newmod"; }},
      {"a model that cannot be loaded changes nothing and drops nothing",
       {Source("barrel"), TickType(kModelCheck, kModel, "missing"), kApply}, {}, {}, nullptr},
      {"a new texture that loads, and one that does not",
       {Source("barrel"), TickType(kTextureCheck, kTexture, "newtex"), kApply,
        Type(kTexture, "nothing"), kApply},
       {}, {}, [](Level& l) { l[12].texture = "newtex"; }, 30, 2, 2},
      {"player 31 to every object of the name, the game's own orc untouched",
       {Source("orc"), TickType(kPlayerCheck, kPlayer, "31"), kApply}, {IDYES}, {kQuestion2},
       [](Level& l) {
         for (DWORD id : {5u, 9u, 20u}) l[id].player = 31;
       }},
      {"the player field is read as a byte",
       {Source("barrel"), TickType(kPlayerCheck, kPlayer, "256"), kApply}, {}, {},
       [](Level& l) { l[12].player = 0; }},
      {"fixed morph values; the trap without a model keeps its own",
       {Source("orc"), TickType(kFromCheck, 1125, "1"), Type(1126, "1"), Type(1127, "1"), kApply},
       {IDYES}, {kQuestion2},
       [](Level& l) {
         for (DWORD id : {5u, 9u}) l[id].Morph(1, 1);
       }},
      {"To values of -1, -1, -1 count as not given",
       {Source("orc"), TickType(kFromCheck, 1125, "1"), Type(1126, "1"), Type(1127, "1"),
        TickType(1136, 1128, "-1"), Type(1129, "-1"), Type(1130, "-1"), kApply},
       {IDYES}, {kQuestion2},
       [](Level& l) {
         for (DWORD id : {5u, 9u}) l[id].Morph(1, 1);
       }},
      {"morph values drawn between the bounds",
       {Source("orc"), fromValues, toValues, kApply}, {IDYES}, {kQuestion2},
       [](Level& l) {
         for (DWORD id : {5u, 9u}) l[id].Morph(0.8f, 0.9f);
       }},
      {"renumbering from a base in ID order, continued by the next Apply",
       {globalOnly, TickType(kIdsCheck, kIdBase, "100"), kApply, Type(kIdBase, "500"), kApply},
       {}, {},
       [](Level& l) {
         Rekey(l, {{5, 106}, {9, 107}, {12, 108}, {20, 109}, {30, 110}, {kGuard, 111}});
       },
       111, 2, 2},
      {"renumbering hands out the IDs that the same run gives up, and never lowers the highest ID",
       {globalOnly, TickType(kIdsCheck, kIdBase, "9"), kApply}, {}, {},
       [](Level& l) { Rekey(l, {{5, 9}, {9, 10}, {12, 11}, {20, 12}, {30, 13}, {kGuard, 14}}); }},
      {"renumbering passes over the ID of an object that keeps its own",
       {globalOnly, TickType(kIdsCheck, kIdBase, "5"), kApply}, {}, {},
       [](Level& l) { Rekey(l, {{9, 6}, {12, 8}, {20, 9}, {30, 10}, {kGuard, 11}}); }},
      {"renumbering stops short of the game's own IDs",
       {globalOnly, TickType(kIdsCheck, kIdBase, "999999999"), kApply}, {}, {},
       [](Level& l) { Rekey(l, {{5, 999999999}}); }, 999999999},
      {"a base of 1000000000 is taken: it starts the counter, which has no ID left to give",
       {globalOnly, TickType(kIdsCheck, kIdBase, "1000000000"), kApply, Type(kIdBase, "100"),
        kApply},
       {}, {}, nullptr, 30, 2, 2},
      {"a base above 1000000000 is none: the next base starts the counter",
       {globalOnly, TickType(kIdsCheck, kIdBase, "1000000001"), kApply, Type(kIdBase, "100"),
        kApply},
       {}, {},
       [](Level& l) {
         Rekey(l, {{5, 100}, {9, 101}, {12, 102}, {20, 103}, {30, 104}, {kGuard, 105}});
       },
       105, 2, 2},
      {"an empty base is none: the next base starts the counter",
       {globalOnly, TickType(kIdsCheck, kIdBase, ""), kApply, Type(kIdBase, "100"), kApply},
       {}, {},
       [](Level& l) {
         Rekey(l, {{5, 100}, {9, 101}, {12, 102}, {20, 103}, {30, 104}, {kGuard, 105}});
       },
       105, 2, 2},
      {"a base of 0 gives out ID 0 to nobody",
       {globalOnly, TickType(kIdsCheck, kIdBase, "0"), kApply}, {}, {},
       [](Level& l) { Rekey(l, {{5, 1}, {9, 2}, {12, 3}, {20, 4}, {30, 5}, {kGuard, 6}}); }},
      {"a base that is not a number counts as 0",
       {globalOnly, TickType(kIdsCheck, kIdBase, "abc"), kApply}, {}, {},
       [](Level& l) { Rekey(l, {{5, 1}, {9, 2}, {12, 3}, {20, 4}, {30, 5}, {kGuard, 6}}); }},
      {"an object left alone by No keeps its ID, and the others pass over it",
       {Source("orc"), TickType(kIdsCheck, kIdBase, "8"), kApply}, {IDNO}, {kQuestion2},
       [](Level& l) { Rekey(l, {{5, 8}, {12, 10}, {20, 11}, {30, 12}, {kGuard, 13}}); }},
      {"Cancel keeps the IDs given before it; the objects after it keep theirs",
       {Source("orc"), TickType(kPlayerCheck, kPlayer, "7"), TickType(kIdsCheck, kIdBase, "9"),
        kApply},
       {IDCANCEL}, {kQuestion2},
       [](Level& l) {
         l[5].player = 7;
         Rekey(l, {{5, 10}});
       },
       30, 1, 0},
      {"player to player, the game's own orc untouched",
       {globalOnly, TickType(kP2PCheck, kFrom, "2"), Type(kTo, "5"), kApply}, {}, {},
       [](Level& l) {
         for (DWORD id : {5u, 12u, 30u}) l[id].player = 5;
       }},
      {"player to player with To empty or above 31 changes nothing",
       {globalOnly, TickType(kP2PCheck, kFrom, "2"), kApply, Type(kTo, "32"), kApply}, {}, {},
       nullptr, 30, 2, 2},
      {"No leaves the object in the script wholly unchanged",
       {Source("orc"), TickType(kPlayerCheck, kPlayer, "7"), TickType(kIdsCheck, kIdBase, "100"), kApply},
       {IDNO}, {kQuestion2},
       [](Level& l) {
         l[5].player = l[20].player = 7;
         Rekey(l, {{5, 100}, {12, 101}, {20, 102}, {30, 103}, {kGuard, 104}});
       },
       104},
      {"Cancel stops the run, keeps what it changed and still refills the tree",
       {Source("orc"), TickType(kPlayerCheck, kPlayer, "7"), kApply}, {IDCANCEL}, {kQuestion2},
       [](Level& l) { l[5].player = 7; }, 30, 1, 0},
      {"text typed into the source field picks no source",
       {Type(CDlgMassChange::kSource, "orc"), TickType(kNameCheck, kName, "goblin"),
        TickType(kPlayerCheck, kPlayer, "7"), kApply},
       {}, {}, nullptr},
      {"the source's own name as the new name does nothing at all",
       {Source("orc"), TickType(kNameCheck, kName, "orc"), TickType(kPlayerCheck, kPlayer, "7"), kApply},
       {}, {}, nullptr, 30, 0, 0},
  };
  for (const Case& c : cases) Run(c);
}

// One item per name, letter case ignored, in the order of the lowest ID that bears it; a pick
// fills the fields from that object, enabled or not.
TEST_F(MassChangeRun, SourceListAndPick) {
  Mob mob(&m_mobHost);
  LoadLevel(mob);
  CDlgMassChange dialog;
  dialog.SetMob(&mob);
  dialog.SetHost(&m_host);
  std::vector<std::string> items, fields;
  std::vector<CComboBox::DWORD_PTR> data;
  int selected = 0;
  auto previous = CDialog::SetModalRunner([&](CDialog& d) {
    auto* combo = d.GetDlgItemAs<CComboBox>(CDlgMassChange::kSource);
    selected = combo->GetCurSel();
    for (int i = 0; i < combo->GetCount(); ++i) {
      items.push_back(combo->GetLBText(i));
      data.push_back(combo->GetItemData(i));
    }
    Source("orc")(d);
    for (int id : {1095, 1122, 1123, 1124, 1125, 1126, 1127}) fields.push_back(d.GetDlgItem(id)->GetWindowText());
  });
  dialog.DoModal();
  CDialog::SetModalRunner(previous);
  EXPECT_EQ(selected, CB_ERR);
  EXPECT_EQ(items, (std::vector<std::string>{"orc", "barrel", "guard"}));
  EXPECT_EQ(data, (std::vector<CComboBox::DWORD_PTR>{5, 12, kGuard}));
  EXPECT_EQ(fields, (std::vector<std::string>{"orc", "orcmod", "skin", "2", "0.500", "0.250", "0.750"}));
}

// The source items keep naming their objects after a renumbering: base 2 moves the trap onto
// the first orc's old ID and the barrel's old ID to nobody.
TEST_F(MassChangeRun, SourceListFollowsRenumbering) {
  Mob mob(&m_mobHost);
  LoadLevel(mob);
  CDlgMassChange dialog;
  dialog.SetMob(&mob);
  dialog.SetHost(&m_host);
  std::vector<CComboBox::DWORD_PTR> data;
  std::vector<std::vector<std::string>> picked;
  auto pick = [&](const std::string& name) {
    return [&, name](CDialog& d) {
      Source(name)(d);
      std::vector<std::string> fields;
      for (int id : {1095, 1122, 1123, 1124}) fields.push_back(d.GetDlgItem(id)->GetWindowText());
      picked.push_back(fields);
    };
  };
  const Step readData = [&](CDialog& d) {
    auto* combo = d.GetDlgItemAs<CComboBox>(CDlgMassChange::kSource);
    for (int i = 0; i < combo->GetCount(); ++i) data.push_back(combo->GetItemData(i));
  };
  lwtest::RunScripted(dialog, {TickType(1133, 1095, "x"), TickType(1139, 1138, "2"), kApply,
                               readData, pick("barrel"), pick("orc")});
  EXPECT_EQ(data, (std::vector<CComboBox::DWORD_PTR>{2, 4, 8}));
  EXPECT_EQ(picked, (std::vector<std::vector<std::string>>{{"barrel", "barrelmod", "skin", "2"},
                                                          {"orc", "orcmod", "skin", "2"}}));
}

}  // namespace

// The mob-editing bar on the offscreen platform, driven by control id: the patrol controls shown
// per tool, the patrol slot, the ambient sliders, the patrol settings of a picked unit and every
// patrol edit.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mob/MobObjects.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/SliderCtrl.h"
#include "services/NumberText.h"
#include "tests/mob/MobFixture.h"
#include "tests/ui/BarsFixture.h"
#include "ui/EditModes.h"

namespace lwtest {
namespace {

// Control ids of the patrol part. The ambient sliders 1117, 1118, 1151 and 1153 and the grey
// slider 1116 are written as numbers in the tests.
constexpr int kLookTime = 1080, kPointAdd = 1082, kPointDelete = 1083, kLookAdd = 1084,
              kLookDelete = 1085, kType = 1088, kBehaviour = 1090, kRadius = 1091, kAlert = 1092,
              kSlot = 1354, kSlotText = 1161;
// The two groups are shown and hidden as a whole, each by its own tool button.
const std::vector<int> kPointControls = {kPointAdd, kPointDelete, kLookAdd, kLookDelete, kLookTime};
const std::vector<int> kSettingsControls = {kType, kBehaviour, kRadius, kAlert};

// The object set's side of the bar, as the document gives it: the slot, the patrol settings and
// the look time go to the bar.
class BarMobHost : public FakeMobHost {
 public:
  explicit BarMobHost(CMobEditBar& bar) : m_bar(bar) {}
  // The object set asks its host for the slot, so moving the bar's slider also changes which
  // record the object set works on.
  int GetPatrolSlot() override { return m_bar.GetPatrolSlot(); }
  void ShowPatrol(MobUnit& unit) override { m_bar.ShowPatrol(unit); }
  void SetLookTimeText(const CString& text) override { m_bar.SetLookTimeText(text); }

 private:
  // Held by reference, so the bar must outlive this host.
  CMobEditBar& m_bar;
};

class MobEditBar : public BarsTest {
 public:
  void SetUp() override {
    // The base class goes first, and the recording device is then put into the host it provides.
    // Through that device the ambient test reads the render state back.
    BarsTest::SetUp();
    dir = TempDir();
    recorder = std::make_shared<D3DRecorder>();
    device = CreateRecordingDevice(recorder);
    host.device = device;
  }
  void TearDown() override {
    // The host has a plain pointer to the object set, so it is cleared before the set is
    // destroyed. The device is released last, and the test for null covers a setup that failed
    // early.
    host.mob = nullptr;
    objects.reset();
    if (device) device->Release();
  }

  // A level of a unit (ID 2, patrolling in slot 0 with two points) and a plain object (ID 1),
  // the unit selected.
  void LoadUnit() {
    // Can be called again within a test. It then replaces the object set, so references obtained
    // from Logic before the call must not be used after it.
    MobFileSpec spec;
    ObjectSpec object;
    object.world.id = 1;
    spec.blocks.push_back(ObjectBlock(object));
    UnitSpec unit;
    unit.world.id = 2;
    unit.logics[0].type = 2;
    // Both radii have more than three decimals on purpose, so that the test of the rounded texts
    // can see the stored values change.
    unit.logics[0].radius = 2.34567f;
    unit.logics[0].alertRadius = 9.87654f;
    unit.logics[0].behaviour = 2;
    // The first point, at x 10, has one look point at (10, 5, 0) with look time 6. The second, at
    // x 20, has none. The selection tags and picks in the tests rely on this layout.
    unit.logics[0].points = {{{10, 0, 0}, {{{10, 5, 0}, 6, 0, 0}}}, {{20, 0, 0}, {}}};
    // The last slot is a guard record without points, used where adding a point is refused.
    unit.logics[4].type = 1;
    unit.logics[4].behaviour = 3;
    spec.blocks.push_back(ObjectBlock(unit));
    const Bytes8 part = BuildFigure(QuadFigure());
    const std::string archive = dir + "/figures.res";
    WriteBytes(archive, BuildArchive(ModelMembersOf("box", part)));
    figures = std::make_unique<CIndexesResource>();
    ASSERT_TRUE(figures->Open(CString(archive)));
    mobHost.figures = figures.get();
    objects = std::make_unique<Mob>(&mobHost);
    const Bytes8 file = BuildMobFile(spec);
    ASSERT_TRUE(objects->LoadImage(file.data(), file.size(), "level.mob", "level.mob"));
    host.mob = objects.get();
    SelectUnit();
  }
  static std::vector<ArchiveMember> ModelMembersOf(const std::string& name, const Bytes8& part) {
    return ModelMembers(name, {{"bd", ""}}, {{"bd", part}});
  }
  // The flag on the object and the selected object of the set are two separate things, and both
  // are set after the old selection is cleared.
  void SelectUnit() {
    WorldObject* unit = objects->GetEntry(2)->GetWorldObject();
    objects->ClearSelection();
    unit->selected = 1;
    objects->SetSelectedObject(unit);
  }
  // Fetches the unit afresh on each call, so it follows a reload of the level.
  UnitLogic& Logic(int slot) { return objects->GetEntry(2)->AsUnit()->GetCurrentLogic(slot); }

  void Click(int id) { mob.GetDlgItemAs<CButton>(id)->Click(); }
  // Setting the position only moves the thumb. The bar acts on the release of the mouse, which has
  // to be delivered separately.
  void Release(int id, int position) {
    auto* slider = mob.GetDlgItemAs<CSliderCtrl>(id);
    slider->SetPos(position);
    slider->OnReleasedCapture();
  }
  void Type(int id, const char* text) { mob.GetDlgItem(id)->SetWindowText(text); }
  void Pick(int id, int item) { mob.GetDlgItemAs<CComboBox>(id)->OnUserPick(item); }
  std::string Text(int id) { return mob.GetDlgItem(id)->GetWindowText(); }
  bool Shown(int id) { return mob.GetDlgItem(id)->IsWindowVisible() != FALSE; }

  std::string dir;
  std::shared_ptr<D3DRecorder> recorder;
  IDirect3DDevice9* device = nullptr;
  // Here mob is the editing bar inherited from the base class, while the object set is called
  // objects and is reached by the bar through host.mob.
  BarMobHost mobHost{mob};
  std::unique_ptr<CIndexesResource> figures;
  // Declared after the figures and the mob host it uses, and so destroyed before them.
  std::unique_ptr<Mob> objects;
};

TEST_F(MobEditBar, StartsWithCameraCheckedAndThePatrolControlsHidden) {
  EXPECT_EQ(mob.GetTool(), mobmode::kCamera);
  for (int id : kPointControls) EXPECT_FALSE(Shown(id)) << id;
  for (int id : kSettingsControls) EXPECT_FALSE(Shown(id)) << id;
  // The slot is already 0 although its text is empty: the text is first written when the slider is
  // released.
  EXPECT_EQ(mob.GetPatrolSlot(), 0);
  EXPECT_EQ(Text(kSlotText), "");
  const auto* slot = mob.GetDlgItemAs<CSliderCtrl>(kSlot);
  // Positions 0 to 4 make five patrol slots.
  EXPECT_EQ(slot->GetRangeMax(), 4);
  for (int id : {1117, 1118, 1151, 1153, 1116})
    EXPECT_EQ(mob.GetDlgItemAs<CSliderCtrl>(id)->GetRangeMax(), 255) << id;
  // The order matters, since the index of an item is the type number stored in the record: Points
  // is 2, the type that LoadUnit gives slot 0.
  const std::vector<std::string> types = {"BZ", "Radius", "Points", "Place", "Brif"};
  auto* typeCombo = mob.GetDlgItemAs<CComboBox>(kType);
  ASSERT_EQ(typeCombo->GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(typeCombo->GetLBText(i), types[std::size_t(i)]);
}

TEST_F(MobEditBar, EachToolShowsItsOwnPatrolControls) {
  // Needed for the controls to switch at all, as the last part of this test shows.
  LoadUnit();
  struct Step {
    int button;
    bool points, settings;
  };
  // The settings tool comes up twice, once after the point tool and once after the object tool, so
  // showing its controls does not depend on which tool was active before.
  const Step steps[] = {{mobbutton::kPatrolPoint, true, false},
                        {mobbutton::kPatrolSettings, false, true},
                        {mobbutton::kObject, false, false},
                        {mobbutton::kPatrolSettings, false, true},
                        {mobbutton::kCamera, false, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    Click(s.button);
    for (int id : kPointControls) EXPECT_EQ(Shown(id), s.points) << id;
    for (int id : kSettingsControls) EXPECT_EQ(Shown(id), s.settings) << id;
  }
  // Without an object set the controls stay as they are.
  Click(mobbutton::kPatrolSettings);
  // With no object set, the click on the point tool leaves the settings controls of the previous
  // tool on view.
  host.mob = nullptr;
  Click(mobbutton::kPatrolPoint);
  for (int id : kSettingsControls) EXPECT_TRUE(Shown(id)) << id;
  for (int id : kPointControls) EXPECT_FALSE(Shown(id)) << id;
}

TEST_F(MobEditBar, TheSlotSliderShowsItsSlotAndChoosesTheRecordOfEveryUnit) {
  LoadUnit();
  host.frames = 0;
  Release(kSlot, 4);
  // The text counts from one: position 4 reads 5.
  EXPECT_EQ(Text(kSlotText), "5");
  EXPECT_EQ(host.frames, 1);
  // Addresses are compared, not contents. The bar and the object set must both work on the very
  // record stored in the unit.
  EXPECT_EQ(mob.GetCurrentLogic(), &Logic(4));
  EXPECT_EQ(&objects->GetCurrentLogic(*objects->GetEntry(2)->AsUnit()), &Logic(4));
  Release(kSlot, 0);
  EXPECT_EQ(Text(kSlotText), "1");
  EXPECT_EQ(mob.GetCurrentLogic(), &Logic(0));
}

TEST_F(MobEditBar, TheAmbientSlidersSetTheDevicesAmbientColour) {
  host.frames = 0;
  Release(1117, 255);
  Release(1118, 128);
  Release(1151, 0);
  Release(1153, 255);
  DWORD ambient = 0;
  device->GetRenderState(D3DRS_AMBIENT, &ambient);
  // Green is 0x80, from the 128 of slider 1118, and blue is 0, from slider 1151. The two sliders
  // at 255 give the FF bytes of alpha and red. Each of the four releases draws one frame.
  EXPECT_EQ(ambient, 0xFFFF8000u);
  EXPECT_EQ(host.frames, 4);
}

TEST_F(MobEditBar, TheGreySliderSetsTheSunsDiffuseInTheTerrainOnly) {
  LoadMap("m", MapSpec{});
  D3DLIGHT9 before{};
  // Taken before the slider moves, to show that the device's own light keeps its diffuse colour
  // while the terrain's copy changes.
  set.terrainHost.device->GetLight(0, &before);
  Release(1116, 51);
  const D3DLIGHT9& light = terrain->GetLight();
  // The position is scaled from 0 to 255 down to 0 to 1, so 51 gives about 0.2. The three colours
  // share that value, and alpha stays 1.
  EXPECT_FLOAT_EQ(light.Diffuse.r, 51 * 0.003921569f);
  EXPECT_FLOAT_EQ(light.Diffuse.b, light.Diffuse.r);
  EXPECT_FLOAT_EQ(light.Diffuse.a, 1.0f);
  D3DLIGHT9 after{};
  set.terrainHost.device->GetLight(0, &after);
  EXPECT_FLOAT_EQ(after.Diffuse.g, before.Diffuse.g);
}

struct ShowCase {
  float radius, alert;
  const char *radiusText, *alertText;
};

// The edits show the values rounded to three decimals; the record keeps what it holds, with
// nothing marked changed, no cache cleared and no frame drawn.
TEST_F(MobEditBar, ShowingAUnitFillsItsSettingsAndLeavesItsRecordAsItIs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const ShowCase cases[] = {
      {2.34567f, 9.87654f, "2.346", "9.877"},
      {0.0004f, 1234.56789f, "0.000", "1234.568"},
      {nan, inf, "nan", "inf"},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.radiusText);
    LoadUnit();
    UnitLogic& logic = Logic(0);
    logic.radius = c.radius;
    logic.alertRadius = c.alert;
    logic.routeCache->SetValid(true);
    logic.alertCache->SetValid(true);
    host.frames = 0;
    mobHost.ShowPatrol(*objects->GetEntry(2)->AsUnit());  // hidden controls are filled too
    EXPECT_FALSE(Shown(kType));
    EXPECT_EQ(mob.GetDlgItemAs<CComboBox>(kType)->GetCurSel(), 2);
    EXPECT_EQ(mob.GetDlgItemAs<CComboBox>(kBehaviour)->GetCurSel(), 2);
    EXPECT_EQ(Text(kRadius), c.radiusText);
    EXPECT_EQ(Text(kAlert), c.alertText);
    EXPECT_EQ(std::memcmp(&logic.radius, &c.radius, sizeof c.radius), 0);
    EXPECT_EQ(std::memcmp(&logic.alertRadius, &c.alert, sizeof c.alert), 0);
    EXPECT_FALSE(objects->IsModified());
    EXPECT_TRUE(logic.routeCache->IsValid());
    EXPECT_TRUE(logic.alertCache->IsValid());
    EXPECT_EQ(host.frames, 0);
    EXPECT_EQ(logic.type, 2u);  // the combo set by the program changed no type
    // What the designer then types is stored as typed.
    Type(kRadius, c.radiusText);
    EXPECT_EQ(logic.radius, TextToFloat(CString(c.radiusText)));
    EXPECT_TRUE(objects->IsModified());
  }
}

// Each case is run twice, so done must be true after the edit and false on a freshly loaded record
// that the edit did not reach.
struct EditCase {
  const char* name;
  std::function<void(MobEditBar&)> edit;
  std::function<bool(UnitLogic&)> done;
  bool routeCleared, alertCleared, renders;
};

TEST_F(MobEditBar, EveryPatrolEditWritesTheCurrentRecordOfTheSelectedUnit) {
  const EditCase cases[] = {
      {"type Points on a guard record adds its first point",
       [](MobEditBar& t) {
         // The record keeps its two points when it is turned into a guard, so the point added by
         // the change of type makes three.
         t.Logic(0).type = 1;
         t.Pick(kType, 2);
       },
       [](UnitLogic& l) { return l.type == 2 && l.points.size() == 3; }, true, false, true},
      {"behaviour RunsAway", [](MobEditBar& t) { t.Pick(kBehaviour, 3); },
       [](UnitLogic& l) { return l.behaviour == 3; }, false, false, true},
      {"radius: leading digits count", [](MobEditBar& t) { t.Type(kRadius, "12abc"); },
       [](UnitLogic& l) { return l.radius == 12.0f; }, true, false, true},
      {"alert: no number is 0", [](MobEditBar& t) { t.Type(kAlert, "x"); },
       [](UnitLogic& l) { return l.alertRadius == 0.0f; }, true, true, true},
      {"look time of the selected look point, without a frame",
       [](MobEditBar& t) {
         // The high half of the tag is the point and the low half the look point, both counted
         // from one with 0 for none. 0x00010001 is thus looks[0] of points[0].
         t.Logic(0).selectionTag = 0x00010001;
         t.Type(kLookTime, "42");
       },
       [](UnitLogic& l) { return l.points[0]->looks[0]->lookTime == 42; }, false, false, false},
      {"point add", [](MobEditBar& t) { t.Click(kPointAdd); },
       [](UnitLogic& l) { return l.points.size() == 3 && l.points[2]->position.x == 19.0f; }, true,
       false, true},
      {"point delete",
       [](MobEditBar& t) {
         // The second point with no look point. The first would be refused with a message box.
         t.Logic(0).selectionTag = 0x00020000;
         t.Click(kPointDelete);
       },
       [](UnitLogic& l) { return l.points.size() == 1 && l.selectionTag == kNoSelection; }, true,
       false, true},
      {"look add",
       [](MobEditBar& t) {
         // Selects the second point, which has no look points yet, so the new one makes its count
         // 1.
         t.Logic(0).selectionTag = 0x00020000;
         t.Click(kLookAdd);
       },
       [](UnitLogic& l) { return l.points[1]->looks.size() == 1; }, true, false, true},
      {"look delete",
       [](MobEditBar& t) {
         t.Logic(0).selectionTag = 0x00010001;
         t.Click(kLookDelete);
       },
       [](UnitLogic& l) { return l.points[0]->looks.empty(); }, true, false, true},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadUnit();
    // Obtained after LoadUnit, because the record of the previous case is gone by then.
    UnitLogic& logic = Logic(0);
    logic.routeCache->SetValid(true);
    logic.alertCache->SetValid(true);
    host.frames = 0;
    c.edit(*this);
    EXPECT_TRUE(c.done(logic));
    // Compared with the flag in both directions, so a cache that is cleared without need fails as
    // well.
    EXPECT_EQ(!logic.routeCache->IsValid(), c.routeCleared);
    EXPECT_EQ(!logic.alertCache->IsValid(), c.alertCleared);
    // The look time is the one edit here that draws no frame, yet the level must still be marked
    // as modified.
    EXPECT_EQ(host.frames, c.renders ? 1 : 0);
    EXPECT_TRUE(objects->IsModified());
    // The same edit with a plain object selected changes nothing and draws nothing.
    LoadUnit();
    // The unit is still loaded but no longer selected. The bar must not fall back on it.
    WorldObject* plain = objects->GetEntry(1)->GetWorldObject();
    objects->ClearSelection();
    objects->SetSelectedObject(plain);
    host.frames = 0;
    c.edit(*this);
    EXPECT_FALSE(c.done(Logic(0)));
    EXPECT_EQ(host.frames, 0);
  }
}

// The pick writes the picked look point's time into the edit, whose change handler stores it
// back into the point just picked, never into the one selected before; a typed time then goes
// into the picked point too.
TEST_F(MobEditBar, ThePatrolPickWritesTheLookTimeAndTheEditStoresItBack) {
  LoadUnit();
  Click(mobbutton::kPatrolPoint);
  UnitLogic& logic = Logic(0);
  auto second = std::make_unique<LookPoint>();
  second->position = D3DXVECTOR3(20, 5, 0);
  second->lookTime = 9;
  logic.points[1]->looks.push_back(std::move(second));
  const LookPoint& first = *logic.points[0]->looks[0];
  const LookPoint& other = *logic.points[1]->looks[0];
  FlatGround ground;
  const D3DXVECTOR3 down(0, 0, -1);
  const auto pick = [&](float x, float y) {
    logic.routeCache->AddPatrolPath(logic, ground);
    return objects->PickPatrolPoint(D3DXVECTOR3(x, y, 50), down);
  };
  EXPECT_EQ(pick(10, 5), 0x00010001u);
  EXPECT_EQ(Text(kLookTime), "6");
  EXPECT_EQ(pick(20, 5), 0x00020001u);
  EXPECT_EQ(Text(kLookTime), "9");
  EXPECT_EQ(first.lookTime, 6u);
  EXPECT_EQ(other.lookTime, 9u);
  EXPECT_FALSE(objects->IsModified());
  Type(kLookTime, "42");
  EXPECT_EQ(other.lookTime, 42u);
  EXPECT_EQ(first.lookTime, 6u);
  EXPECT_TRUE(objects->IsModified());
  // A patrol point empties the edit and leaves the look point it had selected as it is.
  EXPECT_EQ(pick(20, 0), 0x00020000u);
  EXPECT_EQ(Text(kLookTime), "");
  EXPECT_EQ(other.lookTime, 42u);
}

TEST_F(MobEditBar, APatrolEditThatIsRefusedShowsItsBoxAndTheBarGoesOn) {
  LoadUnit();
  // Selects the first point itself, with no look point.
  Logic(0).selectionTag = 0x00010000;
  Click(kPointDelete);
  // ASSERT guards the access to the first box in the next line.
  ASSERT_EQ(Boxes().Boxes().size(), 1u);
  EXPECT_EQ(Boxes().Boxes()[0].text, "Don't delete first point of patrol");
  EXPECT_EQ(Logic(0).points.size(), 2u);
  // A guard record without points: point add leaves it unchanged, with the class library's box.
  Boxes().Clear();
  // Switches to the guard record in the last slot. The selected unit stays the same.
  Release(kSlot, 4);
  Click(kPointAdd);
  EXPECT_TRUE(Logic(4).points.empty());
  EXPECT_EQ(Boxes().Boxes().size(), 1u);
}

}  // namespace
}  // namespace lwtest

// Editing modes: a sequence of user clicks on the mode bar and the two editing bars, and what
// the buttons and the getters then answer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "tests/ui/BarsFixture.h"
#include "ui/EditModes.h"

namespace {

using namespace landbutton;
constexpr int kMob = modebutton::kMob, kMap = modebutton::kMap;
// The land bar's names come in unqualified through the using directive, and both bars have a
// camera button, so the mob bar's buttons get names of their own here.
constexpr int kMobCamera = mobbutton::kCamera, kMobObject = mobbutton::kObject,
              kPatrolPoint = mobbutton::kPatrolPoint, kPatrolSettings = mobbutton::kPatrolSettings;

// The rows of the table fill this by position, so the order of the fields matters: three of them
// are plain ints that would swap without a compile error.
struct ModeCase {
  std::string name;
  std::vector<int> clicks;
  std::set<int> landChecked;
  // Both sets are compared in full, so a button that stays checked by mistake fails the case just
  // as a missing one does.
  std::set<int> mobChecked;
  // What the land bar's GetSurface answers; the two fields after it are the GetTool answers of the
  // land bar and the mob bar.
  int surface;
  int landTool;
  int mobTool;
};

void Click(lwtest::BarSet& set, int id) {
  // The bars are searched in this order and the first one holding a button with the id gets the
  // click, so an id must not occur on two bars. Visibility is not looked at, which lets a case
  // click a button on a hidden bar.
  for (CWnd* bar : {static_cast<CWnd*>(&set.mode), static_cast<CWnd*>(&set.mob),
                    static_cast<CWnd*>(&set.land)}) {
    if (auto* button = bar->GetDlgItemAs<CButton>(id)) return button->Click();
  }
  // A fatal failure ends only this function. The case goes on with its remaining clicks, but the
  // test is already marked as failed.
  FAIL() << "no button " << id;
}

std::set<int> Checked(const CWnd& bar) {
  std::set<int> ids;
  for (const auto& child : bar.Children()) {
    const auto* button = dynamic_cast<const CButton*>(child.get());
    // Only auto radio buttons count; push buttons and plain check boxes on the bar are passed
    // over.
    if (button && button->IsAutoRadio() && button->GetCheck() == BST_CHECKED)
      ids.insert(button->GetDlgCtrlID());
  }
  return ids;
}

}  // namespace

TEST(EditModes, ClickSequencesGiveTheCheckedButtonsAndTheGettersAnswers) {
  constexpr int kNone = landmode::kNone;
  // A checked button is not the same as an acting one. While camera or sector select is checked,
  // it is the land bar's answer and the surface is none, even with a tool checked beside it. In
  // "land then makes vertex move the tool" the last click on land takes camera's place, and vertex
  // move, checked all along, becomes the answer. On the mob bar, camera likewise wins over a
  // patrol button checked beside it.
  const ModeCase cases[] = {
      {"start", {}, {}, {kMobCamera}, kNone, kNone, mobmode::kCamera},
      {"map edit checks the land camera",
       {kMap},
       {kCamera},
       {},
       kNone,
       landmode::kCamera,
       mobmode::kNone},
      {"vertex move stays beside camera",
       {kMap, kLand, kVertexMove, kCamera},
       {kCamera, kVertexMove},
       {},
       kNone,
       landmode::kCamera,
       mobmode::kNone},
      {"land then makes vertex move the tool",
       {kMap, kLand, kVertexMove, kCamera, kLand},
       {kLand, kVertexMove},
       {},
       landmode::kLand,
       landmode::kVertexMove,
       mobmode::kNone},
      {"add water stays under sector select",
       {kMap, kAddWater, kSectorSelect},
       {kSectorSelect, kAddWater},
       {},
       kNone,
       landmode::kSectorSelect,
       mobmode::kNone},
      {"water then makes add water the tool",
       {kMap, kAddWater, kSectorSelect, kWater},
       {kWater, kAddWater},
       {},
       landmode::kWater,
       landmode::kAddWater,
       mobmode::kNone},
      {"tile edit under camera leaves camera the answer",
       {kMap, kTileEdit},
       {kCamera, kTileEdit},
       {},
       kNone,
       landmode::kCamera,
       mobmode::kNone},
      {"texture tile unchecks camera through its group",
       {kMap, kTileEdit, kTextureTile},
       {kTextureTile},
       {},
       kNone,
       landmode::kTextureTile,
       mobmode::kNone},
      {"camera unchecks every tool but vertex move",
       {kMap, kLand, kTextureTile, kVertexEdit, kCamera},
       {kCamera},
       {},
       kNone,
       landmode::kCamera,
       mobmode::kNone},
      {"sector select keeps vertex edit",
       {kMap, kLand, kVertexEdit, kSectorSelect},
       {kSectorSelect, kVertexEdit},
       {},
       kNone,
       landmode::kSectorSelect,
       mobmode::kNone},
      {"a tool unchecks the other six and keeps the surface",
       {kMap, kWater, kCellEdit, kTileEdit},
       {kWater, kTileEdit},
       {},
       landmode::kWater,
       landmode::kTileEdit,
       mobmode::kNone},
      {"mob edit keeps cell edit on the hidden bar without a surface",
       {kMap, kLand, kCellEdit, kMob},
       {kCellEdit},
       {kMobCamera},
       kNone,
       landmode::kCellEdit,
       mobmode::kCamera},
      {"map edit and land make cell edit act again",
       {kMap, kLand, kCellEdit, kMob, kMap, kLand},
       {kLand, kCellEdit},
       {},
       landmode::kLand,
       landmode::kCellEdit,
       mobmode::kNone},
      {"mob buttons form one group",
       {kMobObject},
       {},
       {kMobObject},
       kNone,
       kNone,
       mobmode::kObject},
      {"patrol point keeps acting from the hidden mob bar",
       {kPatrolPoint, kMap},
       {kCamera},
       {kPatrolPoint},
       kNone,
       landmode::kCamera,
       mobmode::kPatrolPoint},
      {"mob edit checks camera beside a patrol button",
       {kPatrolSettings, kMap, kMob},
       {},
       {kMobCamera, kPatrolSettings},
       kNone,
       kNone,
       mobmode::kCamera},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets new bars, so its clicks start from the state that the "start" row describes
    // and nothing carries over from the row before.
    lwtest::BarSet set;
    ASSERT_TRUE(set.created);
    for (int id : c.clicks) Click(set, id);
    // The checked sets are read from the controls and the three answers below from the getters,
    // because the two can differ: a tool may be checked without acting.
    EXPECT_EQ(Checked(set.land), c.landChecked);
    EXPECT_EQ(Checked(set.mob), c.mobChecked);
    EXPECT_EQ(set.land.GetSurface(), c.surface);
    EXPECT_EQ(set.land.GetTool(), c.landTool);
    EXPECT_EQ(set.mob.GetTool(), c.mobTool);
  }
}

TEST(EditModes, TheModeBarShowsOneEditingBarAndDrawsNothing) {
  lwtest::BarSet set;
  ASSERT_TRUE(set.created);
  // Mob edit is the mode at the start, so the click on map edit below is a real change and the
  // second click goes back.
  EXPECT_EQ(Checked(set.mode), std::set<int>{kMob});
  Click(set, kMap);
  EXPECT_EQ(Checked(set.mode), std::set<int>{kMap});
  EXPECT_TRUE(set.land.IsWindowVisible());
  EXPECT_FALSE(set.mob.IsWindowVisible());
  Click(set, kMob);
  EXPECT_EQ(Checked(set.mode), std::set<int>{kMob});
  EXPECT_FALSE(set.land.IsWindowVisible());
  EXPECT_TRUE(set.mob.IsWindowVisible());
  // The host counts the frames asked of it; changing the mode twice must ask for none.
  EXPECT_EQ(set.host.frames, 0);
}

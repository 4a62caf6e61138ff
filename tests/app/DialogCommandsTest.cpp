// The Diplomacy and Mass changes commands of the running editor over a loaded object file.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "mob/Mob.h"
#include "mob/MobObjects.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "tests/app/AppFixture.h"
#include "tests/support/MobBuilder.h"
#include "tests/support/TestEnvironment.h"
#include "ui/DlgDiplomacy.h"
#include "ui/ObjectTreeBar.h"

namespace lwtest {
namespace {

constexpr UINT kDiplomacy = 32815, kMassChanges = 32796;

void LoadLevel(Mob& mob, const MobFileSpec& spec) {
  const Bytes8 file = BuildMobFile(spec);
  ASSERT_TRUE(mob.LoadImage(file.data(), file.size(), "level.mob", "level.mob"));
}

DWORD StateIn(const CByteArray& section, int row, int column) {
  DWORD v = 0;
  std::memcpy(&v, section.GetData() + 16 + (row * 32 + column) * 4, 4);
  return v;
}

// Clicks the cell of row r and list column c as the list reports a click, then OK or Cancel.
CDialog::ModalRunner ClickThenClose(int r, int c, int close) {
  return [=](CDialog& d) {
    auto* list = d.GetDlgItemAs<CListCtrl>(CDlgDiplomacy::kList);
    RECT rect;
    ASSERT_TRUE(list->GetSubItemRect(r, c, LVIR_LABEL, &rect));
    list->OnClick(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    d.GetDlgItemAs<CButton>(close)->Click();
  };
}

TEST_F(AppTest, DiplomacyWritesTheTableBackOnOkOnly) {
  Mob& mob = *Doc().GetMob();
  int shown = 0;
  auto previous = CDialog::SetModalRunner([&](CDialog&) { ++shown; });
  Execute(kDiplomacy);
  EXPECT_EQ(shown, 0) << "nothing without an object file";

  std::array<std::uint32_t, 1024> table{};
  table[0 * 32 + 1] = 2;
  MobFileSpec spec;
  spec.diplomacy = DiplomacySection(table);
  LoadLevel(mob, spec);
  const std::vector<BYTE> before(mob.GetDiplomacySection().begin(), mob.GetDiplomacySection().end());

  CDialog::SetModalRunner(ClickThenClose(0, 2, IDCANCEL));
  Execute(kDiplomacy);
  EXPECT_EQ(std::vector<BYTE>(mob.GetDiplomacySection().begin(), mob.GetDiplomacySection().end()), before);
  EXPECT_FALSE(mob.IsModified());

  CDialog::SetModalRunner(ClickThenClose(0, 2, IDOK));
  Execute(kDiplomacy);
  const CByteArray& section = mob.GetDiplomacySection();
  ASSERT_EQ(section.GetSize(), INT_PTR(before.size()));
  EXPECT_EQ(StateIn(section, 0, 1), 0u);
  EXPECT_EQ(StateIn(section, 1, 0), 0u) << "mirrored";
  EXPECT_EQ(std::memcmp(section.GetData(), before.data(), 16), 0) << "the header and its words stay";
  EXPECT_TRUE(mob.IsModified());

  // A file of the other format kind has no diplomacy section: the dialog edits nothing.
  MobFileSpec plain;
  plain.formatKind = 0;
  LoadLevel(mob, plain);
  ASSERT_TRUE(mob.GetDiplomacySection().IsEmpty());
  CDialog::SetModalRunner(ClickThenClose(0, 2, IDOK));
  Execute(kDiplomacy);
  EXPECT_TRUE(mob.GetDiplomacySection().IsEmpty());
  EXPECT_FALSE(mob.IsModified());
  CDialog::SetModalRunner(previous);
}

// The dialog works on the document's object set and asks about names in the document's script;
// an object without a global variable is changed without a question.
TEST_F(AppTest, MassChangesWorksOnTheOpenObjectFile) {
  Mob& mob = *Doc().GetMob();
  MobFileSpec spec;
  spec.script = ScrambledScriptSection("if Boss_1 then attack end\n", 5);
  UnitSpec unit;
  unit.prototypeName = "orc";
  unit.world.id = 3;
  unit.world.name2 = "orc";
  unit.world.globalVariable = "boss_1";
  UnitSpec unnamed = unit;  // no global variable: nothing to ask about
  unnamed.world.id = 4;
  unnamed.world.globalVariable = "";
  spec.blocks = {ObjectBlock(unit), ObjectBlock(unnamed)};
  LoadLevel(mob, spec);
  Boxes().Clear();
  Boxes().Answer(IDYES);
  auto previous = CDialog::SetModalRunner([](CDialog& d) {
    auto* combo = d.GetDlgItemAs<CComboBox>(1120);
    ASSERT_EQ(combo->GetCount(), 1);
    combo->OnUserPick(0);
    d.GetDlgItemAs<CButton>(1134)->Click();
    d.GetDlgItem(1124)->SetWindowText("6");
    d.GetDlgItemAs<CButton>(3)->Click();
    d.GetDlgItemAs<CButton>(IDOK)->Click();
  });
  Execute(kMassChanges);
  CDialog::SetModalRunner(previous);
  ASSERT_EQ(Boxes().Boxes().size(), 1u);
  EXPECT_EQ(Boxes().Boxes()[0].text.rfind("Assignable object is found in script\nName : orc\n", 0), 0u);
  EXPECT_EQ(mob.GetEntry(3)->GetWorldObject()->player, 6);
  EXPECT_EQ(mob.GetEntry(4)->GetWorldObject()->player, 6);
  EXPECT_TRUE(mob.IsModified());
}

// Apply fills the tree afresh with nothing chosen in it; the property and bone lists and the
// view then show no selection either, not the object as it was before the run.
TEST_F(AppTest, MassChangesLeavesTheTreeTheListsAndTheViewWithOneSelection) {
  Mob& mob = *Doc().GetMob();
  MobFileSpec spec;
  ObjectSpec crate;
  crate.world.id = 3;
  crate.world.name2 = "crate";
  crate.world.bones = {"hr"};
  spec.blocks = {ObjectBlock(crate)};
  LoadLevel(mob, spec);
  CObjectTreeBar& bar = Frame().m_wndObjectTreeBar;
  WorldObject* world = mob.GetEntry(3)->GetWorldObject();
  bar.SelectObject(mob.GetEntry(3));
  ASSERT_EQ(mob.GetSelectedObject(), world);
  ASSERT_GT(bar.GetPropertyList()->GetItemCount(), 0);
  ASSERT_GT(bar.GetBoneList()->GetItemCount(), 0);
  std::strcpy(View().GetObjectInfo(), "<crate  ID=3>");  // as a pick leaves it

  auto previous = CDialog::SetModalRunner([](CDialog& d) {
    d.GetDlgItemAs<CButton>(1133)->Click();  // a name without a source: the global changes only
    d.GetDlgItem(1095)->SetWindowText("x");
    d.GetDlgItemAs<CButton>(1139)->Click();
    d.GetDlgItem(1138)->SetWindowText("50");
    d.GetDlgItemAs<CButton>(3)->Click();
    d.GetDlgItemAs<CButton>(IDOK)->Click();
  });
  Execute(kMassChanges);
  CDialog::SetModalRunner(previous);
  ASSERT_NE(mob.GetEntry(50), nullptr) << "renumbered";
  EXPECT_EQ(bar.GetTree()->GetSelectedItem(), nullptr);
  EXPECT_EQ(bar.GetPropertyList()->GetItemCount(), 0);
  EXPECT_EQ(bar.GetBoneList()->GetItemCount(), 0);
  EXPECT_EQ(mob.GetSelectedObject(), nullptr);
  EXPECT_EQ(world->selected, 0u) << "the view would draw it as chosen";
  EXPECT_STREQ(View().GetObjectInfo(), "");
}

}  // namespace
}  // namespace lwtest

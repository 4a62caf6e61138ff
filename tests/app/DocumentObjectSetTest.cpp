// The document's object set: made with the document, reached through the document as its host,
// emptied by File, New.
#include <gtest/gtest.h>

#include "mob/Mob.h"
#include "platform/ui/SliderCtrl.h"
#include "tests/app/AppFixture.h"
#include "tests/support/MobBuilder.h"

namespace lwtest {
namespace {

constexpr UINT kFileNew = 57600;

TEST_F(AppTest, FileNewEmptiesTheObjectSetAndKeepsIt) {
  Mob* mob = Doc().GetMob();
  ASSERT_NE(mob, nullptr);
  EXPECT_EQ(mob->GetHost(), static_cast<MobHost*>(&Doc()));
  const Bytes8 file = BuildMobFile(OneOfEachKind());
  ASSERT_TRUE(mob->LoadImage(file.data(), file.size(), "level.mob", "level.mob"));
  EXPECT_EQ(mob->GetDevice(), View().GetDevice());
  EXPECT_EQ(mob->GetObjectMap().size(), 8u);

  ASSERT_TRUE(Execute(kFileNew));
  EXPECT_EQ(Doc().GetMob(), mob);
  EXPECT_FALSE(mob->IsLoaded());
  EXPECT_TRUE(mob->GetObjectMap().empty());
}

TEST_F(AppTest, TheObjectSetReadsThePatrolSlotFromTheMobEditingBar) {
  CSliderCtrl* slot = Frame().m_wndMobEditBar.GetDlgItemAs<CSliderCtrl>(1354);
  ASSERT_NE(slot, nullptr);
  slot->SetPos(3);
  EXPECT_EQ(static_cast<MobHost&>(Doc()).GetPatrolSlot(), 3);
  EXPECT_EQ(static_cast<MobHost&>(Doc()).GetGroundHeights(), nullptr);  // no terrain yet
}

}  // namespace
}  // namespace lwtest

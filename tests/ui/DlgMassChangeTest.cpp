// The Mass change dialog driven through its controls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnvironment.h"
#include "ui/DlgMassChange.h"

namespace {

bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

// Ticking a box enables exactly the fields of its row; clearing it disables them again. Any
// command makes "Apply" available.
TEST(DlgMassChange, CheckBoxesEnableTheirFields) {
  const std::vector<std::pair<int, std::vector<int>>> rows = {
      {1133, {1095}},       {1131, {1122}},       {1132, {1123}}, {1134, {1124}},
      {1135, {1125, 1126, 1127}}, {1136, {1128, 1129, 1130}}, {1139, {1138}}, {1142, {1140, 1141}}};
  std::vector<int> allFields;
  for (const auto& row : rows) allFields.insert(allFields.end(), row.second.begin(), row.second.end());

  CDlgMassChange dialog;
  lwtest::RunScripted(dialog, {[&](CDialog& d) {
                        for (int id : allFields) EXPECT_FALSE(Enabled(d, id)) << id;
                        for (const auto& [check, fields] : rows) {
                          SCOPED_TRACE(check);
                          d.GetDlgItemAs<CButton>(check)->Click();
                          for (int id : allFields) {
                            const bool inRow =
                                std::find(fields.begin(), fields.end(), id) != fields.end();
                            EXPECT_EQ(Enabled(d, id), inRow) << id;
                          }
                          d.GetDlgItemAs<CButton>(check)->Click();
                          for (int id : fields) EXPECT_FALSE(Enabled(d, id)) << id;
                        }
                        d.GetDlgItem(3)->EnableWindow(FALSE);
                        d.GetDlgItemAs<CButton>(1133)->Click();
                        EXPECT_TRUE(Enabled(d, 3)) << "a tick makes Apply available";
                        d.GetDlgItem(3)->EnableWindow(FALSE);
                        d.GetDlgItem(1095)->SetWindowText("orc");
                        EXPECT_TRUE(Enabled(d, 3)) << "so does a change of a field";
                        d.GetDlgItemAs<CButton>(IDCANCEL)->Click();
                      }});
}

TEST(DlgMassChange, RandomBetweenStaysInsideItsBounds) {
  struct Case {
    float low, high;
  };
  // The cases cover bounds in order, bounds swapped, a very wide range and an empty one. The
  // swapped pair must behave like the ordered one, hence the min and max below.
  for (const Case& c : {Case{0.2f, 0.8f}, Case{0.8f, 0.2f}, Case{-3.0f, 1e30f}, Case{5.0f, 5.0f}}) {
    const float lo = std::min(c.low, c.high), hi = std::max(c.low, c.high);
    bool differ = false;
    const float first = CDlgMassChange::RandomBetween(c.low, c.high);
    for (int i = 0; i < 200; ++i) {
      const float v = CDlgMassChange::RandomBetween(c.low, c.high);
      EXPECT_GE(v, lo);
      EXPECT_LE(v, hi);
      differ = differ || v != first;
    }
    // Over 200 draws the values must vary when the bounds differ, and must not when they are
    // equal, as with 5 and 5.
    EXPECT_EQ(differ, lo != hi) << c.low << " " << c.high;
  }
  // No finite spread can be drawn from an infinite bound; the answer is then the lower value
  // itself, not infinity or NaN.
  EXPECT_EQ(CDlgMassChange::RandomBetween(1.0f, INFINITY), 1.0f);
}

}  // namespace

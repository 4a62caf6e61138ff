#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <cstdlib>

#include "platform/ui/Button.h"
#include "platform/ui/Styles.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnvironment.h"

using uitest::BarFixture;
using uitest::Event;

namespace {

std::vector<int> Checked(const CWnd& bar, std::initializer_list<int> ids) {
  std::vector<int> on;
  for (int id : ids) {
    auto* b = bar.GetDlgItemAs<CButton>(id);
    if (b && b->GetCheck() == BST_CHECKED) on.push_back(id);
  }
  return on;
}

constexpr std::initializer_list<int> kLandButtons = {1193, 1191, 1103, 1072, 1099, 1106,
                                                     1100, 1104, 1101, 1105, 1107};

}  // namespace

// The land bar's groups: Texture (1101), Camera and Sector select form one group; every other
// mode button is alone in its own.
TEST(RadioGroups, UserClickChecksThenAppliesTheGroupOfTheLayout) {
  struct Case {
    std::vector<int> before;
    int click;
    std::vector<int> after;
  };
  const Case cases[] = {
      {{1193}, 1101, {1101}},                    // Texture unchecks Camera through the group
      {{1191, 1104}, 1101, {1104, 1101}},        // ... and Sector select, not Vertex move
      {{1101, 1104}, 1193, {1193, 1104}},        // Camera unchecks Texture
      {{1193, 1099}, 1103, {1193, 1103, 1099}},  // Land is alone in its group
      {{1193}, 1193, {1193}},                    // a click on a checked button leaves it checked
      {{1107}, 1193, {1193, 1107}},              // Material (hidden, disabled) is in its own group
  };
  for (const auto& c : cases) {
    BarFixture f(161);
    for (int id : c.before) f.bar.GetDlgItemAs<CButton>(id)->SetCheck(BST_CHECKED);
    f.bar.GetDlgItemAs<CButton>(c.click)->Click();
    std::vector<int> want = c.after;
    std::vector<int> got = Checked(f.bar, kLandButtons);
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << "click " << c.click;
    EXPECT_EQ(f.bar.log, (std::vector<Event>{{c.click, BN_CLICKED}}));
  }
}

TEST(RadioGroups, ClickedComesAfterTheGroupRule) {
  BarFixture f(143);  // no control has the group style: the four mode buttons form one group
  auto* camera = f.bar.GetDlgItemAs<CButton>(1075);
  auto* object = f.bar.GetDlgItemAs<CButton>(1076);
  camera->SetCheck(BST_CHECKED);
  std::vector<int> seen;
  f.bar.OnCommandCode(1076, BN_CLICKED, [&] { seen = Checked(f.bar, {1075, 1076, 1078, 1093}); });
  object->Click();
  EXPECT_EQ(seen, (std::vector<int>{1076}));
}

TEST(RadioGroups, ProgramChecksChangeOnlyThatButtonAndRaiseNothing) {
  BarFixture f(143);
  f.bar.GetDlgItemAs<CButton>(1075)->SetCheck(BST_CHECKED);
  f.bar.GetDlgItemAs<CButton>(1078)->SetCheck(BST_CHECKED);
  EXPECT_EQ(Checked(f.bar, {1075, 1076, 1078, 1093}), (std::vector<int>{1075, 1078}));
  EXPECT_TRUE(f.bar.log.empty());
}

TEST(RadioGroups, HiddenOrDisabledButtonsKeepTheirCheckButAHiddenBarDoesNot) {
  BarFixture f(143);
  auto* patrol = f.bar.GetDlgItemAs<CButton>(1078);
  auto* settings = f.bar.GetDlgItemAs<CButton>(1093);
  patrol->SetCheck(BST_CHECKED);
  settings->SetCheck(BST_CHECKED);
  patrol->ShowWindow(SW_HIDE);
  settings->EnableWindow(FALSE);
  f.frame.hide();  // the bar itself hidden: its buttons' own flags count
  f.bar.GetWidget()->hide();
  f.bar.GetDlgItemAs<CButton>(1076)->Click();
  EXPECT_EQ(patrol->GetCheck(), BST_CHECKED);
  EXPECT_EQ(settings->GetCheck(), BST_CHECKED);
  f.bar.GetDlgItemAs<CButton>(1075)->SetCheck(BST_CHECKED);
  patrol->ShowWindow(SW_SHOW);
  f.bar.GetDlgItemAs<CButton>(1076)->Click();
  EXPECT_EQ(Checked(f.bar, {1075, 1076, 1078, 1093}), (std::vector<int>{1076, 1093}));
}

TEST(Buttons, BitmapButtonsNeverShowTheirCaptionAndMissingFilesAreQuiet) {
  BarFixture f(162);
  auto* mob = f.bar.GetDlgItemAs<CButton>(1190);
  auto* push = qobject_cast<QPushButton*>(mob->GetWidget());
  ASSERT_TRUE(push);
  EXPECT_TRUE(push->text().isEmpty());
  EXPECT_EQ(mob->GetWindowText(), "Mob");
  lwtest::Boxes().Clear();
  EXPECT_FALSE(mob->LoadBitmapFile("res\\no-such-file.bmp"));
  EXPECT_TRUE(lwtest::Boxes().Boxes().empty());
  mob->Click();
  EXPECT_EQ(mob->GetCheck(), BST_CHECKED);  // still works without a picture
}

// A checked push-like bitmap button looks pressed: its frame is sunken (dark top-left, light
// bottom-right, the reverse of the raised frame) and its picture lies one pixel right and down.
TEST(Buttons, CheckedPushLikeButtonsLookPressed) {
  BarFixture f(162);
  auto* mob = f.bar.GetDlgItemAs<CButton>(1190);
  QPixmap picture(12, 10);
  picture.fill(Qt::blue);
  {
    QPainter painter(&picture);
    painter.fillRect(3, 2, 1, 1, Qt::red);
  }
  mob->SetBitmap(picture);
  QWidget* w = mob->GetWidget();
  ASSERT_GT(w->width(), picture.width() + 4);
  auto shot = [&](int check) {
    mob->SetCheck(check);
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  auto marker = [](const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == qRgb(255, 0, 0)) return QPoint(x, y);
    return QPoint(-1, -1);
  };
  const QImage up = shot(BST_UNCHECKED), down = shot(BST_CHECKED);
  ASSERT_EQ(up.size(), down.size());
  const QPoint corner(up.width() - 1, up.height() - 1);
  EXPECT_GT(qGray(up.pixel(0, 0)), 200);
  EXPECT_LT(qGray(up.pixel(corner)), 60);
  EXPECT_LT(qGray(down.pixel(0, 0)), 60);
  EXPECT_GT(qGray(down.pixel(corner)), 200);
  ASSERT_NE(marker(up), QPoint(-1, -1));
  EXPECT_EQ(marker(down), marker(up) + QPoint(1, 1));
  EXPECT_NE(up, down);
  EXPECT_EQ(shot(BST_UNCHECKED), up);
}

TEST(Buttons, AutoCheckBoxToggles) {
  BarFixture f(161);
  auto* numbering = f.bar.GetDlgItemAs<CButton>(1114);
  numbering->Click();
  EXPECT_EQ(numbering->GetCheck(), BST_CHECKED);
  numbering->Click();
  EXPECT_EQ(numbering->GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(f.bar.log, (std::vector<Event>{{1114, BN_CLICKED}, {1114, BN_CLICKED}}));
}

// Qt's stock behaviours that the wrapper works around.
TEST(QtBehaviour, StockCheckableButtonsDoNotFollowTheClassLibrary) {
  QPushButton plain;
  plain.setCheckable(true);
  plain.click();
  plain.click();
  EXPECT_FALSE(plain.isChecked());  // a second click unchecks a stock checkable button
  int toggled = 0, clicked = 0;
  QObject::connect(&plain, &QAbstractButton::toggled, [&] { ++toggled; });
  QObject::connect(&plain, &QAbstractButton::clicked, [&] { ++clicked; });
  plain.setChecked(true);
  EXPECT_EQ(toggled, 1);  // setChecked emits toggled...
  EXPECT_EQ(clicked, 0);  // ... but never clicked
}

TEST(Buttons, TemplateBitmapsAreFoundWithoutRegardToLetterCase) {
  const std::string dir = lwtest::TempDir();
  QImage picture(18, 15, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(dir + "/MOB.Bmp"), "BMP"));
  setenv("LANDWRIGHT_RES_DIR", dir.c_str(), 1);
  BarFixture f(162);
  f.bar.LoadTemplateBitmaps();
  unsetenv("LANDWRIGHT_RES_DIR");
  auto* mob = qobject_cast<QPushButton*>(f.bar.GetDlgItem(1190)->GetWidget());
  EXPECT_FALSE(mob->icon().isNull());  // the template names it res\\mob.bmp
  EXPECT_EQ(mob->iconSize(), QSize(18, 15));
  EXPECT_TRUE(mob->text().isEmpty());
}

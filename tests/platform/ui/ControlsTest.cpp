/*
 * Checks which notifications edits, combos, sliders and statics send to their parent bar, and
 * which changes stay silent. Most tests build a bar from a dialog template through BarFixture,
 * drive a control by its setters or by synthetic Qt input, and compare the bar's log of id and
 * code pairs. The log keeps growing during a test, so it is cleared between steps that are
 * compared separately. The QtBehaviour tests show where the stock widgets act differently, which
 * is what the wrappers must make up for.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/SliderCtrl.h"
#include "platform/ui/Static.h"
#include "tests/platform/ui/UiTestSupport.h"

using uitest::BarFixture;
using uitest::Event;

TEST(Edits, EveryProgramSetTextAndEveryTypedChangeRaisesEnChange) {
  BarFixture f(161);
  auto* edit = f.bar.GetDlgItemAs<CEdit>(1155);
  edit->SetWindowText("12");
  edit->SetWindowText("12");  // the same text again still notifies
  edit->GetWidget()->setFocus();
  uitest::SendKey(edit->GetWidget(), Qt::Key_3, Qt::NoModifier, "3");
  EXPECT_EQ(edit->GetWindowText(), "123");
  // Two entries come from the two SetWindowText calls and the third from the typed digit.
  EXPECT_EQ(f.bar.log, (std::vector<Event>{{1155, EN_CHANGE}, {1155, EN_CHANGE}, {1155, EN_CHANGE}}));
}

TEST(Edits, TemplateAlignmentAndState) {
  BarFixture f(143);
  auto* slot = qobject_cast<QLineEdit*>(f.bar.GetDlgItem(1161)->GetWidget());
  EXPECT_TRUE(slot->alignment() & Qt::AlignHCenter);
  EXPECT_FALSE(slot->isEnabled());
  EXPECT_TRUE(f.bar.GetDlgItem(1080)->GetWidget()->isHidden());
  EXPECT_FALSE(f.bar.GetDlgItem(1080)->IsWindowVisible());
}

// Stock textChanged fires only on a real change, so it cannot by itself give the notification for
// setting the same text twice.
TEST(QtBehaviour, LineEditSetTextOfTheSameTextIsSilent) {
  QLineEdit edit;
  int changes = 0;
  QObject::connect(&edit, &QLineEdit::textChanged, [&] { ++changes; });
  edit.setText("a");
  edit.setText("a");
  EXPECT_EQ(changes, 1);
}

TEST(Combos, SelectionByProgramIsSilentAndPastTheEndSelectsNothing) {
  BarFixture f(143);
  auto* type = f.bar.GetDlgItemAs<CComboBox>(1088);
  EXPECT_EQ(type->GetCount(), 5);
  EXPECT_EQ(type->GetCurSel(), -1);
  EXPECT_EQ(type->SetCurSel(2), 2);
  EXPECT_EQ(type->GetCurSel(), 2);
  // With five entries the valid indexes are 0 to 4. Passing 5 returns CB_ERR and also drops the
  // selection of entry 2, so the index falls back to -1 instead of staying put.
  EXPECT_EQ(type->SetCurSel(5), CB_ERR);
  EXPECT_EQ(type->GetCurSel(), -1);
  EXPECT_EQ(qobject_cast<QComboBox*>(type->GetWidget())->currentIndex(), -1);
  EXPECT_TRUE(f.bar.log.empty());
  // A user pick with the arrow keys on the closed list notifies.
  type->SetCurSel(0);
  // Down moves the selection from 0 to 1. The log was empty until now, so the single entry belongs
  // to this key and not to the SetCurSel before it.
  uitest::SendKey(type->GetWidget(), Qt::Key_Down);
  EXPECT_EQ(type->GetCurSel(), 1);
  EXPECT_EQ(f.bar.log, (std::vector<Event>{{1088, CBN_SELCHANGE}}));
}

TEST(Combos, TypingSelectsNothingAndNeverInserts) {
  BarFixture f(143);
  auto* behaviour = f.bar.GetDlgItemAs<CComboBox>(1090);
  behaviour->SetCurSel(3);
  auto* box = qobject_cast<QComboBox*>(behaviour->GetWidget());
  box->lineEdit()->setFocus();
  uitest::SendKey(box->lineEdit(), Qt::Key_X, Qt::NoModifier, "x");
  uitest::SendKey(box->lineEdit(), Qt::Key_Return);
  // The typed text is no longer that of entry 3, so the selection is lost, and Return must neither
  // restore it nor add a fifth entry.
  EXPECT_EQ(behaviour->GetCurSel(), -1);
  EXPECT_EQ(behaviour->GetCount(), 4);
  // Other codes may be logged while typing; only a selection change is ruled out.
  for (const auto& e : f.bar.log) EXPECT_NE(e.code, CBN_SELCHANGE);
}

TEST(Combos, ExactFindIgnoresCaseAndSortedCombosKeepOrder) {
  BarFixture f(161);
  auto* ranges = f.bar.GetDlgItemAs<CComboBox>(1111);
  ranges->AddString("Grass");
  ranges->AddString("orc");
  // A start index of -1 searches from the first entry. "ORC" finds "orc" at 1, while "or" fails
  // because a prefix is not an exact match.
  EXPECT_EQ(ranges->FindStringExact(-1, "ORC"), 1);
  EXPECT_EQ(ranges->FindStringExact(-1, "or"), CB_ERR);
  ranges->SetItemData(1, 77);
  EXPECT_EQ(ranges->GetItemData(1), 77u);

  auto t = winui::LoadDialogTemplate(159);
  ASSERT_TRUE(t);
  QWidget surface;
  CWnd host;
  // Locals are destroyed in reverse, so the combo goes before the host and surface it was created
  // on.
  CComboBox sorted;
  sorted.Create(*t->Find(1098), &host, &surface);
  EXPECT_EQ(sorted.GetLBText(0), "Grass");
  EXPECT_EQ(sorted.GetLBText(1), "Sand");
  EXPECT_EQ(sorted.GetLBText(2), "Snow");
}

TEST(Combos, ClosedHeightFollowsTheFontNotTheTemplate) {
  BarFixture f(143);
  QWidget* w = f.bar.GetDlgItem(1088)->GetWidget();
  // The template's 57 units are the dropped list's height.
  EXPECT_EQ(w->height(), w->sizeHint().height());
  EXPECT_LT(w->height(), winui::DluToPixelsY(57, winui::DialogFontOf("MS Sans Serif", 8)));
}

// Stock combos signal program changes as well as user picks, so this signal alone cannot tell the
// two apart.
TEST(QtBehaviour, ComboIndexChangesByProgramAreSignalled) {
  QComboBox box;
  box.addItems({"a", "b"});
  int changes = 0;
  QObject::connect(&box, &QComboBox::currentIndexChanged, [&] { ++changes; });
  box.setCurrentIndex(1);
  EXPECT_EQ(changes, 1);
}

namespace {

// Fills the style option by hand because QSlider's initStyleOption is protected, then asks the
// style where the handle lies. The result depends on the current position, so it has to be asked
// for again after each move.
QPoint HandleCentre(QSlider* s) {
  QStyleOptionSlider option;
  option.initFrom(s);
  option.orientation = s->orientation();
  option.minimum = s->minimum();
  option.maximum = s->maximum();
  option.sliderPosition = s->sliderPosition();
  option.sliderValue = s->value();
  return s->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, s).center();
}

}  // namespace

TEST(Sliders, ReleasedCaptureAfterAnyPressOnly) {
  BarFixture f(161);
  auto* step = f.bar.GetDlgItemAs<CSliderCtrl>(1294);
  auto* s = qobject_cast<QSlider*>(step->GetWidget());
  // A fixed width keeps x = 180 inside the widget and near the far end of the channel, whatever
  // the template's size.
  s->resize(200, 20);
  const std::vector<Event> once = {{1294, NM_RELEASEDCAPTURE}};
  // A click in the channel, away from the handle.
  uitest::SendMouse(s, QEvent::MouseButtonPress, QPoint(180, 10));
  uitest::SendMouse(s, QEvent::MouseButtonRelease, QPoint(180, 10));
  EXPECT_EQ(f.bar.log, once);
  f.bar.log.clear();
  // A press on the handle released without moving.
  const QPoint handle = HandleCentre(s);
  uitest::SendMouse(s, QEvent::MouseButtonPress, handle);
  uitest::SendMouse(s, QEvent::MouseButtonRelease, handle);
  EXPECT_EQ(f.bar.log, once);
  f.bar.log.clear();
  // During a drag the position is live, before any release.
  const QPoint from = HandleCentre(s);
  const int start = step->GetPos();
  uitest::SendMouse(s, QEvent::MouseButtonPress, from);
  // A move has no button that caused it, so the first button argument is NoButton and the held
  // left button goes in the second.
  QMouseEvent move(QEvent::MouseMove, from + QPoint(60, 0), s->mapToGlobal(from + QPoint(60, 0)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(s, &move);
  EXPECT_GT(step->GetPos(), start);
  // Still empty in mid-drag: the position has already changed, but the notification waits for the
  // release.
  EXPECT_TRUE(f.bar.log.empty());
  uitest::SendMouse(s, QEvent::MouseButtonRelease, from + QPoint(60, 0));
  EXPECT_EQ(f.bar.log, once);
  f.bar.log.clear();
  // Keyboard moves change the position silently.
  const int before = step->GetPos();
  s->setFocus();
  uitest::SendKey(s, Qt::Key_Right);
  EXPECT_EQ(step->GetPos(), before + 1);
  EXPECT_TRUE(f.bar.log.empty());
}

TEST(Sliders, DefaultRangeAndSilentClampedSetters) {
  BarFixture f(161);
  auto* slider = f.bar.GetDlgItemAs<CSliderCtrl>(1152);
  EXPECT_EQ(slider->GetRangeMin(), 0);
  EXPECT_EQ(slider->GetRangeMax(), 100);
  slider->SetPos(500);
  EXPECT_EQ(slider->GetPos(), 100);
  // Narrowing the range pulls the position along: 500 was clamped to 100, and 100 now becomes 10.
  // None of these calls may notify.
  slider->SetRange(0, 10);
  EXPECT_EQ(slider->GetPos(), 10);
  slider->SetPos(-3);
  EXPECT_EQ(slider->GetPos(), 0);
  EXPECT_TRUE(f.bar.log.empty());
}

// The stock maximum is 99, not the 100 the wrapper reports. setValue also signals, and
// sliderReleased misses channel clicks, so neither signal fits the notifications tested above.
TEST(QtBehaviour, StockSliderRangeAndSignals) {
  QSlider s;
  EXPECT_EQ(s.maximum(), 99);
  int changes = 0, released = 0;
  QObject::connect(&s, &QSlider::valueChanged, [&] { ++changes; });
  QObject::connect(&s, &QSlider::sliderReleased, [&] { ++released; });
  s.setValue(5);
  EXPECT_EQ(changes, 1);
  s.setOrientation(Qt::Horizontal);
  s.resize(200, 20);
  uitest::SendMouse(&s, QEvent::MouseButtonPress, QPoint(190, 10));
  uitest::SendMouse(&s, QEvent::MouseButtonRelease, QPoint(190, 10));
  EXPECT_EQ(released, 0);  // a click in the channel is no handle release
}

TEST(Statics, NotifyRaisesClickedThenDoubleClickOnTheSecondPress) {
  BarFixture f(161);
  QWidget* swatch = f.bar.GetDlgItem(1146)->GetWidget();
  uitest::SendMouse(swatch, QEvent::MouseButtonPress, QPoint(3, 3));
  uitest::SendMouse(swatch, QEvent::MouseButtonRelease, QPoint(3, 3));
  // Qt delivers the second press of a double click as this event in place of a press, so the log
  // shows one STN_CLICKED and then STN_DBLCLK.
  uitest::SendMouse(swatch, QEvent::MouseButtonDblClick, QPoint(3, 3));
  uitest::SendMouse(swatch, QEvent::MouseButtonRelease, QPoint(3, 3));
  EXPECT_EQ(f.bar.log, (std::vector<Event>{{1146, STN_CLICKED}, {1146, STN_DBLCLK}}));

  auto* colour = f.bar.GetDlgItemAs<CStatic>(1146);
  colour->SetBackgroundColor(QColor(10, 20, 30));
  EXPECT_EQ(colour->GetBackgroundColor(), QColor(10, 20, 30));
  EXPECT_TRUE(swatch->autoFillBackground());
}

TEST(Statics, WithoutNotifyNothingIsRaised) {
  auto t = winui::ParseDialogTemplate(
      R"({"id":1,"size":[40,20],"controls":[{"id":5,"class":"STATIC","text":"x","rect":[0,0,20,10]}]})");
  ASSERT_TRUE(t);
  QWidget surface;
  // A logging bar is the host so that a notification sent by mistake would be recorded and fail
  // the test.
  uitest::LoggingBar host;
  CStatic label;
  label.Create(t->controls[0], &host, &surface);
  uitest::SendMouse(label.GetWidget(), QEvent::MouseButtonPress, QPoint(1, 1));
  EXPECT_TRUE(host.log.empty());
}

TEST(QtBehaviour, StockEditableCombosInsertTypedTextOnEnter) {
  QComboBox box;
  box.setEditable(true);
  box.addItems({"Attack", "HZ"});
  box.setCurrentIndex(1);
  box.lineEdit()->setText("typed");
  uitest::SendKey(box.lineEdit(), Qt::Key_Return);
  // The typed text matches neither entry, so Enter appends it and the count goes from 2 to 3. The
  // wrapped combo has to prevent exactly this.
  EXPECT_EQ(box.count(), 3);
}

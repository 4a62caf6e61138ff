// The diplomacy table driven by mouse clicks on the list's cells.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ListCtrl.h"
#include "ui/DlgDiplomacy.h"

namespace {

constexpr int kRowLength = CDlgDiplomacy::kPlayers;

// A whole diplomacy section: header, two words of its own, then the table (all 0).
std::vector<BYTE> Section() {
  // The buffer ends exactly where the table ends, so a write past the last state would fall
  // outside the vector.
  std::vector<BYTE> bytes(CDlgDiplomacy::kTableEnd, 0);
  // These four words fill the 16 bytes before the table. The last two are neither zero nor valid
  // states, so a stray write over them shows up when the whole buffer is compared.
  const DWORD head[4] = {0xDDDDDDD1u, CDlgDiplomacy::kTableEnd, 0x11223344u, 0x55667788u};
  std::memcpy(bytes.data(), head, sizeof head);
  return bytes;
}

// Row and column count from 0 and are not checked. With rows of 32 states, state(3, 5) lies at
// byte 16 + (3 * 32 + 5) * 4 = 420. The reference points into the vector, so it must not be kept
// across a resize.
DWORD& StateIn(std::vector<BYTE>& section, int row, int column) {
  return *reinterpret_cast<DWORD*>(section.data() + 16 + (row * kRowLength + column) * 4);
}

// The rows live on the scroll area's viewport, not on the list widget itself, so mouse events and
// grabs have to go there.
QWidget* Rows(CListCtrl* list) { return qobject_cast<QAbstractScrollArea*>(list->GetWidget())->viewport(); }

// A left click in the middle of the cell of row r and list column c (column 0 holds the labels).
void ClickCell(CDialog& d, int r, int c) {
  auto* list = d.GetDlgItemAs<CListCtrl>(CDlgDiplomacy::kList);
  // A row such as 31 may be scrolled out of view. The scroll comes first and the pending events
  // are handled before the rectangle is read, because the cell's position depends on both.
  list->EnsureVisible(r, FALSE);
  QApplication::processEvents();
  RECT rect;
  ASSERT_TRUE(list->GetSubItemRect(r, c, LVIR_LABEL, &rect));
  QWidget* rows = Rows(list);
  // The rectangle is in the list widget's coordinates while the event needs the viewport's, so the
  // viewport's offset is taken off the centre point.
  const QPoint at = QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2) - rows->pos();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // Qt reports the buttons still held after the event: the left one during the press, none once
    // it is released.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, at, rows->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(rows, &e);
  }
}

// Unlike a plain scripted run, this shows the dialog first and lets Qt handle the resulting
// events, so that the cells have a layout to click on and to paint. The previous runner is
// restored because the lambda refers to this call's arguments.
int RunShown(CDlgDiplomacy& dialog, const std::function<void(CDialog&)>& steps) {
  auto previous = CDialog::SetModalRunner([&](CDialog& d) {
    d.GetWidget()->show();
    QApplication::processEvents();
    steps(d);
  });
  const int result = dialog.DoModal();
  CDialog::SetModalRunner(previous);
  return result;
}

TEST(DlgDiplomacy, ClicksCycleCellsAndMirrorThemWhileTheBoxIsTicked) {
  std::vector<BYTE> section = Section();
  // The two mirrored states start out different on purpose. A click on the first takes it from 2
  // to 0; the second would become 2 if it were cycled as well, but becomes 0 because it is copied.
  StateIn(section, 3, 5) = 2;
  StateIn(section, 5, 3) = 1;
  StateIn(section, 1, 2) = 7;
  // A diagonal state that is not zero, so that either a cycle or a reset by the click on it would
  // show.
  StateIn(section, 4, 4) = 1;
  // The copy is taken before the dialog sees the buffer, and the changes expected are then applied
  // to it by hand.
  std::vector<BYTE> expected = section;

  CDlgDiplomacy dialog;
  // The dialog gets a pointer into the vector and its edits arrive through it, so the vector must
  // stay alive and keep its size until DoModal has returned.
  dialog.SetData(section.data(), DWORD(section.size()));
  bool mirroredAtStart = false;
  const int result = RunShown(dialog, [&](CDialog& d) {
    auto* list = d.GetDlgItemAs<CListCtrl>(CDlgDiplomacy::kList);
    ASSERT_EQ(list->GetColumnCount(), 33);
    EXPECT_EQ(list->GetItemCount(), 32);
    mirroredAtStart = d.GetDlgItemAs<CButton>(CDlgDiplomacy::kMirror)->GetCheck() == BST_CHECKED;
    // List column c shows table column c - 1, since the labels take column 0. That is why column 6
    // here is state(3, 5).
    ClickCell(d, 3, 6);  // state(3, 5) 2 -> 0, and state(5, 3) takes the 0
    ClickCell(d, 4, 5);  // the diagonal: nothing
    ClickCell(d, 7, 0);  // the label column: nothing
    ClickCell(d, 1, 3);  // a state above 2 becomes 0
    ClickCell(d, 31, 1);  // the last row: 0 -> 1 both ways
    ClickCell(d, 31, 1);  // 1 -> 2
    d.GetDlgItemAs<CButton>(CDlgDiplomacy::kMirror)->Click();
    ClickCell(d, 0, 10);  // mirror off: only state(0, 9)
    d.GetDlgItemAs<CButton>(IDOK)->Click();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(mirroredAtStart);
  StateIn(expected, 3, 5) = 0;
  StateIn(expected, 5, 3) = 0;
  StateIn(expected, 1, 2) = 0;
  StateIn(expected, 2, 1) = 0;
  // Two clicks took this state from 0 through 1 to 2, and the mirror followed each time. State(9,
  // 0) is left out below because the box was cleared before that click.
  StateIn(expected, 31, 0) = 2;
  StateIn(expected, 0, 31) = 2;
  StateIn(expected, 0, 9) = 1;
  EXPECT_EQ(section, expected) << "every other byte, the header and its two words included, stays";
}

// The cells are painted in their state's colour, the diagonal in grey.
TEST(DlgDiplomacy, PaintsEachStateInItsColour) {
  std::vector<BYTE> section = Section();
  StateIn(section, 0, 1) = 1;
  StateIn(section, 0, 2) = 2;
  StateIn(section, 0, 3) = 0;
  CDlgDiplomacy dialog;
  dialog.SetData(section.data(), DWORD(section.size()));
  std::vector<bool> found;
  RunShown(dialog, [&](CDialog& d) {
    auto* list = d.GetDlgItemAs<CListCtrl>(CDlgDiplomacy::kList);
    QWidget* rows = Rows(list);
    // One grab serves all the colour checks, so they see the same painting.
    const QImage image = rows->grab().toImage();
    auto cellHas = [&](int c, QColor colour) {
      RECT r;
      list->GetSubItemRect(0, c, LVIR_LABEL, &r);
      const QRect box = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top).translated(-rows->pos());
      // A margin of two pixels on each side keeps grid lines and neighbouring cells out. QRect's
      // bottom is the last row inside, so a cell of height 20 at 0 is scanned from 2 to 17.
      for (int y = box.top() + 2; y < box.bottom() - 1; ++y)
        for (int x = box.left() + 2; x < box.right() - 1; ++x)
          if (image.pixelColor(x, y) == colour) return true;
      return false;
    };
    // List columns 2, 3 and 4 hold states 1, 2 and 0, and column 1 is the diagonal of row 0. The
    // last entry is the counter-check: the cell of state 1 must contain no red, which a search
    // reaching into column 3 would find.
    found = {cellHas(2, QColor(0, 128, 0)), cellHas(3, QColor(255, 0, 0)),
             cellHas(4, QColor(244, 177, 0)), cellHas(1, QColor(192, 192, 192)),
             cellHas(2, QColor(255, 0, 0))};
    d.GetDlgItemAs<CButton>(IDCANCEL)->Click();
  });
  EXPECT_EQ(found, (std::vector<bool>{true, true, true, true, false}));
}

// A file without a diplomacy section gives the dialog nothing but a header, or nothing at all.
TEST(DlgDiplomacy, ABufferWithoutTheTableIsNeverTouched) {
  // The sizes are no data, half of the 16-byte header, and a section one byte short of the whole
  // table.
  for (DWORD size : {0u, 8u, CDlgDiplomacy::kTableEnd - 1}) {
    SCOPED_TRACE(size);
    std::vector<BYTE> section = Section();
    section.resize(size);
    const std::vector<BYTE> before = section;
    CDlgDiplomacy dialog;
    // data() of an empty vector need not be null, so the null pointer is passed explicitly to
    // cover that input.
    dialog.SetData(section.empty() ? nullptr : section.data(), size);
    const int result = RunShown(dialog, [&](CDialog& d) {
      ClickCell(d, 0, 1);
      ClickCell(d, 31, 32);
      d.GetDlgItemAs<CButton>(IDOK)->Click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(section, before);
  }
}

// What the screen shows of the cell of row r and list column c: the window as last painted, not
// painted afresh for the look.
bool ShownInColour(CDialog& d, int r, int c, QColor colour) {
  auto* list = d.GetDlgItemAs<CListCtrl>(CDlgDiplomacy::kList);
  QWidget* window = d.GetWidget();
  const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
  RECT rect;
  if (!list->GetSubItemRect(r, c, LVIR_LABEL, &rect)) return false;
  const QRect box = QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)
                        .translated(list->GetWidget()->mapTo(window, QPoint(0, 0)));
  const qreal scale = shown.devicePixelRatio();
  for (int y = box.top() + 2; y < box.bottom() - 1; ++y)
    for (int x = box.left() + 2; x < box.right() - 1; ++x)
      if (shown.pixelColor(int(x * scale), int(y * scale)) == colour) return true;
  return false;
}

// A click repaints its cell and the mirrored one at once, before any other event.
TEST(DlgDiplomacy, AClickRepaintsItsCellAndTheMirrorAtOnce) {
  std::vector<BYTE> section = Section();
  CDlgDiplomacy dialog;
  dialog.SetData(section.data(), DWORD(section.size()));
  const QColor orange(244, 177, 0), green(0, 128, 0);
  std::vector<bool> before, after;
  RunShown(dialog, [&](CDialog& d) {
    before = {ShownInColour(d, 3, 6, orange), ShownInColour(d, 5, 4, orange),
              ShownInColour(d, 3, 6, green), ShownInColour(d, 5, 4, green)};
    ClickCell(d, 3, 6);
    after = {ShownInColour(d, 3, 6, orange), ShownInColour(d, 5, 4, orange),
             ShownInColour(d, 3, 6, green), ShownInColour(d, 5, 4, green)};
    d.GetDlgItemAs<CButton>(IDCANCEL)->Click();
  });
  EXPECT_EQ(before, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(after, (std::vector<bool>{false, false, true, true}));
}

}  // namespace

/*
 * Exercises the list and tree wrappers inside a dialog bar, with handlers that record the
 * Win32-style notifications they send. Two fixtures build the bar from template 156 and keep the
 * records; each test acts through the wrapper or sends raw events to the Qt widget beneath, then
 * compares what was recorded. Order and number of notifications matter as much as the final state.
 * The QtBehaviour tests pin stock Qt traits that the wrappers work around.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>

#include "platform/ui/Input.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "tests/platform/ui/UiTestSupport.h"

using uitest::BarFixture;

namespace {

// A list with two columns and three rows that records selection changes, label edits and clicks.
// The bar is declared before the pointer because the pointer is looked up in it. The handlers
// capture this, so the fixture must stay where it was built and not be copied.
struct PropertyList {
  BarFixture f{156};
  CListCtrl* list = f.bar.GetDlgItemAs<CListCtrl>(1087);
  std::vector<NMLISTVIEW> changes;
  std::vector<std::optional<std::string>> edits;
  std::vector<int> clicks;
  PropertyList() {
    list->InsertColumn(0, "Data", LVCFMT_LEFT, 110);
    list->InsertColumn(1, "Type", LVCFMT_LEFT, 85);
    // Inserting at the current count appends. The rows go in before the handlers are registered,
    // so the records start without entries from the setup.
    for (const char* row : {"a", "b", "c"}) list->InsertItem(list->GetItemCount(), row);
    f.bar.OnNotifyCode(1087, LVN_ITEMCHANGED, [this](NMHDR* h) {
      // The whole structure is copied, since the header is only on loan during the call.
      changes.push_back(*reinterpret_cast<NMLISTVIEW*>(h));
      return LRESULT{0};
    });
    f.bar.OnNotifyCode(1087, LVN_ENDLABELEDIT, [this](NMHDR* h) {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(h);
      // A null text means the edit was cancelled. It is kept as an empty optional to tell it apart
      // from an edit that ended with an empty string.
      edits.push_back(info->item.pszText ? std::optional<std::string>(info->item.pszText) : std::nullopt);
      return LRESULT{0};
    });
    f.bar.OnNotifyCode(1087, NM_CLICK, [this](NMHDR* h) {
      clicks.push_back(reinterpret_cast<NMITEMACTIVATE*>(h)->iItem);
      return LRESULT{0};
    });
    f.frame.show();
  }
};

}  // namespace

TEST(ListViews, ItemChangedOncePerItemOldSelectionFirst) {
  PropertyList p;
  p.list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  // Drops the record of the first selection, so the two entries counted below come from the second
  // call alone.
  p.changes.clear();
  p.list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);  // single selection: 0 goes, 2 comes
  ASSERT_EQ(p.changes.size(), 2u);
  EXPECT_EQ(p.changes[0].iItem, 0);
  EXPECT_EQ(p.changes[0].uNewState, 0u);
  EXPECT_EQ(p.changes[1].iItem, 2);
  EXPECT_EQ(p.changes[1].uNewState, LVIS_SELECTED);
  EXPECT_EQ(p.list->GetNextItem(-1, LVNI_SELECTED), 2);
}

TEST(ListViews, ClicksOutsideTheRowsNotifyWithNoItem) {
  PropertyList p;
  RECT r;
  ASSERT_TRUE(p.list->GetItemRect(1, &r, LVIR_BOUNDS));
  auto* tree = qobject_cast<QTreeWidget*>(p.list->GetWidget());
  QWidget* viewport = tree->viewport();
  // Item rectangles are in the list's coordinates, but the events go to the viewport. Taking off
  // the viewport's position accounts for the header above the rows.
  const QPoint inRow = QPoint(r.left + 5, (r.top + r.bottom) / 2) - viewport->pos();
  uitest::SendMouse(viewport, QEvent::MouseButtonPress, inRow);
  uitest::SendMouse(viewport, QEvent::MouseButtonRelease, inRow);
  // Close to the bottom edge, below the last of the three rows, where a click reports item -1.
  const QPoint below(5, viewport->height() - 3);
  uitest::SendMouse(viewport, QEvent::MouseButtonPress, below);
  uitest::SendMouse(viewport, QEvent::MouseButtonRelease, below);
  EXPECT_EQ(p.clicks, (std::vector<int>{1, -1}));
  int sub = -1;
  // Column 0 is 110 wide, so 115 lands in column 1. The point stays in list coordinates here,
  // without the viewport shift.
  EXPECT_EQ(p.list->SubItemHitTest(POINT{r.left + 115, (r.top + r.bottom) / 2}, &sub), 1);
  EXPECT_EQ(sub, 1);
}

TEST(ListViews, LabelEditsReportTheTextAndNeverStoreIt) {
  PropertyList p;
  auto* tree = qobject_cast<QTreeWidget*>(p.list->GetWidget());
  ASSERT_TRUE(p.list->EditLabel(1));
  auto* editor = tree->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->setText("typed");
  uitest::SendKey(editor, Qt::Key_Return);
  QApplication::processEvents();
  // Item views drop their editors through deleteLater, which processEvents may leave pending.
  // Without this flush the search below could find the first editor again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(p.list->EditLabel(2));
  editor = tree->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->setText("dropped");
  uitest::SendKey(editor, Qt::Key_Escape);
  ASSERT_EQ(p.edits.size(), 2u);
  EXPECT_EQ(p.edits[0], std::optional<std::string>("typed"));
  EXPECT_EQ(p.edits[1], std::nullopt);
  // Even the edit ended with Return leaves the row at "b". Whoever handles the notification has to
  // store the new text.
  EXPECT_EQ(p.list->GetItemText(1, 0), "b");
  EXPECT_EQ(p.list->GetItemText(2, 0), "c");
}

TEST(ListViews, LosingTheFocusEndsAnEditWithItsText) {
  PropertyList p;
  QLineEdit elsewhere(&p.f.frame);
  elsewhere.show();
  // Focus changes take effect only in the active window, so the frame is activated before the
  // focus is moved about.
  QApplication::setActiveWindow(&p.f.frame);
  auto* tree = qobject_cast<QTreeWidget*>(p.list->GetWidget());
  ASSERT_TRUE(p.list->EditLabel(0));
  auto* editor = tree->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->setFocus();
  editor->setText("kept");
  elsewhere.setFocus();
  QApplication::processEvents();
  ASSERT_EQ(p.edits.size(), 1u);
  EXPECT_EQ(p.edits[0], std::optional<std::string>("kept"));
}

TEST(ListViews, BeginEditMayForbidTheEditAndKeysAreNotified) {
  PropertyList p;
  // Captured by reference, so one handler plays both parts: a nonzero answer forbids the edit, and
  // zero allows it.
  LRESULT answer = 1;
  std::vector<WORD> keys;
  p.f.bar.OnNotifyCode(1087, LVN_BEGINLABELEDIT, [&](NMHDR*) { return answer; });
  p.f.bar.OnNotifyCode(1087, LVN_KEYDOWN, [&](NMHDR* h) {
    keys.push_back(reinterpret_cast<NMLVKEYDOWN*>(h)->wVKey);
    return LRESULT{0};
  });
  EXPECT_FALSE(p.list->EditLabel(0));
  answer = 0;
  EXPECT_TRUE(p.list->EditLabel(0));
  p.list->GetWidget()->setFocus();
  uitest::SendKey(p.list->GetWidget(), Qt::Key_Down);
  EXPECT_EQ(keys, (std::vector<WORD>{VK_DOWN}));
}

TEST(ListViews, APaintHandlerTakesOverTheRows) {
  PropertyList p;
  int paints = 0;
  // Paints still pending from showing the frame are worked off first, so those counted later
  // follow from setting the handler.
  QApplication::processEvents();
  p.list->SetPaintHandler([&](QPainter&) { ++paints; });
  QApplication::processEvents();
  // The number of repaints is up to Qt, so only a lower bound is checked.
  EXPECT_GE(paints, 1);
  // Passing null gives the rows back to the normal painting; the counter must then stand still.
  p.list->SetPaintHandler(nullptr);
  const int before = paints;
  QApplication::processEvents();
  EXPECT_EQ(paints, before);
}

TEST(ListViews, HotItemIsStoredAndColumnsBehave) {
  PropertyList p;
  // Returns the previous hot item, -1 for none. Index 5 lies beyond the three rows, which shows
  // that the value is stored without a range check.
  EXPECT_EQ(p.list->SetHotItem(5), -1);
  EXPECT_EQ(p.list->GetHotItem(), 5);
  p.list->SetItemText(0, 1, "Global Variable");
  EXPECT_EQ(p.list->GetItemText(0, 1), "Global Variable");
  // The remaining column moves up, so the text set in column 1 is then read from column 0.
  EXPECT_TRUE(p.list->DeleteColumn(0));
  EXPECT_EQ(p.list->GetColumnCount(), 1);
  EXPECT_EQ(p.list->GetItemText(0, 0), "Global Variable");
}

namespace {

// Records the newly selected item of each selection change in the template's tree control. The
// handler captures this, so the fixture must not be copied or moved.
struct Tree {
  BarFixture f{156};
  CTreeCtrl* tree = f.bar.GetDlgItemAs<CTreeCtrl>(1184);
  std::vector<HTREEITEM> selected;
  Tree() {
    f.bar.OnNotifyCode(1184, TVN_SELCHANGED, [this](NMHDR* h) {
      selected.push_back(reinterpret_cast<NMTREEVIEWA*>(h)->itemNew.hItem);
      return LRESULT{0};
    });
  }
};

}  // namespace

TEST(TreeViews, SelectionNotifiesSynchronouslyAndOnlyOnChange) {
  Tree t;
  HTREEITEM units = t.tree->InsertItem("Units");
  HTREEITEM b = t.tree->InsertItem("B", units);
  t.tree->SelectItem(b);
  t.tree->SelectItem(b);
  // No events are processed before this check, so the notification must have come from within
  // SelectItem. Selecting the same item again adds nothing.
  EXPECT_EQ(t.selected, (std::vector<HTREEITEM>{b}));
  EXPECT_EQ(t.tree->GetSelectedItem(), b);
}

TEST(TreeViews, SortIgnoresCaseAndKeepsTheSelection) {
  Tree t;
  HTREEITEM units = t.tree->InsertItem("Units");
  HTREEITEM b = t.tree->InsertItem("B", units);
  HTREEITEM a = t.tree->InsertItem("a", units);
  t.tree->SelectItem(b);
  t.selected.clear();
  // By character code "B" (66) would come before "a" (97); ignoring case puts "a" first. The
  // handles stay valid, and moving the selected item must not look like a new selection.
  t.tree->SortChildren(units);
  EXPECT_EQ(t.tree->GetChildItem(units), a);
  EXPECT_EQ(t.tree->GetNextSiblingItem(a), b);
  EXPECT_EQ(t.tree->GetSelectedItem(), b);
  EXPECT_TRUE(t.selected.empty());
}

TEST(TreeViews, DeletingTheSelectionSelectsNextThenPreviousThenParent) {
  Tree t;
  HTREEITEM root = t.tree->InsertItem("Units");
  HTREEITEM one = t.tree->InsertItem("1", root);
  HTREEITEM two = t.tree->InsertItem("2", root);
  HTREEITEM three = t.tree->InsertItem("3", root);
  t.tree->SelectItem(two);
  t.selected.clear();
  t.tree->DeleteItem(two);
  t.tree->DeleteItem(three);
  t.tree->DeleteItem(one);
  // Deleting "2" selects its next sibling "3". That one has no next, so deleting it falls back to
  // "1", and with no siblings left the parent is selected.
  EXPECT_EQ(t.selected, (std::vector<HTREEITEM>{three, one, root}));
  t.selected.clear();
  t.tree->DeleteAllItems();
  // The root was still selected, yet emptying the whole tree sends no notification.
  EXPECT_TRUE(t.selected.empty());
  EXPECT_EQ(t.tree->GetCount(), 0u);
}

TEST(TreeViews, InsertMarkStaysUntilMovedOrItsItemGoes) {
  Tree t;
  HTREEITEM root = t.tree->InsertItem("Units");
  HTREEITEM one = t.tree->InsertItem("1", root);
  HTREEITEM two = t.tree->InsertItem("2", root);
  t.tree->SetInsertMark(one);
  EXPECT_EQ(t.tree->GetInsertMark(), one);
  t.tree->SetInsertMark(two);
  EXPECT_EQ(t.tree->GetInsertMark(), two);
  t.tree->DeleteItem(two);
  // The mark must not outlive its item, or it would be left pointing at a deleted one.
  EXPECT_EQ(t.tree->GetInsertMark(), nullptr);
}

TEST(QtBehaviour, TreeItemsCompareCaseSensitivelyAndClearMovesTheCurrentItem) {
  QTreeWidgetItem upper({"B"}), lower({"a"});
  EXPECT_TRUE(upper < lower);  // stock order puts "B" before "a"
  QTreeWidget tree;
  tree.addTopLevelItem(new QTreeWidgetItem({"x"}));
  tree.setCurrentItem(tree.topLevelItem(0));
  int changes = 0;
  QObject::connect(&tree, &QTreeWidget::currentItemChanged, [&] { ++changes; });
  tree.clear();
  EXPECT_EQ(changes, 1);  // the wrapper silences this: deleting all items raises nothing
}

// A press and release below the rows emits no clicked signal, so the wrapper cannot rely on that
// signal to report clicks with item -1.
TEST(QtBehaviour, ItemViewsSignalClicksOnRowsOnly) {
  QTreeWidget list;
  list.resize(200, 200);
  list.addTopLevelItem(new QTreeWidgetItem({"a"}));
  list.show();
  int clicks = 0;
  QObject::connect(&list, &QAbstractItemView::clicked, [&] { ++clicks; });
  const QPoint below(5, list.viewport()->height() - 3);
  uitest::SendMouse(list.viewport(), QEvent::MouseButtonPress, below);
  uitest::SendMouse(list.viewport(), QEvent::MouseButtonRelease, below);
  EXPECT_EQ(clicks, 0);
}

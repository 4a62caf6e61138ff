/*
 * Presents a QTreeWidget through Win32-style tree calls, with each item's address serving as its
 * handle. Selection means the widget's current item: when it changes, currentItemChanged reaches
 * OnCurrentChanged, and Notify sends TVN_SELCHANGED to the parent. Methods that restructure the
 * tree set m_quiet meanwhile, because Qt may move the current item on its own; DeleteItem then
 * notifies by hand once the tree is settled. The insertion mark is held both here and in the
 * widget that paints it, so it has to be dropped before its item is freed.
 */
#include "platform/ui/TreeCtrl.h"

#include <QApplication>
#include <QPainter>
#include <QTreeWidget>

#include "platform/ui/Styles.h"
#include "platform/ui/Text.h"

// These three handles are markers, not addresses, so they must be compared for before a handle
// goes to ItemOf.
HTREEITEM TreeRoot() { return reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000)); }
HTREEITEM TreeFirst() { return reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF)); }
HTREEITEM TreeLast() { return reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE)); }

namespace {

// A handle is the bare item pointer and is dead once the item is deleted.
QTreeWidgetItem* ItemOf(HTREEITEM h) { return static_cast<QTreeWidgetItem*>(h); }
HTREEITEM HandleOf(QTreeWidgetItem* item) { return item; }

// Items order by text ignoring case, as the Win32 tree sorts.
class TreeItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Both sorting branches of SortChildren end up here, so "apple" comes before "Bob", and "bob"
  // equals "Bob".
  bool operator<(const QTreeWidgetItem& other) const override {
    return QString::compare(text(0), other.text(0), Qt::CaseInsensitive) < 0;
  }
};

class TreeWidget : public QTreeWidget {
 public:
  explicit TreeWidget(QWidget* parent) : QTreeWidget(parent) {}
  QTreeWidgetItem* mark = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QTreeWidget::paintEvent(e);
    if (mark == nullptr) return;
    // An item inside a collapsed parent has no valid rectangle, so its mark isn't drawn until it
    // shows again.
    const QRect r = visualItemRect(mark);
    if (!r.isValid()) return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  }
};

// Climbs from item to its top-level ancestor, and also answers true when both are the same item.
bool Contains(QTreeWidgetItem* ancestor, QTreeWidgetItem* item) {
  for (QTreeWidgetItem* p = item; p != nullptr; p = p->parent()) {
    if (p == ancestor) return true;
  }
  return false;
}

}  // namespace

void CTreeCtrl::Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface) {
  auto* w = new TreeWidget(surface);
  w->setHeaderHidden(true);
  w->setColumnCount(1);
  w->setRootIsDecorated((t.style & TVS_LINESATROOT) != 0);
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  w->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w->setDragEnabled(false);
  w->setFrameShape((t.style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
  Init(w, t.id, t.style, parent);
  QObject::connect(w, &QTreeWidget::currentItemChanged, w,
                   [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { OnCurrentChanged(now, before); });
}

QTreeWidget* CTreeCtrl::Tree() const { return qobject_cast<QTreeWidget*>(GetWidget()); }

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
  QTreeWidget* w = Tree();
  if (w == nullptr) return nullptr;
  auto* item = new TreeItem();
  item->setText(0, winui::FromBytes(text ? text : ""));
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  QTreeWidgetItem* parentItem = (parent == TVI_ROOT || parent == nullptr) ? nullptr : ItemOf(parent);
  auto count = [&] { return parentItem ? parentItem->childCount() : w->topLevelItemCount(); };
  auto indexOf = [&](QTreeWidgetItem* i) {
    return parentItem ? parentItem->indexOfChild(i) : w->indexOfTopLevelItem(i);
  };
  int index = count();
  if (after == TVI_FIRST) {
    index = 0;
  } else if (after != TVI_LAST && after != nullptr) {
    // Inserting after A among A, B, C gives position 1; an after item that isn't directly under
    // this parent gives -1, and the new item goes last.
    const int at = indexOf(ItemOf(after));
    if (at >= 0) index = at + 1;
  }
  m_quiet = true;
  if (parentItem) {
    parentItem->insertChild(index, item);
  } else {
    w->insertTopLevelItem(index, item);
  }
  m_quiet = false;
  return HandleOf(item);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM h) {
  QTreeWidget* w = Tree();
  if (w == nullptr || h == nullptr) return FALSE;
  if (h == TVI_ROOT) return DeleteAllItems();
  QTreeWidgetItem* item = ItemOf(h);
  QTreeWidgetItem* current = w->currentItem();
  // Deleting an ancestor of the selected item takes the selection along, so the whole subtree is
  // tested.
  const bool selectionGoes = current != nullptr && Contains(item, current);
  QTreeWidgetItem* next = nullptr;
  if (selectionGoes) {
    QTreeWidgetItem* parent = item->parent();
    const int index = parent ? parent->indexOfChild(item) : w->indexOfTopLevelItem(item);
    const int count = parent ? parent->childCount() : w->topLevelItemCount();
    auto at = [&](int i) { return parent ? parent->child(i) : w->topLevelItem(i); };
    // The replacement is found while the item still has its place: of A, B, C, deleting B picks C
    // and deleting C picks B. An only child gives way to its parent, and the last top-level item
    // leaves next null.
    if (index + 1 < count) {
      next = at(index + 1);
    } else if (index > 0) {
      next = at(index - 1);
    } else {
      next = parent;
    }
  }
  // Must precede the delete, since both Contains and the next paint would follow the freed item.
  if (m_insertMark != nullptr && Contains(item, ItemOf(m_insertMark))) SetInsertMark(nullptr);
  m_quiet = true;
  delete item;
  if (selectionGoes) w->setCurrentItem(next);
  m_quiet = false;
  // The old item no longer exists, so null is reported for it; passing its handle would make
  // Notify read freed memory.
  if (selectionGoes) Notify(next, nullptr);
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  QTreeWidget* w = Tree();
  if (w == nullptr) return FALSE;
  SetInsertMark(nullptr);
  m_quiet = true;
  w->clear();
  m_quiet = false;
  return TRUE;
}

UINT CTreeCtrl::GetCount() const {
  QTreeWidget* w = Tree();
  if (w == nullptr) return 0;
  UINT n = 0;
  // The iterator walks every level, so children in collapsed branches count too.
  for (QTreeWidgetItemIterator it(w); *it; ++it) ++n;
  return n;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM h, DWORD_PTR data) {
  if (h == nullptr) return FALSE;
  ItemOf(h)->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
  return TRUE;
}

CTreeCtrl::DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM h) const {
  // An item whose data was never set gives 0, as does a null handle, which Notify relies on when
  // there is no old or new item.
  return h ? static_cast<DWORD_PTR>(ItemOf(h)->data(0, Qt::UserRole).toULongLong()) : 0;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM h, const char* text) {
  if (h == nullptr) return FALSE;
  ItemOf(h)->setText(0, winui::FromBytes(text ? text : ""));
  return TRUE;
}

std::string CTreeCtrl::GetItemText(HTREEITEM h) const {
  return h ? winui::ToBytes(ItemOf(h)->text(0)) : std::string();
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  QTreeWidget* w = Tree();
  return (w && w->topLevelItemCount() > 0) ? HandleOf(w->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM h) const {
  QTreeWidget* w = Tree();
  if (w == nullptr || h == nullptr) return nullptr;
  QTreeWidgetItem* item = ItemOf(h);
  QTreeWidgetItem* parent = item->parent();
  const int index = parent ? parent->indexOfChild(item) : w->indexOfTopLevelItem(item);
  const int count = parent ? parent->childCount() : w->topLevelItemCount();
  if (index < 0 || index + 1 >= count) return nullptr;
  return HandleOf(parent ? parent->child(index + 1) : w->topLevelItem(index + 1));
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM h) const {
  QTreeWidget* w = Tree();
  if (w == nullptr || h == nullptr) return nullptr;
  QTreeWidgetItem* item = ItemOf(h);
  QTreeWidgetItem* parent = item->parent();
  const int index = parent ? parent->indexOfChild(item) : w->indexOfTopLevelItem(item);
  // Covers both the first sibling (0) and an item not found (-1).
  if (index <= 0) return nullptr;
  return HandleOf(parent ? parent->child(index - 1) : w->topLevelItem(index - 1));
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM h) const {
  if (h == nullptr || h == TVI_ROOT) return GetRootItem();
  QTreeWidgetItem* item = ItemOf(h);
  return item->childCount() > 0 ? HandleOf(item->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM h) const {
  return h ? HandleOf(ItemOf(h)->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
  QTreeWidget* w = Tree();
  return w ? HandleOf(w->currentItem()) : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM h) {
  QTreeWidget* w = Tree();
  if (w == nullptr) return FALSE;
  QTreeWidgetItem* item = h ? ItemOf(h) : nullptr;
  if (w->currentItem() == item) return TRUE;
  w->setCurrentItem(item);  // raises the notification through currentItemChanged
  return TRUE;
}

BOOL CTreeCtrl::SortChildren(HTREEITEM h) {
  QTreeWidget* w = Tree();
  if (w == nullptr) return FALSE;
  QTreeWidgetItem* current = w->currentItem();
  // Taking items out moves the current item, so notifications stay off until the earlier selection
  // is back.
  m_quiet = true;
  if (h == nullptr || h == TVI_ROOT) {
    QList<QTreeWidgetItem*> top;
    while (w->topLevelItemCount() > 0) top.append(w->takeTopLevelItem(0));
    // The sort is stable: items whose texts differ only in case keep their order.
    std::stable_sort(top.begin(), top.end(), [](auto* a, auto* b) { return *a < *b; });
    w->addTopLevelItems(top);
  } else {
    ItemOf(h)->sortChildren(0, Qt::AscendingOrder);
  }
  if (current != nullptr) w->setCurrentItem(current);
  m_quiet = false;
  return TRUE;
}

BOOL CTreeCtrl::SetInsertMark(HTREEITEM h, BOOL) {
  m_insertMark = h;
  // The cast holds because Create makes no other kind of tree widget.
  if (auto* w = static_cast<TreeWidget*>(Tree())) {
    w->mark = h ? ItemOf(h) : nullptr;
    w->viewport()->update();
  }
  return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM h, UINT) {
  if (h == nullptr) return FALSE;
  ItemOf(h)->setExpanded(true);
  return TRUE;
}

void CTreeCtrl::OnCurrentChanged(QTreeWidgetItem* now, QTreeWidgetItem* before) {
  if (!m_quiet) Notify(now, before);
}

void CTreeCtrl::Notify(QTreeWidgetItem* now, QTreeWidgetItem* before) {
  if (GetParent() == nullptr) return;
  // nm lives only for this call, so a handler must not keep the header.
  NMTREEVIEWA nm;
  nm.hdr = NMHDR{GetSafeHwnd(), static_cast<UINT_PTR>(GetDlgCtrlID()), TVN_SELCHANGED};
  nm.itemOld.hItem = HandleOf(before);
  nm.itemOld.lParam = static_cast<LPARAM>(GetItemData(HandleOf(before)));
  nm.itemNew.hItem = HandleOf(now);
  nm.itemNew.lParam = static_cast<LPARAM>(GetItemData(HandleOf(now)));
  GetParent()->SendNotify(&nm.hdr);
}

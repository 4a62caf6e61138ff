/*
 * Presents a QTreeWidget without nesting as a list control with rows, columns, selection and label
 * editing. CListCtrl's methods address rows by index and look up the item on each call. In the
 * other direction, ListWidget catches keys, clicks, painting and the end of an edit, and passes
 * them to CListCtrl, which turns the input events into notifications to the parent window. Points
 * and rectangles in the public methods are relative to the whole widget, while Qt's item functions
 * use the viewport below the header, so each crossing adds or subtracts the viewport's position.
 */
#include "platform/ui/ListCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <optional>
#include <set>
#include <utility>

#include "platform/ui/Dispatch.h"
#include "platform/ui/Input.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Text.h"

namespace {

// The editor never commits to the model: it reports the text to the owner instead.
class LabelDelegate : public QStyledItemDelegate {
 public:
  explicit LabelDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  // Qt calls this when an edit is committed. Since the model is not written, the cell keeps its
  // old text until somebody calls SetItemText.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) m_committed = line->text();
  }
  // Carries the text from setModelData to closeEditor; nullopt means that nothing was committed.
  // Mutable because Qt's setModelData is const.
  mutable std::optional<QString> m_committed;
};

class ListWidget : public QTreeWidget {
 public:
  ListWidget(CListCtrl* owner, QWidget* parent) : QTreeWidget(parent), m_owner(owner) {
    m_delegate = new LabelDelegate(this);
    setItemDelegateForColumn(0, m_delegate);
  }
  void StartEdit(QTreeWidgetItem* item) {
    // The row is remembered for closeEditor, and text left from an earlier edit is cleared so that
    // a cancelled edit cannot report it.
    m_editRow = indexOfTopLevelItem(item);
    m_delegate->m_committed.reset();
    editItem(item, 0);
  }
  // state() is protected in Qt, hence this accessor for CListCtrl.
  bool Editing() const { return state() == QAbstractItemView::EditingState; }
  std::function<void(QPainter&)> paintHandler;

 protected:
  // A paint handler takes over the rows' painting (the header still paints itself).
  void paintEvent(QPaintEvent* e) override {
    if (!paintHandler) {
      QTreeWidget::paintEvent(e);
      return;
    }
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    // Runs under Dispatch so that an exception from the handler does not pass into Qt's event
    // loop.
    winui::Dispatch([&] { paintHandler(painter); });
  }
  void keyPressEvent(QKeyEvent* e) override {
    // The parent hears of the key before Qt acts on it, so its handler still sees the selection
    // from before the key.
    m_owner->OnKeyDown(winui::VirtualKeyOf(*e));
    QTreeWidget::keyPressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Qt finishes its own handling first, so the click notification sees the resulting selection.
    QTreeWidget::mouseReleaseEvent(e);
    // The event position is relative to the viewport. If the viewport starts at y 24 below the
    // header, a release at y 10 is reported as 34, which SubItemHitTest converts back.
    const QPoint p = e->position().toPoint() + viewport()->pos();
    m_owner->OnClick(POINT{p.x(), p.y()});
  }
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    const int row = m_editRow;
    // Taking the text also clears it, so it can be reported only once.
    std::optional<QString> text = std::exchange(m_delegate->m_committed, std::nullopt);
    QTreeWidget::closeEditor(editor, hint);
    if (row < 0) return;
    // Cleared before the owner is told: its handler may start another edit, which sets the row
    // anew, and a repeated close of this edit finds -1 and reports nothing.
    m_editRow = -1;
    // A commit gives the owner the text, even an empty one; Escape gives a null pointer instead.
    if (text && hint != QAbstractItemDelegate::RevertModelCache) {
      const std::string bytes = winui::ToBytes(*text);
      m_owner->OnEndEdit(row, &bytes);
    } else {
      m_owner->OnEndEdit(row, nullptr);
    }
  }

 private:
  CListCtrl* m_owner;
  LabelDelegate* m_delegate;
  int m_editRow = -1;
};

std::vector<int> RowsOf(const QItemSelection& selection) {
  // A selection lists every cell, so a row occurs once per column. Rows 2 and 5 in a two-column
  // list give four indexes but the result {2, 5}, in ascending order.
  std::set<int> rows;
  for (const QModelIndex& index : selection.indexes()) rows.insert(index.row());
  return {rows.begin(), rows.end()};
}

}  // namespace

void CListCtrl::Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface) {
  auto* w = new ListWidget(this, surface);
  w->setRootIsDecorated(false);
  w->setItemsExpandable(false);
  w->setUniformRowHeights(true);
  // Columns come from InsertColumn alone, which keeps the widget's count equal to the size of
  // m_columnFormats.
  w->setColumnCount(0);
  // The low two style bits hold the view type; only the report view shows headings.
  w->setHeaderHidden((t.style & 0x3) != LVS_REPORT);
  w->header()->setStretchLastSection(false);
  w->setSelectionMode((t.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                : QAbstractItemView::ExtendedSelection);
  w->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Clicks and keys never open an editor; EditLabel does so explicitly, after asking the parent.
  w->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w->setFrameShape((t.style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
  Init(w, t.id, t.style, parent);
  QObject::connect(w->selectionModel(), &QItemSelectionModel::selectionChanged, w,
                   [this](const QItemSelection& selected, const QItemSelection& deselected) {
                     OnSelectionChanged(RowsOf(deselected), RowsOf(selected));
                   });
}

QTreeWidget* CListCtrl::Tree() const { return qobject_cast<QTreeWidget*>(GetWidget()); }

QTreeWidgetItem* CListCtrl::Item(int index) const {
  QTreeWidget* w = Tree();
  // Gives null for a missing widget as well as a bad index, so callers that got an item may use
  // the tree without a further check.
  if (w == nullptr || index < 0 || index >= w->topLevelItemCount()) return nullptr;
  return w->topLevelItem(index);
}

void CListCtrl::ApplyItemLook(QTreeWidgetItem* item, int column) const {
  // Column 0 can exist in an item before any column was inserted; it then counts as left-aligned.
  const int format = column < static_cast<int>(m_columnFormats.size()) ? m_columnFormats[column] : 0;
  Qt::Alignment align = Qt::AlignLeft;
  if ((format & 0x3) == LVCFMT_CENTER) align = Qt::AlignHCenter;
  if ((format & 0x3) == LVCFMT_RIGHT) align = Qt::AlignRight;
  item->setTextAlignment(column, align | Qt::AlignVCenter);
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width) {
  QTreeWidget* w = Tree();
  if (w == nullptr) return -1;
  const int count = GetColumnCount();
  // Any position out of range appends the column.
  if (column < 0 || column > count) column = count;
  // setColumnCount adds the new section at the end, so all headings are collected and set again in
  // their new order.
  QStringList headings;
  for (int c = 0; c < count; ++c) headings << w->headerItem()->text(c);
  headings.insert(column, winui::FromBytes(heading ? heading : ""));
  // GetColumnCount reads this vector, so it answers one more from here on; count keeps the old
  // number for the lines below.
  m_columnFormats.insert(m_columnFormats.begin() + column, format);
  w->setColumnCount(count + 1);
  w->setHeaderLabels(headings);
  for (int c = 0; c <= count; ++c) {
    const int f = m_columnFormats[static_cast<size_t>(c)] & 0x3;
    w->headerItem()->setTextAlignment(
        c, f == LVCFMT_CENTER ? Qt::AlignHCenter : (f == LVCFMT_RIGHT ? Qt::AlignRight : Qt::AlignLeft));
  }
  // A negative width leaves Qt's default.
  if (width >= 0) w->setColumnWidth(column, width);
  return column;
}

BOOL CListCtrl::DeleteColumn(int column) {
  QTreeWidget* w = Tree();
  const int count = GetColumnCount();
  if (w == nullptr || column < 0 || column >= count) return FALSE;
  QStringList headings;
  // Widths are saved because setColumnCount removes the last section, not the one asked for;
  // without restoring them the remaining columns would show their neighbours' widths.
  std::vector<int> widths;
  for (int c = 0; c < count; ++c) {
    if (c == column) continue;
    headings << w->headerItem()->text(c);
    widths.push_back(w->columnWidth(c));
  }
  m_columnFormats.erase(m_columnFormats.begin() + column);
  for (int i = 0; i < w->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = w->topLevelItem(i);
    // Moves the texts one column left. Deleting column 1 of 4 copies 2 into 1 and 3 into 2, and
    // the leftover column 3 goes with the smaller column count.
    for (int c = column; c + 1 < count; ++c) item->setText(c, item->text(c + 1));
  }
  w->setColumnCount(count - 1);
  w->setHeaderLabels(headings);
  for (int c = 0; c < count - 1; ++c) w->setColumnWidth(c, widths[static_cast<size_t>(c)]);
  return TRUE;
}

int CListCtrl::GetColumnCount() const { return static_cast<int>(m_columnFormats.size()); }

int CListCtrl::InsertItem(int index, const char* text, int image) {
  QTreeWidget* w = Tree();
  if (w == nullptr) return -1;
  // A bad index appends the row; the return value tells where it ended up.
  if (index < 0 || index > w->topLevelItemCount()) index = w->topLevelItemCount();
  auto* item = new QTreeWidgetItem();
  // ItemIsEditable is needed for EditLabel to open an editor, even though the user cannot start
  // one directly.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren);
  item->setText(0, winui::FromBytes(text ? text : ""));
  for (int c = 0; c < std::max(1, GetColumnCount()); ++c) ApplyItemLook(item, c);
  // The icon is taken at insertion, so SetImageList has to be called before the rows are added.
  if (image >= 0 && m_images != nullptr) item->setIcon(0, QIcon(m_images->GetImage(image)));
  w->insertTopLevelItem(index, item);
  return index;
}

BOOL CListCtrl::DeleteItem(int index) {
  QTreeWidgetItem* item = Item(index);
  if (item == nullptr) return FALSE;
  // The item's destructor takes it out of the tree, and the rows after it move up by one index.
  delete item;
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  QTreeWidget* w = Tree();
  if (w == nullptr) return FALSE;
  w->clear();
  // The remembered row no longer exists.
  m_hotItem = -1;
  return TRUE;
}

int CListCtrl::GetItemCount() const { return Tree() ? Tree()->topLevelItemCount() : 0; }

BOOL CListCtrl::SetItemText(int index, int subItem, const char* text) {
  QTreeWidgetItem* item = Item(index);
  // Column 0 is accepted even before any column was inserted; beyond that the column must exist.
  if (item == nullptr || subItem < 0 || (subItem > 0 && subItem >= GetColumnCount())) return FALSE;
  item->setText(subItem, winui::FromBytes(text ? text : ""));
  ApplyItemLook(item, subItem);
  return TRUE;
}

std::string CListCtrl::GetItemText(int index, int subItem) const {
  QTreeWidgetItem* item = Item(index);
  return item ? winui::ToBytes(item->text(subItem)) : std::string();
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
  QTreeWidgetItem* item = Item(index);
  if (item == nullptr) return FALSE;
  // Stored on the item itself, so the value moves with its row when others are inserted or
  // deleted.
  item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
  return TRUE;
}

CListCtrl::DWORD_PTR CListCtrl::GetItemData(int index) const {
  QTreeWidgetItem* item = Item(index);
  // A row whose data was never set answers 0.
  return item ? static_cast<DWORD_PTR>(item->data(0, Qt::UserRole).toULongLong()) : 0;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  QTreeWidget* w = Tree();
  QTreeWidgetItem* item = Item(index);
  if (item == nullptr) return FALSE;
  // The mask says which bits of state count; a state bit outside the mask is ignored.
  if (mask & LVIS_SELECTED) {
    const bool select = (state & LVIS_SELECTED) != 0;
    if (select && (GetStyle() & LVS_SINGLESEL)) {
      // A single-selection list gives up the old selection for the new one.
      w->selectionModel()->select(w->indexFromItem(item),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
      item->setSelected(select);
    }
  }
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
    // NoUpdate moves the current row without changing the selection.
    w->selectionModel()->setCurrentIndex(w->indexFromItem(item), QItemSelectionModel::NoUpdate);
  }
  return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
  QTreeWidget* w = Tree();
  QTreeWidgetItem* item = Item(index);
  if (item == nullptr) return 0;
  UINT state = 0;
  if (item->isSelected()) state |= LVIS_SELECTED;
  if (w->currentItem() == item) state |= LVIS_FOCUSED;
  return state & mask;
}

int CListCtrl::GetNextItem(int start, UINT flags) const {
  // The search begins after start, so -1 finds the first match and passing each answer back in
  // walks through the rest. Flags other than LVNI_ALL look for selected rows.
  for (int i = start + 1; i < GetItemCount(); ++i) {
    if (flags == LVNI_ALL || (GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)) return i;
  }
  return -1;
}

namespace {
// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel:
// left 10 and width 20 give 30 here, not 29.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
}  // namespace

BOOL CListCtrl::GetSubItemRect(int index, int subItem, UINT, RECT* rect) const {
  QTreeWidget* w = Tree();
  QTreeWidgetItem* item = Item(index);
  if (item == nullptr || rect == nullptr || subItem < 0 || subItem >= std::max(1, GetColumnCount())) {
    return FALSE;
  }
  QRect r = w->visualItemRect(item);
  // The row supplies top and height, the header supplies the horizontal place, scrolling included.
  // setLeft keeps the right edge and so alters the width, which is why setWidth follows it.
  r.setLeft(w->header()->sectionViewportPosition(subItem));
  r.setWidth(w->columnWidth(subItem));
  *rect = ToRect(r.translated(w->viewport()->pos()));
  return TRUE;
}

BOOL CListCtrl::GetItemRect(int index, RECT* rect, UINT code) const {
  QTreeWidget* w = Tree();
  QTreeWidgetItem* item = Item(index);
  if (item == nullptr || rect == nullptr) return FALSE;
  // The label is the whole cell of column 0; any other code gets the row's rectangle.
  if (code == LVIR_LABEL) return GetSubItemRect(index, 0, code, rect);
  *rect = ToRect(w->visualItemRect(item).translated(w->viewport()->pos()));
  return TRUE;
}

int CListCtrl::SubItemHitTest(POINT point, int* subItem) const {
  QTreeWidget* w = Tree();
  // Set first, so that each way of missing leaves -1 behind.
  if (subItem) *subItem = -1;
  if (w == nullptr) return -1;
  const QPoint p = QPoint(point.x, point.y) - w->viewport()->pos();
  QTreeWidgetItem* item = w->itemAt(p);
  // A point over the header has a negative y after the conversion and lies outside the viewport's
  // rectangle, so it counts as a miss.
  if (item == nullptr || !w->viewport()->rect().contains(p)) return -1;
  const int column = w->header()->logicalIndexAt(p.x());
  if (column < 0) return -1;
  if (subItem) *subItem = column;
  return w->indexOfTopLevelItem(item);
}

int CListCtrl::HitTest(POINT point) const { return SubItemHitTest(point, nullptr); }

BOOL CListCtrl::SetImageList(CImageList* images, int) {
  QTreeWidget* w = Tree();
  // Only the pointer is kept and InsertItem reads it later, so the image list must live as long as
  // rows with images are being added.
  m_images = images;
  if (w != nullptr && images != nullptr) w->setIconSize(images->GetImageSize());
  return TRUE;
}

// Merely records the index and returns the previous one; nothing is repainted.
int CListCtrl::SetHotItem(int item) { return std::exchange(m_hotItem, item); }

BOOL CListCtrl::EnsureVisible(int index, BOOL) {
  QTreeWidgetItem* item = Item(index);
  if (item == nullptr) return FALSE;
  Tree()->scrollToItem(item);
  return TRUE;
}

BOOL CListCtrl::EditLabel(int index) {
  QTreeWidgetItem* item = Item(index);
  // The cast holds because Create makes no other kind of widget.
  auto* w = static_cast<ListWidget*>(Tree());
  if (item == nullptr || w == nullptr) return FALSE;
  // LVN_BEGINLABELEDIT: a nonzero answer forbids the edit.
  if (GetParent() != nullptr) {
    NMLVDISPINFOA info;
    info.hdr = NMHDR{GetSafeHwnd(), static_cast<UINT_PTR>(GetDlgCtrlID()), LVN_BEGINLABELEDIT};
    info.item.iItem = index;
    // The item is used after this call, so a handler that deletes the row must also refuse the
    // edit.
    if (GetParent()->SendNotify(&info.hdr) != 0) return FALSE;
  }
  w->StartEdit(item);
  return TRUE;
}

BOOL CListCtrl::IsEditing() const {
  auto* w = static_cast<ListWidget*>(Tree());
  return w != nullptr && w->Editing();
}

void CListCtrl::OnSelectionChanged(const std::vector<int>& deselected, const std::vector<int>& selected) {
  if (GetParent() == nullptr) return;
  auto send = [&](int row, UINT oldState, UINT newState) {
    NMLISTVIEW nm;
    nm.hdr = NMHDR{GetSafeHwnd(), static_cast<UINT_PTR>(GetDlgCtrlID()), LVN_ITEMCHANGED};
    nm.iItem = row;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = static_cast<LPARAM>(GetItemData(row));
    GetParent()->SendNotify(&nm.hdr);
  };
  // Moving the selection from row 2 to row 5 sends row 2 going from selected to 0, then row 5 from
  // 0 to selected, so the parent sees the old row released first.
  for (int row : deselected) send(row, LVIS_SELECTED, 0);
  for (int row : selected) send(row, 0, LVIS_SELECTED);
}

void CListCtrl::OnClick(POINT point) {
  if (GetParent() == nullptr) return;
  NMITEMACTIVATE nm;
  nm.hdr = NMHDR{GetSafeHwnd(), static_cast<UINT_PTR>(GetDlgCtrlID()), NM_CLICK};
  int sub = -1;
  nm.iItem = SubItemHitTest(point, &sub);
  // A click beside the rows is reported too, with item -1 and subitem 0.
  nm.iSubItem = sub < 0 ? 0 : sub;
  nm.ptAction = point;
  GetParent()->SendNotify(&nm.hdr);
}

void CListCtrl::OnEndEdit(int item, const std::string* text) {
  if (GetParent() == nullptr) return;
  NMLVDISPINFOA info;
  info.hdr = NMHDR{GetSafeHwnd(), static_cast<UINT_PTR>(GetDlgCtrlID()), LVN_ENDLABELEDIT};
  info.item.iItem = item;
  // The structure needs a writable buffer. This copy lives only until the function returns, so the
  // parent must take the text during the notification.
  std::string copy = text ? *text : std::string();
  // Null marks a cancelled edit, which differs from an empty text that was committed.
  info.item.pszText = text ? copy.data() : nullptr;
  info.item.cchTextMax = static_cast<int>(copy.size());
  GetParent()->SendNotify(&info.hdr);
}

void CListCtrl::SetPaintHandler(std::function<void(QPainter&)> handler) {
  if (auto* w = static_cast<ListWidget*>(Tree())) {
    w->paintHandler = std::move(handler);
    // Repaints at once; an empty handler gives the rows back to Qt's painting.
    w->viewport()->update();
  }
}

void CListCtrl::OnKeyDown(UINT vk) {
  // Keys without a virtual-key code are not reported.
  if (GetParent() == nullptr || vk == 0) return;
  NMLVKEYDOWN nm;
  nm.hdr = NMHDR{GetSafeHwnd(), static_cast<UINT_PTR>(GetDlgCtrlID()), LVN_KEYDOWN};
  nm.wVKey = static_cast<WORD>(vk);
  GetParent()->SendNotify(&nm.hdr);
}

#pragma once
// A tree view over a QTreeWidget with the Win32 tree's semantics:
// - TVN_SELCHANGED comes synchronously, and only when the selection changes, by user or program;
// - SortChildren sorts one level alphabetically ignoring case and keeps the selection;
// - an insertion mark (a line after an item) stays until another item gets it or the items go;
// - deleting the selected item selects its next sibling, else the previous one, else its parent,
//   and raises the selection handler at once; deleting all items raises nothing.
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

class QTreeWidget;
class QTreeWidgetItem;

HTREEITEM TreeRoot();   // TVI_ROOT
HTREEITEM TreeLast();   // TVI_LAST
HTREEITEM TreeFirst();  // TVI_FIRST
#define TVI_ROOT (TreeRoot())
#define TVI_LAST (TreeLast())
#define TVI_FIRST (TreeFirst())

class CTreeCtrl : public CControl {
 public:
  using DWORD_PTR = std::uintptr_t;

  void Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface);

  HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  UINT GetCount() const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, const char* text);
  std::string GetItemText(HTREEITEM item) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetSelectedItem() const;
  BOOL SelectItem(HTREEITEM item);
  BOOL SortChildren(HTREEITEM item);
  BOOL SetInsertMark(HTREEITEM item, BOOL after = TRUE);
  HTREEITEM GetInsertMark() const { return m_insertMark; }
  BOOL Expand(HTREEITEM item, UINT code);

  // Called by the widget.
  void OnCurrentChanged(QTreeWidgetItem* now, QTreeWidgetItem* before);

 private:
  QTreeWidget* Tree() const;
  void Notify(QTreeWidgetItem* now, QTreeWidgetItem* before);
  HTREEITEM m_insertMark = nullptr;
  bool m_quiet = false;
};

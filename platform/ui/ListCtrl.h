#pragma once
// A report-style list view over a QTreeWidget without root decoration, with the Win32 list's
// columns, item rectangles, hit tests and notifications:
// - LVN_ITEMCHANGED once per item and per change, by the user or by program; the item that loses
//   the selection comes before the one that gains it;
// - NM_CLICK for every click, also outside the rows (item -1);
// - LVN_KEYDOWN for every key pressed in the list;
// - EditLabel raises LVN_BEGINLABELEDIT (a nonzero answer forbids the edit), then opens an editor over column 0; its end raises LVN_ENDLABELEDIT with the text (Enter,
//   loss of focus) or without (Esc). The list never stores the text: the handler does.
#include "platform/ui/ImageList.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

#include <functional>

class QPainter;
class QTreeWidget;
class QTreeWidgetItem;

constexpr UINT LVNI_ALL = 0x0;
constexpr UINT LVNI_SELECTED = 0x2;

class CListCtrl : public CControl {
 public:
  using DWORD_PTR = std::uintptr_t;

  void Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface);

  int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1);
  BOOL DeleteColumn(int column);
  int GetColumnCount() const;
  int InsertItem(int index, const char* text, int image = -1);
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  BOOL SetItemText(int item, int subItem, const char* text);
  std::string GetItemText(int item, int subItem) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  DWORD_PTR GetItemData(int item) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const;
  int GetNextItem(int start, UINT flags) const;
  BOOL GetItemRect(int item, RECT* rect, UINT code) const;
  BOOL GetSubItemRect(int item, int subItem, UINT code, RECT* rect) const;
  // Row and column under a point in the list's client coordinates; -1 when none.
  int SubItemHitTest(POINT point, int* subItem) const;
  int HitTest(POINT point) const;
  BOOL SetImageList(CImageList* images, int which);
  int SetHotItem(int item);  // returns the previous hot item
  int GetHotItem() const { return m_hotItem; }
  BOOL EnsureVisible(int item, BOOL partialOk);
  // Opens the in-place editor over column 0 of the item.
  BOOL EditLabel(int item);
  BOOL IsEditing() const;
  // Takes over the painting of the rows (a dialog that draws its table itself); null gives it
  // back. The handler paints on the rows' area in the list's viewport coordinates.
  void SetPaintHandler(std::function<void(QPainter&)> handler);

  // Called by the widget.
  void OnSelectionChanged(const std::vector<int>& deselected, const std::vector<int>& selected);
  void OnClick(POINT point);
  void OnEndEdit(int item, const std::string* text);
  void OnKeyDown(UINT vk);

 private:
  QTreeWidget* Tree() const;
  QTreeWidgetItem* Item(int index) const;
  void ApplyItemLook(QTreeWidgetItem* item, int column) const;
  std::vector<int> m_columnFormats;
  CImageList* m_images = nullptr;
  int m_hotItem = -1;
};

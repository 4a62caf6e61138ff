#pragma once
// "Diplomacy" (dialog 138): the 32 by 32 table of relation states between the players, painted
// by the dialog over its list. A click on a cell cycles it 0, 1, 2, 0; with the mirror box ticked
// the cell across the diagonal takes the same value. The dialog edits the caller's copy of the
// diplomacy section in place; the caller decides on close whether the copy counts.
#include <cstddef>

#include "platform/ui/Dialog.h"
#include "platform/ui/Messages.h"
#include "platform/win/Types.h"

class CListCtrl;
class QPainter;

class CDlgDiplomacy : public CDialog {
 public:
  static constexpr UINT kTemplate = 138;
  static constexpr int kList = 1087;
  static constexpr int kMirror = 1150;
  static constexpr int kPlayers = 32;
  // The table's first entry lies after the section header and two words of its own.
  static constexpr DWORD kTableOffset = 16;
  static constexpr DWORD kTableEnd = kTableOffset + kPlayers * kPlayers * 4;

  explicit CDlgDiplomacy(CWnd* parent = nullptr);

  // The buffer the dialog edits in place (not owned). A buffer shorter than the table (a file
  // without a diplomacy section) is shown without states and never written.
  void SetData(BYTE* data, DWORD size);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

 private:
  void OnPaint(QPainter& painter);
  LRESULT OnClickList(NMHDR* header);
  LRESULT OnItemChangedList(NMHDR* header);
  // Repaints the cell of row and list column (column 0 holds the labels) at once.
  void RedrawCell(int row, int column);
  // The state of row towards column (players 0 to 31); false when the buffer does not hold it.
  bool GetState(int row, int column, DWORD& state) const;
  void SetState(int row, int column, DWORD state);
  std::size_t EntryOffset(int row, int column) const;

  BYTE* m_data = nullptr;
  DWORD m_size = 0;
  CListCtrl* m_list = nullptr;
};

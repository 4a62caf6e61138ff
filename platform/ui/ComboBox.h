#pragma once
// A combo box with the class library's semantics: CBN_SELCHANGE only for a user's pick (arrow keys
// on a closed list included), never for a selection made by the program; selecting past the end
// selects nothing; text typed into an editable one selects nothing; exact search ignores case;
// a sorted one keeps its items in alphabetical order. The selection is kept here, because
// QComboBox keeps the old item current while the user types.
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

class QComboBox;

class CComboBox : public CControl {
 public:
  void Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface);

  int AddString(const char* text);  // index of the new item
  int InsertString(int index, const char* text);
  int DeleteString(int index);  // remaining count, CB_ERR for a bad index
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const { return m_selected; }
  int SetCurSel(int index);  // CB_ERR (and no selection) for an index outside the list
  int FindStringExact(int startAfter, const char* text) const;
  int GetLBText(int index, std::string& text) const;
  std::string GetLBText(int index) const;
  using DWORD_PTR = std::uintptr_t;
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  int InitStorage(int, UINT) { return 0; }
  std::string GetWindowText() const override;
  void SetWindowText(const char* text) override;

  // Called by the widget.
  void OnUserPick(int index);
  void OnUserTyped();


 private:
  QComboBox* Box() const;
  bool Sorted() const;
  int m_selected = -1;
};

/*
 * Wraps a QComboBox behind a Windows-style combo box interface that takes and returns byte
 * strings. Each list change updates m_selected first and then pushes it into the widget, with the
 * widget's signals blocked. User actions come the other way: Qt's activated and textEdited signals
 * reach OnUserPick and OnUserTyped, which update m_selected and then notify the parent. Apart from
 * Create, the methods tolerate a missing widget, answering CB_ERR, zero or empty text, or doing
 * nothing.
 */
#include "platform/ui/ComboBox.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/ui/Styles.h"
#include "platform/ui/Text.h"

void CComboBox::Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface) {
  auto* w = new QComboBox(surface);
  // The low two bits are a kind number, not flags: CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST is 3, so
  // testing one bit would confuse them.
  const bool editable = (t.style & 0x3) == CBS_DROPDOWN;
  w->setEditable(editable);
  w->setInsertPolicy(QComboBox::NoInsert);
  if (editable) {
    // Qt's default completer would fill in list items while the user types.
    w->setCompleter(nullptr);
    QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w, [this] { OnUserTyped(); });
  }
  // Init has to precede the items, since AddString needs the widget and reads CBS_SORT from the
  // style.
  Init(w, t.id, t.style, parent);
  for (const auto& item : t.items) AddString(item.c_str());
  QObject::connect(w, &QComboBox::activated, w, [this](int index) { OnUserPick(index); });
}

QComboBox* CComboBox::Box() const { return qobject_cast<QComboBox*>(GetWidget()); }
bool CComboBox::Sorted() const { return (GetStyle() & CBS_SORT) != 0; }

int CComboBox::AddString(const char* text) {
  QComboBox* w = Box();
  if (w == nullptr) return CB_ERR;
  const QString item = winui::FromBytes(text ? text : "");
  int index = w->count();
  if (Sorted()) {
    index = 0;
    // Using <= puts an equal item after the existing ones: adding "APPLE" to "apple", "Pear" gives
    // index 1.
    while (index < w->count() && QString::compare(w->itemText(index), item, Qt::CaseInsensitive) <= 0) {
      ++index;
    }
  }
  return InsertString(index, text);
}

int CComboBox::InsertString(int index, const char* text) {
  QComboBox* w = Box();
  if (w == nullptr) return CB_ERR;
  if (index < 0 || index > w->count()) index = w->count();
  const QString editText = w->isEditable() ? w->currentText() : QString();
  w->blockSignals(true);
  w->insertItem(index, winui::FromBytes(text ? text : ""));
  // The selection follows its item: with item 2 selected, an insert at 1 makes it 3. A selection
  // of -1 never moves.
  if (m_selected >= index) ++m_selected;
  w->setCurrentIndex(m_selected);
  // Setting index -1 clears the edit field, so text the user had typed is put back.
  if (w->isEditable() && m_selected < 0) w->setEditText(editText);
  w->blockSignals(false);
  return index;
}

int CComboBox::DeleteString(int index) {
  QComboBox* w = Box();
  if (w == nullptr || index < 0 || index >= w->count()) return CB_ERR;
  w->blockSignals(true);
  w->removeItem(index);
  if (m_selected == index) {
    m_selected = -1;
  } else if (m_selected > index) {
    --m_selected;
  }
  w->setCurrentIndex(m_selected);
  w->blockSignals(false);
  return w->count();
}

void CComboBox::ResetContent() {
  if (QComboBox* w = Box()) {
    w->blockSignals(true);
    w->clear();
    w->blockSignals(false);
  }
  m_selected = -1;
}

int CComboBox::GetCount() const { return Box() ? Box()->count() : 0; }

int CComboBox::SetCurSel(int index) {
  QComboBox* w = Box();
  if (w == nullptr) return CB_ERR;
  const bool valid = index >= 0 && index < w->count();
  m_selected = valid ? index : -1;
  w->blockSignals(true);
  w->setCurrentIndex(m_selected);
  w->blockSignals(false);
  return valid ? index : CB_ERR;
}

int CComboBox::FindStringExact(int startAfter, const char* text) const {
  QComboBox* w = Box();
  if (w == nullptr) return CB_ERR;
  const QString wanted = winui::FromBytes(text ? text : "");
  const int n = w->count();
  // The search starts after startAfter and wraps, testing that item last: with 3 items and
  // startAfter 1 the order is 2, 0, 1. An empty list skips the loop, so % never sees zero.
  const int first = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    if (QString::compare(w->itemText(i), wanted, Qt::CaseInsensitive) == 0) return i;
  }
  return CB_ERR;
}

int CComboBox::GetLBText(int index, std::string& text) const {
  QComboBox* w = Box();
  if (w == nullptr || index < 0 || index >= w->count()) return CB_ERR;
  text = winui::ToBytes(w->itemText(index));
  return static_cast<int>(text.size());
}

std::string CComboBox::GetLBText(int index) const {
  std::string text;
  GetLBText(index, text);
  return text;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
  QComboBox* w = Box();
  if (w == nullptr || index < 0 || index >= w->count()) return CB_ERR;
  w->setItemData(index, QVariant::fromValue<qulonglong>(data));
  return 0;
}

CComboBox::DWORD_PTR CComboBox::GetItemData(int index) const {
  QComboBox* w = Box();
  if (w == nullptr || index < 0 || index >= w->count()) return static_cast<DWORD_PTR>(CB_ERR);
  return static_cast<DWORD_PTR>(w->itemData(index).toULongLong());
}

std::string CComboBox::GetWindowText() const {
  QComboBox* w = Box();
  if (w == nullptr) return {};
  if (w->isEditable()) return winui::ToBytes(w->currentText());
  return m_selected >= 0 ? GetLBText(m_selected) : std::string();
}

void CComboBox::SetWindowText(const char* text) {
  QComboBox* w = Box();
  if (w != nullptr && w->isEditable()) w->setEditText(winui::FromBytes(text ? text : ""));
}

void CComboBox::OnUserPick(int index) {
  // Stored before the command is sent, so a handler calling GetCurSel sees the new pick.
  m_selected = index;
  if (GetParent()) GetParent()->SendCommand(GetDlgCtrlID(), CBN_SELCHANGE);
}

void CComboBox::OnUserTyped() {
  m_selected = -1;
  if (GetParent()) GetParent()->SendCommand(GetDlgCtrlID(), CBN_EDITCHANGE);
}

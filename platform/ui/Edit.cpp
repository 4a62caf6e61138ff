/*
 * Wraps a QLineEdit as an edit control that reports changes to its parent as EN_CHANGE. User
 * typing arrives through the textEdited signal and program changes through SetWindowText, so each
 * change is reported by one path only.
 */
#include "platform/ui/Edit.h"

#include <QLineEdit>

#include "platform/ui/Styles.h"
#include "platform/ui/Text.h"

void CEdit::Create(const winui::ControlTemplate& t, CWnd* parent, QWidget* surface) {
  auto* w = new QLineEdit(surface);
  w->setFrame((t.style & WS_BORDER) != 0);
  if (t.style & ES_CENTER) {
    w->setAlignment(Qt::AlignCenter);
  } else if (t.style & ES_RIGHT) {
    w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  w->setReadOnly((t.style & ES_READONLY) != 0);
  w->setText(winui::FromBytes(t.text));
  Init(w, t.id, t.style, parent);
  // textEdited comes for the user's changes only; the program's come through SetWindowText.
  QObject::connect(w, &QLineEdit::textEdited, w, [this] {
    if (GetParent()) GetParent()->SendCommand(GetDlgCtrlID(), EN_CHANGE);
  });
}

QLineEdit* CEdit::Line() const { return qobject_cast<QLineEdit*>(GetWidget()); }

void CEdit::SetWindowText(const char* text) {
  // A null text empties the field.
  if (auto* w = Line()) w->setText(winui::FromBytes(text ? text : ""));
  // Sent without comparing old and new text, so a parent that calls SetWindowText from its
  // EN_CHANGE handler would re-enter itself.
  if (GetParent()) GetParent()->SendCommand(GetDlgCtrlID(), EN_CHANGE);
}

std::string CEdit::GetWindowText() const {
  auto* w = Line();
  return w ? winui::ToBytes(w->text()) : std::string();
}

void CEdit::SetReadOnly(BOOL readOnly) {
  if (auto* w = Line()) w->setReadOnly(readOnly != FALSE);
}

#include "platform/ui/Wnd.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <cstring>

#include "platform/ui/Button.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Text.h"

CWnd::~CWnd() = default;

void CWnd::AttachWidget(QWidget* widget, int id, CWnd* parent) {
  m_widget = widget;
  m_id = id;
  m_parent = parent;
}

BOOL CWnd::ShowWindow(int cmdShow) {
  const BOOL was = IsWindowVisible();
  if (m_widget) m_widget->setVisible(cmdShow != SW_HIDE);
  return was;
}

BOOL CWnd::EnableWindow(BOOL enable) {
  const BOOL wasDisabled = !IsWindowEnabled();
  if (m_widget) m_widget->setEnabled(enable != FALSE);
  return wasDisabled;
}

// isHidden looks at the widget's own state, so a control that isn't hidden itself counts as
// visible even in a hidden dialog, while isEnabled also follows disabled ancestors.
BOOL CWnd::IsWindowVisible() const { return m_widget && !m_widget->isHidden(); }
BOOL CWnd::IsWindowEnabled() const { return m_widget && m_widget->isEnabled(); }

void CWnd::SetWindowText(const char* text) {
  m_text = text ? text : "";
  if (m_widget) m_widget->setWindowTitle(winui::FromBytes(m_text));
}

std::string CWnd::GetWindowText() const { return m_text; }

int CWnd::GetWindowText(char* buffer, int max) const {
  if (buffer == nullptr || max <= 0) return 0;
  const std::string text = GetWindowText();
  // One byte is kept for the terminator: with max 4, "Hello" becomes "Hel" and 3 is returned.
  const size_t n = std::min(text.size(), static_cast<size_t>(max - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

void CWnd::Invalidate(BOOL) {
  if (m_widget) m_widget->update();
}
void CWnd::UpdateWindow() {
  if (m_widget) m_widget->repaint();
}
void CWnd::RedrawWindow(const RECT* rect) {
  if (!m_widget) return;
  QWidget* client = m_widget;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(m_widget.data())) client = area->viewport();
  if (rect == nullptr) {
    client->repaint();
    return;
  }
  const QRect box(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  client->repaint(box.translated(-client->mapTo(m_widget, QPoint(0, 0))));
}
void CWnd::SetFocus() {
  if (m_widget) m_widget->setFocus(Qt::OtherFocusReason);
}

BOOL CWnd::HasFocus() const {
  return m_widget && QApplication::focusWidget() == m_widget.data();
}

CWnd* CWnd::GetDlgItem(int id) const {
  // Looks at direct children only; the first wins when ids repeat.
  for (const auto& c : m_children) {
    if (c->GetDlgCtrlID() == id) return c.get();
  }
  return nullptr;
}

void CWnd::AddChild(std::unique_ptr<CWnd> child) { m_children.push_back(std::move(child)); }

void CWnd::OnCommandCode(int id, int code, CommandHandler handler) {
  m_commands[{id, code}] = std::move(handler);
}
void CWnd::OnNotifyCode(int id, int code, NotifyHandler handler) {
  m_notifies[{id, code}] = std::move(handler);
}

void CWnd::SendCommand(int id, int code) {
  winui::Dispatch([&] { OnCommand(id, code); });
}

LRESULT CWnd::SendNotify(NMHDR* header) {
  LRESULT result = 0;
  // result is captured by reference, so the handler has to have run by the time Dispatch returns.
  winui::Dispatch([&] { result = OnNotify(header); });
  return result;
}

BOOL CWnd::OnCommand(int id, int code) {
  auto it = m_commands.find({id, code});
  if (it == m_commands.end()) return FALSE;
  auto handler = it->second;  // the handler may change the map
  handler();
  return TRUE;
}

LRESULT CWnd::OnNotify(NMHDR* header) {
  auto it = m_notifies.find({static_cast<int>(header->idFrom), header->code});
  if (it == m_notifies.end()) return 0;
  auto handler = it->second;
  return handler(header);
}

void CWnd::ApplyRadioGroupRule(CWnd* clicked) {
  size_t index = 0;
  while (index < m_children.size() && m_children[index].get() != clicked) ++index;
  if (index == m_children.size()) return;
  auto styleOf = [&](size_t i) {
    auto* control = dynamic_cast<CControl*>(m_children[i].get());
    return control ? control->GetStyle() : DWORD{0};
  };
  size_t first = index;
  while (first > 0 && (styleOf(first) & WS_GROUP) == 0) --first;
  // The group runs from a WS_GROUP control up to the next one. With WS_GROUP on children 0 and 3,
  // clicking 2 gives first 0 and last 3, so children 0 to 2 are visited. Starting at index + 1
  // keeps the clicked control's own WS_GROUP from ending the range.
  size_t last = index + 1;
  while (last < m_children.size() && (styleOf(last) & WS_GROUP) == 0) ++last;
  for (size_t i = first; i < last; ++i) {
    auto* button = dynamic_cast<CButton*>(m_children[i].get());
    if (button == nullptr || button == clicked || !button->IsAutoRadio()) continue;
    QWidget* w = button->GetWidget();
    // Hidden and disabled radio buttons keep their check.
    if (w == nullptr || w->isHidden() || !w->isEnabled()) continue;
    button->SetCheck(BST_UNCHECKED);
  }
}

void CControl::Init(QWidget* widget, int id, DWORD style, CWnd* parent) {
  AttachWidget(widget, id, parent);
  m_style = style;
}

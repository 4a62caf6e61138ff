#include "platform/ui/StatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>

#include "platform/ui/Resources.h"
#include "platform/ui/Text.h"

namespace {
std::string Ready() { return winui::LoadString(57345).value_or(""); }
}  // namespace

BOOL CStatusBar::Create(QMainWindow* frame) {
  if (frame == nullptr) return FALSE;
  m_bar = new QStatusBar(frame);
  frame->setStatusBar(m_bar);
  auto* message = new QLabel(m_bar);
  m_bar->addWidget(message, 1);
  m_panes = {message};
  message->setText(winui::FromBytes(Ready()));
  frame->installEventFilter(this);
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (!m_bar || ids == nullptr) return FALSE;
  for (int i = 1; i < count; ++i) {
    auto* pane = new QLabel(m_bar);
    // Sized for the indicator's text, left blank.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(
        winui::FromBytes(winui::LoadString(ids[i]).value_or("    "))) + 8);
    m_bar->addPermanentWidget(pane);
    m_panes.emplace_back(pane);
  }
  return TRUE;
}

std::string CStatusBar::GetPaneText(int pane) const {
  if (pane < 0 || pane >= static_cast<int>(m_panes.size()) || !m_panes[pane]) return {};
  return winui::ToBytes(m_panes[pane]->text());
}

void CStatusBar::SetPaneText(int pane, const std::string& text) {
  if (pane < 0 || pane >= static_cast<int>(m_panes.size()) || !m_panes[pane]) return;
  m_panes[pane]->setText(winui::FromBytes(text));
}

bool CStatusBar::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::StatusTip) return false;
  const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
  SetPaneText(0, tip.isEmpty() ? Ready() : winui::ToBytes(tip));
  return true;
}

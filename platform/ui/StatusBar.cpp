/*
 * Fills a frame's status bar with a message pane and key-lamp panes. Create must come first, as it
 * makes the bar and pane 0; SetIndicators then adds the lamp panes and starts a timer that keeps
 * calling UpdateIndicators. Messages take another path: status-tip events sent to the frame pass
 * through eventFilter into pane 0. m_panes and m_ids run in parallel by pane index.
 */
#include "platform/ui/StatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>

#include "platform/ui/KeyIndicators.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Text.h"

namespace {
constexpr UINT kCapsPane = 59137, kNumPane = 59138, kScrollPane = 59139;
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
  // Entry 0 belongs to the message pane, so ids[0] is not read: four ids give three new panes.
  m_ids.assign(1, 0);
  for (int i = 1; i < count; ++i) {
    auto* pane = new QLabel(m_bar);
    // Sized for the indicator's text, blank until its lamp is lit.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(
        winui::FromBytes(winui::LoadString(ids[i]).value_or("    "))) + 8);
    pane->setAlignment(Qt::AlignCenter);
    m_bar->addPermanentWidget(pane);
    m_panes.emplace_back(pane);
    m_ids.push_back(ids[i]);
  }
  UpdateIndicators();
  auto* timer = new QTimer(m_bar);
  QObject::connect(timer, &QTimer::timeout, this, [this] { UpdateIndicators(); });
  timer->start(250);
  return TRUE;
}

void CStatusBar::UpdateIndicators() {
  const std::optional<winui::KeyIndicatorState> lamps = winui::GetKeyIndicatorState();
  for (std::size_t i = 1; i < m_ids.size() && i < m_panes.size(); ++i) {
    bool lit = false;
    if (lamps) {
      if (m_ids[i] == kCapsPane) lit = lamps->caps;
      if (m_ids[i] == kNumPane) lit = lamps->num;
      if (m_ids[i] == kScrollPane) lit = lamps->scroll;
    }
    const std::string text = lit ? winui::LoadString(m_ids[i]).value_or("") : std::string();
    // Unchanged text is not written again, which spares the labels a needless update on each timer
    // tick.
    if (GetPaneText(static_cast<int>(i)) != text) SetPaneText(static_cast<int>(i), text);
  }
}

std::string CStatusBar::GetPaneText(int pane) const {
  // An entry turns null when Qt destroys its label, hence the test beside the range check.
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
  // Consuming the event keeps QMainWindow from showing the tip itself as a temporary message,
  // which would cover the message pane.
  return true;
}

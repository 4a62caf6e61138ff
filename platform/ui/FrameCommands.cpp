/*
 * Connects the standard show, hide and exit commands to the frame's bars and window. Installing
 * sets the initial check marks from the bars' present state, and each toggle later updates bar and
 * mark together.
 */
#include "platform/ui/FrameCommands.h"

#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

namespace winui {
namespace {

void ToggleBar(CommandBars& bars, UINT id, QWidget* bar) {
  if (bar == nullptr) return;
  // isHidden tells the bar's own state, unlike isVisible, which is also false while the frame is
  // not shown.
  bar->setVisible(bar->isHidden());
  bars.SetChecked(id, !bar->isHidden());
}

}  // namespace

void InstallStandardFrameCommands(CommandBars& bars, CommandRouter& router, QMainWindow* frame,
                                  CStatusBar* statusBar) {
  // Guarded pointers turn null when Qt deletes the bar, and ToggleBar then does nothing. The
  // handlers hold bars by reference, so it must outlive them.
  QPointer<QToolBar> toolBar = bars.ToolBar();
  QPointer<QStatusBar> status = statusBar ? statusBar->GetBar() : nullptr;
  bars.SetChecked(ID_VIEW_TOOLBAR, toolBar && !toolBar->isHidden());
  bars.SetChecked(ID_VIEW_STATUS_BAR, status && !status->isHidden());
  router.SetHandler(RouteLevel::Frame, ID_VIEW_TOOLBAR, [&bars, toolBar] { ToggleBar(bars, ID_VIEW_TOOLBAR, toolBar); });
  router.SetHandler(RouteLevel::Frame, ID_VIEW_STATUS_BAR,
                    [&bars, status] { ToggleBar(bars, ID_VIEW_STATUS_BAR, status); });
  QPointer<QMainWindow> guard = frame;
  router.SetHandler(RouteLevel::Frame, ID_APP_EXIT, [guard] {
    if (guard) guard->close();
  });
}

}  // namespace winui

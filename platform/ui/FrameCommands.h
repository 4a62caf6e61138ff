#pragma once
// The class library's own frame commands: View > Toolbar (59392) and View > Status Bar (59393)
// show or hide their bar, their marks following the bar's visibility; Exit (57665) closes the
// frame. They are routed at the frame level.
#include <QMainWindow>

#include "platform/ui/CommandBars.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/StatusBar.h"

namespace winui {

constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT ID_APP_EXIT = 57665;

void InstallStandardFrameCommands(CommandBars& bars, CommandRouter& router, QMainWindow* frame,
                                  CStatusBar* statusBar);

}  // namespace winui

#pragma once
// The frame's status bar: a message pane that shows the prompt of the highlighted menu item or
// tool-bar button and "Ready" (string 57345) when idle, and the CAPS, NUM and SCRL panes, which
// stay blank (Qt gives no keyboard-indicator state).
#include <QObject>
#include <QPointer>
#include <string>

#include "platform/win/Types.h"

class QLabel;
class QMainWindow;
class QStatusBar;

class CStatusBar : public QObject {
 public:
  BOOL Create(QMainWindow* frame);
  BOOL SetIndicators(const UINT* ids, int count);
  std::string GetPaneText(int pane) const;
  void SetPaneText(int pane, const std::string& text);
  QStatusBar* GetBar() const { return m_bar; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QStatusBar> m_bar;
  std::vector<QPointer<QLabel>> m_panes;
};

#pragma once
// The frame's status bar: a message pane that shows the prompt of the highlighted menu item or
// tool-bar button and "Ready" (string 57345) when idle, and the CAPS, NUM and SCRL panes, which
// show their text (strings 59137 to 59139) while the keyboard's lamp is lit and are blank while
// it is not, or when the platform tells no lamp state. The panes follow the lamps a few times a
// second, as the class library's idle update does.
#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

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
  // Sets the indicator panes from the keyboard's lamps now (the timer calls it too).
  void UpdateIndicators();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QStatusBar> m_bar;
  std::vector<QPointer<QLabel>> m_panes;
  std::vector<UINT> m_ids;  // the string id of each pane, 0 for the message pane
};

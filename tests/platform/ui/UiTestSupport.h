/*
 * Gives the window tests a dialog bar that logs what reaches it, and helpers that send mouse and
 * key events straight to a widget. BarFixture builds the bar from a template inside a plain frame.
 * Events are delivered synchronously, so their effects can be checked as soon as a helper returns.
 */
#pragma once
// Helpers of the window-layer tests: a bar built from a template with every notification logged.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DialogBar.h"
#include "platform/ui/Resources.h"

namespace uitest {

struct Event {
  int id;
  int code;
  bool operator==(const Event&) const = default;
};

// A dialog bar that logs every command and notification that reaches it.
class LoggingBar : public CDialogBar {
 public:
  std::vector<Event> log;
  std::vector<NMHDR> notifies;
  BOOL OnCommand(int id, int code) override {
    // Logged before the base class handles it, so the log keeps the order of arrival even if a
    // handler triggers further commands.
    log.push_back({id, code});
    return CDialogBar::OnCommand(id, code);
  }
  LRESULT OnNotify(NMHDR* header) override {
    log.push_back({static_cast<int>(header->idFrom), header->code});
    return CDialogBar::OnNotify(header);
  }
};

// The frame is declared first and so destroyed last, which keeps the bar's parent alive for as
// long as the bar.
struct BarFixture {
  QWidget frame;
  LoggingBar bar;
  explicit BarFixture(UINT templateId, DWORD style = 0) { bar.Create(&frame, templateId, style, templateId); }
};

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  // Qt reports the buttons still held after the event, so a release carries none.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

inline void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

}  // namespace uitest

#pragma once
// Keyboard and mouse input in the class library's terms: virtual-key codes, the key-and-button
// flags of mouse messages, system keys, wheel steps.
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/win/Types.h"

constexpr UINT MK_LBUTTON = 0x1;
constexpr UINT MK_RBUTTON = 0x2;
constexpr UINT MK_SHIFT = 0x4;
constexpr UINT MK_CONTROL = 0x8;
constexpr UINT MK_MBUTTON = 0x10;
constexpr UINT MK_XBUTTON1 = 0x20;
constexpr UINT MK_XBUTTON2 = 0x40;

constexpr UINT VK_BACK = 8;
constexpr UINT VK_TAB = 9;
constexpr UINT VK_RETURN = 13;
constexpr UINT VK_SHIFT = 16;
constexpr UINT VK_CONTROL = 17;
constexpr UINT VK_MENU = 18;
constexpr UINT VK_ESCAPE = 27;
constexpr UINT VK_SPACE = 32;
constexpr UINT VK_PRIOR = 33;
constexpr UINT VK_NEXT = 34;
constexpr UINT VK_END = 35;
constexpr UINT VK_HOME = 36;
constexpr UINT VK_LEFT = 37;
constexpr UINT VK_UP = 38;
constexpr UINT VK_RIGHT = 39;
constexpr UINT VK_DOWN = 40;
constexpr UINT VK_INSERT = 45;
constexpr UINT VK_DELETE = 46;
constexpr UINT VK_ADD = 107;
constexpr UINT VK_SUBTRACT = 109;
constexpr UINT VK_F1 = 112;
constexpr UINT VK_F10 = 121;
constexpr UINT VK_OEM_PLUS = 187;
constexpr UINT VK_OEM_MINUS = 189;

namespace winui {

// The virtual-key code of a key event; 0 for keys without one. Letters stay Latin under other
// keyboard layouts (taken from the key's position when Qt reports a non-Latin key). Keypad keys
// with NumLock off give the codes of the navigation keys they stand for.
UINT VirtualKeyOf(const QKeyEvent& event);

// Alt combinations and F10 are system keys: they never reach a window's key-down handler.
bool IsSystemKey(const QKeyEvent& event);

// The key-and-button flags of a mouse message: buttons held (during or after the event) and
// Shift and Ctrl; Alt and Meta do not appear.
UINT MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Wheel messages: one step per event whatever the delta, +1 away from the user, -1 towards;
// 0 for events without a vertical delta (those are ignored).
int WheelStep(int angleDeltaY);

// Recognises the second press of a double click the way the class library's windows do: the same
// button again within the platform's double-click time and about 4 pixels of the previous press.
// A window without a double-click handler runs no press handler for that second press.
class DoubleClickDetector {
 public:
  // Returns true when this press is the second press of a double click.
  bool IsSecondPress(Qt::MouseButton button, QPoint position, qint64 timeMs);

 private:
  Qt::MouseButton m_button = Qt::NoButton;
  QPoint m_position;
  qint64 m_time = 0;
};

}  // namespace winui

/*
 * Translates Qt key, mouse and wheel events into virtual-key codes, message flags and steps.
 * VirtualKeyOf tries Qt's key value first and falls back to the physical key position. The
 * functions are stateless; only DoubleClickDetector remembers anything, namely the previous press.
 */
#include "platform/ui/Input.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cstdlib>

namespace winui {
namespace {

// X11 key codes of the letter keys (evdev + 8), for layouts whose letters are not Latin.
UINT LetterOfScanCode(quint32 code) {
  static const char* const kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const quint32 kFirst[] = {24, 38, 52};
  for (int r = 0; r < 3; ++r) {
    const quint32 length = static_cast<quint32>(std::char_traits<char>::length(kRows[r]));
    // Code 39 falls in the second row, which starts at 38: index 1 gives 'S'.
    if (code >= kFirst[r] && code < kFirst[r] + length) return static_cast<UINT>(kRows[r][code - kFirst[r]]);
  }
  return 0;
}

}  // namespace

UINT VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
  // Qt reports the same key value for a letter with or without Shift, so the result is the capital
  // in both cases.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // The keypad and the main keyboard share Qt's key value; only the keypad modifier tells them
    // apart.
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Equal: return VK_OEM_PLUS;  // the main keyboard's +/= key
    default: break;
  }
  // No named key matched, so the position decides: a key in one of the letter rows yields its
  // Latin letter, anything else 0.
  return LetterOfScanCode(event.nativeScanCode());
}

bool IsSystemKey(const QKeyEvent& event) {
  // Alt is also tested as the key itself, because the modifier flags need not include it on its
  // own press or release.
  return (event.modifiers() & Qt::AltModifier) != 0 || event.key() == Qt::Key_Alt || event.key() == Qt::Key_F10;
}

UINT MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  UINT flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (buttons & Qt::XButton1) flags |= MK_XBUTTON1;
  if (buttons & Qt::XButton2) flags |= MK_XBUTTON2;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// Deltas of 15 and 120 both give 1.
int WheelStep(int angleDeltaY) { return angleDeltaY > 0 ? 1 : (angleDeltaY < 0 ? -1 : 0); }

bool DoubleClickDetector::IsSecondPress(Qt::MouseButton button, QPoint position, qint64 timeMs) {
  constexpr int kSlop = 4;
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  // All conditions compare with the previous press only. The initial NoButton matches no real
  // button, so the first press never counts as a second.
  const bool second = m_button == button && timeMs - m_time <= interval &&
                      std::abs(position.x() - m_position.x()) <= kSlop &&
                      std::abs(position.y() - m_position.y()) <= kSlop;
  // A double click's second press does not start another one.
  m_button = second ? Qt::NoButton : button;
  m_position = position;
  m_time = timeMs;
  return second;
}

}  // namespace winui

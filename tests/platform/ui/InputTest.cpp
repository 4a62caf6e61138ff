/*
 * Feeds hand-made Qt events and values to the functions that translate input into Win32 terms:
 * virtual key codes, system key tests, mouse flags, wheel steps and double clicks. No window is
 * needed. The double-click detector alone keeps state between calls, so the order of its presses
 * matters.
 */
#include <gtest/gtest.h>

#include "platform/ui/Input.h"

#include <QGuiApplication>
#include <QStyleHints>

using winui::VirtualKeyOf;

TEST(Input, VirtualKeyCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    UINT vk;
  };
  // The key alone does not settle the code. Plus gives 107 with the keypad modifier and 187
  // without it, whereas Home is 36 either way, and Shift leaves a letter's code unchanged.
  const Case cases[] = {
      {Qt::Key_Shift, Qt::ShiftModifier, 16}, {Qt::Key_PageUp, {}, 33},  {Qt::Key_PageDown, {}, 34},
      {Qt::Key_Home, {}, 36},                 {Qt::Key_Left, {}, 37},    {Qt::Key_Up, {}, 38},
      {Qt::Key_Right, {}, 39},                {Qt::Key_Down, {}, 40},    {Qt::Key_L, {}, 76},
      {Qt::Key_U, Qt::ShiftModifier, 85},     {Qt::Key_F4, {}, 115},     {Qt::Key_F5, {}, 116},
      {Qt::Key_Plus, Qt::KeypadModifier, 107}, {Qt::Key_Minus, Qt::KeypadModifier, 109},
      {Qt::Key_Plus, {}, 187},                {Qt::Key_Minus, {}, 189},
      {Qt::Key_Home, Qt::KeypadModifier, 36},  // keypad 7 with NumLock off
  };
  for (const auto& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
    EXPECT_EQ(VirtualKeyOf(e), c.vk) << c.key;
  }
}

TEST(Input, LettersStayLatinUnderOtherLayouts) {
  // A Cyrillic layout reports the letter's own key; its position (X key code 54) is C.
  QKeyEvent cyrillic(QEvent::KeyPress, 0x0441, Qt::ControlModifier, 54, 0x6c3, 0, QString::fromUtf8("с"));
  // The key value 0x0441 is no Latin letter, so the result has to come from the key's position.
  // Ctrl+C would otherwise stop working under such a layout.
  EXPECT_EQ(VirtualKeyOf(cyrillic), UINT('C'));
}

TEST(Input, SystemKeysAndMouseFlags) {
  EXPECT_TRUE(winui::IsSystemKey(QKeyEvent(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier)));
  EXPECT_TRUE(winui::IsSystemKey(QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier)));
  EXPECT_FALSE(winui::IsSystemKey(QKeyEvent(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier)));
  // Alt has no MK_ flag and drops out of the result, as does Meta below.
  EXPECT_EQ(winui::MouseFlagsOf(Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier),
            MK_LBUTTON | MK_RBUTTON | MK_SHIFT);
  EXPECT_EQ(winui::MouseFlagsOf(Qt::MiddleButton | Qt::XButton1 | Qt::XButton2, Qt::ControlModifier | Qt::MetaModifier),
            MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2 | MK_CONTROL);
}

TEST(Input, WheelStepsAndDoubleClicks) {
  EXPECT_EQ(winui::WheelStep(120), 1);
  // Only the direction counts: three notches of -120 still give a single step of -1.
  EXPECT_EQ(winui::WheelStep(-360), -1);
  EXPECT_EQ(winui::WheelStep(0), 0);
  // One millisecond beyond the platform's own interval, so the last check holds whatever that
  // setting is.
  const qint64 slow = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
  winui::DoubleClickDetector d;
  EXPECT_FALSE(d.IsSecondPress(Qt::LeftButton, {10, 10}, 1000));
  // The pointer moved 3 px across and 4 px down, which is just inside the limit; the 5 px move
  // further on is refused.
  EXPECT_TRUE(d.IsSecondPress(Qt::LeftButton, {13, 14}, 1100));   // within time and 4 px
  EXPECT_FALSE(d.IsSecondPress(Qt::LeftButton, {13, 14}, 1150));  // a third press starts anew
  EXPECT_FALSE(d.IsSecondPress(Qt::RightButton, {13, 14}, 1200));  // another button
  EXPECT_FALSE(d.IsSecondPress(Qt::RightButton, {18, 14}, 1250));  // too far
  // Button and place equal those of the press just before, which leaves the elapsed time as the
  // only reason to refuse.
  EXPECT_FALSE(d.IsSecondPress(Qt::RightButton, {18, 14}, 1250 + slow));  // too late
}

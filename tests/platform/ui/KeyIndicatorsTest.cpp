// The keyboard lamps as the X server has them: the test program runs itself again on a virtual
// X display (xvfb-run), where the inner test locks and unlocks Caps Lock and Num Lock and reads
// the lamps back through the indicator source. Skipped without xvfb-run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include "platform/ui/KeyIndicators.h"
#include "tests/support/XvfbRunLock.h"

// After Qt's headers, whose names Xlib's macros would clash with.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

TEST(KeyIndicatorsOnX11, FollowTheServersLamps) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "runs on an X display only";
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  Display* display = x11->display();
  ASSERT_NE(display, nullptr);
  const unsigned numLock = XkbKeysymToModifiers(display, XK_Num_Lock);
  ASSERT_NE(numLock, 0u);
  const auto lock = [display](unsigned mask, bool on) {
    XkbLockModifiers(display, XkbUseCoreKbd, mask, on ? mask : 0);
    XSync(display, False);
  };
  lock(LockMask | numLock, false);
  EXPECT_EQ(winui::GetKeyIndicatorState(), (winui::KeyIndicatorState{false, false, false}));
  lock(LockMask, true);
  EXPECT_EQ(winui::GetKeyIndicatorState(), (winui::KeyIndicatorState{true, false, false}));
  lock(numLock, true);
  EXPECT_EQ(winui::GetKeyIndicatorState(), (winui::KeyIndicatorState{true, true, false}));
  lock(LockMask | numLock, false);
  EXPECT_EQ(winui::GetKeyIndicatorState(), (winui::KeyIndicatorState{false, false, false}));
}

TEST(KeyIndicatorsOnX11, OnAVirtualDisplay) {
  const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
  if (xvfbRun.isEmpty()) GTEST_SKIP() << "needs xvfb-run";
  const lwtest::XvfbRunLock lock(xvfbRun.toStdString());
  ASSERT_TRUE(lock.IsLocked());
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LANDWRIGHT_TEST_PLATFORM", "xcb");
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(xvfbRun, {"-a", QCoreApplication::applicationFilePath(),
                      "--gtest_filter=KeyIndicatorsOnX11.FollowTheServersLamps"});
  ASSERT_TRUE(run.waitForFinished(120000));
  const std::string output = run.readAll().toStdString();
  EXPECT_EQ(run.exitCode(), 0) << output;
  EXPECT_NE(output.find("[       OK ] KeyIndicatorsOnX11.FollowTheServersLamps"), std::string::npos)
      << output;
}

}  // namespace

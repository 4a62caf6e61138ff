// Test entry point for widget tests: a QApplication on the offscreen platform (or the one
// LANDWRIGHT_TEST_PLATFORM names, for a test that runs its program again on an X display), every
// box to a recorder, the program's stores in a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const QByteArray platform = qgetenv("LANDWRIGHT_TEST_PLATFORM");
  qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
  lwtest::PrepareEnvironment(argv[0]);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}

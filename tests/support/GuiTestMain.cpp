// Test entry point for widget tests: a QApplication on the offscreen platform, every box to a
// recorder, the program's stores in a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  lwtest::PrepareEnvironment(argv[0]);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}

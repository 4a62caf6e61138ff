// Test entry point for the programs that need no widgets: every box goes to a recorder,
// and the program's stores live in a temporary folder.
#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  lwtest::PrepareEnvironment(argv[0]);
  return RUN_ALL_TESTS();
}

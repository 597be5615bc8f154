// Entry point of every test program. Each program gets a fresh private HOME and XDG folders, so a
// test never reads or writes the user's own preferences or documents, and Qt runs offscreen.
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return tessatest::RunTestsIsolated(argc, argv, "offscreen");
}

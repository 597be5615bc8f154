#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The test entry point must have moved HOME away from the user's own folder.
TEST(TestEnvironment, HomeIsPrivateTemporaryFolder) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_NE(std::string(home).find("tessaplay-home-"), std::string::npos);
}

/*
 * Checks that microseconds and sixtieth-of-a-second ticks come from one replaceable clock, which
 * is shared by the whole process, so the fixture puts the real one back after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/Clock.h"

namespace {

class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::ResetClockForTesting(); }
};

}  // namespace

TEST_F(ClockTest, ReplacedClockDrivesBothReadings) {
  struct Case {
    int64_t micros;
    int64_t ticks;
  };
  // Ticks are micros * 60 / 1000000 rounded down. For 2^60 that product would overflow int64_t, so
  // the expected value treats whole seconds and the remainder apart.
  const Case cases[] = {
      {0, 0},
      {16666, 0},
      {16667, 1},  // one sixtieth of a second
      {1000000, 60},
      {2500000, 150},
      {-1, -1},  // whole ticks count downwards before zero
      {-1000000, -60},
      {int64_t{1} << 60, (int64_t{1} << 60) / 1000000 * 60 + ((int64_t{1} << 60) % 1000000) * 60 / 1000000},
  };
  for (const auto& c : cases) {
    platform::SetClockForTesting([&] { return c.micros; });
    EXPECT_EQ(platform::Microseconds(), static_cast<double>(c.micros));
    EXPECT_EQ(platform::Ticks(), c.ticks) << c.micros;
  }
}

TEST_F(ClockTest, RealClockIsMonotonicAndReturnsAfterReset) {
  platform::SetClockForTesting([] { return int64_t{-5000000000}; });
  platform::ResetClockForTesting();
  const double a = platform::Microseconds();
  const int64_t ta = platform::Ticks();
  // The fake time was negative, so a reading of zero or more shows that the reset took effect.
  EXPECT_GE(a, 0);
  double last = a;
  for (int i = 0; i < 1000; ++i) {
    const double now = platform::Microseconds();
    ASSERT_GE(now, last);
    last = now;
  }
  EXPECT_GE(platform::Ticks(), ta);
}

// Timers driven by the test clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// Install starts the clock at 0 for each test and time moves by Advance alone, so the expected
// firing times are exact and no test waits.
class TimerClockTest : public testing::Test {
 protected:
  void SetUp() override { TimerClockForTesting::Install(); }
  void TearDown() override { TimerClockForTesting::Uninstall(); }
};

TEST_F(TimerClockTest, SingleFiresOnceThenSwitchesOff) {
  Timer timer;
  std::vector<int64_t> fired;
  timer.OnAction = [&] { fired.push_back(TimerClockForTesting::Now()); };
  timer.SetPeriod(50);
  timer.SetRunMode(Timer::Mode::Single);
  // Stops one short of the period, so the next step of 1 lands exactly on 50.
  TimerClockForTesting::Advance(49);
  EXPECT_TRUE(fired.empty());
  TimerClockForTesting::Advance(1);
  EXPECT_EQ(fired, (std::vector<int64_t>{50}));
  EXPECT_EQ(timer.RunMode(), Timer::Mode::Off);
  TimerClockForTesting::Advance(500);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerClockTest, MultipleRepeatsAndPeriodChangeRestartsTheCountdown) {
  Timer timer;
  std::vector<int64_t> fired;
  timer.OnAction = [&] { fired.push_back(TimerClockForTesting::Now()); };
  timer.SetPeriod(100);
  // Mode 2 given as a number is the repeating mode.
  timer.SetModeValue(2);
  TimerClockForTesting::Advance(350);
  EXPECT_EQ(fired, (std::vector<int64_t>{100, 200, 300}));
  // The 50 already counted since the firing at 300 are dropped: 350 + 250 is 600, not 550.
  timer.SetPeriod(250);  // at 350: next at 600
  TimerClockForTesting::Advance(300);
  EXPECT_EQ(fired, (std::vector<int64_t>{100, 200, 300, 600}));
  timer.SetRunMode(Timer::Mode::Off);
  TimerClockForTesting::Advance(1000);
  EXPECT_EQ(fired.size(), 4u);
}

TEST_F(TimerClockTest, TimersFireInOrderOfDueTimeAndMayRearmThemselves) {
  Timer fast, slow;
  std::vector<std::string> log;
  fast.OnAction = [&] {
    log.push_back("fast@" + std::to_string(TimerClockForTesting::Now()));
    // The entry is logged first, so the sizes seen are 1 at 40 and 2 at 80, and both start another
    // round. With slow's entry at 100 the size at 120 is 4, and fast stays off.
    if (log.size() < 3) fast.SetRunMode(Timer::Mode::Single);
  };
  slow.OnAction = [&] { log.push_back("slow@" + std::to_string(TimerClockForTesting::Now())); };
  fast.SetPeriod(40);
  slow.SetPeriod(100);
  // slow is started first although it is due last, so the log cannot pass by following the
  // starting order.
  slow.SetRunMode(Timer::Mode::Single);
  fast.SetRunMode(Timer::Mode::Single);
  TimerClockForTesting::Advance(200);
  EXPECT_EQ(log, (std::vector<std::string>{"fast@40", "fast@80", "slow@100", "fast@120"}));
}

TEST_F(TimerClockTest, TimerOfAClosedWindowStops) {
  auto window = NewWindow<Window>();
  Timer timer(*window);
  int fired = 0;
  timer.OnAction = [&] { ++fired; };
  timer.SetPeriod(10);
  timer.SetRunMode(Timer::Mode::Multiple);
  // Two periods of 10 fit into 25, at 10 and at 20.
  TimerClockForTesting::Advance(25);
  EXPECT_EQ(fired, 2);
  window->Close();
  TimerClockForTesting::Advance(100);
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(timer.Running());
}

}  // namespace

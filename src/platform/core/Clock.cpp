#include "platform/core/Clock.h"

#include <chrono>

namespace platform {

namespace {

const std::chrono::steady_clock::time_point kStart = std::chrono::steady_clock::now();

std::function<int64_t()>& TestClock() {
  static std::function<int64_t()> clock;
  return clock;
}

int64_t NowMicros() {
  if (const auto& test = TestClock()) return test();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - kStart)
      .count();
}

}  // namespace

double Microseconds() {
  return static_cast<double>(NowMicros());
}

int64_t Ticks() {
  return TicksAt(static_cast<double>(NowMicros()));
}

int64_t TicksAt(double microseconds) {
  // Whole seconds and the remainder apart, so no product can overflow; floor division keeps a
  // test clock set before zero counting whole ticks downwards.
  const int64_t us = static_cast<int64_t>(microseconds);
  int64_t seconds = us / 1000000;
  int64_t rest = us % 1000000;
  if (rest < 0) {
    --seconds;
    rest += 1000000;
  }
  return seconds * 60 + rest * 60 / 1000000;
}

void SetClockForTesting(std::function<int64_t()> micros) {
  TestClock() = std::move(micros);
}
void ResetClockForTesting() {
  TestClock() = nullptr;
}

}  // namespace platform

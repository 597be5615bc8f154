#pragma once
// A timer that raises its Action event on the GUI thread: off, once (then it switches itself off),
// or repeatedly every Period milliseconds. Setting Mode or Period restarts the countdown from now,
// also while the timer runs. A timer given its window stops when that window closes.
//
// Tests can replace the real clock with TimerClockForTesting: timers then fire only when the test
// advances that clock, in order of their due times.
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class Window;

class Timer {
 public:
  enum class Mode : int32_t { Off = 0, Single = 1, Multiple = 2 };

  Timer();
  explicit Timer(Window& owner);
  virtual ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  Mode RunMode() const;
  void SetRunMode(Mode mode);
  // The framework's integer form: 0 off, 1 single, 2 multiple.
  int32_t ModeValue() const { return static_cast<int32_t>(RunMode()); }
  void SetModeValue(int32_t mode);
  int32_t Period() const;
  void SetPeriod(int32_t milliseconds);
  // Restarts the countdown of a running timer.
  void Reset();
  bool Running() const;

  virtual void Event_Action();
  std::function<void()> OnAction;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// A test clock for timers: while installed, no timer fires by itself; Advance moves the clock and
// fires every timer that comes due on the way, in order of due time (a repeating timer as often as
// it comes due).
class TimerClockForTesting {
 public:
  static void Install();
  static void Uninstall();
  static bool Installed();
  // Milliseconds since Install.
  static int64_t Now();
  static void Advance(int64_t milliseconds);
};

}  // namespace platform

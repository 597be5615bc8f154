/*
 * Runs timers on single-shot QTimers that are armed anew for each repeat, or on a hand-moved test
 * clock that takes their place. Setting a mode goes through Arm, which picks the clock in force;
 * when the time comes, the Qt signal or Advance calls Fire, which settles the timer's next state
 * and then raises Event_Action. Live timers are listed in AllTimers, so that installing or
 * removing the test clock can move them over and Advance can find the next one due.
 */
#include "platform/ui/Timer.h"

#include <QTimer>

#include <algorithm>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"
#include "platform/ui/detail/UiPrivate.h"

namespace platform {

namespace {

struct TestClock {
  bool installed = false;
  int64_t now = 0;
  uint64_t sequence = 0;
};

TestClock& Clock() {
  static TestClock clock;
  return clock;
}

// Never destroyed: timers that are members of static objects may go during static destruction.
std::vector<Timer::Impl*>& AllTimers() {
  static auto* timers = new std::vector<Timer::Impl*>;
  return *timers;
}

}  // namespace

struct Timer::Impl {
  Timer* self = nullptr;
  Mode mode = Mode::Off;
  int32_t period = 1000;
  std::unique_ptr<QTimer> qtimer;
  Window* owner = nullptr;
  std::weak_ptr<bool> ownerAlive;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  // Test clock: when the timer is due next, and the order it was armed in (ties fire in that order).
  int64_t due = 0;
  uint64_t armedSequence = 0;

  // At least 1 even when Period is 0: with a step of 0 a repeating timer's due time would stay at
  // or below the target and Advance would loop for ever.
  int32_t Interval() const { return std::max(period, 1); }

  void Arm() {
    if (mode == Mode::Off) {
      qtimer->stop();
      return;
    }
    if (Clock().installed) {
      qtimer->stop();
      due = Clock().now + Interval();
      armedSequence = ++Clock().sequence;
    } else {
      qtimer->start(Interval());
    }
  }

  void Fire() {
    if (mode == Mode::Off) return;
    // ownerAlive is asked before the owner pointer is used, since the window may be gone. This is
    // checked when the timer comes due, not when the window closes.
    if (owner && (ownerAlive.expired() || owner->IsClosed())) {
      mode = Mode::Off;
      qtimer->stop();
      return;
    }
    // The next state is set before the event, so a single timer already reads as not running in
    // its action, and a mode or period set there is not overwritten.
    if (mode == Mode::Single) {
      mode = Mode::Off;
      qtimer->stop();
    } else if (Clock().installed) {
      // Counted from the due time: with period 100 armed at 0, Advance(250) fires at 100 and 200
      // and leaves due at 300.
      due += Interval();
      armedSequence = ++Clock().sequence;
    } else {
      qtimer->start(Interval());
    }
    Timer* timer = self;
    RunEvent([timer] { timer->Event_Action(); });
  }
};

static void SetUp(Timer::Impl& impl, Timer* self) {
  impl.self = self;
  impl.qtimer = std::make_unique<QTimer>();
  impl.qtimer->setSingleShot(true);
  impl.qtimer->setTimerType(Qt::PreciseTimer);
  Timer::Impl* p = &impl;
  std::weak_ptr<bool> alive = impl.alive;
  QObject::connect(impl.qtimer.get(), &QTimer::timeout, [p, alive] {
    if (alive.lock()) p->Fire();
  });
  AllTimers().push_back(&impl);
}

Timer::Timer() : impl_(std::make_unique<Impl>()) {
  SetUp(*impl_, this);
}

Timer::Timer(Window& owner) : impl_(std::make_unique<Impl>()) {
  SetUp(*impl_, this);
  impl_->owner = &owner;
  impl_->ownerAlive = owner.Private().alive;
}

Timer::~Timer() {
  impl_->alive.reset();
  auto& all = AllTimers();
  all.erase(std::remove(all.begin(), all.end(), impl_.get()), all.end());
}

Timer::Mode Timer::RunMode() const {
  return impl_->mode;
}

void Timer::SetRunMode(Mode mode) {
  impl_->mode = mode;
  impl_->Arm();
}

void Timer::SetModeValue(int32_t mode) {
  SetRunMode(mode <= 0 ? Mode::Off : mode == 1 ? Mode::Single : Mode::Multiple);
}

int32_t Timer::Period() const {
  return impl_->period;
}

void Timer::SetPeriod(int32_t milliseconds) {
  impl_->period = std::max(0, milliseconds);
  if (impl_->mode != Mode::Off) impl_->Arm();
}

void Timer::Reset() {
  if (impl_->mode != Mode::Off) impl_->Arm();
}

bool Timer::Running() const {
  return impl_->mode != Mode::Off;
}

void Timer::Event_Action() {
  if (OnAction) OnAction();
}

// ---------------------------------------------------------------------------------------------

void TimerClockForTesting::Install() {
  TestClock& clock = Clock();
  if (clock.installed) return;
  clock.installed = true;
  clock.now = 0;
  for (Timer::Impl* t : AllTimers()) t->Arm();
}

void TimerClockForTesting::Uninstall() {
  TestClock& clock = Clock();
  if (!clock.installed) return;
  clock.installed = false;
  for (Timer::Impl* t : AllTimers()) t->Arm();
}

bool TimerClockForTesting::Installed() {
  return Clock().installed;
}

int64_t TimerClockForTesting::Now() {
  return Clock().now;
}

void TimerClockForTesting::Advance(int64_t milliseconds) {
  TestClock& clock = Clock();
  if (!clock.installed || milliseconds < 0) return;
  const int64_t target = clock.now + milliseconds;
  for (;;) {
    Timer::Impl* next = nullptr;
    // The search starts over after each firing, because an action may create, destroy or re-arm
    // timers; no iterator is kept across Fire.
    for (Timer::Impl* t : AllTimers()) {
      if (t->mode == Timer::Mode::Off || t->due > target) continue;
      if (!next || t->due < next->due || (t->due == next->due && t->armedSequence < next->armedSequence))
        next = t;
    }
    if (!next) break;
    clock.now = std::max(clock.now, next->due);
    next->Fire();
  }
  clock.now = target;
}

}  // namespace platform

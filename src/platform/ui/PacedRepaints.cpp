#include "platform/ui/PacedRepaints.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/ui/MenuBar.h"
#include "platform/ui/detail/UiPrivate.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRepaintInterval = PacedRepaints::kInterval;

// Whether what was last done at `last` may be done again now; when not, `timer` is set to fire
// (or kept, when it fires sooner) once it may.
bool DueNow(Clock::time_point last, Clock::time_point now, QTimer& timer) {
  const auto since = now - last;
  if (since >= kRepaintInterval) return true;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(kRepaintInterval - since);
  if (!timer.isActive() || timer.remainingTime() > wait.count()) timer.start(static_cast<int>(wait.count()));
  return false;
}

// Holds back a window's deferred repaint (Qt's update request, posted to the top-level widget once
// for all of its changes until it is served) when the window was painted less than an interval ago,
// and posts it again once the interval has passed. Qt posts no second request while one is pending,
// so a held request stands for every change made meanwhile.
class RepaintPacer : public QObject {
 public:
  RepaintPacer() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Release(false); });
    menuTimer_.setSingleShot(true);
    QObject::connect(&menuTimer_, &QTimer::timeout, [this] {
      menuHeld = false;
      menuPassed_ = {};
      EnableMenuItems();
    });
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~RepaintPacer() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    Release(true);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::UpdateRequest || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const Clock::time_point now = Clock::now();
    Window* window = Find(widget);
    if (window && immediate_) {
      window->painted = now;
      window->held = false;
      return false;
    }
    if (!window) {
      windows_.push_back({widget, now, false});
      return false;
    }
    if (DueNow(window->painted, now, timer_)) {
      window->painted = now;
      window->held = false;
      return false;
    }
    window->held = true;
    return true;
  }

 private:
  struct Window {
    QPointer<QWidget> widget;
    Clock::time_point painted;
    bool held = false;
  };

  Window* Find(QWidget* widget) {
    windows_.erase(
        std::remove_if(windows_.begin(), windows_.end(), [](const Window& w) { return !w.widget; }),
        windows_.end());
    for (Window& window : windows_)
      if (window.widget == widget) return &window;
    return nullptr;
  }

  // Asks again for the held repaints whose interval has passed (all of them when `all`); the filter
  // lets them through when they arrive.
  void Release(bool all) {
    const Clock::time_point now = Clock::now();
    Clock::duration soonest = Clock::duration::max();
    for (Window& window : windows_) {
      if (!window.held || !window.widget) continue;
      const auto since = now - window.painted;
      if (!all && since < kRepaintInterval) {
        soonest = std::min<Clock::duration>(soonest, kRepaintInterval - since);
        continue;
      }
      window.held = false;
      // Counted as painted an interval ago, so the request posted here is let through.
      window.painted = now - kRepaintInterval;
      QCoreApplication::postEvent(window.widget, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
    if (soonest != Clock::duration::max())
      timer_.start(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(soonest).count()));
  }

  QTimer timer_;
  std::vector<Window> windows_;
  QTimer menuTimer_;
  Clock::time_point menuPassed_{};

 public:
  bool immediate_ = false;  // an explicit repaint is painting: it is never held back
  bool menuHeld = false;    // a menu pass the program asked for waits for menuTimer_

  // Whether a menu pass the program asks for now waits: one ran less than an interval ago. The
  // held pass runs once the interval has passed, or when the scope closes.
  bool HoldMenuPass() {
    const Clock::time_point now = Clock::now();
    if (DueNow(menuPassed_, now, menuTimer_)) {
      menuPassed_ = now;
      return false;
    }
    menuHeld = true;
    return true;
  }
};

int32_t openScopes = 0;
RepaintPacer* pacer = nullptr;

}  // namespace

PacedRepaints::PacedRepaints() {
  if (openScopes++ == 0 && QCoreApplication::instance()) pacer = new RepaintPacer();
}

PacedRepaints::~PacedRepaints() {
  if (--openScopes == 0) {
    const bool menuHeld = pacer && pacer->menuHeld;
    delete pacer;
    pacer = nullptr;
    if (menuHeld) EnableMenuItems();
  }
}

int32_t PacedRepaints::Running() {
  return openScopes;
}

bool HoldMenuPass() {
  return pacer && pacer->HoldMenuPass();
}

void RepaintNow(QWidget* widget) {
  if (!widget) return;
  if (!pacer) {
    widget->repaint();
    return;
  }
  const bool outer = pacer->immediate_;
  pacer->immediate_ = true;
  widget->repaint();
  if (pacer) pacer->immediate_ = outer;
}

}  // namespace platform

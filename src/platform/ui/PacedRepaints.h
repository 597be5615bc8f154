#pragma once
// Paces the event loop's repaints while a long loop on the GUI thread yields after every step: while
// one is alive, each window is painted from the event loop at most about thirty times a second. A
// repaint asked for sooner is kept, not lost: it is delivered once the interval has passed (at a
// later yield), and every one still waiting is asked for again when the outermost scope closes.
// The menu passes the program asks for (EnableMenuItems()) are paced the same way, and one held is
// run when the scope closes. Nothing else is held back: input, timers and other events run at every
// yield, an immediate repaint (Window::UpdateNow, Canvas::UpdateNow) paints at once as always, and
// showing a menu, a shortcut or a window coming to the front runs its menu pass at once.
#include <chrono>
#include <cstdint>

namespace platform {

class PacedRepaints {
 public:
  PacedRepaints();
  ~PacedRepaints();
  PacedRepaints(const PacedRepaints&) = delete;
  PacedRepaints& operator=(const PacedRepaints&) = delete;

  // About thirty repaints a second are as many as the eye follows.
  static constexpr std::chrono::milliseconds kInterval{33};

  // How many paced scopes are open now, one inside another (0 when none).
  static int32_t Running();
};

}  // namespace platform

#include "platform/ui/BusyGuard.h"

#include <map>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/UiPrivate.h"

namespace platform {

namespace {
std::map<std::string, int32_t>& RunningCommands() {
  static auto* running = new std::map<std::string, int32_t>;
  return *running;
}
// Per window: how many marks of a change in progress are held, and how deep in yields the first of
// them was made (what runs deeper runs inside the change's yields).
struct ChangeMarks {
  int32_t count = 0;
  int32_t yieldDepth = 0;
};
std::map<const Window*, ChangeMarks>& ChangingWindows() {
  static auto* changing = new std::map<const Window*, ChangeMarks>;
  return *changing;
}
}  // namespace

BusyGuard::BusyGuard(Window& window, Marks /*marks*/) : window_(&window), acquired_(true), changes_(true) {
  ++window.Private().busyCount;
  ChangeMarks& marks = ChangingWindows()[&window];
  if (marks.count++ == 0) marks.yieldDepth = YieldDepth();
}

BusyGuard::BusyGuard(Window& window) : window_(&window), acquired_(true) {
  ++window.Private().busyCount;
}

BusyGuard::BusyGuard(Window& window, const std::string& command) : command_(command) {
  if (IsRunning(command)) return;
  acquired_ = true;
  ++RunningCommands()[command];
  window_ = &window;
  ++window.Private().busyCount;
}

BusyGuard::BusyGuard(const std::string& command) : command_(command) {
  if (IsRunning(command)) return;
  acquired_ = true;
  ++RunningCommands()[command];
}

BusyGuard::~BusyGuard() {
  if (!acquired_) return;
  if (!command_.empty()) {
    auto it = RunningCommands().find(command_);
    if (it != RunningCommands().end() && --it->second <= 0) RunningCommands().erase(it);
  }
  if (changes_) {
    auto it = ChangingWindows().find(window_);
    if (it != ChangingWindows().end() && --it->second.count <= 0) ChangingWindows().erase(it);
  }
  if (window_) {
    Window::Impl& impl = window_->Private();
    if (--impl.busyCount == 0 && impl.closePending) {
      // The close asked for while the operation ran happens now that it is over. Close never
      // deletes the window (its release is deferred), so this is safe inside the window's handler.
      impl.closePending = false;
      window_->Close();
    }
    // A quit that waited for this window goes on (it waits again while another window is busy).
    if (impl.busyCount == 0 && App().QuitPending()) App().Quit();
  }
}

bool BusyGuard::IsRunning(const std::string& command) {
  return RunningCommands().count(command) > 0;
}

bool BusyGuard::ChangeRunning(const Window& window) {
  return ChangingWindows().count(&window) > 0;
}

bool BusyGuard::InsideChange(const Window& window) {
  auto it = ChangingWindows().find(&window);
  return it != ChangingWindows().end() && YieldDepth() > it->second.yieldDepth;
}

}  // namespace platform

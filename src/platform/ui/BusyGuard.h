#pragma once
// Marks a window busy for the lifetime of the guard, while a long operation yields to the event
// loop: a close (or the application's quit) requested meanwhile is deferred and carried out when the
// last guard ends. Given a command name, the guard also refuses a second start of a command that is
// still running: check Acquired() (or the bool conversion) and return at once when it is false.
//
//   BusyGuard guard(*this, "MakeReelMovie");
//   if (!guard) return;
//
// A guard made with ChangesContent also marks that a command is changing what the window holds
// (a project's clips, list and history) while it yields: every other command that would change it
// asks ChangeRunning first and is refused meanwhile, so no command runs inside another's yields.
// Marks nest (a build inside an import); the mark ends with the last of them.
#include <string>

namespace platform {

class Window;

class BusyGuard {
 public:
  explicit BusyGuard(Window& window);
  BusyGuard(Window& window, const std::string& command);
  // A guard over an application-wide command, not tied to a window.
  explicit BusyGuard(const std::string& command);
  enum class Marks { ChangesContent };
  // Marks the window busy and its content as being changed; always acquired.
  BusyGuard(Window& window, Marks marks);
  ~BusyGuard();
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

  // False when the command was already running; the guard then holds nothing.
  bool Acquired() const { return acquired_; }
  explicit operator bool() const { return acquired_; }

  // True while a guard holds this command name.
  static bool IsRunning(const std::string& command);
  // True while a command marked as changing the window's content runs.
  static bool ChangeRunning(const Window& window);
  // True when the code that asks runs inside the yields of such a command (an event it let run),
  // rather than in the command itself: whatever it would change is not the command's own.
  static bool InsideChange(const Window& window);

 private:
  Window* window_ = nullptr;
  std::string command_;
  bool acquired_ = false;
  bool changes_ = false;
};

}  // namespace platform

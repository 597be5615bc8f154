#pragma once
// The small window that keeps the menu bar reachable while no project window is open: shown when the
// list of open projects becomes empty (and after start-up when it opened none), hidden when a
// project opens. It follows the list through Globals::OnOpenProjectsChanged, so nothing polls.
// Closing it quits the program. Only the program turns it on (Follow); tests of other windows never
// see it.
#include <memory>

#include "platform/ui/Window.h"

class ApplicationWindow : public platform::Window {
 public:
  ApplicationWindow();

  void Event_Close() override;

  // Starts (true) or stops following the list of open projects. Stopping hides and drops the window.
  static void Follow(bool on);
  // Shows or hides the window for the list as it is now (nothing unless following, while the
  // application has not finished starting, or once it quits).
  static void Update();
  // The window while it exists (for tests), else nullptr.
  static std::shared_ptr<ApplicationWindow> Instance();
};

/*
 * Keeps one small window in step with the list of open projects. Follow installs Update as the
 * list's change callback; Update then makes, shows or hides the window held in keeper, and closing
 * that window by hand quits the program.
 */
#include "app/ApplicationWindow.h"

#include "platform/ui/Application.h"
#include "services/Globals.h"

namespace {

bool following = false;
std::shared_ptr<ApplicationWindow> keeper;

}  // namespace

ApplicationWindow::ApplicationWindow() {
  SetTitle("Tessaplay");
  SetBounds(120, 120, 420, 60);
  SetResizable(false);
}

void ApplicationWindow::Event_Close() {
  // A close that arrives while the program is already quitting must not ask it to quit again.
  if (!platform::App().Quitting()) platform::App().Quit();
}

void ApplicationWindow::Follow(bool on) {
  following = on;
  if (on) {
    Globals::OnOpenProjectsChanged = [] { Update(); };
    return;
  }
  Globals::OnOpenProjectsChanged = nullptr;
  if (keeper && !keeper->IsClosed()) keeper->Hide();
  keeper = nullptr;
}

void ApplicationWindow::Update() {
  platform::Application& app = platform::App();
  // Not during start-up (the Open event shows it when it is done) and not while quitting.
  if (!following || !app.IsOpened() || app.Quitting()) return;
  const bool none = Globals::OpenProjects.empty();
  if (none) {
    // A closed window is not reused: a new one takes its place in keeper.
    if (!keeper || keeper->IsClosed()) keeper = platform::NewWindow<ApplicationWindow>();
    keeper->Show();
  } else if (keeper && !keeper->IsClosed() && keeper->Visible()) {
    keeper->Hide();
  }
}

std::shared_ptr<ApplicationWindow> ApplicationWindow::Instance() {
  return keeper;
}

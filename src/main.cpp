// Tessaplay's program entry: builds the file types, makes the application object with its menu
// bar and menu handlers, and runs the event loop (whose first event opens the preferences and the
// start-up project); at the end releases what start-up made. Files named on the command line
// arrive as document requests.
//
// While no project window is open, a small application window keeps the menu bar reachable; closing
// it quits.
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/ui/Application.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "services/Globals.h"

namespace {

class ApplicationWindow : public platform::Window {
 public:
  ApplicationWindow() {
    SetTitle("Tessaplay");
    SetBounds(120, 120, 420, 60);
    SetResizable(false);
  }

  void Event_Close() override {
    if (!platform::App().Quitting()) platform::App().Quit();
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A second start hands its files to the Tessaplay already running for this user, and ends.
  if (platform::HandToRunningInstance("tessaplay", std::vector<std::string>(argv + 1, argv + argc))) return 0;

  _InitFileTypes();
  std::unique_ptr<App> app = _NewAppInstance(argc, argv);
  std::unique_ptr<platform::InstanceListener> laterStarts = platform::ListenForLaterStarts("tessaplay");
  app->SetVersion(0, 1, 0, platform::Stage::Development);
  _ApplicationAddMenuHandlers(*app);

  // Shown exactly while no project window is open.
  std::shared_ptr<ApplicationWindow> keeper;
  platform::Timer watch;
  watch.SetPeriod(250);
  watch.OnAction = [&keeper] {
    // Not during start-up (the agreement's modal loop runs timers too).
    if (!platform::App().IsOpened() || platform::App().Quitting()) return;
    const bool none = Globals::OpenProjects.empty();
    if (none && (!keeper || keeper->IsClosed())) keeper = platform::NewWindow<ApplicationWindow>();
    if (keeper && !keeper->IsClosed() && keeper->Visible() != none) {
      if (none)
        keeper->Show();
      else
        keeper->Hide();
    }
  };
  watch.SetRunMode(platform::Timer::Mode::Multiple);
  const int32_t code = app->Run();

  watch.SetRunMode(platform::Timer::Mode::Off);
  Globals::OpenProjects.clear();
  keeper = nullptr;
  laterStarts.reset();
  app.reset();  // the windows go with it, while the Qt application still exists
  _ReleaseAppState();
  return code;
}

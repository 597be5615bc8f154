// Tessaplay's program entry: builds the file types, makes the application object with its version,
// menu bar and menu handlers, and runs the event loop (whose first event opens the preferences and
// the start-up project); at the end releases what start-up made. Files named on the command line
// arrive as document requests.
//
// While no project window is open, the application window keeps the menu bar reachable.
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ApplicationWindow.h"
#include "platform/core/System.h"
#include "platform/ui/Application.h"
#include "platform/ui/SingleInstance.h"
#include "services/Globals.h"

int main(int argc, char** argv) {
  platform::System::SetUpAllocator();
  // A second start hands its files to the Tessaplay already running for this user, and ends.
  if (platform::HandToRunningInstance("tessaplay", std::vector<std::string>(argv + 1, argv + argc))) return 0;

  _InitFileTypes();
  std::unique_ptr<App> app = _NewAppInstance(argc, argv);
  std::unique_ptr<platform::InstanceListener> laterStarts = platform::ListenForLaterStarts("tessaplay");
  _ApplicationAddMenuHandlers(*app);

  ApplicationWindow::Follow(true);
  app->Open();
  ApplicationWindow::Update();  // start-up may have opened no project
  const int32_t code = app->Run();

  ApplicationWindow::Follow(false);
  Globals::OpenProjects.clear();
  laterStarts.reset();
  app.reset();  // the windows go with it, while the Qt application still exists
  _ReleaseAppState();
  return code;
}

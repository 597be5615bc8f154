// Tessaplay's program entry: starts the application object and its event loop. Until the project
// windows exist, a small application window keeps the program reachable; files named on the command
// line arrive as document requests. Ctrl+Q or closing the window quits.
#include <memory>

#include "platform/core/Keyboard.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

class ApplicationWindow : public platform::Window {
 public:
  ApplicationWindow() {
    SetTitle("Tessaplay");
    SetBounds(120, 120, 360, 120);
    SetResizable(false);
  }

  bool Event_KeyDown(const std::string& key) override {
    if (platform::Keyboard::CommandKey() && platform::TextEquals(key, "q")) {
      platform::App().Quit();
      return true;
    }
    return false;
  }

  void Event_Close() override {
    if (!platform::App().Quitting()) platform::App().Quit();
  }
};

}  // namespace

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  app.SetVersion(0, 1, 0, platform::Stage::Development);
  std::shared_ptr<ApplicationWindow> window;
  app.OnOpen = [&window] {
    window = platform::NewWindow<ApplicationWindow>();
    window->Show();
  };
  return app.Run();
}

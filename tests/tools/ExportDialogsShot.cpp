// Shows the converted export's settings dialog and the export progress window, as a user meets
// them, and grabs each to a PNG for looking at: OUTPUT-settings.png and OUTPUT-progress.png.
#include <QApplication>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>

#include "ShotSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExportSettingsWindow.h"
#include "platform/ui/JobProgressWindow.h"
#include "platform/ui/detail/Native.h"

namespace {

bool GrabShown(platform::Window& window, const std::string& path) {
  window.Show();
  return shot::Grab(window, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: export_dialogs_shot OUTPUT\n");
    return 2;
  }
  const std::string output = argv[1];
  int qtArgc = 1;
  QApplication qtApp(qtArgc, argv);
  platform::Application app;
  app.Open();
  auto settings = std::make_shared<platform::ExportSettingsWindow>(1280, 720, 25);
  settings->popSize.SetListIndex(3);
  bool ok = GrabShown(*settings, output + "-settings.png");
  settings->Close();
  auto progress = std::make_shared<platform::JobProgressWindow>("Exporting...");
  progress->SetFraction(0.4);
  ok = GrabShown(*progress, output + "-progress.png") && ok;
  progress->Close();
  QApplication::processEvents();
  return ok ? 0 : 1;
}

// The time-lapse settings sheet over the capture window, and the capture window while a time-lapse
// counts down, grabbed to OUTPUT-timelapse-settings.png and OUTPUT-timelapse-running.png for looking
// at. The camera is a lavfi test pattern; the home and the capture folder are private temporary
// folders, removed at the end.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ShotSupport.h"
#include "app/MenuBar1.h"
#include "capture/wndAutoCapture.h"
#include "capture/wndCaptureLarge.h"
#include "platform/core/FolderItem.h"
#include "platform/media/CaptureEngine.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "project_window/wndProject.h"
#include "services/Prefs.h"

// Stages a time-lapse in a temporary home and grabs it twice. The environment, the capture folder
// preference and the test camera are set up first, then a project window opens the capture window.
// Pressing the time-lapse button brings up the settings sheet, which a scripted answer fills in,
// grabs and accepts; the capture window is grabbed after that. The exit status is 0 only when both
// pictures were written.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: capture_shot OUTPUT\n");
    return 2;
  }
  const std::string output = argv[1];
  char pattern[] = "/tmp/tessaplay-capture-shot-XXXXXX";
  // mkdtemp writes the folder's real name over the X characters, so the pattern has to be a
  // writable array.
  if (!mkdtemp(pattern)) return 1;
  const std::string home = pattern;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  std::filesystem::create_directories(home + "/capture");

  int qtArgc = 1;
  QApplication qtApp(qtArgc, argv);
  platform::Application app;
  app.Open();
  app.SetMenuBar(&MenuBar1::Instance());
  Prefs::SaveAppPref(33, platform::FolderItem::FromPath(home + "/capture")->GetSaveInfo());
  platform::SetCaptureDevicesForTesting({{"Test Camera", true, "testsrc2=size=640x480:rate=30"}});

  // Starts false, so a capture window or settings sheet that never appears counts as a failure.
  bool saved = false;
  {
    auto w = wndProject::NewProjectWindow();
    w->Show();
    w->ShowCaptureWindow();
    auto c = wndCaptureLarge::OpenWindow();
    if (c) {
      c->efLabel.SetText("Garden");
      c->efchapmarker.SetText("Spring 1");
      platform::Interaction::BeginScript();
      // Queued before the button is pushed, because the sheet is answered while Push is still
      // running.
      platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
        auto* d = dynamic_cast<class wndAutoCapture*>(request.ModalWindow);
        if (!d) return;
        d->efMaxFrames.SetText("120");
        saved = shot::Grab(*d, output + "-timelapse-settings.png");
        d->OKCancelButtonGroup1.OKButton.Push();
      });
      c->btnAuto.Push();
      platform::Interaction::EndScript();
      // Grab stands first so that this picture is taken even when the other one failed.
      saved = shot::Grab(*c, output + "-timelapse-running.png") && saved;
      std::printf("title: %s\n", c->Title().c_str());
      c->Close();
    }
    w->SetProjectDirty(false);
    w->Close();
  }
  QApplication::processEvents();
  platform::ResetCaptureDevicesForTesting();
  // With an error code remove_all does not throw, and a folder left behind does not change the
  // exit status.
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return saved ? 0 : 1;
}

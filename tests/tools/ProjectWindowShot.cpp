// Project windows to look at: one with a few clips and the mixer shown, one new and empty (with
// its drag prompts). Each is shown, painted, grabbed to the PNG named on the command line and
// closed. scripts/screenshot-project.sh runs it under a virtual X server.
#include <QApplication>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>

#include "app/MenuBar1.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/ui/Application.h"
#include "platform/ui/detail/Native.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

namespace {

void AddClip(wndProject& w, const ReelClassPtr& library, const std::string& label, int32_t mediatype,
             double length, bool show, int32_t editmode = 0) {
  auto clip = std::make_shared<SpotClass>();
  clip->ID = w.GetNewSpotID();
  clip->spottitle = label;
  clip->mediatype = mediatype;
  clip->length = length;
  clip->show = show;
  clip->editmode = editmode;
  if (mediatype == SpotClass::kMovie || mediatype == SpotClass::kPicture) {
    clip->width = 640;
    clip->height = 480;
  }
  if (mediatype == SpotClass::kTitle) {
    clip->titles = std::make_shared<TitleSettingsClass>();
    clip->titles->text = label;
  }
  w.spots->SetValue(clip->ID, clip);
  library->spotid.push_back(clip->ID);
}

bool Grab(wndProject& w, const std::string& output) {
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QThread::msleep(25);
  }
  QWidget* native = platform::NativeWindow(w);
  return native->grab().save(QString::fromStdString(output), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: project_window_shot CLIPS.png EMPTY.png\n");
    return 2;
  }
  int qtArgc = 1;
  QApplication qtApp(qtArgc, argv);
  platform::Application app;
  app.Open();
  app.SetMenuBar(&MenuBar1::Instance());
  Globals::DarkGrey = platform::Color{100, 100, 100};

  bool saved = true;
  {
    auto w = wndProject::NewProjectWindow();
    w->ProjName = "Summer Holiday";
    ReelClassPtr library = w->GetDefaultLib();
    w->libs.push_back(library);
    w->CurLibID = library->id;
    AddClip(*w, library, "Opening title", SpotClass::kTitle, 4.0, true);
    AddClip(*w, library, "Arrival at the beach", SpotClass::kMovie, 42.5, true);
    AddClip(*w, library, "Sunset", SpotClass::kPicture, 4.0, true, 1);
    AddClip(*w, library, "Harbour", SpotClass::kMovie, 18.0, false);
    AddClip(*w, library, "Waves", SpotClass::kSound, 60.0, true);
    w->HasMixer = true;
    w->Resize();
    w->UpdateSpotLibraryListbox();
    w->lbLibSpots_GotFocus();
    saved = Grab(*w, argv[1]) && saved;
    w->SetProjectDirty(false);
    w->Close();
  }
  {
    auto w = wndProject::NewProjectWindow();
    w->ProjName = "Untitled";
    w->GetLibTotalTime();
    saved = Grab(*w, argv[2]) && saved;
    w->Close();
  }
  QApplication::processEvents();
  if (!saved) {
    std::fprintf(stderr, "project_window_shot: cannot write the pictures\n");
    return 1;
  }
  return 0;
}

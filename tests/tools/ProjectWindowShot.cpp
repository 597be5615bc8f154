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
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/detail/Native.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

namespace {

// Fills a project window with made-up clips, without any media files, and grabs it, then does the
// same with a project that has none. AddClip stores a clip in the window and in a library and
// hands back the same shared object, so main can still adjust it. The clip list is refreshed only
// after the last adjustment, and the grab comes after that. Both pictures are attempted even if
// the first fails, and either failure makes the exit status 1.
SpotClassPtr AddClip(wndProject& w, const ReelClassPtr& library, const std::string& label, int32_t mediatype,
                     double length, bool show, int32_t editmode = 0) {
  auto clip = std::make_shared<SpotClass>();
  // The same ID is the key in the window's spots and the entry in the library's list below, which
  // is what ties the two together.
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
  if (mediatype == SpotClass::kMovie || mediatype == SpotClass::kPicture) {
    // A poster of a colour of its own for each clip.
    auto poster = std::make_shared<platform::Picture>(80, 60);
    // The colour comes from the label's length. "Sunset" has 6 letters: 6 * 37 = 222, modulo 200
    // is 22, so red is 40 + 11 = 51 and blue 55 + 22 = 77. The largest shade, 199, gives blue 254,
    // which still fits a byte. Labels of equal length would share a colour.
    const int shade = static_cast<int>(label.size() * 37 % 200);
    poster->Graphics().SetForeColor(
        platform::Color{static_cast<uint8_t>(40 + shade / 2), 90, static_cast<uint8_t>(55 + shade)});
    poster->Graphics().FillRect(0, 0, 80, 60);
    clip->posterpic = poster;
    clip->filename = label + (mediatype == SpotClass::kMovie ? ".mov" : ".jpg");
    clip->filesize = 4 * 1024 * 1024;
    clip->moviespecs = mediatype == SpotClass::kMovie ? "H.264, 640 x 480, AAC" : "JPEG, 640 x 480";
  }
  if (mediatype == SpotClass::kSound) {
    clip->filename = label + ".aiff";
    clip->moviespecs = "AIFF 44.1 kHz stereo";
  }
  w.spots->SetValue(clip->ID, clip);
  // The library holds only IDs, in the order of the AddClip calls.
  library->spotid.push_back(clip->ID);
  return clip;
}

bool Grab(wndProject& w, const std::string& output) {
  // Twenty rounds of 25 ms give the window about half a second to be mapped, laid out and painted
  // before it is grabbed.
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
  Globals::SetDefaultUserColors();
  Globals::TrackNames = {"Music", "Narration", "Effects 1", "Effects 2"};

  bool saved = true;
  {
    auto w = wndProject::NewProjectWindow();
    w->ProjName = "Summer Holiday";
    ReelClassPtr library = w->GetDefaultLib();
    w->libs.push_back(library);
    w->CurLibID = library->id;
    // The chapter marker is set on the object already stored in the window, so no second store is
    // needed.
    AddClip(*w, library, "Opening title", SpotClass::kTitle, 4.0, true)->chapmarker = "Start";
    AddClip(*w, library, "Arrival at the beach", SpotClass::kMovie, 42.5, true)->chapmarker =
        "Day one: the long drive down to the coast";
    AddClip(*w, library, "Sunset", SpotClass::kPicture, 4.0, true, 1);
    AddClip(*w, library, "Pier", SpotClass::kPicture, 4.0, true, 1);
    // A portrait picture's poster: the poster box's height, narrower.
    auto tower = std::make_shared<platform::Picture>(47, w->PosterHeight);
    tower->Graphics().SetForeColor(platform::Color{200, 120, 60});
    tower->Graphics().FillRect(0, 0, 47, w->PosterHeight);
    // Replaces the 80 x 60 poster that AddClip made for this picture.
    AddClip(*w, library, "Tower", SpotClass::kPicture, 4.0, true)->posterpic = tower;
    AddClip(*w, library, "Harbour", SpotClass::kMovie, 18.0, true)->speed = 1.5;
    SpotClassPtr lost = AddClip(*w, library, "Lost tape", SpotClass::kMovie, 12.0, false);
    lost->offline = true;
    lost->filesize = 0;  // never read
    AddClip(*w, library, "Waves", SpotClass::kSound, 60.0, true)->loops = true;
    AddClip(*w, library, "Pause", SpotClass::kSilence, 3.0, true)->tracknum = 1;
    w->HasMixer = true;
    w->Resize();
    w->SetBounds(w->Left(), w->Top(), 480, 700);
    // The layout is worked out once after the mixer is turned on and again for the new size.
    w->Resize();
    w->UpdateSpotLibraryListbox();
    // The title card and the sound clip selected, to show their captions on the highlight.
    w->lbLibSpots->SetListIndex(0);
    // Rows count from zero in the order of the AddClip calls, so 7 is "Waves", the eighth clip. A
    // clip added before it shifts this number.
    w->lbLibSpots->SetSelected(7, true);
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

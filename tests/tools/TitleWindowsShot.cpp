// Shows the title editor with a preview frame in its player, the automatic-titles window and the
// menu text window over a small project, and grabs each to a PNG for looking at: OUTPUT-editor.png,
// OUTPUT-autotitle.png and OUTPUT-menutext.png. The modal windows are driven through scripted
// answers, as the tests drive them.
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
#include "platform/ui/Interaction.h"
#include "platform/ui/detail/Native.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "titles/wndAutoTitle.h"
#include "titles/wndMenuText.h"
#include "titles/wndTitleSmall.h"

namespace {

// Twenty passes of 25 ms give the event loop at least half a second, so that a window just opened
// can be laid out and painted before its picture is taken.
void Settle() {
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QThread::msleep(25);
  }
}

bool Grab(platform::Window& window, const std::string& path) {
  Settle();
  return platform::NativeWindow(window)->grab().save(QString::fromStdString(path), "PNG");
}

// Registers the clip twice under one new ID: in the project's `spots` table, which holds the clip
// itself, and in the library's `spotid` list, which holds just the ID. The list box is not
// refreshed here; main does that once after the last clip.
void AddClip(wndProject& w, const ReelClassPtr& library, const std::string& label, const std::string& chapter,
             int32_t mediatype, double length, bool show) {
  auto clip = std::make_shared<SpotClass>();
  clip->ID = w.GetNewSpotID();
  clip->spottitle = label;
  clip->chapmarker = chapter;
  clip->mediatype = mediatype;
  clip->length = length;
  clip->show = show;
  clip->filename = label + ".mov";
  clip->keywords = "holiday, " + label;
  w.spots->SetValue(clip->ID, clip);
  library->spotid.push_back(clip->ID);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: title_windows_shot OUTPUT\n");
    return 2;
  }
  const std::string output = argv[1];
  // Qt is told of one argument, the program name, so it does not parse OUTPUT. QApplication keeps
  // a reference to this variable, which must therefore outlive it.
  int qtArgc = 1;
  QApplication qtApp(qtArgc, argv);
  platform::Application app;
  app.Open();
  app.SetMenuBar(&MenuBar1::Instance());
  Globals::White = platform::Color{255, 255, 255};
  platform::Interaction::BeginScript();
  platform::Interaction::SetModalTimeoutMs(60000);
  bool ok = true;

  auto w = wndProject::NewProjectWindow();
  ReelClassPtr library = w->GetDefaultLib();
  w->libs.push_back(library);
  w->CurLibID = library->id;
  // The four clips differ on purpose-relevant fields: "Beach" has no chapter, "Harbour" has a
  // chapter equal to its title and is not shown, and "Sunset" is a picture.
  AddClip(*w, library, "Arrival", "Day one", SpotClass::kMovie, 42.5, true);
  AddClip(*w, library, "Beach", "", SpotClass::kMovie, 18.0, true);
  AddClip(*w, library, "Harbour", "Harbour", SpotClass::kMovie, 75.5, false);
  AddClip(*w, library, "Sunset", "Evening", SpotClass::kPicture, 4.0, true);
  w->UpdateSpotLibraryListbox();

  auto settings = std::make_shared<TitleSettingsClass>();
  settings->text = "Summer Holiday";
  settings->fcolor = platform::Color{255, 220, 40};
  settings->bcolor = platform::Color{20, 40, 120};
  settings->size = 11;  // Large 3: each word alone is wider than the frame at its own size
  settings->fadein = 20;
  auto editor = platform::NewWindow<wndTitleSmall>();
  // The answer is queued before `init`, which opens the modal editor and runs it. Playback is
  // stopped before the position is set, so the frame at 2.0 stays put while Grab lets events run.
  platform::Interaction::AnswerWindow([&](const platform::DialogRequest&) {
    editor->btnPreview_Action();
    editor->MoviePlayer1.Stop();
    editor->MoviePlayer1.SetPosition(2.0);
    // Grab stands left of `&&`, so a picture is still attempted after an earlier one failed, and
    // one failure keeps `ok` false.
    ok = Grab(*editor, output + "-editor.png") && ok;
    editor->OKCancelButtonGroup1_CancelButtonPressed();
  });
  editor->init(settings);

  w->AutoTitleField = 3;
  auto autoTitle = platform::NewWindow<wndAutoTitle>();
  autoTitle->init(w.get());
  ok = Grab(*autoTitle, output + "-autotitle.png") && ok;
  autoTitle->Close();

  platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
    auto* menuText = dynamic_cast<wndMenuText*>(request.ModalWindow);
    if (menuText) {
      ok = Grab(*menuText, output + "-menutext.png") && ok;
      menuText->PushButton1_Action();
    }
  });
  w->_mnuMenuText_Action();

  // With the dirty flag cleared, Close has no unsaved changes to ask about.
  w->SetProjectDirty(false);
  w->Close();
  QApplication::processEvents();
  // Script errors are printed before the script ends, but the exit code depends on `ok` alone.
  for (const std::string& error : platform::Interaction::Errors())
    std::fprintf(stderr, "%s\n", error.c_str());
  platform::Interaction::EndScript();
  if (!ok) std::fprintf(stderr, "title_windows_shot: cannot write the pictures\n");
  return ok ? 0 : 1;
}

// The clip editor and the trim window to look at: a project window with two movie clips of a
// generated test pattern, the editor opened on the first and the trim window on both, then the
// editor on a sound clip of the Effects 1 track, each grabbed to a PNG named on the command line.
// scripts/screenshot-editors.sh runs it under a virtual X server.
#include <spawn.h>
#include <sys/wait.h>
#include <QApplication>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShotProject.h"
#include "ShotSupport.h"
#include "app/MenuBar1.h"
#include "editors/wndEditor.h"
#include "editors/wndTrim.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/detail/Native.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: editors_shot EDITOR.png TRIM.png SOUND_EDITOR.png\n");
    return 2;
  }
  int qtArgc = 1;
  QApplication qtApp(qtArgc, argv);
  platform::Application app;
  app.Open();
  app.SetMenuBar(&MenuBar1::Instance());
  Globals::TrackNames = {"Music", "Narration", "Effects 1", "Effects 2"};

  char pattern[] = "/tmp/tessaplay-editors-shot-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string folder = pattern;
  const std::string clip = folder + "/beach.mov";
  if (!shot::MakeTestClip(clip, "720x480", 25, 10)) return 1;
  const std::string sound = folder + "/waves.wav";
  if (!shot::RunProgram({"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                         "sine=frequency=440:duration=6", "-y", sound}))
    return 1;
  bool saved = false;
  {
    auto w = shot::ProjectOfBeachClips(clip, {1.0, 5.0}, 3.0).window;
    w->Show();
    // The modal windows are answered by the steps below, as tests answer them.
    platform::Interaction::BeginScript();
    platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
      auto* editor = dynamic_cast<wndEditor*>(request.ModalWindow);
      if (!editor) return;
      editor->MoviePlayer1.SetPosition(2.0);
      saved = shot::Grab(*editor, argv[1]);
      editor->btnCancel.Push();
    });
    w->EditMovie(nullptr, 0, 0.0);
    platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
      auto* trim = dynamic_cast<wndTrim*>(request.ModalWindow);
      if (!trim) return;
      trim->chkLink.SetValue(false);
      trim->M1Action(-2);
      saved = shot::Grab(*trim, argv[2]) && saved;
      trim->OKCancelButtonGroup1.CancelButton.Push();
    });
    w->lbLibSpots->SetListIndex(0);
    w->lbLibSpots->SetSelected(1, true);
    w->DoTrim(w->lbLibSpots.get());

    auto waves = std::make_shared<SpotClass>();
    waves->ID = "3";
    waves->path = platform::FolderItem::FromPath(sound)->GetSaveInfo();
    waves->filename = "waves.wav";
    waves->spottitle = "Waves";
    waves->mediatype = SpotClass::kSound;
    waves->tracknum = 2;
    waves->length = 6.0;
    w->spots->SetValue(waves->ID, waves);
    w->libs.front()->spotid.push_back(waves->ID);
    w->UpdateSpotLibraryListbox();
    platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
      auto* editor = dynamic_cast<wndEditor*>(request.ModalWindow);
      if (!editor) return;
      editor->popTrack.SetListIndex(waves->tracknum);  // the clip's track, "Effects 1"
      saved = shot::Grab(*editor, argv[3]) && saved;
      editor->btnCancel.Push();
    });
    w->EditMovie(nullptr, 2, 0.0);
    platform::Interaction::EndScript();
    w->SetProjectDirty(false);
    w->Close();
  }
  QApplication::processEvents();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return saved ? 0 : 1;
}

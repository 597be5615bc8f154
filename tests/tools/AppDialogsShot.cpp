// Dialogs of the application to look at, each opened by its own command and grabbed to a PNG:
// OUTPUT-about.png (About), OUTPUT-prefs.png (Preferences on its colour page), OUTPUT-export.png
// (the project's Export Movie), OUTPUT-settings.png (Movie Settings) and OUTPUT-reconnect.png (the
// folder dialog for a project's missing files, the system's own dialog).
// scripts/screenshot-dialogs.sh runs it under a virtual X server.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>

#include "ShotSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/wndAbout.h"
#include "app/wndPrefs.h"
#include "assembly/wndAspect.h"
#include "assembly/wndExport.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: app_dialogs_shot OUTPUT\n");
    return 2;
  }
  const std::string output = argv[1];
  int qtArgc = 1;
  QApplication qtApp(qtArgc, argv);
  // Not opened: its start-up asks for the licence and opens a project; the commands need neither.
  App app;
  app.SetMenuBar(&MenuBar1::Instance());
  _ApplicationAddMenuHandlers(app);
  Globals::SetDefaultUserColors();

  bool saved = true;
  platform::Interaction::BeginScript();
  // Each command's window takes one answer.
  const auto answer = [&](const platform::DialogRequest& request) {
    platform::Window* window = request.ModalWindow;
    if (auto* about = dynamic_cast<wndAbout*>(window)) {
      saved = shot::Grab(*about, output + "-about.png") && saved;
      about->Close();
    } else if (auto* prefs = dynamic_cast<wndPrefs*>(window)) {
      prefs->TabPanel1.SetValue(1);
      saved = shot::Grab(*prefs, output + "-prefs.png") && saved;
      prefs->OKCancelButtonGroup1.CancelButton.Push();
    } else if (auto* exporter = dynamic_cast<wndExport*>(window)) {
      saved = shot::Grab(*exporter, output + "-export.png") && saved;
      exporter->PushButton2.Push();
    } else if (auto* settings = dynamic_cast<wndAspect*>(window)) {
      saved = shot::Grab(*settings, output + "-settings.png") && saved;
      settings->OKCancelButtonGroup1.OKButton.Push();
    }
  };
  platform::Interaction::AnswerWindow(answer);
  app._mnuAbout_Action();
  platform::Interaction::AnswerWindow(answer);
  app._mnuPreferences_Action();
  {
    auto w = wndProject::NewProjectWindow();
    w->Show();
    platform::Interaction::AnswerWindow(answer);
    w->ExportMovie();
    platform::Interaction::AnswerWindow(answer);
    w->GetUserAspectSettings();
    w->SetProjectDirty(false);
    w->Close();
  }
  platform::Interaction::EndScript();
  {
    // A clip whose file is gone from a folder that is still there: the dialog starts in it.
    auto w = wndProject::NewProjectWindow();
    w->Show();
    auto clip = std::make_shared<SpotClass>();
    clip->ID = "1";
    clip->mediatype = SpotClass::kPicture;
    clip->path = platform::FolderItem::FromPath("/usr/share/gone.png")->GetSaveInfo();
    clip->filename = "gone.png";
    w->spots->SetValue(clip->ID, clip);
    w->AttachMedia(clip);
    w->lbLibSpots->AddRow("");
    w->lbLibSpots->SetCellTag(w->lbLibSpots->LastIndex(), 0, clip->ID);
    QTimer::singleShot(1500, [&] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        saved = dialog->grab().save(QString::fromStdString(output + "-reconnect.png"), "PNG") && saved;
        dialog->reject();
      }
    });
    w->ReconnectClips();
    w->SetProjectDirty(false);
    w->Close();
  }
  QApplication::processEvents();
  if (!saved) std::fprintf(stderr, "app_dialogs_shot: cannot write the pictures\n");
  return saved ? 0 : 1;
}

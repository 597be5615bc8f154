// The viewer to look at: a project window with two movie clips of a generated test pattern, its
// program previewed in the viewer, the viewer during a rebuild's progress, and an animation viewer
// with its Save button, each grabbed to a PNG in the folder named on the command line.
// scripts/screenshot-viewer.sh runs it under a virtual X server.
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShotProject.h"
#include "ShotSupport.h"
#include "app/MenuBar1.h"
#include "editors/wndViewer.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuItem.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: viewer_shot OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string out = argv[1];
  int qtArgc = 1;
  QApplication qtApp(qtArgc, argv);
  platform::Application app;
  app.Open();
  app.SetMenuBar(&MenuBar1::Instance());
  MenuBar1::Instance().FindItem("mnuViewerStartAtBegining")->SetChecked(true);
  MenuBar1::Instance().FindItem("mnuViewerLocate")->SetChecked(true);

  char pattern[] = "/tmp/tessaplay-viewer-shot-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string folder = pattern;
  const std::string clip = folder + "/beach.mov";
  if (!shot::MakeTestClip(clip, "720x480", 25, 4)) return 1;
  const std::string picture = folder + "/still.png";
  if (!shot::RunProgram({"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                         "testsrc2=size=320x240:duration=1", "-frames:v", "1", "-y", picture})) {
    std::fprintf(stderr, "ffmpeg could not make the picture\n");
    return 1;
  }
  bool saved = true;
  {
    auto [w, library] = shot::ProjectOfBeachClips(clip, {0.0, 2.0}, 2.0);
    w->Show();
    w->ShowPreview(0);
    if (wndViewerPtr viewer = ExistingViewer()) {
      viewer->MoviePlayer1.SetPosition(2.5);
      viewer->Timer1_Action();
      saved = shot::Grab(*viewer, out + "/viewer.png") && saved;
      viewer->progInit("Updating...", 4, false);
      viewer->progInc(3);
      saved = shot::Grab(*viewer, out + "/viewer_progress.png") && saved;
      viewer->progclose();
      w->SetViewerDirty(true);
      viewer->Timer1_Action();
      saved = shot::Grab(*viewer, out + "/viewer_dirty.png") && saved;
    } else {
      saved = false;
    }
    // An animation sequence of the still picture, in a viewer of its own.
    for (const std::string& id : library->spotid) w->ID2Spot(id)->show = false;
    auto still = std::make_shared<SpotClass>();
    still->ID = "3";
    still->mediatype = SpotClass::kPicture;
    still->path = platform::FolderItem::FromPath(picture)->GetSaveInfo();
    still->length = 4.0;
    w->spots->SetValue(still->ID, still);
    library->spotid.push_back(still->ID);
    w->UpdateSpotLibraryListbox();
    w->CreateAnimationSequence(320, 240, false, 1, 0, 0.5);
    for (int32_t i = 0; i < app.WindowCount(); ++i)
      if (auto viewer = std::dynamic_pointer_cast<class wndViewer>(app.WindowAt(i)))
        if (!viewer->getparent() && !viewer->IsClosed()) {
          saved = shot::Grab(*viewer, out + "/animation.png") && saved;
          viewer->m_savefileonclose = false;
          viewer->Close();
        }
    w->SetProjectDirty(false);
    w->Close();
  }
  QApplication::processEvents();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return saved ? 0 : 1;
}

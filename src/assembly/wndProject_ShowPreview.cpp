// Building the program for the viewer: always anew, into a temporary file the viewer deletes when
// it gets another movie or closes.
#include "app/MenuBar1.h"
#include "editors/wndViewer.h"
#include "platform/core/SpecialFolder.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuItem.h"
#include "project_window/wndProject.h"
#include "services/Language.h"

// Refuses when no clip is checked; otherwise drops any earlier preview, builds the program movie
// into a fresh temporary file and gives the viewer both, with the time at which to start.
void wndProject::ShowPreview(double /*position*/) {
  if (GetShowCount() == 0) {
    platform::MsgBox(Language::LNG_NOCLIPSCHECKED());
    return;
  }
  const bool hadPreview = PreviewMovie != nullptr;
  if (hadPreview) ClearPreview();
  platform::FolderItemPtr file = platform::GetTemporaryFolderItem();
  if (!file) return;
  std::shared_ptr<platform::EditableMovie> movie = MakeReelMovie(false, file, true, hadPreview, 0);
  if (!movie) {
    // A failed build may leave a partial file. It is deleted unless PreviewTempFile names the same
    // path.
    if (file->Exists() && (!PreviewTempFile || PreviewTempFile->AbsolutePath() != file->AbsolutePath()))
      file->Delete();
    return;
  }
  wndViewerPtr viewer = wndViewer();
  viewer->setDirty(false);
  double start = 0;
  platform::MenuItemPtr atBeginning = MenuBar1::Instance().FindItem("mnuViewerStartAtBegining");
  // With the menu item missing or unchecked, the start is the program time of the selected clip;
  // checked, it stays 0.
  if (!(atBeginning && atBeginning->Checked())) start = GetProgramIntimeByClip(lbLibSpots->ListIndex());
  viewer->init(this, movie, file, start, NoVideoSelected(), -1, "Tessaplay " + Language::LNG_PREVIEW(),
               false);
}

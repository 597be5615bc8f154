// Where exports start and what they are expected to weigh, and the targets an export must refuse.
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/SpecialFolder.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {
// Shared by ExportFolder and BrowseExportFolder, so a folder picked in one is where the other
// starts.
constexpr int32_t kExportFolderPref = 34;
}

// Falls back to the desktop when nothing is saved, or when the saved item is gone or is not a
// folder. The result is written back, so after a fallback the desktop becomes the saved choice.
platform::FolderItemPtr wndProject::ExportFolder() {
  const std::string saved = Prefs::GetAppPrefStr(kExportFolderPref, "");
  platform::FolderItemPtr folder;
  if (!saved.empty()) {
    folder = platform::GetFolderItem(saved);
    if (folder && !(folder->Exists() && folder->Directory())) folder = nullptr;
  }
  if (!folder) folder = platform::DesktopFolder();
  if (folder) Prefs::SaveAppPref(kExportFolderPref, folder->GetSaveInfo());
  return folder;
}

// Cancelling returns null and leaves the saved folder as it was.
platform::FolderItemPtr wndProject::BrowseExportFolder(const platform::FolderItemPtr& start) {
  platform::SelectFolderDialog dialog;
  dialog.SetPromptText(Language::LNG_SELECTEXPORTFOLDER());
  dialog.SetInitialDirectory(start);
  platform::FolderItemPtr folder = dialog.ShowModal();
  if (folder) Prefs::SaveAppPref(kExportFolderPref, folder->GetSaveInfo());
  return folder;
}

// An estimate in bytes. Three non-audio clips give 3 * 4096 = 12288 for a reference movie, or the
// sum of their file sizes when self-contained. Unchecked clips count too.
int64_t wndProject::GetExportFileLength(bool selfContained) {
  int64_t total = 0;
  for (int32_t row = 0; row < lbLibSpots->ListCount(); ++row) {
    SpotClassPtr clip = lb2spot(lbLibSpots.get(), row);
    if (!clip || clip->IsAudio()) continue;
    total += selfContained ? clip->filesize : 4096;
  }
  return total;
}

// True means the target must not be written, and the user has already been told. A null target is
// refused as well.
bool wndProject::RefuseExportTarget(const platform::FolderItemPtr& target) {
  bool refused = !target;
  if (target) {
    const std::string path = target->AbsolutePath();
    if (platform::FolderItemPtr project = platform::GetFolderItem(projectsaveinfo))
      refused = project->AbsolutePath() == path;
    // The !refused test ends the walk at the first clip whose media is the target, since
    // overwriting it would destroy the export's own source.
    for (int32_t row = 0; !refused && row < lbLibSpots->ListCount(); ++row)
      if (SpotClassPtr clip = lb2spot(lbLibSpots.get(), row))
        if (platform::FolderItemPtr media = clip->mediafile()) refused = media->AbsolutePath() == path;
    // The buffer clip is looked up among the project's spots, not the list rows, so it is checked
    // separately.
    if (!refused)
      if (SpotClassPtr buffer = GetBufferMovieSpot())
        if (platform::FolderItemPtr media = buffer->mediafile()) refused = media->AbsolutePath() == path;
  }
  if (refused) platform::MsgBox(Language::LNG_WRITEERROR());
  return refused;
}

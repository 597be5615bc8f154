// What the project does with the media files behind its clips from the menus and the clip list:
// reconnect missing files, replace a clip's file, extract its sound, show it in the file manager.
#include <algorithm>
#include <string>

#include "commands/CommandSupport.h"
#include "model/SpotClass.h"
#include "platform/core/Dictionary.h"
#include "platform/core/FolderItem.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"

namespace {

// The clip takes what the new file gives, as an import would read it; its in point and length stay
// where they fit the new duration and are clamped into it otherwise.
void TakeFileDetails(SpotClass& clip, const SpotClass& read) {
  const bool wasPicture = clip.mediatype == SpotClass::kPicture;
  clip.mediatype = read.mediatype;
  clip.width = read.width;
  clip.height = read.height;
  clip.moviespecs = read.moviespecs;
  clip.filesize = read.filesize;
  clip.ddate = read.ddate;
  clip.posterpic = read.posterpic;
  clip.rotation = read.rotation;
  clip.totallength = read.totallength;
  clip.scaledpicturefile.clear();  // a copy of the former picture
  if (read.mediatype == SpotClass::kPicture) {
    clip.intime = 0;
    if (!wasPicture) clip.length = read.length;
    return;
  }
  const double duration = std::max(0.0, read.totallength);
  clip.intime = std::clamp(clip.intime, 0.0, duration);
  clip.length = std::clamp(clip.length, 0.0, duration - clip.intime);
}

}  // namespace

bool wndProject::_mnuFileReconnect_Action() {
  ReconnectClips();
  return false;
}

SpotClassPtr wndProject::FindSpotByFolderItem(const platform::FolderItemPtr& file) {
  if (!file || !spots) return nullptr;
  platform::FolderItemPtr parent = file->Parent();
  if (!parent) return nullptr;
  const std::string folder = parent->GetSaveInfo();
  const std::string name = file->DisplayName();
  for (const platform::Variant& value : spots->Values()) {
    SpotClassPtr spot = value.ObjectValue<SpotClass>();
    if (spot && spot->path == folder && spot->filename == name) return spot;
  }
  return nullptr;
}

bool wndProject::_mnuLB_ReplaceMedia_Action() {
  ReplaceSelectedMedia(lbLibSpots.get());
  return false;
}

void wndProject::ReplaceSelectedMedia(platform::ListBox* list) {
  if (!list) return;
  platform::OpenDialog dialog;
  dialog.SetPromptText("Select a new file...");
  platform::FolderItemPtr file = dialog.ShowModalWithin(*this);
  if (!file) return;
  UndoSaveFull(Language::LNG_REPLACEMEDIA(), true);
  const SpotClassPtr read = ReadSpotFromFile(file, nullptr);
  bool handled = false;
  for (int32_t row : commands::SelectedRows(*list)) {
    SpotClassPtr spot = lb2spot(list, row);
    if (!spot) continue;
    platform::FolderItemPtr parent = file->Parent();
    spot->path = parent ? parent->GetSaveInfo() : file->GetSaveInfo();
    spot->filename = file->Name();
    spot->spottitle = file->DisplayName();
    // A title card or a silence keeps its kind and times: the file is only referred to.
    const bool hasMedia = spot->mediatype != SpotClass::kSilence && spot->mediatype != SpotClass::kTitle;
    if (read && hasMedia) TakeFileDetails(*spot, *read);
    AttachMedia(spot);
    list->InvalidateCell(row, -1);
    handled = true;
  }
  if (!handled) return;
  FlushLibSpotList();
  SetProjectDirty(true);
  SetViewerDirty(true);
  GetLibTotalTime();
}

bool wndProject::ExtractAudioAvailable() {
  platform::ListBox& list = *lbLibSpots;
  if (list.SelCount() != 1) return false;
  SpotClassPtr spot = lb2spot(&list, list.ListIndex());
  // Only pictures and muxed movies are refused here; a silence, a title card or a clip whose file
  // is gone reaches the command, which says it cannot make the file.
  if (!spot || spot->mediatype == SpotClass::kPicture) return false;
  return !platform::Contains(spot->moviespecs, "Muxed");
}

bool wndProject::_mnuLB_RevealInFinder_Action() {
  if (platform::ListBox* list = dynamic_cast<platform::ListBox*>(focuscontrol)) lbRevealInFinder(list);
  return false;
}

void wndProject::lbRevealInFinder(platform::ListBox* list) {
  if (!list) return;
  SpotClassPtr spot = lb2spot(list, list->ListIndex());
  if (!spot || spot->mediatype > SpotClass::kSound) return;
  if (platform::FolderItemPtr file = id2file(spot->ID)) Globals::RevealInFinder(file, true);
}

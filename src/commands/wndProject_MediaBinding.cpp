// Binding clips to their media files: finding a clip's file, counting the clips whose file is
// missing, and relinking them from a folder the user picks.
#include <string>
#include <vector>

#include "assembly/MyQT.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {

// The clips of `spots` in dictionary order, taken before a loop that lets events run.
std::vector<SpotClassPtr> ClipsOf(const platform::DictionaryPtr& spots) {
  std::vector<SpotClassPtr> clips;
  if (!spots) return clips;
  for (const platform::Variant& value : spots->Values())
    if (SpotClassPtr clip = value.ObjectValue<SpotClass>()) clips.push_back(clip);
  return clips;
}

constexpr int32_t kPrefThumbnailOffset = 22;

}  // namespace

void wndProject::AttachMedia(const SpotClassPtr& spot) {
  const double thumbnailTime = platform::Val(Prefs::GetAppPrefStr(kPrefThumbnailOffset, "0"));
  if (!spot) return;
  if (spot->mediatype == SpotClass::kSilence || spot->mediatype == SpotClass::kTitle) {
    spot->offline = false;
    return;
  }

  // One look at the file system per item: a project opens thousands of clips.
  platform::FolderItemPtr file = platform::GetFolderItem(spot->path);
  platform::FolderItem::Status status = file ? file->GetStatus() : platform::FolderItem::Status{};
  if (status.directory) {
    // A folder stands for the file of the clip's name inside it.
    platform::FolderItemPtr child = file->Child(spot->filename);
    status = child ? child->GetStatus() : platform::FolderItem::Status{};
    if (status.exists) spot->path = child->GetSaveInfo();
    file = child;
  }
  if (!file || !status.exists || status.directory) {
    spot->offline = true;
    return;
  }

  spot->offline = false;
  spot->ddate = status.creationSeconds > 0 ? status.creationSeconds : status.modificationSeconds;
  spot->filesize = status.length;
  if (spot->spottitle.empty()) spot->spottitle = file->DisplayName();
  if (spot->totallength != 0) return;
  if (spot->mediatype != SpotClass::kMovie && spot->mediatype != SpotClass::kSound) return;
  // An empty file is no movie; nor is a device or a pipe that a damaged or hostile project names,
  // whose reading would never end.
  if (spot->filesize <= 0) return;

  platform::MoviePtr movie = platform::OpenAsMovie(file);
  if (!movie) return;
  spot->height = movie->MovieHeight();
  spot->width = movie->MovieWidth();
  spot->moviespecs = MyQT::MyQT_GetMovieSpecs(movie);
  spot->totallength = platform::DurationMBS(movie);
  if (spot->height >= 1 && !spot->posterpic) {
    platform::PicturePtr frame = platform::MoviePictureMBS(movie, Globals::PosterTime(movie, thumbnailTime));
    spot->posterpic = Globals::FrameToPoster(frame, PosterWidth, PosterHeight, 0, false);
  }
}

// Every menu enabling pass counts (and an import runs passes for each new clip), so this is a plain
// walk over the clips in place: no copy of the list, and no yielding to the event loop per clip.
int32_t wndProject::OfflineSpotCount() {
  int32_t count = 0;
  if (spots)
    spots->ForEachValue([&count](const platform::Variant& value) {
      if (SpotClassPtr clip = value.ObjectValue<SpotClass>(); clip && clip->offline) ++count;
    });
  return count;
}

// Where a missing clip's file was: its folder, or the nearest folder above it that is still there.
static platform::FolderItemPtr NearestExistingFolder(const std::string& saveInfo) {
  platform::FolderItemPtr item = saveInfo.empty() ? nullptr : platform::GetFolderItem(saveInfo);
  if (item && !(item->Exists() && item->Directory())) item = item->Parent();
  while (item && !(item->Exists() && item->Directory())) item = item->Parent();
  return item;
}

void wndProject::ReconnectClips() {
  platform::SelectFolderDialog dialog;
  dialog.SetPromptText(Language::LNG_ASK_RECONNECT());
  // The search starts where the first missing file of the list was: its fellows are most likely
  // there, or near it.
  for (int32_t row = 0; row < lbLibSpots->ListCount(); ++row) {
    SpotClassPtr clip = lb2spot(lbLibSpots.get(), row);
    if (!clip || !clip->offline) continue;
    if (platform::FolderItemPtr start = NearestExistingFolder(clip->path)) dialog.SetInitialDirectory(start);
    break;
  }
  platform::FolderItemPtr folder = dialog.ShowModalWithin(*this);
  if (folder && folder->Directory()) {
    const std::string folderInfo = folder->GetSaveInfo();
    for (const SpotClassPtr& clip : ClipsOf(spots)) {
      if (clip->offline) {
        const std::string oldPath = clip->path;
        // The file's own name is looked for first: the clip's shown name cannot stand for a name
        // that is not UTF-8.
        const platform::FolderItemPtr old = platform::GetFolderItem(oldPath);
        const platform::FolderItemPtr sameName = old ? folder->Child(old->Name()) : nullptr;
        clip->path =
            sameName && sameName->Exists() && !sameName->Directory() ? sameName->GetSaveInfo() : folderInfo;
        AttachMedia(clip);
        // A failed attempt leaves the clip as it was.
        if (clip->offline) clip->path = oldPath;
      }
      platform::YieldToEventLoop();
    }
  }
  UpdateSpotLibraryListbox();
  SetProjectDirty(true);
}

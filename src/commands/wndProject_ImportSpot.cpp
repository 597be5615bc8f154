// A clip made of one media file: a still picture, a movie or a sound, with its description, label,
// chapter marker, upright turn and poster, inserted into the clip list.
#include <string>
#include <vector>

#include "assembly/MyQT.h"
#include "commands/CommandSupport.h"
#include "commands/PicOrientationClass.h"
#include "model/SpotClass.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "platform/media/MediaReadAhead.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Extensions.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "services/wndProgress.h"

namespace {

constexpr int32_t kPrefAutoChapters = 19;
constexpr int32_t kPrefThumbnailOffset = 22;

// The progress window names the file being read and moves on one step. A window the user closed
// is left alone; the import goes on.
void ReportFile(const std::shared_ptr<class wndProgress>& progress, const platform::FolderItemPtr& file) {
  if (!progress || progress->IsClosed()) return;
  progress->statMsg1.SetText(Language::LNG_IMPORTING() + " " + file->DisplayName());
  progress->statMsg1.Refresh();
  progress->progInc(1);
}

}  // namespace

std::string wndProject::ImportSpot(const platform::FolderItemPtr& file, int32_t row,
                                   const std::shared_ptr<class wndProgress>& progress,
                                   const std::vector<std::string>& labels) {
  if (progress) progress->Show();
  if (!file || !spots) return std::string();
  SpotClassPtr spot = ReadSpotFromFile(file, progress);
  if (!spot) return std::string();

  spot->ID = GetNewSpotID();
  const std::string label = labels.empty() ? std::string() : platform::Trim(labels[0]);
  spot->spottitle = label.empty() ? file->DisplayName() : label;
  if (Prefs::GetAppPrefBool(kPrefAutoChapters, false)) {
    spot->chapmarker =
        Prefs::GetAppPrefBool(Prefs::kPrefAutoChapterTrimExtensions, Prefs::kDefaultAutoChapterTrimExtensions)
            ? Extensions::fileroot(spot->spottitle)
            : spot->spottitle;
  }
  // A given chapter field wins, even when it is empty.
  if (labels.size() > 1) spot->chapmarker = labels[1];

  if (progress && !progress->IsClosed() && spot->posterpic) {
    progress->Canvas1.SetBackdrop(spot->posterpic);
    progress->Canvas1.Refresh();
    progress->RepaintSoon();
  }

  spots->SetValue(spot->ID, spot);
  if (row >= 0)
    lbLibSpots->InsertRow(row, "");
  else
    lbLibSpots->AddRow("");
  const int32_t newRow = lbLibSpots->LastIndex();
  lbLibSpots->SetCellTag(newRow, 0, spot->ID);
  lbLibSpots->SetCellCheck(newRow, 0, spot->show);
  lbLibSpots->InvalidateCell(newRow, 0);
  lbLibSpots->SetSelected(newRow, true);

  FlushLibSpotList();
  SetProjectDirty(true);
  SetViewerDirty(true);
  UpdateTitle();
  return spot->ID;
}

SpotClassPtr wndProject::ReadSpotFromFile(const platform::FolderItemPtr& file,
                                          const std::shared_ptr<class wndProgress>& progress) {
  // Text that is no number gives 0: the poster comes from the start.
  const double posterOffset = platform::Val(Prefs::GetAppPrefStr(kPrefThumbnailOffset, "0"));
  if (!file) return nullptr;

  // Reading a file takes as long as its disk and the machine allow (seconds for a large movie on a
  // slow or sleeping disk): it runs beside the event loop, so the windows repaint and a cancel is
  // noted meanwhile. The window counts as changing its content for that time, so no other command
  // runs inside the wait.
  platform::BusyGuard changing(*this, platform::BusyGuard::Marks::ChangesContent);
  platform::PicturePtr picture;
  platform::MoviePtr movie;
  int32_t rotation = 0;
  // Only a regular file is read as a picture: a named pipe would block the reading for ever.
  const bool regular = commands::IsRegularFile(file);
  bool isPicture = false;
  platform::MediaReadAhead* readAhead = importReadAhead;
  platform::RunWhileAnswering([&] {
    platform::MediaReadAhead::Reading ahead;
    if (readAhead) ahead = readAhead->Take(file->NativePath());
    isPicture = regular && (ahead.read ? ahead.picture : platform::IsPictureFileMBS(file));
    if (isPicture) {
      picture = ahead.read ? ahead.image : file->OpenAsPicture();
    } else if (!file->Directory() && file->Length() > 0) {
      // Only plain files can be movies: a device or a pipe would be read for ever.
      movie = platform::OpenAsMovie(file);
    }
  });
  if (isPicture) {
    ReportFile(progress, file);
    PicOrientationClass orientation;
    rotation = PicOrientationClass::QuarterTurns(orientation.GetOrientation(file));
  } else if (movie) {
    ReportFile(progress, file);
  }
  if (!picture && !movie) return nullptr;

  auto spot = std::make_shared<SpotClass>();
  spot->path = file->GetSaveInfo();
  spot->filesize = file->Length();
  spot->filename = file->DisplayName();
  const double created = platform::CreationDateMBS(file);
  spot->ddate = created > 0 ? created : platform::ModificationDateMBS(file);
  spot->rotation = rotation;

  spot->spottitle = file->DisplayName();

  if (picture) {
    spot->mediatype = SpotClass::kPicture;
    spot->width = picture->Width();
    spot->height = picture->Height();
    spot->moviespecs = platform::Str(spot->width) + "X" + platform::Str(spot->height);
    spot->intime = 0;
    spot->length = Globals::DefaultSlideDuration;
    spot->posterpic = Globals::FrameToPoster(picture, PosterWidth, PosterHeight, spot->rotation, false);
  } else {
    spot->width = movie->BaseMovieWidth();
    spot->height = movie->BaseMovieHeight();
    spot->mediatype = spot->height == 0 ? SpotClass::kSound : SpotClass::kMovie;
    spot->moviespecs = MyQT::MyQT_GetMovieSpecs(movie);
    const double duration = platform::DurationMBS(movie);
    spot->length = duration;
    spot->totallength = duration;
    spot->volume = platform::VolumeMBS(movie);
    if (spot->mediatype == SpotClass::kMovie) {
      const double t = posterOffset < duration ? posterOffset : duration;
      const double posterTime = Globals::PosterTime(movie, t);
      platform::PicturePtr frame;
      platform::RunWhileAnswering([&] { frame = platform::MoviePictureMBS(movie, posterTime); });
      if (frame) spot->posterpic = Globals::FrameToPoster(frame, PosterWidth, PosterHeight, 0, false);
    }
  }

  return spot;
}

// Tracks movie building makes of its own: a still picture for a span, the letterbox bars, the
// background, a crop mask, and the chapter track. Stateless; each picture track is made with the
// kit's picture track and found again as the movie's last track.
#include <cmath>

#include "assembly/MyQT.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/Text.h"
#include "platform/core/TextOutputStream.h"
#include "platform/media/Movie.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Application.h"
#include "services/Globals.h"

namespace MyQT {

namespace {

// The seconds a single picture lasts: never below one unit of the track's time scale, so that no
// picture gets a zero, negative or NaN duration.
double AtLeastOneUnit(double seconds, int32_t timeScale) {
  const double unit = 1.0 / static_cast<double>(timeScale > 0 ? timeScale : 600);
  return std::isfinite(seconds) && seconds >= unit ? seconds : unit;
}

// One picture lasting `duration` seconds in a new track of its size; the last track of the movie
// on success, else nullptr.
platform::QTTrackMBSPtr AddStillTrack(const std::shared_ptr<platform::EditableMovie>& movie,
                                      const platform::PicturePtr& picture, int32_t width, int32_t height,
                                      double duration, int32_t timeScale) {
  platform::QTPictureMovieTrackMBS writer;
  if (!writer.CreateTrack(movie, width, height)) return nullptr;
  if (timeScale > 0) writer.SetTimeScale(timeScale);
  writer.SetFrameDuration(AtLeastOneUnit(duration, writer.TimeScale()));
  writer.AddPicture(picture);
  writer.CloseTrack();
  return platform::GetTrackIndexMBS(movie, movie->TrackCount());
}

platform::PicturePtr FilledPicture(int32_t width, int32_t height, int32_t depth,
                                   const platform::Color& color) {
  platform::PicturePtr picture = platform::NewPicture(width, height, depth);
  if (!picture) return nullptr;
  picture->Graphics().SetForeColor(color);
  picture->Graphics().FillRect(0, 0, width, height);
  return picture;
}

}  // namespace

bool MyQT_CreatePictureTrack(const std::shared_ptr<platform::EditableMovie>& movie,
                             const std::shared_ptr<platform::Picture>& picture, double start, double duration,
                             int32_t width, int32_t height) {
  if (!movie) return false;
  platform::QTTrackMBSPtr track = AddStillTrack(movie, picture, width, height, duration, 0);
  if (!track) return false;
  track->SetTimeOffset(platform::ToInt64(start * platform::TimeScaleMBS(movie)));
  return true;
}

void MyQT_SetMovieDownstreamLetterBox(const std::shared_ptr<platform::EditableMovie>& movie, int32_t width,
                                      int32_t height, double aspect, const platform::Color& color) {
  if (!movie) return;
  int32_t x = 0, y = 0, w = 0, h = 0;
  Globals::FitRect(width, height, aspect, x, y, w, h, false);
  // The fitted picture sits at half the leftover, fraction dropped; the second bar takes what is
  // left after it, so an odd leftover leaves no uncovered row or column.
  struct Bar {
    int32_t x, y, width, height;
  } bars[2];
  if (h < height) {
    const int32_t first = (height - h) / 2;
    const int32_t second = height - h - first;
    bars[0] = {0, 0, width, first};
    bars[1] = {0, height - second, width, second};
  } else {
    const int32_t first = (width - w) / 2;
    const int32_t second = width - w - first;
    bars[0] = {0, 0, first, height};
    bars[1] = {width - second, 0, second, height};
  }
  if (bars[0].width < 1 || bars[0].height < 1) return;
  const double duration = movie->Duration();
  for (int32_t i = 0; i < 2; ++i) {
    const Bar& bar = bars[i];
    platform::PicturePtr picture = FilledPicture(bar.width, bar.height, 32, color);
    if (platform::QTTrackMBSPtr track = AddStillTrack(movie, picture, bar.width, bar.height, duration, 600)) {
      track->SetTimeOffset(0);
      track->SetLayer(0);
      if (i == 1) track->SetTrackMatrix(bar.x, bar.y, bar.width, bar.height);
    }
    platform::YieldToEventLoop();
  }
}

void MyQT_SetMovieBackground(const std::shared_ptr<platform::EditableMovie>& movie, int32_t width,
                             int32_t height, const platform::Color& color) {
  if (!movie) return;
  platform::PicturePtr picture = FilledPicture(width, height, 24, color);
  if (platform::QTTrackMBSPtr track = AddStillTrack(movie, picture, width, height, movie->Duration(), 0)) {
    track->SetTimeOffset(0);
    track->SetLayer(16000);  // behind every other track
  }
}

void MyQT_SetTrackClipRgn(const std::shared_ptr<platform::QTTrackMBS>& track, int32_t x, int32_t y,
                          int32_t width, int32_t height) {
  if (!track) return;
  platform::PicturePtr mask = platform::NewPicture(track->width(), track->height(), 1);
  if (!mask) return;
  mask->Graphics().SetForeColor(Globals::Black);
  mask->Graphics().FillRect(x, y, width, height);
  track->SetTrackClipMask(mask);
}

void MyQT_AddChapterTrack(const std::shared_ptr<platform::EditableMovie>& movie,
                          const std::string& chapterText) {
  if (!movie) return;
  platform::FolderItemPtr file = platform::GetTemporaryFolderItem();
  if (!file) return;
  file->SetMacType("TEXT");
  file->SetType("text");
  if (platform::TextOutputStreamPtr out = file->CreateTextFile()) {
    out->Write(chapterText);
    out->Close();
    if (platform::EditableMoviePtr chapters = platform::OpenEditableMovie(file)) {
      const double length = chapters->Duration();
      movie->AppendMovieSegment(chapters, 0, length, false);
      if (platform::QTTrackPtr text = MyQT_LastTextTrack(movie)) {
        // The text came in after the program's end; the lead before it goes, so its absolute time
        // stamps lie over the program.
        text->DeleteTrackSegment(0, length);
        const int32_t count = platform::TrackCountMBS(movie);
        MyQT_AddTrackReference(movie, 1, count, "chap");
        MyQT_NameTrack(movie, count, "Chapter Track");
        text->SetEnabled(false);
      }
    }
  }
  file->Delete();
}

}  // namespace MyQT

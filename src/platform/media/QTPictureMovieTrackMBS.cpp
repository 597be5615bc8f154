/*
 * Gathers pictures as timed samples in memory and hands them to a movie's video track in one piece
 * on closing. CreateTrack must come first; each AddPicture then starts its sample where the
 * previous one ended. The movie is held only weakly, and Close alone saves it.
 */
#include "platform/media/QTPictureMovieTrackMBS.h"

#include <QImage>

#include <cmath>

#include "platform/core/detail/NativePicture.h"
#include "platform/media/Movie.h"

namespace platform {

namespace {
bool SamePixels(const Picture& a, const Picture& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  return detail::NativeImage(a) == detail::NativeImage(b);
}
}  // namespace

QTPictureMovieTrackMBS::QTPictureMovieTrackMBS() = default;

QTPictureMovieTrackMBS::~QTPictureMovieTrackMBS() {
  CloseTrack();
}

bool QTPictureMovieTrackMBS::CreateTrack(const MoviePtr& targetMovie, int32_t width, int32_t height) {
  // A second track is refused while one is open, since the reset below would drop its pending
  // samples.
  if (!targetMovie || width < 1 || height < 1 || open_) return false;
  track_ = targetMovie->NewVideoTrack(width, height);
  if (!track_) return false;
  movie_ = targetMovie;
  width_ = width;
  height_ = height;
  open_ = true;
  samples_.clear();
  mediaLength_ = 0;
  return true;
}

void QTPictureMovieTrackMBS::SetTimeScale(int32_t v) {
  // Stored starts and lengths count in these units, so a change between samples would alter their
  // timing.
  if (v > 0 && samples_.empty()) timeScale_ = v;
}

bool QTPictureMovieTrackMBS::AddPicture(const PicturePtr& picture) {
  if (!open_ || !picture || !std::isfinite(frameDuration_)) return false;
  const double units = std::round(frameDuration_ * timeScale_);
  // At 600 units per second, 1/30 s gives 20 units, while 0.0005 s rounds to 0 and is refused. The
  // upper bound keeps the count exact in a double.
  if (!(units >= 1) || units > 9e15) return false;
  std::shared_ptr<const StoredPicture> stored;
  if (lastPicture_ && lastStored_ && SamePixels(*lastPicture_, *picture)) {
    stored = lastStored_;
  } else {
    stored = StoredPicture::Make(picture);
    if (!stored) return false;
    lastPicture_ = picture->Clone();  // shares the pixels until the caller draws into its picture
    lastStored_ = stored;
  }
  samples_.push_back({mediaLength_, static_cast<int64_t>(units), stored});
  mediaLength_ += static_cast<int64_t>(units);
  return true;
}

void QTPictureMovieTrackMBS::CloseTrack() {
  if (!open_) return;
  // Cleared first, so a later call, such as the destructor's after Close, does nothing.
  open_ = false;
  lastPicture_.reset();
  lastStored_.reset();
  if (samples_.empty() || !track_) return;
  // For example, 90 samples of 20 units at scale 600 make 1800 units, or 3 seconds.
  const double seconds = static_cast<double>(mediaLength_) / timeScale_;
  track_->AppendMedia(Media::MakePictures(width_, height_, timeScale_, std::move(samples_)), 0, seconds);
  samples_.clear();
}

void QTPictureMovieTrackMBS::Close() {
  CloseTrack();
  // The work on the movie ends here: a movie kept in a file is complete in it from now on.
  if (const MoviePtr movie = movie_.lock(); movie && !movie->FilePath().empty() && movie->SaveOnClose())
    lastSaveError_ = movie->Save();
  movie_.reset();
}

QTVideoTrackPtr QTPictureMovieTrackMBS::Track() const {
  return track_;
}

}  // namespace platform

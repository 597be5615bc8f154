#pragma once
// A picture track being written into a movie, as the MBS Plugins kit offers it: CreateTrack adds an
// empty video track at the end of the movie; each AddPicture appends one sample lasting the
// FrameDuration in force; CloseTrack puts the samples into the track. Pictures are kept compressed,
// and a picture that repeats the one before shares its stored bytes, so long title sequences stay
// small.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/Media.h"

namespace platform {

class Movie;
class QTVideoTrack;
using MoviePtr = std::shared_ptr<Movie>;
using QTVideoTrackPtr = std::shared_ptr<QTVideoTrack>;

class QTPictureMovieTrackMBS {
 public:
  QTPictureMovieTrackMBS();
  ~QTPictureMovieTrackMBS();

  // Adds an empty video track of that size as the movie's last track. False for a nil movie, a
  // size below 1, or when a track is already open.
  bool CreateTrack(const MoviePtr& targetMovie, int32_t width, int32_t height);
  // Units per second of the track's media (600 unless set); set before the first picture.
  int32_t TimeScale() const { return timeScale_; }
  void SetTimeScale(int32_t v);
  // Codec quality 0..1023, kept for the writer.
  int32_t Quality() const { return quality_; }
  void SetQuality(int32_t v) { quality_ = v; }
  // Seconds each picture added from now on lasts.
  double FrameDuration() const { return frameDuration_; }
  void SetFrameDuration(double seconds) { frameDuration_ = seconds; }
  // Appends one sample; false without an open track, for a nil picture or a duration that comes
  // to less than one unit.
  bool AddPicture(const PicturePtr& picture);
  // Puts the samples into the track (one segment over the whole media). Further pictures are
  // refused.
  void CloseTrack();
  // Ends the work on the movie (closes the track first when still open). A movie kept in a file
  // (CreateMovie) with SaveOnClose set is written to it now, so the file is complete after Close
  // as the animation sequence and the time-lapse capture expect; the result is in LastSaveError.
  void Close();
  int32_t LastSaveError() const { return lastSaveError_; }

  // The track made by CreateTrack, or nullptr.
  QTVideoTrackPtr Track() const;
  int32_t SampleCount() const { return static_cast<int32_t>(samples_.size()); }

 private:
  std::weak_ptr<Movie> movie_;
  QTVideoTrackPtr track_;
  bool open_ = false;
  int32_t lastSaveError_ = 0;
  int32_t width_ = 0, height_ = 0;
  int32_t timeScale_ = 600;
  int32_t quality_ = 512;
  double frameDuration_ = 1.0 / 30.0;
  std::vector<Media::PictureSample> samples_;
  int64_t mediaLength_ = 0;
  // The last picture added (a copy sharing its pixels) and its stored form, to share repeats.
  PicturePtr lastPicture_;
  std::shared_ptr<const StoredPicture> lastStored_;
};
using QTPictureMovieTrackMBSPtr = std::shared_ptr<QTPictureMovieTrackMBS>;

}  // namespace platform

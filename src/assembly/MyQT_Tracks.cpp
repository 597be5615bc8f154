// Small operations on a movie's tracks for movie building and the chapter track: lookups by kind,
// names, references, hidden time code and a cut through every sound track. They keep no state and
// report no errors; every walk over the track indices yields once per index.
#include <algorithm>

#include "assembly/MyQT.h"
#include "platform/core/Text.h"
#include "platform/media/Movie.h"
#include "platform/ui/Application.h"

namespace MyQT {

// Indices from 0 up to and including the track count are tried, one more than there are tracks, so
// an index without a video track has to give null and is passed over. A null result is what makes
// LayMainRun treat a video-over clip as a normal one.
std::shared_ptr<platform::QTVideoTrack> MyQT_FirstVideoTrack(const std::shared_ptr<platform::Movie>& movie) {
  if (!movie) return nullptr;
  for (int32_t i = 0; i <= movie->TrackCount(); ++i) {
    if (platform::QTVideoTrackPtr track = movie->VideoTrack(i)) return track;
    platform::YieldToEventLoop();
  }
  return nullptr;
}

// The longest video track is wanted, not the one with the highest index: lengths 5, 8 and 8 at
// indices 0, 1 and 2 give index 1. An empty track still qualifies, since its length 0 equals the
// starting best; LayMainRun depends on that when it has just made a new video track.
std::shared_ptr<platform::QTVideoTrack> MyQT_LastVideoTrack(const std::shared_ptr<platform::Movie>& movie) {
  if (!movie) return nullptr;
  int32_t best = -1;
  double bestLength = 0.0;
  // Downwards, and equal lengths replace the best: the lowest index wins a tie.
  for (int32_t i = movie->TrackCount(); i >= 0; --i) {
    if (platform::QTVideoTrackPtr track = movie->VideoTrack(i)) {
      if (bestLength <= track->Duration()) {
        best = i;
        bestLength = track->Duration();
      }
    }
    platform::YieldToEventLoop();
  }
  return best < 0 ? nullptr : movie->VideoTrack(best);
}

std::shared_ptr<platform::QTTrack> MyQT_LastTextTrack(const std::shared_ptr<platform::Movie>& movie) {
  if (!movie) return nullptr;
  for (int32_t i = movie->TrackCount(); i >= 1; --i) {
    platform::QTTrackPtr track = movie->Track(i);
    if (track && platform::TextEquals(track->MediaType(), "Text")) return track;
    platform::YieldToEventLoop();
  }
  return nullptr;
}

// The name is stored with a closing zero byte that counts in the size, so "Music" takes 6 bytes.
// An ID that gives no track changes nothing.
void MyQT_NameTrack(const std::shared_ptr<platform::Movie>& movie, int32_t trackID, const std::string& name) {
  platform::QTTrackPtr track = platform::GetMovieTrack(movie, trackID);
  if (!track) return;
  const std::string bytes = name + std::string(1, '\0');
  platform::SetUserDataItem(platform::GetTrackUserData(track), bytes, static_cast<int32_t>(bytes.size()),
                            "name", 0);
}

// The reference type must be exactly four characters: longer text is cut and shorter text is
// filled with blanks, so "abc" becomes "abc ".
void MyQT_AddTrackReference(const std::shared_ptr<platform::Movie>& movie, int32_t trackID,
                            int32_t referencedTrackID, const std::string& type) {
  platform::QTTrackPtr track = platform::GetMovieTrack(movie, trackID);
  platform::QTTrackPtr referenced = platform::GetMovieTrack(movie, referencedTrackID);
  std::string code = type.substr(0, 4);
  code.resize(4, ' ');
  int32_t index = 0;
  platform::AddTrackReference(track, referenced, code, index);
}

// The track stays in the movie with its data; a matrix of no width and no height leaves it no area
// to draw in.
void MyQT_KillTimeCode(const std::shared_ptr<platform::Movie>& movie) {
  for (int32_t i = 1; i <= platform::TrackCountMBS(movie); ++i) {
    platform::QTTrackMBSPtr track = platform::GetTrackIndexMBS(movie, i);
    if (track && track->MediaType() == "tmcd") track->SetTrackMatrix(0, 0, 0, 0);
    platform::YieldToEventLoop();
  }
}

void MyQT_RemoveMovieApertureModeDimensions(const std::shared_ptr<platform::Movie>& movie) {
  if (movie) platform::RemoveMovieApertureModeDimensions(movie);
}

// Only sound is cut, and what follows moves forward by the length. The caller has to cut the
// picture by the same length to keep both in step, as LayMainRun does.
void MyQT_deleteAllSountrackSegment(const std::shared_ptr<platform::Movie>& movie, double start,
                                    double length) {
  if (!movie) return;
  for (int32_t i = 1; i <= movie->TrackCount(); ++i) {
    if (movie->SoundTrack(i)) movie->Track(i)->DeleteTrackSegment(start, length);
    platform::YieldToEventLoop();
  }
}

// Measured from the movie's current time, in seconds: 20 units at a time scale of 600 give 0.033.
// A result of 0 means that no duration was found, so test for it before dividing.
double MyQT_FrameDuration(const std::shared_ptr<platform::Movie>& movie) {
  if (!movie) return 0.0;
  int64_t time = platform::TimeMBS(movie);
  int64_t duration = 0;
  platform::NextInterestingVideoTimeMBS(movie, time, duration);
  const int32_t scale = platform::TimeScaleMBS(movie);
  if (duration <= 0 || scale <= 0) return 0.0;
  return static_cast<double>(duration) / static_cast<double>(scale);
}

}  // namespace MyQT

// Sound-track lookups and the volume of every sound track, as movie building and the clip
// descriptions use them. Stateless; each walk yields once per track index.
#include "platform/core/Text.h"
#include "platform/media/Movie.h"
#include "platform/ui/Application.h"
#include "services/Globals.h"

namespace Globals {

std::shared_ptr<platform::QTSoundTrack> firstsoundtrack(const std::shared_ptr<platform::Movie>& movie) {
  if (!movie) return nullptr;
  const int32_t count = movie->TrackCount();
  for (int32_t i = 1; i <= count; ++i) {
    platform::QTTrackPtr track = movie->Track(i);
    if (track && platform::TextEquals(track->MediaType(), "soun")) return movie->SoundTrack(i);
    platform::YieldToEventLoop();
  }
  return nullptr;
}

std::shared_ptr<platform::QTSoundTrack> lastsoundtrack(const std::shared_ptr<platform::Movie>& movie) {
  if (!movie) return nullptr;
  for (int32_t i = movie->TrackCount(); i >= 0; --i) {
    if (platform::QTSoundTrackPtr track = movie->SoundTrack(i)) return track;
    platform::YieldToEventLoop();
  }
  return nullptr;
}

void firstsoundtrackvolume(const std::shared_ptr<platform::Movie>& movie, int32_t volume) {
  if (!movie) return;
  const int32_t count = movie->TrackCount();
  for (int32_t i = 0; i <= count; ++i) {
    if (platform::QTSoundTrackPtr track = movie->SoundTrack(i)) track->SetVolume(volume);
    platform::YieldToEventLoop();
  }
}

}  // namespace Globals

#pragma once
// The one renderer: the exact picture and sound of a movie at any time. The player, the exports and
// MoviePictureMBS all draw through it, so what is previewed is what is written.
//
// A renderer works from a snapshot of the movie's composition taken when it is made (and again at
// Refresh): later edits to the movie are not seen until then. Track and movie volumes are the
// exception: they are read afresh for every sound buffer, so a mixer moved during playback is heard
// at once.
//
// Pictures. The frame covers the movie box (BaseMovieWidth x BaseMovieHeight). Every enabled video
// track that shows media at t is drawn, back to front: a lower layer is in front, and among equal
// layers the later track is in front. Each is scaled into its box, cut by its clip mask and drawn
// by its graphics mode (copy, blend 32, addPin 33; other modes as copy). Text and time-code tracks
// draw nothing. Where nothing is drawn the frame is black.
//
// Sound. Every enabled sound track at track volume x movie volume (256 = unity), empty spans
// silent, scaled spans resampled to fit, mono to both channels, more channels downmixed, the sum
// limited to full scale.
//
// Threads. FrameAt and RenderAudio may be called from worker threads, one caller each at a time
// (a video thread and an audio thread may run together). Refresh belongs to the GUI thread.
#include <cstdint>
#include <memory>

#include "platform/media/Movie.h"

namespace platform {

class MovieRenderer {
 public:
  explicit MovieRenderer(const MoviePtr& movie);
  ~MovieRenderer();
  MovieRenderer(const MovieRenderer&) = delete;
  MovieRenderer& operator=(const MovieRenderer&) = delete;

  // Takes a new snapshot of the composition (after an edit). Drops cached frames.
  void Refresh();

  // The size of the frames; 0 x 0 when the movie shows nothing.
  int32_t Width() const;
  int32_t Height() const;
  double Duration() const;  // seconds

  // Frames per second to write or play the movie at: the highest rate among the enabled video
  // media (at most 60), 30 when none has one.
  double FrameRate() const;

  // The composited frame at `seconds` as a 32-bit picture of Width x Height. A time at or past
  // the end shows the last frame. nullptr when the movie has no size.
  PicturePtr FrameAt(double seconds);

  // Sound: whether any enabled sound track plays media anywhere.
  bool HasSound() const;
  // The rate of the first enabled sound track's media (0 without sound), and 1 when every enabled
  // sound medium is mono, else 2.
  int32_t NaturalSampleRate() const;
  int32_t NaturalChannelCount() const;

  // Fills `frames` sample frames of interleaved float samples in [-1, 1], `channels` (1 or 2) per
  // frame, at `sampleRate`, starting at movie time `seconds`. Any run of calls over consecutive
  // times gives the same samples as one call over the whole span (within the resampler's
  // tolerance). Silence past the end.
  void RenderAudio(double seconds, int32_t sampleRate, int32_t channels, int32_t frames, float* out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

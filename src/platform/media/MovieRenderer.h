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
// Timing. A picture time is taken in whole movie units (rounded to the nearest); a time that falls
// on a segment boundary belongs to the later segment, a scaled span maps its media linearly, and a
// time at or past the end shows the last frame. Sound is placed to the sample: output frame g at
// rate R plays at g / R seconds, and belongs to the segment whose span holds that time.
//
// Pictures in detail. The movie box is the union of the enabled, visible video tracks' boxes, a
// masked track counting only the part its mask shows (Movie::BaseMovieBox, so the frame size and
// BaseMovieWidth/BaseMovieHeight always agree). A movie's picture is shown at its displayed size
// (pixel shape and rotation applied); a picture media's frame is the media's own size, and a
// picture of another size is fitted into that frame with its aspect kept, on black. The frame
// fills the track's natural size whatever the two shapes (SetTrackDimensions scales what the
// track shows, as the fitting styles rely on), and the track is then scaled (bilinear) into its box.
// The clip mask is in the track's pixels (it is stretched over the track when its size differs).
// Blend 32 weights each channel by the operand colour (over x op + under x (255 - op)) / 255;
// addPin 33 gives min(under + over, op) per channel. Decoded pictures come from DecodeFrameAt.
//
// Sound in detail. Each segment's media time runs linearly over the segment, and the stream's own
// samples are interpolated (three-lobe Lanczos, widened for speeds above 1) at each output frame's
// media time: a span played at speed 2 sounds an octave higher. A sample rate that matches the
// source at speed 1 passes samples through unchanged. Every output sample is computed from its own
// time alone, so where a call starts never changes a sample: a seek gives exactly the samples of
// one run. Mono output is the mean of left and right.
//
// Cost. Composited frames are cached, bounded in bytes (SetFrameCacheBytes; 192 MB unless set), by
// the pictures that make them up, so stepping back and forth or a still that lasts many frames
// renders once. Layers are decoded side by side and large frames are composited in stripes on a
// few threads. While calls go forward in time (playing, exporting), the pictures of the next frame
// (one step on, the step between the last two calls) are decoded while the current one is drawn.
// MoviePictureMBS makes a renderer for each call; a caller that wants many frames keeps one.
//
// Threads. FrameAt and RenderAudio may be called from worker threads, one caller each at a time
// (a video thread and an audio thread may run together). Refresh belongs to the GUI thread. The
// renderer does not keep its movie alive: after the movie is gone it keeps drawing and playing
// its last snapshot.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/media/FrameDecoder.h"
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

  // Bytes of composited frames kept for stepping back and forth (0 keeps none).
  void SetFrameCacheBytes(int64_t bytes);
  int64_t FrameCacheBytes() const;

  // The size of the frames; 0 x 0 when the movie shows nothing.
  int32_t Width() const;
  int32_t Height() const;
  double Duration() const;  // seconds

  // Frames per second to write or play the movie at: the highest rate among the enabled video
  // media (at most 60), 30 when none has one.
  double FrameRate() const;

  // The composited frame at `seconds` as a 32-bit picture of Width x Height, the caller's own to
  // change. A time at or past the end shows the last frame. nullptr when the movie has no size, or
  // a size beyond Picture's limits.
  PicturePtr FrameAt(double seconds);

  // The latest time at or before `seconds` from which frames rendered forward up to `seconds`
  // decode the pictures of every layer from a key frame on (KeyFrameTimeBefore), within the
  // segments shown at `seconds`: a caller going backwards renders from there, and each group of
  // pictures is decoded once. -1 when no layer's file tells (pictures, no index).
  double DecodeStartBefore(double seconds) const;

  // The frame at `seconds` as its decoder gave it, when the frame is exactly one decoded picture
  // and `takes` accepts it: one layer, from a movie file, whose box is the whole frame, shown at its
  // own size (no scaling, turn or pixel shape), without a mask and drawn by copy. nullptr otherwise;
  // FrameAt then draws the frame. An export hands such a frame to an encoder that takes its pixel
  // layout as it is, instead of converting it to RGB and back. A frame given counts for going
  // forward as FrameAt's calls do.
  CodedFramePtr CodedFrameAt(double seconds, const std::function<bool(const CodedFrame&)>& takes);
  // Whether the movie files' pictures the movie shows are all coded by BT.601 (there is one at least),
  // none by BT.709: a file written by BT.601 then takes every one of them as it is.
  bool PicturesAllBt601() const;

  // Sound: whether any enabled sound track plays sound media (a file's sound stream, or silence)
  // anywhere.
  bool HasSound() const;
  // The rate of the first enabled sound track's media (0 without sound), and 1 when every enabled
  // sound medium is mono, else 2 (0 without sound).
  int32_t NaturalSampleRate() const;
  int32_t NaturalChannelCount() const;

  // Fills `frames` sample frames of interleaved float samples in [-1, 1], `channels` (1 or 2) per
  // frame, at `sampleRate`, starting at movie time `seconds`. Any run of calls over consecutive
  // times gives the same samples as one call over the whole span (within the resampler's
  // tolerance; here exactly). Output frame numbers are round(seconds x sampleRate) onwards, so a
  // caller passes n / sampleRate for frame n. Volumes above 256 amplify (512 doubles); the mixed
  // sum is clipped to [-1, 1]. Silence past the end.
  void RenderAudio(double seconds, int32_t sampleRate, int32_t channels, int32_t frames, float* out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

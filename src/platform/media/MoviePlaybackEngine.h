#pragma once
// Real-time playback of one movie, for the MoviePlayer control: the clock, pictures rendered ahead
// on the shared read-ahead threads, and the sound output. It knows nothing of controls or events: the GUI
// thread calls Tick (the control does, from a timer while playing; a test does after each clock step), which
// presents the frame due and reports the end of the span.
//
// Time. Playback runs over a span [start, end] of the movie at a rate (negative: backwards). The
// position is anchor + rate x (sound played since the anchor): the sound output's own count is the
// clock, so picture and sound cannot drift apart. A play starts its sound, and so its clock, once
// its first frames are rendered ahead and the files of its sound are open (after at most half a
// second; backwards, where the first batch is decoded from its key frame, a second and a half), so
// that a slow start (files opened, decoders starting their threads) shows no picture behind its
// sound. With looping the position wraps inside the span; without, Tick reports the end once the
// position reaches it, and the position stays there.
//
// Frames. The movie's frame grid is the renderer's FrameRate; the frame shown at time t is the
// one of grid step floor(t x fps). While playing, frames are rendered ahead in the current
// direction on the threads of the ReadAheadPool, which all players share. Backwards they come in
// batches decoded forwards, each from the key frame before it to the frame wanted next
// (MovieRenderer::DecodeStartBefore) where that many fit (256 MB), so that a group of pictures is
// decoded about once; a batch is kept at the view's size until it is shown, and is no larger than
// can be made while the frames before it play (when any batch can be). Frames ahead are let go of
// at their whole size once they are made at the view's, and the renderer caches no played frames.
// Read-ahead that falls behind aims at where the playhead will be when the frame is ready (a
// frame's render time on, or a batch's backwards). Tick shows the newest rendered frame at or
// before the clock (a late frame rather than none) and counts as dropped every grid step that went
// by without its frame being shown, and as late every frame shown after its grid step went by.
// With test timing, Tick renders the due frame itself, so what shows follows the test's steps
// exactly.
//
// Sound. The renderer's mix at sample rate / |rate| (so the pitch follows the speed), reversed
// when the rate is negative, times the player's volume (read per buffer). When the device fails
// the engine changes to a silent output and goes on.
//
// Threads: every member is for the GUI thread. SetMovie(nullptr) and the destructor wait for any
// read-ahead of this player to finish and release the renderer (and with it its decoders and files) before
// they return.
#include <cstdint>
#include <memory>

#include "platform/core/Picture.h"
#include "platform/media/Movie.h"

namespace platform {

class MovieRenderer;
class SilentSoundOutput;
class TestClock;

class MoviePlaybackEngine {
 public:
  MoviePlaybackEngine();
  ~MoviePlaybackEngine();
  MoviePlaybackEngine(const MoviePlaybackEngine&) = delete;
  MoviePlaybackEngine& operator=(const MoviePlaybackEngine&) = delete;

  // Which output later plays use. Test timing: a silent output paced by `clock` with no thread
  // of its own, and frames rendered in Tick. Silent: a silent output on the steady clock (also
  // what a machine without sound device gets). Default: the sound device when there is one.
  void UseTestTiming(const std::shared_ptr<TestClock>& clock);
  void UseSilentOutput();
  // The silent output of the current or last play (nullptr while the device plays).
  SilentSoundOutput* Silent() const;

  void SetMovie(const MoviePtr& movie);
  bool HasMovie() const;
  // Renderer of the movie (nullptr without one); GUI-thread calls only while stopped.
  MovieRenderer* Renderer() const;
  double Duration() const;
  double FrameRate() const;
  bool HasPicture() const;
  // New snapshot of the movie when it changed since the last one (Movie::ChangeCount, volumes
  // aside: they are read live); otherwise, as after a mere repaint, nothing changes: cached frames
  // and a play's frames ahead are kept.
  void Refresh();

  // The frame at `seconds` (stopped), rendered now.
  PicturePtr FrameAt(double seconds);
  // The frame at `seconds` (stopped) becomes the current one, rendered when it is first asked for
  // (CurrentFrame): a player moved several times before it paints renders the last place only.
  void ShowAt(double seconds);

  // The span playback runs over; the whole movie, not looping, when a movie is set.
  void SetSpan(double start, double end, bool looping);
  void Start(double position, double rate);
  void Stop();
  bool Playing() const;
  void Seek(double position);
  void SetRate(double rate);
  double PlayRate() const;
  double Position();

  // 0 (silent) to 256 (unity); read for every sound buffer.
  void SetVolume(int32_t volume);

  enum class TickResult { Nothing, NewFrame, Ended };
  // Presents the frame due. Ended once the position reached the end of the span without
  // looping; playback has then stopped.
  TickResult Tick();
  // The frame last presented (or rendered by FrameAt, or asked for by ShowAt).
  PicturePtr CurrentFrame() const;

  // The size, in pixels, the view shows frames at (0 x 0: none). Frames rendered ahead while playing
  // are then also made at that size, scaled as detail::DrawScaled scales them, so that the view only
  // copies them. Frames made before a change keep the old size until new ones come.
  void SetViewSize(int32_t width, int32_t height);
  // The current frame at the view's size: nullptr unless it came from the read-ahead made at the
  // size set now (then the view scales CurrentFrame itself).
  PicturePtr CurrentViewFrame() const;

  int64_t PresentedFrames() const;
  // Grid steps whose frame was never shown.
  int64_t DroppedFrames() const;
  // How many times the frames rendered ahead were dropped to start over: a start, seek, rate change
  // or wrap, or a new snapshot while playing.
  int64_t ReadAheadRestarts() const;
  // Frames shown after their grid step had gone by (none of them counts as dropped).
  int64_t LateFrames() const;
  // Largest distance in seconds between the sound's position and the time the frame on screen
  // covers (its grid step, 1 / FrameRate long), taken at every tick from the first frame presented
  // after a start, seek, rate change or wrap: a frame shown late counts, and so does one left on
  // screen after its time while the next is not ready.
  double MaxPictureSoundOffset() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

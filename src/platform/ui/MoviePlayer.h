#pragma once
// The movie player control: a picture area over a controller bar, playing a movie in real time with
// its sound. Windows set its properties, call its methods and handle its events; the playback
// itself (clock, read-ahead, sound output) is a MoviePlaybackEngine (platform/media).
//
// State lives on the movie. Position is the movie's current time (Movie::Time, TimeMBS) and
// SelStart/SelLength its selection (Movie::SelectionStart/SelectionLength). A change made on the
// movie or through any player showing it moves the playhead of every player showing that movie and
// repaints its frame.
//
// Position (seconds). Past the end (infinity included) gives the end, before the start the start;
// NaN is ignored. Stopped, the frame at that time shows at once; playing, playback goes on from
// there without events. Every call on a player without a movie is harmless: positions, duration and
// rate read 0 and Play does nothing.
//
// Rate. 0 while stopped, the playing rate otherwise. A nonzero rate set while playing changes speed
// and direction at once; set while stopped it becomes the rate the next Play starts at, without
// starting (moving a speed slider must not start playback); a rate set while playing does not
// change the rate the next Play starts at. 0 stops. The magnitude is limited to 16 (an infinite
// rate gives 16 in its direction); NaN is ignored. Play starts at that rate (1.0 until set); a Play
// at the end of the span (movie or selection) starts again from its start (backwards: from its
// end).
//
// Events. OnPlay and OnStop are raised inside the call that starts or stops playback (Play, Stop,
// SetRate, the controller's button), and on the GUI thread when playback reaches the end of the
// movie or selection without looping. Play while playing and Stop while stopped raise nothing.
// Every Play is followed by exactly one Stop: also when the movie is removed or replaced and when
// the control's window closes or hides (a window that waits for the Stop notification never waits
// forever). A player destroyed while playing stops without the event (its window's handlers may be
// gone). OnOpen and OnMouseExit come from the Control base.
//
// Selection. With PlaySelection, playback runs from SelStart (when the playhead is outside the
// selection) to the selection's end. A negative SelLength means the span between its two ends. An
// empty selection raises Play and Stop and shows SelStart. Looping wraps the movie or the selection
// in either direction, without events. SelectAllMBS selects the whole movie.
//
// Real time. Frames are rendered ahead in the current direction, on threads that all players share,
// and each is shown when the clock reaches it; a frame that is late is skipped and counted
// (PresentedFrames, DroppedFrames). The controller's step buttons move to the next or previous
// video sample (NextInterestingVideoTimeMBS), by 1/30 s where there is none.
//
// Sound. The renderer's mix, resampled by the rate (the pitch follows), reversed when the rate is
// negative. The clock follows the samples the output has played, so picture and sound stay within a
// frame. Track volumes, VolumeMBS and the player's own Volume multiply and are read for every
// buffer (a change is heard within 100 ms); muting one player changes no other. Without a sound
// device (or when it fails during play) a silent output consumes sound at the clock's pace. Tests
// choose the silent output and a test clock (UseTestTiming in MoviePlaybackEngine.h) so positions,
// frames and events follow the test's steps exactly.
//
// Controller bar (ControllerHeight pixels, drawn by the control): play/pause, a time bar with the
// playhead and the selection (drag to scrub; with EditingEnabled, Shift-drag selects), step buttons
// (StepButtons) and the speaker's volume (Speaker). The control handles no keys: keys go to the
// window's KeyDown, which drives the player.
//
// Duration and the pictures follow the composition as it was at SetMovie or the last Refresh (the
// renderer works from a snapshot); the player's and the movie's volumes are read live.
//
// Picture. The frame scaled to fit above the bar, aspect kept, on black. A movie without picture
// shows only the bar, at the control's top. AutoResize sizes the control to the movie's natural
// size plus the bar (when the bar is shown).
//
// Resources. Removing the movie (SetMovie(nullptr)) or destroying the player releases its decoders
// and files before it returns, so the file can be deleted right after. A stopped player uses no
// CPU.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/media/Movie.h"
#include "platform/ui/Control.h"

namespace platform {

class Window;
class ContainerControl;
class MoviePlaybackEngine;

class MoviePlayer : public Control {
 public:
  explicit MoviePlayer(platform::Window& owner);
  explicit MoviePlayer(ContainerControl& container);
  ~MoviePlayer() override;

  // The movie shown; nullptr for none. Replacing or removing it while playing raises Stop first.
  MoviePtr Movie() const;
  void SetMovie(const MoviePtr& movie);

  // Seconds (see above).
  double Position() const;
  void SetPosition(double seconds);
  double Duration() const;
  double SelStart() const;
  void SetSelStart(double seconds);
  double SelLength() const;
  void SetSelLength(double seconds);

  double Rate() const;
  void SetRate(double rate);

  bool PlaySelection() const;
  void SetPlaySelection(bool value);
  bool Looping() const;
  void SetLooping(bool value);
  // Shift-drag in the time bar edits the selection.
  bool EditingEnabled() const;
  void SetEditingEnabled(bool value);
  // The speaker (volume) button in the controller bar.
  bool Speaker() const;
  void SetSpeaker(bool value);
  bool AutoResize() const;
  void SetAutoResize(bool value);
  // 16 while the controller bar is shown, 0 without it.
  int32_t ControllerHeight() const;
  // True when the movie has a picture to show (false without a movie).
  bool HasPicture() const;
  // Makes the control as tall as its bar and border, keeping its top and width: how a movie
  // without picture is shown, so the empty box covers nothing below the bar.
  void FitToBar();

  // Framework-style properties for what the windows describe but do not name.
  bool ControllerVisible() const;  // true unless set
  void SetControllerVisible(bool value);
  bool StepButtons() const;  // true unless set
  void SetStepButtons(bool value);
  bool HasBorder() const;  // a one-pixel frame around the control; false unless set
  void SetHasBorder(bool value);
  bool AutoPlay() const;  // starts playing when a movie is set; false unless set
  void SetAutoPlay(bool value);
  // The player's own volume, 0 (mute) to 256 (normal), multiplied with the movie's and the
  // tracks' volumes. A click on the controller's speaker mutes, the next one restores the level
  // before. Other players are not affected.
  int32_t Volume() const;
  void SetVolume(int32_t volume);

  void Play();
  void Stop();
  // Repaints (with the background erased) and takes a new snapshot of the movie's composition.
  void Refresh(bool eraseBackground = true);

  // The controller's step buttons: to the next / previous video sample.
  void StepForward();
  void StepBackward();

  // Brings the picture and the playhead up to the clock, and raises Stop at the end of the span.
  // A timer calls it while playing; a test calls it after each step of its test clock.
  void Tick();

  // Counters since the last Play, for benchmarks.
  int64_t PresentedFrames() const;
  int64_t DroppedFrames() const;

  // The engine behind the player (tests drive its clock and read its output).
  MoviePlaybackEngine& Engine() const;

  std::function<void()> OnPlay;
  std::function<void()> OnStop;

  struct State;

 private:
  class Widget;
  void SetUp();
  std::unique_ptr<State> d_;
  friend class Widget;
};

// Selects the whole movie of the player.
void SelectAllMBS(MoviePlayer& player);

}  // namespace platform

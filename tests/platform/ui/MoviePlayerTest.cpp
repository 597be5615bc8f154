// The movie player in a test window, driven by a test clock with the recording silent output:
// events, rates and positions for the call sequences the windows make, the colour of the frame it
// paints, the sound it gives, the controller bar and the release of the movie's file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/detail/NativePicture.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MoviePlaybackEngine.h"
#include "platform/media/SoundOutput.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"
#include "support/MediaFixtures.h"

using namespace platform;
using tessatest::MediaFixture;
using tessatest::MediaFixturePath;

namespace {

// Two players side by side, with a log of the first one's events: P for play, S for stop, X for
// the mouse leaving. The tests compare the whole string, so a missing, doubled or misplaced event
// shows up. The second player logs nothing.
class PlayerWindow : public Window {
 public:
  PlayerWindow() : player(*this), second(*this) {
    SetBounds(40, 40, 420, 320);
    // Deliberately not 160 x 136, the size AutoResize gives for the red and green movie, so the
    // resize test sees a real change.
    player.SetBounds(10, 10, 176, 152);
    second.SetBounds(200, 10, 176, 152);
    player.OnPlay = [this] { events += "P"; };
    player.OnStop = [this] { events += "S"; };
    player.OnMouseExit = [this] { events += "X"; };
  }
  MoviePlayer player;
  MoviePlayer second;
  std::string events;
};

// Time stands still in these tests unless Advance is called, which makes positions and sound
// repeatable. The members are public because the lambdas of the sequence table use the fixture
// from outside.
class MoviePlayerTest : public ::testing::Test {
 public:
  void SetUp() override {
    window = std::make_shared<PlayerWindow>();
    window->Show();
    clock = std::make_shared<TestClock>();
    // Both engines get the same clock before a movie is set, so one Advance moves both players by
    // the same time.
    Player().Engine().UseTestTiming(clock);
    window->second.Engine().UseTestTiming(clock);
  }
  void TearDown() override {
    // A test may have closed the window already, so a second Close has to be harmless.
    window->Close();
    window.reset();
  }
  MoviePlayer& Player() { return window->player; }
  MoviePtr Open(MediaFixture f) {
    EditableMoviePtr movie = OpenMovieFile(MediaFixturePath(f));
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A null movie is
    // therefore still set and returned.
    EXPECT_NE(movie, nullptr);
    Player().SetMovie(movie);
    return movie;
  }
  // Moves the test clock in 10 ms steps, ticking the player after each one.
  void Advance(double seconds) {
    // Rounded, since a quotient such as 0.7 / 0.01 may land just below a whole number and cutting
    // it off would lose a step.
    int steps = static_cast<int>(std::lround(seconds / 0.01));
    for (int i = 0; i < steps; ++i) {
      // The clock goes first, so that each tick sees the new time. The second player is ticked
      // too, even when it has no movie.
      clock->Advance(0.01);
      Player().Tick();
      window->second.Tick();
    }
  }
  QImage Grab(MoviePlayer& p) {
    // grab() paints the widget into an image, so the test sees what the paint code draws now. The
    // fixed format makes the pixel values comparable.
    return NativeWidget(p)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The colour at the middle of the picture area: 'r', 'g' or '?'.
  char FrameColour(MoviePlayer& p) {
    QImage image = Grab(p);
    // The bar at the bottom is left out: with 152 rows and a 16-row bar the pixel is taken from
    // row 68.
    QRgb c = image.pixel(image.width() / 2, (image.height() - p.ControllerHeight()) / 2);
    // Wide limits allow for the inexact colours of decoded video. Whatever falls between them
    // gives '?', which no test expects.
    if (qRed(c) > 180 && qGreen(c) < 90) return 'r';
    if (qGreen(c) > 100 && qRed(c) < 90) return 'g';
    return '?';
  }

  std::shared_ptr<PlayerWindow> window;
  std::shared_ptr<TestClock> clock;
};

// The shuttle keys as the editor and the viewer press them: each decides from the current rate.
void ShuttleL(MoviePlayer& p) {
  // The rate goes 1, 2, 3 and back to 1, and any other rate, such as 0 or a backward one, also
  // leads to 1. Exact comparison works because these rates are whole numbers set by the same keys.
  double r = p.Rate();
  if (r == 1.0)
    p.SetRate(2.0);
  else if (r == 2.0)
    p.SetRate(3.0);
  else {
    // Setting a rate doesn't start a stopped player, so Play is needed as well. On a playing one
    // it raises no second event.
    p.SetRate(1.0);
    p.Play();
  }
}
void ShuttleJ(MoviePlayer& p) {
  double r = p.Rate();
  if (r == -1.0)
    p.SetRate(-2.0);
  else if (r == -2.0)
    p.SetRate(-3.0);
  else {
    // Here Play comes before the rate, the other way round from ShuttleL, and just for a stopped
    // player. The later presses find -1 and -2 and only change the rate.
    if (p.Rate() == 0) p.Play();
    p.SetRate(-1.0);
  }
}

// One row of the table: the calls to make on a fresh player, then the exact event log, the rate
// and the position in seconds that must result. A rate of 0 means stopped, whatever rate was set
// before.
struct SequenceCase {
  const char* name;
  std::function<void(MoviePlayerTest&, MoviePlayer&)> run;
  const char* events;
  double rate;
  double position;
};

// Joins the fixture with the table rows, so each row gets its own window, clock and event log.
class PlayerSequence : public MoviePlayerTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(PlayerSequence, EventsRateAndPosition) {
  const SequenceCase& c = GetParam();
  // Each case starts from the same state: the two-second movie, stopped at 0.
  Open(MediaFixture::RedGreenMov);
  c.run(*this, Player());
  EXPECT_EQ(window->events, c.events);
  EXPECT_DOUBLE_EQ(Player().Rate(), c.rate);
  // The tolerance is smaller than what one 10 ms tick moves even at rate 0.333 (0.0033 s), so a
  // tick too many or too few fails.
  EXPECT_NEAR(Player().Position(), c.position, 1.0 / 600);
}

// Positions follow start + rate * time, cut off at 0 and 2.0 or carried over when looping.
// RateLimitedTo16 gives 16 * 0.05 = 0.8, and EndWithLooping gives 2.5 - 2.0 = 0.5 without an S,
// since going round is not a stop. Play at the end in the playing direction starts from the other
// end: PlayBackwardsAtStart runs 2.0 - 0.1 = 1.9.
const SequenceCase kSequences[] = {
    {"Play", [](auto& t, auto& p) { p.Play(), t.Advance(0.5); }, "P", 1.0, 0.5},
    {"PlayStop", [](auto& t, auto& p) { p.Play(), t.Advance(0.3), p.Stop(), t.Advance(0.3); }, "PS", 0, 0.3},
    {"PlayTwiceStopTwice", [](auto& t, auto& p) { p.Play(), p.Play(), t.Advance(0.2), p.Stop(), p.Stop(); },
     "PS", 0, 0.2},
    {"StopWhileStopped", [](auto&, auto& p) { p.Stop(); }, "", 0, 0},
    {"RateSetStoppedDoesNotStart", [](auto& t, auto& p) { p.SetRate(2.0), t.Advance(0.3); }, "", 0, 0},
    {"RateSetStoppedThenPlay", [](auto& t, auto& p) { p.SetRate(2.0), p.Play(), t.Advance(0.4); }, "P", 2.0,
     0.8},
    {"RateReversedWhilePlaying",
     [](auto& t, auto& p) { p.Play(), t.Advance(1.0), p.SetRate(-1.0), t.Advance(0.4); }, "P", -1.0, 0.6},
    {"RateZeroStops", [](auto& t, auto& p) { p.Play(), t.Advance(0.2), p.SetRate(0), t.Advance(0.2); }, "PS",
     0, 0.2},
    {"RateNaNIgnored", [](auto& t, auto& p) { p.Play(), p.SetRate(std::nan("")), t.Advance(0.2); }, "P", 1.0,
     0.2},
    {"RateLimitedTo16", [](auto& t, auto& p) { p.Play(), p.SetRate(100), t.Advance(0.05); }, "P", 16.0, 0.8},
    {"ShuttleLFourTimes",
     [](auto&, auto& p) {
       // The rates go 1, 2, 3, 1. The clock doesn't move, so the position stays 0, and the second
       // Play adds no P.
       for (int i = 0; i < 4; ++i) ShuttleL(p);
     },
     "P", 1.0, 0},
    {"ShuttleLThreeTimesRuns",
     [](auto& t, auto& p) {
       for (int i = 0; i < 3; ++i) ShuttleL(p);
       t.Advance(0.2);
     },
     "P", 3.0, 0.6},
    {"ShuttleJThreeTimes",
     [](auto& t, auto& p) {
       // Starts at 1.5 to leave room backwards: -3 * 0.2 takes it to 0.9, short of the start where
       // it would stop.
       p.SetPosition(1.5);
       for (int i = 0; i < 3; ++i) ShuttleJ(p);
       t.Advance(0.2);
     },
     "P", -3.0, 0.9},
    {"KHeldWithLPlaysSlowForward", [](auto& t, auto& p) { p.Play(), p.SetRate(0.333), t.Advance(0.3); }, "P",
     0.333, 0.0999},
    {"KHeldWithJPlaysSlowBackward",
     [](auto& t, auto& p) { p.SetPosition(1.0), p.Play(), p.SetRate(-0.333), t.Advance(0.3); }, "P", -0.333,
     0.9001},
    {"KHeldStepsStopThenMove",
     [](auto& t, auto& p) { p.Play(), t.Advance(0.5), p.Stop(), p.SetPosition(p.Position() + 0.04); }, "PS",
     0, 0.54},
    {"EndWithoutLooping", [](auto& t, auto& p) { p.Play(), t.Advance(2.5); }, "PS", 0, 2.0},
    {"EndBackwardsWithoutLooping",
     [](auto& t, auto& p) { p.SetPosition(0.5), p.SetRate(-1), p.Play(), t.Advance(0.7); }, "PS", 0, 0},
    {"EndWithLooping", [](auto& t, auto& p) { p.SetLooping(true), p.Play(), t.Advance(2.5); }, "P", 1.0, 0.5},
    {"LoopingBackwards",
     [](auto& t, auto& p) {
       // Reaches 0 after 0.3 s, and the 0.2 s left over count back from the end: 2.0 - 0.2 = 1.8.
       p.SetLooping(true), p.SetRate(-1), p.SetPosition(0.3), p.Play(), t.Advance(0.5);
     },
     "P", -1.0, 1.8},
    {"PlayAtEndStartsAgain", [](auto& t, auto& p) { p.SetPosition(9999999999.0), p.Play(), t.Advance(0.1); },
     "P", 1.0, 0.1},
    {"PlayBackwardsAtStartStartsFromEnd", [](auto& t, auto& p) { p.SetRate(-1), p.Play(), t.Advance(0.1); },
     "P", -1.0, 1.9},
    {"SelectionForwards",
     [](auto& t, auto& p) {
       // The playhead at 0 lies outside the selection, so Play moves it to 0.5. The 0.8 s are more
       // than the half second selected, and it stops at 1.0, not at the movie's end.
       p.SetSelStart(0.5), p.SetSelLength(0.5), p.SetPlaySelection(true), p.Play(), t.Advance(0.8);
     },
     "PS", 0, 1.0},
    {"SelectionForwardsMidway",
     [](auto& t, auto& p) {
       p.SetSelStart(0.5), p.SetSelLength(0.5), p.SetPlaySelection(true), p.Play(), t.Advance(0.3);
     },
     "P", 1.0, 0.8},
    {"SelectionKeepsPlayheadInside",
     [](auto& t, auto& p) {
       // 1.0 lies inside 0.5 to 1.5, so Play goes on from there. A jump to the selection's start
       // would give 0.7 instead of 1.2.
       p.SetSelStart(0.5), p.SetSelLength(1.0), p.SetPosition(1.0), p.SetPlaySelection(true), p.Play(),
           t.Advance(0.2);
     },
     "P", 1.0, 1.2},
    {"SelectionBackwards",
     [](auto& t, auto& p) {
       // Backwards, play enters the selection at its end: 1.0 - 0.3 = 0.7.
       p.SetSelStart(0.5), p.SetSelLength(0.5), p.SetPlaySelection(true), p.SetRate(-1), p.Play(),
           t.Advance(0.3);
     },
     "P", -1.0, 0.7},
    {"SelectionBackwardsToItsStart",
     [](auto& t, auto& p) {
       p.SetSelStart(0.5), p.SetSelLength(0.5), p.SetPlaySelection(true), p.SetRate(-1), p.Play(),
           t.Advance(0.8);
     },
     "PS", 0, 0.5},
    {"NegativeSelection",
     [](auto& t, auto& p) {
       // A negative length reaches back from the start, so this selects 0.5 to 1.0, and forward
       // play begins at 0.5.
       p.SetSelStart(1.0), p.SetSelLength(-0.5), p.SetPlaySelection(true), p.Play(), t.Advance(0.2);
     },
     "P", 1.0, 0.7},
    {"LoopingSelection",
     [](auto& t, auto& p) {
       // 0.5 + 0.7 passes the end at 1.0 by 0.2, which is carried over to the selection's start:
       // 0.7 again, still playing.
       p.SetSelStart(0.5), p.SetSelLength(0.5), p.SetPlaySelection(true), p.SetLooping(true), p.Play(),
           t.Advance(0.7);
     },
     "P", 1.0, 0.7},
    {"EmptySelection",
     [](auto& t, auto& p) {
       // Nothing to play still gives a P and an S in pairs, and leaves the playhead at the
       // selection.
       p.SetSelStart(0.7), p.SetSelLength(0), p.SetPlaySelection(true), p.Play(), t.Advance(0.2);
     },
     "PS", 0, 0.7},
    {"MovieRemovedWhilePlaying", [](auto& t, auto& p) { p.Play(), t.Advance(0.2), p.SetMovie(nullptr); },
     "PS", 0, 0},
    {"MovieReplacedWhilePlaying",
     [](auto& t, auto& p) {
       // The old movie is stopped with one S. The new one doesn't go on playing by itself: it
       // waits at 0 with rate 0.
       p.Play(), t.Advance(0.2), p.SetMovie(OpenMovieFile(MediaFixturePath(MediaFixture::FourFpsMov)));
     },
     "PS", 0, 0},
    {"SeekWhilePlayingRaisesNothing", [](auto& t, auto& p) { p.Play(), p.SetPosition(1.5), t.Advance(0.2); },
     "P", 1.0, 1.7},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Calls, PlayerSequence, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoviePlayerTest, WithoutMovieEveryCallIsHarmless) {
  MoviePlayer& p = Player();
  p.Play();
  p.SetPosition(1.0);
  p.SetRate(2.0);
  p.SetSelStart(1);
  p.StepForward();
  p.StepBackward();
  SelectAllMBS(p);
  p.Refresh();
  p.Stop();
  // Play was called too, but with no movie it must not log a P, nor Stop an S.
  EXPECT_EQ(window->events, "");
  EXPECT_EQ(p.Position(), 0);
  EXPECT_EQ(p.Duration(), 0);
  // The rate of 2.0 set above doesn't show: a player that isn't running reports 0.
  EXPECT_EQ(p.Rate(), 0);
  EXPECT_EQ(p.SelLength(), 0);
}

TEST_F(MoviePlayerTest, FramePaintedForPositions) {
  MoviePtr movie = Open(MediaFixture::RedGreenMov);
  // The order of the rows matters: NaN leaves the position alone, so its row expects the 1.5 of
  // the row before. Values out of range, infinity included, are limited to 0 and 2.0, and at
  // exactly 2.0 the last frame stays visible.
  struct {
    double position;
    char colour;
    double expected;
  } cases[] = {
      {-1, 'r', 0},    {0, 'r', 0},
      {1.5, 'g', 1.5}, {std::nan(""), 'g', 1.5},
      {2.0, 'g', 2.0}, {9999999999.0, 'g', 2.0},
      {0.4, 'r', 0.4}, {std::numeric_limits<double>::infinity(), 'g', 2.0},
  };
  for (auto& c : cases) {
    Player().SetPosition(c.position);
    EXPECT_EQ(FrameColour(Player()), c.colour) << c.position;
    EXPECT_NEAR(Player().Position(), c.expected, 1e-9) << c.position;
  }
  EXPECT_NEAR(Player().Duration(), 2.0, 0.05);
  // A time set on the movie moves every player showing it.
  window->second.SetMovie(movie);
  movie->SetTimeSeconds(1.2);
  EXPECT_EQ(FrameColour(Player()), 'g');
  EXPECT_EQ(FrameColour(window->second), 'g');
  // It works the other way as well: a position set in one player goes through the shared movie to
  // the other.
  Player().SetPosition(0.1);
  EXPECT_EQ(FrameColour(window->second), 'r');
  EXPECT_NEAR(window->second.Position(), 0.1, 1e-9);
}

TEST_F(MoviePlayerTest, PlayingShowsTheFrameOfTheClock) {
  Open(MediaFixture::RedGreenMov);
  Player().Play();
  Advance(0.5);
  EXPECT_EQ(FrameColour(Player()), 'r');
  Advance(0.7);
  EXPECT_EQ(FrameColour(Player()), 'g');
  // At 25 frames a second, 1.2 s hold 30 frames. The test asks for more than 25 and leaves some
  // room for the first and last.
  EXPECT_GT(Player().PresentedFrames(), 25);
  EXPECT_EQ(Player().DroppedFrames(), 0);
  // Picture and sound come from one clock: never more than a frame apart.
  EXPECT_LE(Player().Engine().MaxPictureSoundOffset(), 1.0 / 25 + 1e-9);
}

TEST_F(MoviePlayerTest, StepButtonsMoveOneSample) {
  // Four frames a second make one sample 0.25 s, far larger than the tolerance.
  Open(MediaFixture::FourFpsMov);
  QWidget* w = NativeWidget(Player());
  // Sends a press and a release straight to the widget. sendEvent returns after the handler has
  // run, so the position can be checked at once.
  auto click = [&](int x) {
    QPoint at(x, w->height() - 8);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  };
  // From the right: speaker (16), step forward (12), step back (12).
  const int forward = w->width() - 16 - 6, back = w->width() - 16 - 12 - 6;
  click(forward);
  EXPECT_NEAR(Player().Position(), 0.25, 1e-9);
  click(forward);
  EXPECT_NEAR(Player().Position(), 0.5, 1e-9);
  click(back);
  EXPECT_NEAR(Player().Position(), 0.25, 1e-9);
  // 0.3 lies within the sample that starts at 0.25. Stepping back goes to the sample before it, at
  // 0.0, not to the start of the current one.
  Player().SetPosition(0.3);
  Player().StepBackward();
  EXPECT_NEAR(Player().Position(), 0.0, 1e-9);
  // At the first sample there is nothing before it, and the position stays instead of wrapping
  // round.
  Player().StepBackward();
  EXPECT_NEAR(Player().Position(), 0.0, 1e-9);
  EXPECT_EQ(window->events, "");
}

// Frequency of one channel of interleaved stereo from its zero crossings.
double Frequency(const std::vector<float>& s, int rate, double from, double to) {
  int crossings = 0;
  // The vector holds two values for each moment, so half its size is the number of frames. A
  // recording that ends early is counted up to its end.
  size_t a = static_cast<size_t>(from * rate), b = std::min(s.size() / 2, static_cast<size_t>(to * rate));
  // Starts one frame in because each frame is compared with the one before.
  for (size_t i = a + 1; i < b; ++i)
    if ((s[2 * (i - 1)] < 0) != (s[2 * i] < 0)) ++crossings;
  return crossings / 2.0 / (to - from);
}
// Highest absolute level of the first channel between two times in seconds. A range without
// samples gives 0.
double Peak(const std::vector<float>& s, int rate, double from, double to) {
  float peak = 0;
  size_t a = static_cast<size_t>(from * rate), b = std::min(s.size() / 2, static_cast<size_t>(to * rate));
  for (size_t i = a; i < b; ++i) peak = std::max(peak, std::fabs(s[2 * i]));
  return peak;
}

TEST_F(MoviePlayerTest, SoundFollowsRateAndVolumes) {
  MoviePtr movie = Open(MediaFixture::Wav);  // 550 Hz, 2 s
  // Sound follows the speed, so double rate doubles the pitch, while backwards keeps it. The
  // backward case starts at 2.0 to have something to play.
  struct {
    double rate;
    double start;
    double expected;
  } cases[] = {{1.0, 0, 550}, {2.0, 0, 1100}, {-1.0, 2.0, 550}};
  for (auto& c : cases) {
    Player().SetPosition(c.start);
    Player().SetRate(c.rate);
    Player().Play();
    // Recording begins after Play but before the clock moves, so time 0 of the recording is the
    // start of play.
    Player().Engine().Silent()->SetRecording(true);
    Advance(0.5);
    std::vector<float> rec = Player().Engine().Silent()->Recorded();
    int sr = Player().Engine().Silent()->SampleRate();
    Player().Stop();
    // The first and last 50 ms are left out, so starting and ending don't affect the count. One
    // crossing more or less is 1.25 Hz, well within the 2 percent.
    EXPECT_NEAR(Frequency(rec, sr, 0.05, 0.45), c.expected, c.expected * 0.02) << c.rate;
    // The zero crossings say nothing about loudness, so the level is checked separately.
    EXPECT_GT(Peak(rec, sr, 0.05, 0.45), 0.05) << c.rate;
  }
  // The player's own volume at 0: silence.
  Player().SetRate(1.0);
  Player().SetPosition(0);
  Player().SetVolume(0);
  Player().Play();
  Player().Engine().Silent()->SetRecording(true);
  Advance(0.3);
  // Compared with exactly zero: a muted player gives true silence, not just a very low level.
  EXPECT_EQ(Peak(Player().Engine().Silent()->Recorded(), 48000, 0, 0.3), 0.0f);
  Player().Stop();
  // Back to full volume, or the track volume below couldn't be heard.
  Player().SetVolume(256);
  // A track volume moved at 1 s, as the mixer does, is heard at its new level within 100 ms.
  Player().SetPosition(0);
  Player().Play();
  Player().Engine().Silent()->SetRecording(true);
  Advance(1.0);
  movie->Track(1)->SetVolume(64);
  Advance(0.5);
  auto rec = Player().Engine().Silent()->Recorded();
  // The second range starts at 1.1 to skip the 100 ms allowed for the change. 64 is a quarter of
  // 256, and comparing the two levels makes the result independent of how loud the file is.
  double before = Peak(rec, 48000, 0.5, 1.0), after = Peak(rec, 48000, 1.1, 1.5);
  EXPECT_NEAR(after / before, 0.25, 0.03);
}

TEST_F(MoviePlayerTest, MutingOnePlayerLeavesTheOther) {
  MoviePtr movie = Open(MediaFixture::Wav);
  // Opened separately, so the two players have their own movie objects and share just the file and
  // the clock.
  window->second.SetMovie(OpenMovieFile(MediaFixturePath(MediaFixture::Wav)));
  Player().SetVolume(0);
  Player().Play();
  window->second.Play();
  Player().Engine().Silent()->SetRecording(true);
  window->second.Engine().Silent()->SetRecording(true);
  Advance(0.3);
  EXPECT_EQ(Peak(Player().Engine().Silent()->Recorded(), 48000, 0, 0.3), 0.0f);
  EXPECT_GT(Peak(window->second.Engine().Silent()->Recorded(), 48000, 0, 0.3), 0.05);
}

TEST_F(MoviePlayerTest, ControllerSelectionAndSize) {
  Open(MediaFixture::RedGreenMov);
  EXPECT_EQ(Player().ControllerHeight(), 16);
  SelectAllMBS(Player());
  EXPECT_EQ(Player().SelStart(), 0);
  EXPECT_NEAR(Player().SelLength(), Player().Duration(), 1e-9);

  // Shift-drag in the time bar selects only with EditingEnabled.
  QWidget* w = NativeWidget(Player());
  const int y = w->height() - 8;
  // The time bar runs from 20 to width - 16 - 24 - 4.
  const int x0 = 20, x1 = w->width() - 44;
  auto drag = [&](int from, int to) {
    QPoint a(from, y), b(to, y);
    QMouseEvent press(QEvent::MouseButtonPress, a, w->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QApplication::sendEvent(w, &press);
    // For a move Qt expects no button as the cause but the left one in the list of held buttons.
    // That is what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, b, w->mapToGlobal(b), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, b, w->mapToGlobal(b), Qt::LeftButton, Qt::NoButton,
                        Qt::ShiftModifier);
    QApplication::sendEvent(w, &release);
  };
  // Clears the selection made by SelectAllMBS, or the check after the drag would find the old one.
  Player().SetSelLength(0);
  drag(x0 + (x1 - x0) / 4, x0 + (x1 - x0) * 3 / 4);
  EXPECT_EQ(Player().SelLength(), 0);  // a scrub instead
  EXPECT_NEAR(Player().Position(), Player().Duration() * 0.75, 0.05);
  Player().SetEditingEnabled(true);
  // Dragged from right to left on purpose: the selection must still start at the smaller time, 0.5
  // s, with a positive length of 1.0 s.
  drag(x0 + (x1 - x0) * 3 / 4, x0 + (x1 - x0) / 4);
  EXPECT_NEAR(Player().SelStart(), Player().Duration() * 0.25, 0.05);
  EXPECT_NEAR(Player().SelLength(), Player().Duration() * 0.5, 0.05);

  // AutoResize: the movie's natural size plus the bar.
  Player().SetAutoResize(true);
  EXPECT_EQ(Player().Width(), 160);
  EXPECT_EQ(Player().Height(), 120 + 16);
  // MouseExit reaches the window's handler.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(w, &leave);
  // The whole log is just X, so the scrub, the selecting and the resizing raised neither play nor
  // stop.
  EXPECT_EQ(window->events, "X");
}

TEST_F(MoviePlayerTest, SoundOnlyMovieShowsTheBarAtTheTop) {
  Open(MediaFixture::Wav);
  QImage image = Grab(Player());
  // No black picture area anywhere: the bar at the top, the window's background below.
  QRgb below = image.pixel(image.width() / 2, 60);
  EXPECT_FALSE(qRed(below) < 20 && qGreen(below) < 20 && qBlue(below) < 20);
  // Row 3 lies within the bar when it sits at the top. If it were at the bottom, both pixels would
  // show the same background.
  QRgb bar = image.pixel(image.width() / 2, 3);
  EXPECT_NE(bar, below);
}

TEST_F(MoviePlayerTest, RemovedMovieReleasesItsFile) {
  std::string path = (std::filesystem::path(tessatest::MediaFixtureFolder()) / "player-temp.mov").string();
  // Works on a copy because the file gets deleted. Overwriting allows for a copy left behind by a
  // run that broke off.
  std::filesystem::copy_file(MediaFixturePath(MediaFixture::RedGreenMov), path,
                             std::filesystem::copy_options::overwrite_existing);
  {
    EditableMoviePtr movie = OpenMovieFile(path);
    ASSERT_NE(movie, nullptr);
    Player().SetMovie(movie);
    Player().Play();
    Advance(0.3);
    Player().SetMovie(nullptr);
    // The caller still holds the movie, but nothing holds the file open: it can go at once.
    auto canonical = std::filesystem::canonical(path);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      // A descriptor may be gone by the time it is read. The error code turns that into an empty
      // path instead of an exception.
      std::error_code ec;
      auto target = std::filesystem::read_symlink(fd.path(), ec);
      EXPECT_NE(target, canonical);
    }
    // Linux lets a file be removed while it is open, so this alone wouldn't prove the release; the
    // descriptors above do.
    EXPECT_TRUE(std::filesystem::remove(path));
  }
  EXPECT_EQ(window->events, "PS");
  // Further ticks without a movie must not raise a second stop.
  Advance(0.2);
  EXPECT_EQ(window->events, "PS");
}

TEST_F(MoviePlayerTest, ClosingTheWindowStopsWithAStopEvent) {
  Open(MediaFixture::RedGreenMov);
  Player().Play();
  Advance(0.1);
  window->Close();
  // The fixture still holds the window object after Close, so its log can be read.
  EXPECT_EQ(window->events, "PS");
}

// A picture a scaler cannot get right by accident: every pixel differs from its neighbours.
PicturePtr BusyPicture(int32_t width, int32_t height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A fixed start value gives the same picture in each run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The multiplication is meant to overflow; for unsigned numbers it wraps. The pixel takes
      // the top eight bits because the low bits of such a generator repeat quickly.
      seed = seed * 1664525u + 1013904223u;
      image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, static_cast<int>(seed >> 24)));
    }
  return detail::PictureFromImage(image);
}

// While playing, the player copies frames the read-ahead scaled; stopped, it scales the frame as it
// paints. Both must give exactly the same picture, whatever the sizes and the surface painted on.
TEST(PlayerPicture, FrameScaledAheadLooksLikeTheFrameScaledWhilePainting) {
  struct {
    int32_t width, height, toWidth, toHeight;
    QImage::Format surface;
  } cases[] = {
      {384, 216, 96, 54, QImage::Format_RGB32},                 // a quarter, as 4K to 960 x 540
      {384, 216, 96, 54, QImage::Format_ARGB32_Premultiplied},  // the usual window surface
      {200, 150, 133, 100, QImage::Format_RGB32},               // no whole factor
      {64, 48, 150, 113, QImage::Format_ARGB32_Premultiplied},  // made larger
      {50, 40, 50, 40, QImage::Format_RGB32},                   // the same size
  };
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " to " +
                             std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight);
    PicturePtr picture = BusyPicture(c.width, c.height);
    ASSERT_NE(picture, nullptr);
    PicturePtr scaled = detail::ScaledPicture(*picture, c.toWidth, c.toHeight);
    ASSERT_NE(scaled, nullptr) << name;
    ASSERT_EQ(scaled->Width(), c.toWidth) << name;
    ASSERT_EQ(scaled->Height(), c.toHeight) << name;
    // Both land at an offset on a larger surface, as a player's picture does in its window.
    const QRect target(QPoint(7, 5), QSize(c.toWidth, c.toHeight));
    // The surfaces are 20 pixels larger than the picture, so a border stays on all sides and
    // drawing outside the target shows up as a difference too.
    QImage painted(c.toWidth + 20, c.toHeight + 20, c.surface), copied(painted.size(), c.surface);
    // A new QImage has undefined content. Without the fill the borders could differ by chance.
    painted.fill(Qt::black);
    copied.fill(Qt::black);
    {
      // The inner block ends both painters before the images are compared.
      QPainter p(&painted);
      detail::DrawScaled(p, target, detail::NativeImage(*picture));
      QPainter q(&copied);
      q.drawImage(target.topLeft(), detail::NativeImage(*scaled));
    }
    // Compares size and every pixel without tolerance: one value off would be a visible jump when
    // a playing movie stops.
    EXPECT_EQ(painted, copied) << name;
  }
}

}  // namespace

// The playback engine under a test clock: the silent output's pacing and recording, the sound a
// loop and reverse play give compared with the renderer's own mix, and the movie's shared time and
// selection that players follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/core/detail/NativePicture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MoviePlaybackEngine.h"
#include "platform/media/MovieRenderer.h"
#include "platform/media/SoundOutput.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

using namespace platform;
using tessatest::MediaFixture;
using tessatest::MediaFixturePath;

namespace {

TEST(SilentSoundOutput, ConsumesAtTheClocksPaceAndRecords) {
  auto clock = std::make_shared<TestClock>();
  SilentSoundOutput out(clock, false);
  int64_t pulled = 0;
  ASSERT_TRUE(out.Start(48000, 2, [&](float* o, int32_t n) {
    for (int32_t i = 0; i < n; ++i) o[2 * i] = o[2 * i + 1] = static_cast<float>(pulled + i);
    pulled += n;
  }));
  out.SetRecording(true);
  clock->Advance(0.25);
  EXPECT_DOUBLE_EQ(out.PlayedSeconds(), 0.25);
  EXPECT_EQ(pulled, 12000);
  clock->Advance(0.0001);
  EXPECT_EQ(out.PlayedSeconds(), 12004.0 / 48000);
  std::vector<float> rec = out.Recorded();
  ASSERT_EQ(rec.size(), 2u * 12004);
  EXPECT_EQ(rec[2 * 11999], 11999.0f);
  out.Stop();
  clock->Advance(1.0);
  EXPECT_EQ(pulled, 12004);
}

class EngineSound : public ::testing::Test {
 protected:
  void SetUp() override {
    movie = OpenMovieFile(MediaFixturePath(MediaFixture::Wav));
    ASSERT_NE(movie, nullptr);
    engine.UseTestTiming(clock);
    engine.SetMovie(movie);
    renderer = std::make_unique<MovieRenderer>(movie);
  }
  std::vector<float> PlayAndRecord(double from, double rate, double seconds) {
    engine.Start(from, rate);
    engine.Silent()->SetRecording(true);
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.01)); ++i) {
      clock->Advance(0.01);
      engine.Tick();
    }
    auto rec = engine.Silent()->Recorded();
    engine.Stop();
    return rec;
  }
  std::vector<float> Mix(double from, int32_t frames) {
    std::vector<float> v(2 * static_cast<size_t>(frames));
    renderer->RenderAudio(from, 48000, 2, frames, v.data());
    return v;
  }
  static double MaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double d = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) d = std::max(d, double(std::fabs(a[i] - b[i])));
    return d;
  }

  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  MoviePlaybackEngine engine;
  MoviePtr movie;
  std::unique_ptr<MovieRenderer> renderer;
};

TEST_F(EngineSound, ForwardPlayIsTheRenderersMix) {
  auto rec = PlayAndRecord(0.3, 1.0, 0.5);
  ASSERT_EQ(rec.size(), 2u * 24000);
  EXPECT_LT(MaxDifference(rec, Mix(0.3, 24000)), 1e-4);
}

TEST_F(EngineSound, LoopWrapsTheSoundWithoutAGap) {
  engine.SetSpan(0.5, 1.0, true);
  auto rec = PlayAndRecord(0.5, 1.0, 0.8);
  ASSERT_EQ(rec.size(), 2u * 38400);
  std::vector<float> expected = Mix(0.5, 24000);
  std::vector<float> again = Mix(0.5, 14400);
  expected.insert(expected.end(), again.begin(), again.end());
  EXPECT_LT(MaxDifference(rec, expected), 1e-4);
  EXPECT_NEAR(engine.Position(), 0.8, 1e-9);
}

TEST_F(EngineSound, ReversePlayIsTheMixBackwards) {
  engine.SetSpan(0, 2.0, false);
  auto rec = PlayAndRecord(1.0, -1.0, 0.25);
  ASSERT_EQ(rec.size(), 2u * 12000);
  std::vector<float> forward = Mix(1.0 - 11999.0 / 48000, 12000);
  std::vector<float> backward(forward.size());
  for (size_t i = 0; i < 12000; ++i) {
    backward[2 * i] = forward[2 * (11999 - i)];
    backward[2 * i + 1] = forward[2 * (11999 - i) + 1];
  }
  EXPECT_LT(MaxDifference(rec, backward), 1e-3);
}

TEST_F(EngineSound, SilenceAfterTheEndOfTheSpan) {
  engine.SetSpan(0, 0.2, false);
  auto rec = PlayAndRecord(0.1, 1.0, 0.05);
  engine.Start(0.15, 1.0);
  engine.Silent()->SetRecording(true);
  clock->Advance(0.1);
  // Past 0.2 s nothing more is heard, and the engine reports the end.
  EXPECT_EQ(engine.Tick(), MoviePlaybackEngine::TickResult::Ended);
  rec = engine.Silent()->Recorded();
  ASSERT_EQ(rec.size(), 2u * 4800);
  for (size_t i = 2 * 2400 + 2; i < rec.size(); ++i) ASSERT_EQ(rec[i], 0.0f) << i;
  EXPECT_FALSE(engine.Playing());
  EXPECT_DOUBLE_EQ(engine.Position(), 0.2);
}

TEST(MovieViewState, TimeAndSelectionNotifyFollowers) {
  Movie movie;
  int calls = 0;
  int32_t key = movie.AddViewListener([&] { ++calls; });
  movie.SetTimeSeconds(1.5);
  EXPECT_EQ(movie.Time(), 900);
  EXPECT_DOUBLE_EQ(movie.TimeSeconds(), 1.5);
  movie.SetTimeSeconds(std::nan(""));
  movie.SetTimeSeconds(INFINITY);
  movie.SetTimeSeconds(1.5);  // no change, no call
  EXPECT_EQ(calls, 1);
  movie.SetSelection(0.5, -0.25);
  EXPECT_EQ(movie.SelectionStart(), 0.5);
  EXPECT_EQ(movie.SelectionLength(), -0.25);
  movie.SetSelection(std::nan(""), 1);
  EXPECT_EQ(calls, 2);
  movie.SetTime(60);
  EXPECT_EQ(calls, 3);
  movie.RemoveViewListener(key);
  movie.SetTime(120);
  EXPECT_EQ(calls, 3);
}

}  // namespace

// The real path: the steady clock, the silent output on its own thread and frames from the shared
// read-ahead threads. Plays the 4 fps fixture to its end both ways and sees every frame arrive
// (the movie is light enough that none is late on any machine that runs the tests).
TEST(EngineRealTime, PlaysToTheEndBothWaysWithFramesFromTheReadAhead) {
  EditableMoviePtr movie = OpenMovieFile(MediaFixturePath(MediaFixture::FourFpsMov));
  ASSERT_NE(movie, nullptr);
  MoviePlaybackEngine engine;
  engine.UseSilentOutput();
  engine.SetMovie(movie);
  ASSERT_NE(engine.FrameAt(0), nullptr);
  const int32_t viewWidth = engine.FrameAt(0)->Width() / 2, viewHeight = engine.FrameAt(0)->Height() / 3;
  engine.SetViewSize(viewWidth, viewHeight);
  for (double rate : {4.0, -4.0}) {
    engine.Start(rate > 0 ? 0.0 : engine.Duration(), rate);
    auto ended = MoviePlaybackEngine::TickResult::Nothing;
    for (int i = 0; i < 3000 && ended != MoviePlaybackEngine::TickResult::Ended; ++i) {
      ended = engine.Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(ended, MoviePlaybackEngine::TickResult::Ended) << rate;
    EXPECT_GE(engine.PresentedFrames(), 4) << rate;
    EXPECT_DOUBLE_EQ(engine.Position(), rate > 0 ? engine.Duration() : 0.0) << rate;
    ASSERT_NE(engine.CurrentFrame(), nullptr);
  }
  // Frames from the read-ahead come at the view's size too, the same as the frame scaled.
  engine.Start(0, 1.0);
  for (int i = 0; i < 3000 && !engine.CurrentViewFrame(); ++i) {
    engine.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  PicturePtr view = engine.CurrentViewFrame();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Width(), viewWidth);
  EXPECT_EQ(view->Height(), viewHeight);
  EXPECT_EQ(detail::NativeImage(*view),
            detail::NativeImage(*detail::ScaledPicture(*engine.CurrentFrame(), viewWidth, viewHeight)));
  // A view that changed size scales the frames made for the old one itself.
  engine.SetViewSize(viewWidth + 1, viewHeight);
  EXPECT_EQ(engine.CurrentViewFrame(), nullptr);
  engine.Stop();

  // Letting go of the movie while playing waits for the read-ahead and stops.
  engine.Start(0, 1.0);
  engine.Tick();
  engine.SetMovie(nullptr);
  EXPECT_FALSE(engine.Playing());
  EXPECT_EQ(engine.Position(), 0);
}

// While playing on the read-ahead threads, Refresh takes a new snapshot only when the movie changed:
// a mere repaint keeps the frames rendered ahead; an edit drops them and gives the new duration,
// while the read-ahead goes on rendering from the new snapshot.
TEST(EngineRealTime, RefreshWhilePlayingStartsOverOnlyAfterAnEdit) {
  EditableMoviePtr movie = OpenMovieFile(MediaFixturePath(MediaFixture::FourFpsMov));
  ASSERT_NE(movie, nullptr);
  MoviePlaybackEngine engine;
  engine.UseSilentOutput();
  engine.SetMovie(movie);
  engine.Start(0, 1.0);
  const auto tick = [&] {
    engine.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  for (int i = 0; i < 3000 && engine.PresentedFrames() == 0; ++i) tick();
  ASSERT_GT(engine.PresentedFrames(), 0);
  const int64_t restarts = engine.ReadAheadRestarts();
  for (int i = 0; i < 20; ++i) {
    engine.Refresh();
    tick();
  }
  EXPECT_EQ(engine.ReadAheadRestarts(), restarts) << "a repaint starts the read-ahead over";

  const double duration = engine.Duration();
  movie->DeleteMovieSegment(duration - 0.5, 0.5);
  engine.Refresh();
  EXPECT_EQ(engine.ReadAheadRestarts(), restarts + 1);
  EXPECT_NEAR(engine.Duration(), duration - 0.5, 1e-3);
  for (int i = 0; i < 10; ++i) {
    movie->Track(1)->SetEnabled(true);
    engine.Refresh();
    tick();
  }
  EXPECT_EQ(engine.ReadAheadRestarts(), restarts + 11);
  EXPECT_TRUE(engine.Playing());
  engine.SetMovie(nullptr);
}

// A place asked for by ShowAt is rendered when the frame is first asked for, and only the last
// of several: a player moved again before it paints decodes nothing for the places it passed.
TEST(EngineFrames, ShowAtRendersTheLastPlaceWhenTheFrameIsAskedFor) {
  EditableMoviePtr movie = OpenMovieFile(MediaFixturePath(MediaFixture::RedGreenMov));
  ASSERT_NE(movie, nullptr);
  MoviePlaybackEngine engine;
  engine.UseTestTiming(std::make_shared<TestClock>());
  engine.SetMovie(movie);
  const auto green = [](const PicturePtr& frame) {
    const Color c = frame->Pixel(frame->Width() / 2, frame->Height() / 2);
    return c.Green > 90 && c.Red < 60;
  };
  const int64_t before = FrameDecoderCountsForTesting().framesDecoded;
  engine.ShowAt(0.2);
  engine.ShowAt(1.5);
  EXPECT_EQ(FrameDecoderCountsForTesting().framesDecoded, before);
  PicturePtr frame = engine.CurrentFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(green(frame));
  EXPECT_EQ(engine.CurrentFrame(), frame);  // rendered once

  // A frame rendered at once replaces the place asked for before it.
  engine.ShowAt(1.5);
  frame = engine.FrameAt(0.2);
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(green(frame));
  EXPECT_FALSE(green(engine.CurrentFrame()));
}

// The picture-to-sound offset is the sound's distance from the time the frame on screen covers,
// whichever way the play goes: a frame shown in its time counts nothing beyond the wait for the
// tick that replaces it, and a frame left on screen past its time counts how far the sound went on.
TEST(EngineFrames, PictureSoundOffsetIsTheSoundsDistanceFromTheFrameOnScreen) {
  EditableMoviePtr movie = OpenMovieFile(MediaFixturePath(MediaFixture::FourFpsMov));  // frames of 0.25 s
  ASSERT_NE(movie, nullptr);
  auto clock = std::make_shared<TestClock>();
  MoviePlaybackEngine engine;
  engine.UseTestTiming(clock);
  engine.SetMovie(movie);
  for (double rate : {1.0, -1.0}) {
    engine.Start(rate > 0 ? 0.0 : engine.Duration(), rate);
    for (int i = 0; i < 60; ++i) {
      clock->Advance(0.01);
      engine.Tick();
    }
    // At most the time between two ticks.
    EXPECT_LE(engine.MaxPictureSoundOffset(), 0.01 + 1e-9) << rate;
    // 0.6 s in, the frame covering the next 0.15 s (forwards 0.5-0.75, backwards 1.25-1.5) is on
    // screen; 0.3 s later, before the next frame replaces it, the sound is 0.15 s past it.
    clock->Advance(0.3);
    engine.Tick();
    EXPECT_NEAR(engine.MaxPictureSoundOffset(), 0.15, 1e-6) << rate;
    engine.Stop();
  }
}

// Backwards on the real path, over a movie whose frames are each a grey of their own (frame n has
// luma 16 + 2n, coded losslessly) in two groups of 50 pictures, each referring to the one before:
// every frame shown is
// the one its grey says, comes in reverse order and never before its time; each group of pictures
// is decoded about once (a batch per group, not one per 30 frames, each from the key frame); the
// frames the read-ahead keeps at the view's size make way for whole ones once the player stops and
// the view changes.
TEST(EngineRealTime, BackwardsShowsEachFrameInReverseDecodingEachGroupOnce) {
  const std::string path = tessatest::MakeTempFolder("backwards") + "/greys.mp4";
  std::string errors;
  ASSERT_EQ(tessatest::RunProgram(
                tessatest::FfmpegPath(),
                {"-hide_banner", "-nostdin",
                 "-loglevel",    "error",
                 "-f",           "lavfi",
                 "-i",           "nullsrc=size=64x48:rate=25:duration=4,geq=lum='16+2*N':cb=128:cr=128",
                 "-c:v",         "libx264",
                 "-preset",      "fast",
                 "-qp",          "0",
                 "-bf",          "0",
                 "-g",           "50",
                 "-pix_fmt",     "yuv420p",
                 "-y",           path},
                nullptr, &errors),
            0)
      << errors;
  EditableMoviePtr movie = OpenMovieFile(path);
  ASSERT_NE(movie, nullptr);
  // The frame number a picture's grey stands for (full-range RGB of limited-range luma).
  const auto frameOf = [](const PicturePtr& picture) {
    const Color c = picture->Pixel(picture->Width() / 2, picture->Height() / 2);
    return static_cast<int>(std::lround(c.Red * 219.0 / 255.0 / 2.0));
  };
  MoviePlaybackEngine engine;
  engine.UseSilentOutput();
  engine.SetMovie(movie);
  ASSERT_NEAR(engine.FrameRate(), 25, 1e-6);
  ASSERT_EQ(frameOf(engine.FrameAt(engine.Duration())), 99);
  engine.SetViewSize(32, 24);

  const int64_t decodedBefore = FrameDecoderCountsForTesting().framesDecoded;
  engine.Start(engine.Duration(), -2.0);
  std::vector<int> shown;
  int early = 0, whole = 0;  // frames shown before their time; kept whole while playing
  auto result = MoviePlaybackEngine::TickResult::Nothing;
  for (int i = 0; i < 5000 && result != MoviePlaybackEngine::TickResult::Ended; ++i) {
    result = engine.Tick();
    if (result == MoviePlaybackEngine::TickResult::NewFrame) {
      const int due = static_cast<int>(std::floor(engine.Position() * 25 + 1e-6));
      shown.push_back(frameOf(engine.CurrentFrame()));
      early += shown.back() < std::min(due, 99);
      whole += engine.CurrentFrame()->Width() != 32 || engine.CurrentViewFrame() != engine.CurrentFrame();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const int64_t decoded = FrameDecoderCountsForTesting().framesDecoded - decodedBefore;
  ASSERT_EQ(result, MoviePlaybackEngine::TickResult::Ended);
  ASSERT_GE(shown.size(), 20u);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i], shown[i - 1]) << i;
  EXPECT_EQ(early, 0);
  EXPECT_EQ(whole, 0);
  // 100 frames in two groups: every frame once, and a few again where batches meet.
  EXPECT_LE(decoded, 115);
  EXPECT_EQ(frameOf(engine.CurrentFrame()), 0);
  EXPECT_EQ(engine.CurrentFrame()->Width(), 64);

  // Stopped on a frame kept at the view's size: the view grows, the whole frame comes back.
  engine.Start(engine.Duration(), -1.0);
  for (int i = 0; i < 5000 && engine.PresentedFrames() < 3; ++i) {
    engine.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GE(engine.PresentedFrames(), 3);
  const int onScreen = frameOf(engine.CurrentFrame());
  engine.Stop();
  engine.SetViewSize(64, 48);
  ASSERT_NE(engine.CurrentFrame(), nullptr);
  EXPECT_EQ(engine.CurrentFrame()->Width(), 64);
  EXPECT_EQ(frameOf(engine.CurrentFrame()), onScreen);
}

// Backwards, a batch that comes late (here: its file answers its first read 1.5 s late, as a
// sleeping disk does, while the frames queued before it last 0.4 s) holds the sound until it is
// there: the sound never runs far from the frame on screen, and the frames the sound waited for
// are shown rather than passed over.
TEST(EngineRealTime, BackwardsTheSoundWaitsForALateBatch) {
  const std::string folder = tessatest::MakeTempFolder("late-batch");
  // Two clips whose frames are each a grey of their own, frame n of the movie luma 16 + 2n: 50
  // frames, then 10.
  const auto make = [&](const std::string& name, int firstFrame, double seconds) {
    std::string errors;
    const std::string path = folder + "/" + name;
    const std::string source = "nullsrc=size=64x48:rate=25:duration=" + std::to_string(seconds) +
                               ",geq=lum='" + std::to_string(16 + 2 * firstFrame) + "+2*N':cb=128:cr=128";
    const std::vector<std::string> arguments = {
        "-hide_banner", "-nostdin", "-loglevel", "error",   "-f",   "lavfi", "-i",
        source,         "-c:v",     "libx264",   "-preset", "fast", "-qp",   "0",
        "-bf",          "0",        "-pix_fmt",  "yuv420p", "-y",   path};
    EXPECT_EQ(tessatest::RunProgram(tessatest::FfmpegPath(), arguments, nullptr, &errors), 0) << errors;
    return path;
  };
  const std::string early = make("early.mp4", 0, 2.0), later = make("later.mp4", 50, 0.4);
  EditableMoviePtr movie = OpenMovieFile(early);
  EditableMoviePtr tail = OpenMovieFile(later);
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(tail, nullptr);
  ASSERT_TRUE(movie->AppendMovieSegment(tail, 0, tail->Duration()));
  const auto frameOf = [](const PicturePtr& picture) {
    const Color c = picture->Pixel(picture->Width() / 2, picture->Height() / 2);
    return static_cast<int>(std::lround(c.Red * 219.0 / 255.0 / 2.0));
  };
  MoviePlaybackEngine engine;
  engine.UseSilentOutput();
  engine.SetMovie(movie);
  ASSERT_EQ(frameOf(engine.FrameAt(engine.Duration())), 59);
  engine.SetViewSize(32, 24);
  CloseFrameDecoders(early);  // the first clip's file is opened again once the play reaches it

  SetOpenDelayForTesting(1'500'000);
  engine.Start(engine.Duration(), -1.0);
  std::vector<int> shown;
  auto result = MoviePlaybackEngine::TickResult::Nothing;
  for (int i = 0; i < 20000 && result != MoviePlaybackEngine::TickResult::Ended; ++i) {
    result = engine.Tick();
    if (result == MoviePlaybackEngine::TickResult::NewFrame) shown.push_back(frameOf(engine.CurrentFrame()));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  SetOpenDelayForTesting(0);
  ASSERT_EQ(result, MoviePlaybackEngine::TickResult::Ended);
  EXPECT_LT(engine.MaxPictureSoundOffset(), 0.5);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 49), 1);  // the first frame of the late batch
  engine.SetMovie(nullptr);
}

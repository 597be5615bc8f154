// Frames at a time and video sample timing, checked by pixel and against frames that the ffmpeg
// command extracts from the same files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MediaProbe.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

using platform::Color;
using platform::MediaInfo;
using platform::PicturePtr;
using tessatest::MediaFixture;

namespace {

std::shared_ptr<const MediaInfo> Probe(MediaFixture fixture) {
  auto info = platform::ProbeMedia(tessatest::MediaFixturePath(fixture));
  if (!info) ADD_FAILURE() << "cannot probe " << tessatest::MediaFixtureName(fixture);
  return info;
}

int32_t VideoStream(const MediaInfo& info) {
  const auto* s = info.FirstStream(platform::MediaStreamInfo::Kind::Video);
  return s ? s->index : -1;
}

// Red and green as the JPEG-compressed fixture shows them (lavfi "green" is 0,128,0).
bool IsRed(const Color& c) {
  return c.Red > 200 && c.Green < 60 && c.Blue < 60;
}
bool IsGreen(const Color& c) {
  return c.Green > 90 && c.Red < 60 && c.Blue < 60;
}

// Mean absolute difference per channel between two pictures of one size.
double MeanDifference(const platform::Picture& a, const platform::Picture& b) {
  double total = 0;
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      const Color p = a.Pixel(x, y);
      const Color q = b.Pixel(x, y);
      total += std::abs(p.Red - q.Red) + std::abs(p.Green - q.Green) + std::abs(p.Blue - q.Blue);
    }
  }
  return total / (3.0 * a.Width() * a.Height());
}

// Frame number `index` (from 0, in presentation order) as the ffmpeg command decodes it, written
// as PNG and read back.
PicturePtr ReferenceFrame(const std::string& path, int index) {
  const std::string out = tessatest::MakeTempFolder("frame") + "/frame.png";
  std::string errors;
  const int code = tessatest::RunProgram(
      tessatest::FfmpegPath(),
      {"-hide_banner", "-nostdin", "-loglevel", "error", "-i", path, "-vf",
       "select=eq(n\\," + std::to_string(index) + ")", "-vsync", "passthrough", "-frames:v", "1", "-y", out},
      nullptr, &errors);
  if (code != 0) ADD_FAILURE() << errors;
  return platform::Picture::Open(out);
}

}  // namespace

TEST(FrameDecoder, RedThenGreenByTime) {
  const auto info = Probe(MediaFixture::RedGreenMov);
  ASSERT_NE(info, nullptr);
  const int32_t stream = VideoStream(*info);
  const struct {
    double t;
    bool green;
  } cases[] = {{-1.0, false}, {0.0, false}, {0.5, false}, {0.99, false}, {1.0, true},
               {1.5, true},   {1.99, true}, {2.0, true},  {50.0, true}};
  // Forward, then backward (seeking back), then forward again.
  for (int pass = 0; pass < 3; ++pass) {
    for (size_t k = 0; k < std::size(cases); ++k) {
      const auto& c = cases[pass == 1 ? std::size(cases) - 1 - k : k];
      SCOPED_TRACE("t=" + std::to_string(c.t) + " pass " + std::to_string(pass));
      const PicturePtr frame = platform::DecodeFrameAt(*info, stream, c.t);
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->Width(), 160);
      EXPECT_EQ(frame->Height(), 120);
      const Color middle = frame->Pixel(80, 60);
      if (c.green) {
        EXPECT_TRUE(IsGreen(middle)) << int(middle.Red) << "," << int(middle.Green) << ","
                                     << int(middle.Blue);
      } else {
        EXPECT_TRUE(IsRed(middle)) << int(middle.Red) << "," << int(middle.Green) << "," << int(middle.Blue);
      }
    }
  }
}

TEST(FrameDecoder, EveryFrameInTurnSwitchesColourAtOneSecond) {
  const auto info = Probe(MediaFixture::RedGreenMov);
  ASSERT_NE(info, nullptr);
  const int32_t stream = VideoStream(*info);
  ASSERT_EQ(platform::VideoSampleCount(*info, stream), 50);
  for (int frame = 0; frame < 50; ++frame) {
    const double t = frame * 0.04;
    const PicturePtr picture = platform::DecodeFrameAt(*info, stream, t);
    ASSERT_NE(picture, nullptr) << frame;
    EXPECT_EQ(IsGreen(picture->Pixel(10, 10)), frame >= 25) << frame;
  }
}

// Frame k starts k frame durations after the stream's first frame.
TEST(FrameDecoder, FramesMatchWhatFfmpegDecodes) {
  const struct {
    MediaFixture fixture;
    int frame;
  } cases[] = {
      {MediaFixture::H264AacMp4, 0},         {MediaFixture::H264AacMp4, 13},
      {MediaFixture::H264AacMp4, 49},        {MediaFixture::H264AacMp4, 25},
      {MediaFixture::MjpegMovStereo, 31},    {MediaFixture::MpegProgramStream, 0},
      {MediaFixture::MpegProgramStream, 32}, {MediaFixture::MpegProgramStream, 15},
      {MediaFixture::FourFpsMov, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tessatest::MediaFixtureName(c.fixture) + " frame " + std::to_string(c.frame));
    const auto info = Probe(c.fixture);
    ASSERT_NE(info, nullptr);
    const int32_t stream = VideoStream(*info);
    const double t = info->Stream(stream)->start + c.frame / info->Stream(stream)->frameRate;
    const PicturePtr ours = platform::DecodeFrameAt(*info, stream, t);
    const PicturePtr reference = ReferenceFrame(info->path, c.frame);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(ours->Width(), reference->Width());
    ASSERT_EQ(ours->Height(), reference->Height());
    // The test pattern's moving parts make neighbouring frames differ far more than this.
    EXPECT_LT(MeanDifference(*ours, *reference), 0.25);
  }
}

// H.264 with B-frames decodes out of presentation order; in Matroska the sample table comes from
// reading the packets, in MP4 too (the index holds decode times).
TEST(FrameDecoder, ReorderedFramesMatchWhatFfmpegDecodes) {
  const std::string folder = tessatest::MakeTempFolder("bframes");
  for (const char* name : {"bframes.mp4", "bframes.mkv"}) {
    SCOPED_TRACE(name);
    const std::string path = folder + "/" + name;
    std::string errors;
    ASSERT_EQ(tessatest::RunProgram(
                  tessatest::FfmpegPath(),
                  {"-hide_banner", "-nostdin", "-loglevel", "error",
                   "-f",           "lavfi",    "-i",        "testsrc=size=160x120:rate=25:duration=2",
                   "-c:v",         "libx264",  "-preset",   "fast",
                   "-bf",          "3",        "-g",        "12",
                   "-pix_fmt",     "yuv420p",  "-y",        path},
                  nullptr, &errors),
              0)
        << errors;
    const auto info = platform::ProbeMedia(path);
    ASSERT_NE(info, nullptr);
    const int32_t stream = VideoStream(*info);
    EXPECT_EQ(platform::VideoSampleCount(*info, stream), 50);
    const double first = info->Stream(stream)->start;
    for (int frame : {0, 7, 26, 49, 11, 12, 13}) {
      SCOPED_TRACE(frame);
      const double t = first + frame * 0.04;
      double start = 0;
      double duration = 0;
      ASSERT_TRUE(platform::VideoSampleAt(*info, stream, t + 0.01, start, duration));
      EXPECT_NEAR(start, t, 1e-6);
      EXPECT_NEAR(duration, 0.04, 1e-6);
      const PicturePtr ours = platform::DecodeFrameAt(*info, stream, t);
      const PicturePtr reference = ReferenceFrame(path, frame);
      ASSERT_NE(ours, nullptr);
      ASSERT_NE(reference, nullptr);
      EXPECT_LT(MeanDifference(*ours, *reference), 0.25);
    }
  }
}

TEST(FrameDecoder, SampleTimingFromPacketTimestamps) {
  const struct {
    MediaFixture fixture;
    double frameDuration;
    int64_t count;
  } cases[] = {
      {MediaFixture::FourFpsMov, 0.25, 8},
      {MediaFixture::RedGreenMov, 0.04, 50},
      {MediaFixture::H264AacMp4, 0.04, 50},
      {MediaFixture::MpegProgramStream, 0.04, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tessatest::MediaFixtureName(c.fixture));
    const auto info = Probe(c.fixture);
    ASSERT_NE(info, nullptr);
    const int32_t stream = VideoStream(*info);
    EXPECT_EQ(platform::VideoSampleCount(*info, stream), c.count);
    const double first = info->Stream(stream)->start;
    for (int64_t k = 0; k < c.count; ++k) {
      // A time inside the sample, and the sample's own start, both give that sample.
      for (double offset : {0.0, c.frameDuration * 0.6}) {
        const double t = first + k * c.frameDuration + offset;
        double start = -1;
        double duration = -1;
        ASSERT_TRUE(platform::VideoSampleAt(*info, stream, t, start, duration)) << "t=" << t;
        EXPECT_NEAR(start, first + k * c.frameDuration, 1e-6) << "t=" << t;
        EXPECT_NEAR(duration, c.frameDuration, 1e-6) << "t=" << t;
      }
    }
    double start = 0;
    double duration = 0;
    EXPECT_FALSE(platform::VideoSampleAt(*info, stream, first + c.count * c.frameDuration, start, duration));
    // Before the first sample: the first one.
    ASSERT_TRUE(platform::VideoSampleAt(*info, stream, -5.0, start, duration));
    EXPECT_NEAR(start, first, 1e-6);
  }
}

TEST(FrameDecoder, StillPictureIsOneFrame) {
  const struct {
    MediaFixture fixture;
    bool (*colour)(const Color&);
  } cases[] = {
      {MediaFixture::Png, [](const Color& c) { return c.Blue > 240 && c.Red < 10 && c.Green < 10; }},
      {MediaFixture::Jpeg, [](const Color& c) { return c.Red > 240 && c.Green > 240 && c.Blue < 20; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tessatest::MediaFixtureName(c.fixture));
    const auto info = Probe(c.fixture);
    ASSERT_NE(info, nullptr);
    const int32_t stream = VideoStream(*info);
    for (double t : {0.0, 0.5, 3.0, 0.0}) {
      const PicturePtr frame = platform::DecodeFrameAt(*info, stream, t);
      ASSERT_NE(frame, nullptr) << t;
      EXPECT_EQ(frame->Width(), 64);
      EXPECT_EQ(frame->Height(), 48);
      EXPECT_TRUE(c.colour(frame->Pixel(32, 24))) << t;
    }
    double start = -1;
    double duration = -1;
    ASSERT_TRUE(platform::VideoSampleAt(*info, stream, 0.5, start, duration));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(duration, platform::kStillPictureDuration);
    EXPECT_FALSE(platform::VideoSampleAt(*info, stream, platform::kStillPictureDuration, start, duration));
  }
}

TEST(FrameDecoder, WhatIsNotAVideoFrameGivesNil) {
  const auto movie = Probe(MediaFixture::MjpegMovStereo);
  const auto cover = Probe(MediaFixture::M4aWithCover);
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(cover, nullptr);
  const int32_t sound = movie->FirstStream(platform::MediaStreamInfo::Kind::Sound)->index;
  const int32_t coverArt = cover->FirstStream(platform::MediaStreamInfo::Kind::Picture)->index;
  double start = 0;
  double duration = 0;
  for (const auto& [info, stream] : {std::pair{movie, sound}, {movie, -1}, {movie, 99}, {cover, coverArt}}) {
    SCOPED_TRACE(stream);
    EXPECT_EQ(platform::DecodeFrameAt(*info, stream, 0.5), nullptr);
    EXPECT_FALSE(platform::VideoSampleAt(*info, stream, 0.5, start, duration));
  }
  EXPECT_NE(platform::DecodeFrameAt(*movie, VideoStream(*movie), std::nan("")), nullptr);
  EXPECT_FALSE(platform::VideoSampleAt(*movie, VideoStream(*movie), std::nan(""), start, duration));
}

TEST(FrameDecoder, FileGoneAfterProbingGivesNil) {
  const std::string path = tessatest::MakeTempFolder("gone") + "/gone.mov";
  std::filesystem::copy_file(tessatest::MediaFixturePath(MediaFixture::SilentMov), path);
  const auto info = platform::ProbeMedia(path);
  ASSERT_NE(info, nullptr);
  std::filesystem::remove(path);
  platform::ResetFrameDecoders();
  EXPECT_EQ(platform::DecodeFrameAt(*info, VideoStream(*info), 0.5), nullptr);
  double start = 0;
  double duration = 0;
  EXPECT_FALSE(platform::VideoSampleAt(*info, VideoStream(*info), 0.5, start, duration));
}

TEST(FrameDecoder, ThreadsDecodingOneFileAgree) {
  const auto info = Probe(MediaFixture::RedGreenMov);
  ASSERT_NE(info, nullptr);
  const int32_t stream = VideoStream(*info);
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < wrong.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int k = 0; k < 40; ++k) {
        const double t = ((k * 7 + static_cast<int>(i) * 3) % 50) * 0.04;
        const PicturePtr frame = platform::DecodeFrameAt(*info, stream, t);
        if (!frame || IsGreen(frame->Pixel(5, 5)) != (t >= 1.0 - 1e-9)) ++wrong[i];
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}

// A file whose open does not return (a sleeping disk, a share that does not answer; here a pipe
// nobody writes to yet) holds up only the callers that want that file: another file's frame decodes
// meanwhile, and a second caller for the stalled file waits for that one open instead of opening
// the file again.
TEST(FrameDecoder, AStalledOpenHoldsUpOnlyItsOwnFile) {
  const auto info = Probe(MediaFixture::RedGreenMov);
  ASSERT_NE(info, nullptr);
  const int32_t stream = VideoStream(*info);
  const std::string pipe = tessatest::MakeTempFolder("stalled-open") + "/stalled.mov";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  MediaInfo stalled = *info;
  stalled.path = pipe;
  platform::ResetFrameDecoders();
  const auto opens = [] { return platform::FrameDecoderCountsForTesting().fileOpens; };
  const int64_t before = opens();
  const auto decode = [&](const MediaInfo& what, double t) {
    return std::async(std::launch::async,
                      [&what, stream, t] { return platform::DecodeFrameAt(what, stream, t); });
  };
  auto first = decode(stalled, 0);
  for (int i = 0; i < 10000 && opens() == before; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(opens(), before + 1);  // the test goes on, so that the pipe is released
  auto second = decode(stalled, 0);
  auto other = decode(*info, 1.5);
  EXPECT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "another file's frame waits for the stalled open";

  // A writer that comes and goes at once ends the open: the pipe reads as an empty file.
  std::atomic<bool> released{false};
  std::thread release([&] {
    while (!released) {
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(second.get(), nullptr);
  released = true;
  release.join();
  const PicturePtr frame = other.get();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(IsGreen(frame->Pixel(5, 5)));
  EXPECT_EQ(opens() - before, 2) << "the stalled file once, the other file once";
}

namespace {

// An H.264 movie with B-frames (160x120, 25 fps, key frame every `gop` frames) of the given length.
// `x264` adds encoder settings (x264-params).
std::string MakeReorderedMovie(const std::string& name, int seconds, int gop, const std::string& x264 = "") {
  const std::string path = tessatest::MakeTempFolder("reordered") + "/" + name;
  std::vector<std::string> arguments = {
      "-hide_banner", "-nostdin",
      "-loglevel",    "error",
      "-f",           "lavfi",
      "-i",           "testsrc=size=160x120:rate=25:duration=" + std::to_string(seconds),
      "-c:v",         "libx264",
      "-preset",      "fast",
      "-bf",          "3",
      "-g",           std::to_string(gop),
      "-pix_fmt",     "yuv420p"};
  if (!x264.empty()) arguments.insert(arguments.end(), {"-x264-params", x264});
  arguments.insert(arguments.end(), {"-y", path});
  std::string errors;
  const int code = tessatest::RunProgram(tessatest::FfmpegPath(), arguments, nullptr, &errors);
  if (code != 0) ADD_FAILURE() << errors;
  return path;
}

}  // namespace

// Taking a file's first frame after probing it (a poster) opens the file once: the decoder takes
// over the probe's input.
TEST(FrameDecoder, PosterAfterProbingOpensTheFileOnce) {
  const std::string folder = tessatest::MakeTempFolder("poster-opens");
  for (MediaFixture fixture : {MediaFixture::H264AacMp4, MediaFixture::MjpegMovStereo,
                               MediaFixture::MpegProgramStream, MediaFixture::Png}) {
    SCOPED_TRACE(tessatest::MediaFixtureName(fixture));
    const std::string source = tessatest::MediaFixturePath(fixture);
    const std::string path = folder + "/" + std::filesystem::path(source).filename().string();
    std::filesystem::copy_file(source, path);
    platform::ResetFrameDecoders();
    const int64_t before = platform::FrameDecoderCountsForTesting().fileOpens;
    const auto info = platform::ProbeMedia(path);
    ASSERT_NE(info, nullptr);
    const PicturePtr poster = platform::DecodeFrameAt(*info, VideoStream(*info), 0);
    EXPECT_EQ(platform::FrameDecoderCountsForTesting().fileOpens - before, 1);
    ASSERT_NE(poster, nullptr);
    const PicturePtr reference = ReferenceFrame(path, 0);
    ASSERT_NE(reference, nullptr);
    EXPECT_LT(MeanDifference(*poster, *reference), 0.25);
  }
}

// Stepping forward through a stream, at frame starts and between them, decodes each frame once;
// a frame far ahead is reached from the key frame before it, not by decoding everything before.
TEST(FrameDecoder, SteppingDecodesEachFrameOnceAndSeekingDecodesLittle) {
  const std::string path = MakeReorderedMovie("steps.mp4", 12, 25);
  const auto info = platform::ProbeMedia(path);
  ASSERT_NE(info, nullptr);
  const int32_t stream = VideoStream(*info);
  const double first = info->Stream(stream)->start;

  int64_t before = platform::FrameDecoderCountsForTesting().framesDecoded;
  for (int frame = 0; frame < 50; ++frame) {
    for (double offset : {0.0, 0.015, 0.039}) {
      ASSERT_NE(platform::DecodeFrameAt(*info, stream, first + frame * 0.04 + offset), nullptr) << frame;
    }
  }
  // One more frame is decoded to know where the 50th ends.
  EXPECT_LE(platform::FrameDecoderCountsForTesting().framesDecoded - before, 51);

  // Frame 250 (10 s) from frame 49: one group of 25 frames, or two when the seek lands late.
  before = platform::FrameDecoderCountsForTesting().framesDecoded;
  const PicturePtr far = platform::DecodeFrameAt(*info, stream, first + 250 * 0.04);
  EXPECT_LE(platform::FrameDecoderCountsForTesting().framesDecoded - before, 52);
  ASSERT_NE(far, nullptr);
  const PicturePtr reference = ReferenceFrame(path, 250);
  ASSERT_NE(reference, nullptr);
  EXPECT_LT(MeanDifference(*far, *reference), 0.25);

  // Back to a frame far before, then past the end (the last frame).
  for (const auto& [t, index] : {std::pair{first + 131 * 0.04, 131}, {first + 1e6, 299}}) {
    SCOPED_TRACE(index);
    const PicturePtr ours = platform::DecodeFrameAt(*info, stream, t);
    const PicturePtr expected = ReferenceFrame(path, index);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(expected, nullptr);
    EXPECT_LT(MeanDifference(*ours, *expected), 0.25);
  }
}

// Stepping backwards frame by frame, and back and forth over a key frame as trimming does, shows
// the pictures that decoding forwards shows. The frames passed on the way to a frame are kept, so
// a step back seldom seeks: each group of pictures is decoded about once, not once per step.
TEST(FrameDecoder, SteppingBackShowsTheForwardPicturesAndDecodesEachGroupAboutOnce) {
  const std::string path = MakeReorderedMovie("back.mp4", 4, 12);
  const auto info = platform::ProbeMedia(path);
  ASSERT_NE(info, nullptr);
  const int32_t stream = VideoStream(*info);
  const double first = info->Stream(stream)->start;
  const auto at = [&](int frame) { return first + frame * 0.04 + 0.01; };

  platform::ResetFrameDecoders();
  std::vector<PicturePtr> forward;
  for (int frame = 0; frame < 100; ++frame) {
    forward.push_back(platform::DecodeFrameAt(*info, stream, at(frame)));
    ASSERT_NE(forward.back(), nullptr) << frame;
  }

  const struct {
    const char* name;
    std::vector<int> frames;
    int64_t mostDecoded;
  } cases[] = {
      // 61 frames over six groups of 12; seeking for each step would decode about 430.
      {"backwards",
       [] {
         std::vector<int> v;
         for (int frame = 80; frame >= 20; --frame) v.push_back(frame);
         return v;
       }(),
       61 + 2 * 12 + 3},
      // Key frames at 49, 61 and 73 (more than 2 s in, where a fresh decoder seeks rather than
      // decoding from the start): the first visit of 72 and of 60 decodes its group once.
      {"back and forth", {73, 72, 73, 72, 73, 72, 61, 60, 61, 60, 61}, 3 * 12 + 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ResetFrameDecoders();
    const int64_t before = platform::FrameDecoderCountsForTesting().framesDecoded;
    for (int frame : c.frames) {
      const PicturePtr picture = platform::DecodeFrameAt(*info, stream, at(frame));
      ASSERT_NE(picture, nullptr) << frame;
      EXPECT_EQ(MeanDifference(*picture, *forward[size_t(frame)]), 0.0) << frame;
    }
    EXPECT_LE(platform::FrameDecoderCountsForTesting().framesDecoded - before, c.mostDecoded);
  }
}

// Far from a key frame, the frames on the way that no other frame refers to are not decoded
// (fewer frames come out of the decoder), and the picture shown is still exactly the one that
// decoding every frame gives.
TEST(FrameDecoder, SeekingFarFromAKeyFrameSkipsUnreferencedFramesAndShowsTheSamePicture) {
  // Three B-frames between P-frames, none of them referred to.
  const std::string path = MakeReorderedMovie("long.mp4", 6, 150, "b-adapt=0:b-pyramid=none");
  const auto info = platform::ProbeMedia(path);
  ASSERT_NE(info, nullptr);
  const int32_t stream = VideoStream(*info);
  const double first = info->Stream(stream)->start;
  const auto at = [&](int frame) { return first + frame * 0.04 + 0.01; };

  platform::ResetFrameDecoders();
  std::vector<PicturePtr> forward;
  for (int frame = 0; frame < 150; ++frame)
    forward.push_back(platform::DecodeFrameAt(*info, stream, at(frame)));

  for (int frame : {140, 100, 149, 77}) {
    SCOPED_TRACE(frame);
    platform::ResetFrameDecoders();
    // A fresh decoder is at the start; one frame in, it seeks for the next.
    ASSERT_NE(platform::DecodeFrameAt(*info, stream, at(0)), nullptr);
    const int64_t before = platform::FrameDecoderCountsForTesting().framesDecoded;
    const PicturePtr picture = platform::DecodeFrameAt(*info, stream, at(frame));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(forward[size_t(frame)], nullptr);
    EXPECT_EQ(MeanDifference(*picture, *forward[size_t(frame)]), 0.0);
    // Three frames in four are skipped up to half a second (12.5 frames) before the frame.
    EXPECT_LT(platform::FrameDecoderCountsForTesting().framesDecoded - before, (frame - 12) / 2 + 14);
  }
}

// A large picture is converted in bands of rows side by side: the rows where bands meet match
// what the ffmpeg command decodes as closely as the rest, in 4:2:0, 4:2:2 and 4:4:4, whether read
// as a poster or frame after frame.
TEST(FrameDecoder, LargeFramesMatchWhatFfmpegDecodesInEveryRow) {
  const struct {
    const char* name;
    const char* size;
    const char* pixelFormat;
  } cases[] = {
      {"large420.mp4", "1920x1080", "yuv420p"},
      {"large422.mp4", "2048x1088", "yuv422p"},
      {"large444.mp4", "1920x1200", "yuv444p"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tessatest::MakeTempFolder("large") + "/" + c.name;
    std::string errors;
    ASSERT_EQ(tessatest::RunProgram(tessatest::FfmpegPath(),
                                    {"-hide_banner", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                     std::string("testsrc2=size=") + c.size + ":rate=25:duration=0.2", "-c:v",
                                     "libx264", "-preset", "ultrafast", "-pix_fmt", c.pixelFormat,
                                     // Tagged, so that ffmpeg reads these HD pictures by BT.709 too.
                                     "-colorspace", "bt709", "-y", path},
                                    nullptr, &errors),
              0)
        << errors;
    const auto info = platform::ProbeMedia(path);
    ASSERT_NE(info, nullptr);
    const int32_t stream = VideoStream(*info);
    const double first = info->Stream(stream)->start;
    platform::ResetFrameDecoders();
    for (const auto& [frame, run] : {std::pair{0, platform::FrameRun::Single},
                                     {1, platform::FrameRun::Forward},
                                     {2, platform::FrameRun::Forward}}) {
      SCOPED_TRACE(frame);
      const PicturePtr ours = platform::DecodeFrameAt(*info, stream, first + frame * 0.04 + 0.01, run);
      const PicturePtr reference = ReferenceFrame(path, frame);
      ASSERT_NE(ours, nullptr);
      ASSERT_NE(reference, nullptr);
      ASSERT_EQ(ours->Width(), reference->Width());
      ASSERT_EQ(ours->Height(), reference->Height());
      double worstRow = 0;
      for (int32_t y = 0; y < ours->Height(); ++y) {
        double total = 0;
        for (int32_t x = 0; x < ours->Width(); ++x) {
          const Color p = ours->Pixel(x, y), q = reference->Pixel(x, y);
          total += std::abs(p.Red - q.Red) + std::abs(p.Green - q.Green) + std::abs(p.Blue - q.Blue);
        }
        worstRow = std::max(worstRow, total / (3.0 * ours->Width()));
      }
      EXPECT_LT(MeanDifference(*ours, *reference), 0.25);
      EXPECT_LT(worstRow, 1.0);
    }
  }
}

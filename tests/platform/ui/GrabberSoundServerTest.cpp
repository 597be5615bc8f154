// The sequence grabber recording from a real sound server: a private PulseAudio server (its own
// runtime folder, no system daemon) whose only input is a 440 Hz sine. Takes recorded on the real
// clock must hold the tone without gaps, and Stop must come back within the grabber's bound.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/media/CaptureEngine.h"
#include "platform/ui/QTGrabberMBS.h"
#include "support/MediaFixtures.h"
#include "support/SoundServer.h"
#include "support/TestEnvironment.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr int kToneHz = tessatest::SoundServer::kToneHz;

std::vector<float> DecodeSound(const std::string& path, int rate) {
  std::string out, err;
  tessatest::RunProgram(
      tessatest::FfmpegPath(),
      {"-v", "error", "-i", path, "-f", "f32le", "-ac", "1", "-ar", std::to_string(rate), "-"}, &out, &err);
  std::vector<float> samples(out.size() / 4);
  if (!samples.empty()) std::memcpy(samples.data(), out.data(), samples.size() * 4);
  return samples;
}

// The longest run of silent samples (a gap in the tone), in seconds.
double LongestSilence(const std::vector<float>& s, int rate) {
  size_t longest = 0, run = 0;
  for (float v : s) {
    run = std::fabs(v) < 1e-4f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return double(longest) / rate;
}

double Frequency(const std::vector<float>& s, int rate) {
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
  return s.empty() ? 0 : crossings * double(rate) / double(s.size());
}

// Lets the grabber run on the real clock for `seconds`.
void RunFor(QTGrabberMBS& g, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    g.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TEST(GrabberSoundServer, TakesHoldTheToneWithoutGapsAndStopIsQuick) {
  ResetCaptureDevicesForTesting();
  const std::string folder = tessatest::MakeTempFolder("pulse");
  tessatest::SoundServer server;
  if (!tessatest::SoundServer::Available()) GTEST_SKIP() << "pulseaudio is not installed";
  ASSERT_TRUE(server.Start(folder)) << "the private sound server did not start";

  struct Take {
    const char* name;
    double seconds;
  };
  // A long take crosses the server's default two-second blocks; a short one stops inside the first.
  const Take takes[] = {{"4 s", 4.0}, {"2 s", 2.0}};
  QTGrabberMBS g;
  ASSERT_TRUE(g.InitGrabber());
  g.InitSound();
  ASSERT_EQ(g.LastError(), 0);
  g.Prepare(true, false);
  g.SetAudioInputParameters(16, 1, "raw ");
  g.SetAudioInputRate(48000.0);
  g.StartPreview();
  RunFor(g, 0.3);
  for (const Take& take : takes) {
    SCOPED_TRACE(take.name);
    const std::string target = folder + "/take-" + std::to_string(int(take.seconds)) + ".mov";
    g.SetDataOutput(FolderItem::FromPath(target), 1);
    g.StartRecord();
    ASSERT_EQ(g.LastError(), 0);
    RunFor(g, take.seconds);
    const auto before = Clock::now();
    g.Stop();
    const double waited = std::chrono::duration<double>(Clock::now() - before).count();
    ASSERT_EQ(g.LastError(), 0);
    // The devices get their bounded wait for the sound up to the stop; nothing else holds Stop up.
    EXPECT_LT(waited, kStopWaitMicroseconds / 1e6 + 0.5) << "Stop took " << waited << " s";

    const std::vector<float> sound = DecodeSound(target, 48000);
    ASSERT_GT(sound.size(), size_t(take.seconds * 48000 * 0.9));
    // The server's first block may come a little after the start: the tone is checked from 0.1 s on.
    const std::vector<float> body(sound.begin() + 4800, sound.end());
    EXPECT_LT(LongestSilence(body, 48000), 0.025);
    EXPECT_NEAR(Frequency(body, 48000), kToneHz, 3);
    g.StartPreview();
  }
  g.Release();
}

}  // namespace

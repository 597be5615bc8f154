// A 720p30 camera with sound (lavfi test devices on the real clock) recorded for 10 s in real time.
// Targets: all 300 frames kept, none repeated or dropped, the sound within one frame of the
// picture's length. Reports the counts and the lengths as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/BenchSupport.h"
#include "platform/media/CaptureEngine.h"

namespace {

using namespace platform;

void BM_Record720p30TenSeconds(benchmark::State& state) {
  const std::string folder = tessabench::StartOffscreenApplication();
  SetCaptureDevicesForTesting(
      {{"Camera", true, "testsrc2=size=1280x720:rate=30"},
       {"Microphone", false, "sine=frequency=440:sample_rate=48000:samples_per_frame=480"}});
  for (auto _ : state) {
    CaptureEngine engine;
    if (engine.OpenVideo("") != 0 || engine.OpenSound("") != 0) {
      state.SkipWithError("the test devices did not open");
      break;
    }
    engine.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    CaptureRecordingSettings settings;
    settings.Path = folder + "/capture.mov";
    if (engine.StartRecording(settings) != 0) {
      state.SkipWithError("the recording did not start");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const int32_t result = engine.StopRecording();
    engine.Stop();
    if (result != 0) {
      state.SkipWithError("the recording failed");
      break;
    }
    const CaptureRecordingReport r = engine.LastRecordingReport();
    state.counters["frames"] = double(r.Frames);
    state.counters["repeated"] = double(r.RepeatedFrames);
    state.counters["dropped"] = double(r.DroppedFrames);
    state.counters["picture_s"] = r.PictureSeconds;
    state.counters["sound_s"] = r.SoundSeconds;
    state.counters["sound_off_frames"] = std::fabs(r.SoundSeconds - r.PictureSeconds) * 30;
    std::filesystem::remove(settings.Path);
  }
  ResetCaptureDevicesForTesting();
}
BENCHMARK(BM_Record720p30TenSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

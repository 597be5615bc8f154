// A time-lapse of 10 shots at 2 s from a 30 fps camera (a lavfi test device on the real clock), run
// by the capture window's status tick into a movie. Targets: each shot takes a frame at most 1/30 s
// old, and each shot comes within one status tick (250 ms) of its due time.
//
// How the age of a frame is known: a watcher thread asks the grabber for its newest frame every
// 0.2 ms and notes when each new one appeared; a shot's age is its time less the appearance of the
// frame it took. Counters: the largest and the mean frame age (ms), the largest lateness of a shot
// after its due tick (ms), and the shots taken.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "capture/wndAutoCapture.h"
#include "capture/wndCaptureLarge.h"
#include "platform/core/Clock.h"
#include "platform/core/FolderItem.h"
#include "platform/media/CaptureEngine.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "project_window/wndProject.h"
#include "services/Prefs.h"

namespace {

using AutoCaptureDialog = class wndAutoCapture;

constexpr int32_t kShots = 10;

struct Shot {
  double at = 0;                             // microseconds
  int64_t late = 0;                          // ticks after the due tick
  const platform::Picture* frame = nullptr;  // the newest frame when the shot was taken
};

// Appearances of new frames: (microseconds, frame), in order.
class FrameWatcher {
 public:
  explicit FrameWatcher(const platform::QTGrabberMBS& grabber) : grabber_(grabber) {
    thread_ = std::thread([this] {
      const platform::Picture* last = nullptr;
      while (!quit_) {
        platform::PicturePtr frame = grabber_.GrabPicture();
        if (frame && frame.get() != last) {
          last = frame.get();
          std::lock_guard<std::mutex> lock(mutex_);
          seen_.push_back({platform::Microseconds(), last});
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  ~FrameWatcher() { Stop(); }
  void Stop() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // When the frame that was the newest at `at` appeared; -1 when it was never seen.
  double AppearedAt(const platform::Picture* frame, double at) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
      if (it->second == frame && it->first <= at + 1000) return it->first;
    return -1;
  }

 private:
  const platform::QTGrabberMBS& grabber_;
  std::thread thread_;
  std::atomic<bool> quit_{false};
  std::mutex mutex_;
  std::vector<std::pair<double, const platform::Picture*>> seen_;
};

void BM_TimeLapseTenShotsAtTwoSeconds(benchmark::State& state) {
  const std::string home = tessabench::StartOffscreenApplication();
  const std::string folder = home + "/timelapse";
  std::filesystem::create_directories(folder);
  Prefs::SaveAppPref(33, platform::FolderItem::FromPath(folder)->GetSaveInfo());
  platform::SetCaptureDevicesForTesting({{"Camera", true, "testsrc2=size=640x480:rate=30"}});
  for (auto _ : state) {
    std::shared_ptr<wndProject> w = wndProject::NewProjectWindow();
    w->ShowCaptureWindow();
    std::shared_ptr<wndCaptureLarge> c = wndCaptureLarge::OpenWindow();
    if (!c || !c->q) {
      state.SkipWithError("the capture window did not open");
      break;
    }
    c->chkPrompt.SetValue(false);
    c->efFilename.SetText("Bench");
    FrameWatcher watcher(*c->q);
    std::vector<Shot> shots;
    c->btnPicture.OnAction = [&shots, raw = c.get()] {
      shots.push_back({platform::Microseconds(), platform::Ticks() - raw->NextAutocaptureTicks,
                       raw->q->GrabPicture().get()});
      raw->btnPicture_Action();
    };
    platform::Interaction::BeginScript();
    platform::Interaction::AnswerWindow([](const platform::DialogRequest& r) {
      auto* d = dynamic_cast<AutoCaptureDialog*>(r.ModalWindow);
      if (!d) return;
      d->efInterval.SetText("2");
      d->efMaxFrames.SetText(std::to_string(kShots));
      d->efDelay.SetText("1");
      d->radMovie.SetValue(true);
      d->chkSound.SetValue(false);
      d->OKCancelButtonGroup1.OKButton.Push();
    });
    c->btnAuto.Push();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while ((c->AutoCaptureIntervalTicks > 0 || shots.empty()) &&
           std::chrono::steady_clock::now() < deadline) {
      platform::YieldToEventLoop();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    platform::Interaction::EndScript();
    watcher.Stop();
    c->Close();
    if (static_cast<int32_t>(shots.size()) != kShots || !std::filesystem::exists(folder + "/Bench.mov")) {
      state.SkipWithError("the time-lapse did not take its shots");
      break;
    }
    double ageMax = 0, ageSum = 0, late = 0;
    for (const Shot& shot : shots) {
      const double appeared = watcher.AppearedAt(shot.frame, shot.at);
      if (appeared < 0) {
        state.SkipWithError("a shot's frame was never seen by the watcher");
        break;
      }
      ageMax = std::max(ageMax, (shot.at - appeared) / 1000.0);
      ageSum += (shot.at - appeared) / 1000.0;
      late = std::max(late, shot.late * 1000.0 / 60.0);
    }
    state.counters["max_frame_age_ms"] = ageMax;
    state.counters["mean_frame_age_ms"] = ageSum / kShots;
    state.counters["max_shot_late_ms"] = late;
    state.counters["shots"] = static_cast<double>(shots.size());
    w->SetProjectDirty(false);
    w->Close();
    platform::YieldToEventLoop();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  platform::ResetCaptureDevicesForTesting();
}
BENCHMARK(BM_TimeLapseTenShotsAtTwoSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

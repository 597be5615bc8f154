// The clip editor and the trim window on 1080p H.264 clips (30 fps, a key frame every 2 s):
// - opening the editor from the clip list until its player shows the clip's first frame (goal:
//   within 200 ms);
// - trim steps alternating forward and back with Link on, each showing both players' new frames
//   (goal: under 40 ms per step on average);
// - trim steps back only, each showing two frames not shown before (no goal).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "editors/wndEditor.h"
#include "editors/wndTrim.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "platform/core/Clock.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

namespace {

class Fixture {
 public:
  Fixture() {
    std::string pattern = "/tmp/tessaplay-bench-editors-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    for (const char* name : {"a", "b"}) {
      const std::string path = folder_ + "/" + name + ".mp4";
      if (!tessabench::RunProgram({tessabench::FfmpegCommand(), "-hide_banner", "-nostdin", "-loglevel",
                                   "error", "-f", "lavfi", "-i",
                                   "testsrc2=size=1920x1080:rate=30:duration=10", "-c:v", "libx264",
                                   "-preset", "veryfast", "-g", "60", "-pix_fmt", "yuv420p", "-y", path}))
        throw std::runtime_error("ffmpeg could not make the clips");
      paths.push_back(path);
    }
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::vector<std::string> paths;

 private:
  std::string folder_;
};

std::shared_ptr<wndProject> Project(const Fixture& fixture) {
  auto w = wndProject::NewProjectWindow();
  ReelClassPtr library = w->GetDefaultLib();
  w->libs.push_back(library);
  w->CurLibID = library->id;
  for (size_t i = 0; i < fixture.paths.size(); ++i) {
    auto c = std::make_shared<SpotClass>();
    c->ID = std::to_string(i + 1);
    c->path = fixture.paths[i];
    c->intime = 3.0;
    c->length = 4.0;
    c->width = 1920;
    c->height = 1080;
    w->spots->SetValue(c->ID, c);
    library->spotid.push_back(c->ID);
  }
  w->UpdateSpotLibraryListbox();
  return w;
}

void BM_EditorOpensOn1080p(benchmark::State& state) {
  tessabench::StartOffscreenApplication();
  static Fixture fixture;
  platform::Interaction::BeginScript();
  auto w = Project(fixture);
  for (auto _ : state) {
    double shown = 0;
    const double start = platform::Microseconds();
    platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
      auto* editor = dynamic_cast<wndEditor*>(request.ModalWindow);
      if (!editor) return;
      editor->MoviePlayer1.Refresh(false);
      shown = platform::Microseconds() - start;
      editor->btnCancel.Push();
    });
    w->EditMovie(nullptr, 0, 3.5);
    state.SetIterationTime(shown / 1e6);
  }
  w->SetProjectDirty(false);
  w->Close();
  platform::Interaction::EndScript();
}
BENCHMARK(BM_EditorOpensOn1080p)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Opens trim on the cut between the fixture's two clips, runs `steps` inside it, then cancels.
template <typename Steps>
void RunInTrim(const Steps& steps) {
  tessabench::StartOffscreenApplication();
  static Fixture fixture;
  platform::Interaction::BeginScript();
  auto w = Project(fixture);
  w->lbLibSpots->SetListIndex(0);
  w->lbLibSpots->SetSelected(1, true);
  platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
    auto* trim = dynamic_cast<wndTrim*>(request.ModalWindow);
    if (!trim) return;
    steps(*trim);
    trim->OKCancelButtonGroup1.CancelButton.Push();
  });
  w->DoTrim(w->lbLibSpots.get());
  w->SetProjectDirty(false);
  w->Close();
  platform::Interaction::EndScript();
}

// Each step shows both frames, as the window does.
void ShowBoth(wndTrim& trim) {
  trim.MoviePlayer1.Refresh(false);
  trim.MoviePlayer2.Refresh(false);
}

void BM_TrimStepsOn1080p(benchmark::State& state) {
  RunInTrim([&state](wndTrim& trim) {
    int32_t step = 1;
    for (auto _ : state) {
      trim.M1Action(step);
      ShowBoth(trim);
      step = -step;
    }
  });
}
BENCHMARK(BM_TrimStepsOn1080p)->Unit(benchmark::kMillisecond)->Iterations(100);

// Trim steps back only, Link on: every step shows two frames not shown before (no goal; it tells
// what stepping back through a group of pictures costs).
void BM_TrimStepsBackOn1080p(benchmark::State& state) {
  RunInTrim([&state](wndTrim& trim) {
    for (auto _ : state) {
      trim.M1Action(-1);
      ShowBoth(trim);
    }
  });
}
// 60 steps: two seconds back from the cut in both clips, within their media.
BENCHMARK(BM_TrimStepsBackOn1080p)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

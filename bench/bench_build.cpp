// Building (no rendering) a 500-clip program: movies, pictures, sounds on the extra tracks, a few
// title cards, a buffer clip and chapter markers. Every media clip has a file of its own (a few
// media made once with the ffmpeg command, each linked under a name of its own, in the private
// home, which is removed at exit), and every build starts from an empty probe cache, as the first build
// after opening a project does, so each file is read. "build_s" is the time of one build; the
// target is under one second.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/FolderItem.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/Movie.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

namespace {

struct Program {
  std::filesystem::path folder;
  std::shared_ptr<wndProject> w;
  int next = 0;

  std::string Make(const std::string& name, std::vector<std::string> recipe) {
    const std::string path = (folder / name).string();
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
    args.insert(args.end(), recipe.begin(), recipe.end());
    args.push_back(path);
    tessabench::RunProgram(args);
    return path;
  }

  // `source` under a name of its own (a hard link: hundreds of copies would fill the disk for
  // nothing), so that it is probed as a file of its own.
  std::string Link(const std::string& source, int index) {
    const std::filesystem::path from(source);
    const std::filesystem::path to =
        folder / (from.stem().string() + "-" + std::to_string(index) + from.extension().string());
    std::filesystem::remove(to);
    std::filesystem::create_hard_link(from, to);
    return to.string();
  }

  SpotClassPtr Add(int32_t kind, const std::string& path, double length) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = std::to_string(++next);
    clip->mediatype = kind;
    if (!path.empty()) clip->path = platform::FolderItem::FromPath(path)->GetSaveInfo();
    clip->length = length;
    if (kind == SpotClass::kMovie || kind == SpotClass::kPicture) clip->width = 320, clip->height = 240;
    w->spots->SetValue(clip->ID, clip);
    w->lbLibSpots->AddRow("");
    w->lbLibSpots->SetCellTag(w->lbLibSpots->LastIndex(), 0, clip->ID);
    w->lbLibSpots->SetCellCheck(w->lbLibSpots->LastIndex(), 0, true);
    return clip;
  }

  Program() {
    folder = std::filesystem::path(tessabench::StartOffscreenApplication()) / "build-clips";
    std::filesystem::create_directories(folder);
    std::vector<std::string> movies;
    for (int i = 0; i < 8; ++i)
      movies.push_back(Make("m" + std::to_string(i) + ".mov",
                            {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=3", "-f", "lavfi",
                             "-i", "sine=frequency=" + std::to_string(300 + 100 * i) + ":duration=3", "-c:v",
                             "mjpeg", "-c:a", "pcm_s16le", "-shortest"}));
    const std::string picture =
        Make("p.png", {"-f", "lavfi", "-i", "color=c=blue:size=320x240", "-frames:v", "1"});
    const std::string sound = Make("s.wav", {"-f", "lavfi", "-i", "sine=frequency=500:duration=5"});

    w = wndProject::NewProjectWindow();
    SpotClassPtr buffer = Add(SpotClass::kMovie, Link(movies[0], 1000), 0.5);
    w->SetBufferMovie(buffer->ID, true);
    for (int i = 0; i < 499; ++i) {
      if (i % 100 == 50) {
        SpotClassPtr card = Add(SpotClass::kTitle, "", 2);
        card->titles = std::make_shared<TitleSettingsClass>();
        card->titles->text = "Part " + std::to_string(i / 100 + 1);
        card->titles->titlelen = 2;
      } else if (i % 10 == 3) {
        Add(SpotClass::kPicture, Link(picture, i), 2);
      } else if (i % 10 == 7) {
        SpotClassPtr s = Add(SpotClass::kSound, Link(sound, i), 5);
        s->tracknum = i % 4;
        s->loops = i < 20;
      } else {
        SpotClassPtr m = Add(SpotClass::kMovie, Link(movies[i % movies.size()], i), 2.5);
        m->intime = 0.25;
        if (i % 25 == 0) m->chapmarker = "Chapter " + std::to_string(i / 25 + 1);
      }
    }
  }
  ~Program() {
    w->SetProjectDirty(false);
    w->Close();
  }
};

void BM_Build500Clips(benchmark::State& state) {
  // Made for this run and closed at its end, while the application still stands: a window closed
  // during the program's exit would touch what Qt has already taken down.
  Program program;
  const platform::FolderItemPtr destination =
      platform::FolderItem::FromPath((program.folder / "out.mov").string());
  double built = 0;
  const int64_t probesBefore = platform::ProbeCountForTesting();
  for (auto _ : state) {
    state.PauseTiming();
    platform::ClearProbeCache();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    auto movie = program.w->MakeReelMovie(false, destination, false, false, 0);
    built += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!movie) {
      state.SkipWithError("build failed");
      break;
    }
    state.counters["program_s"] = movie->Duration();
    state.counters["tracks"] = movie->TrackCount();
  }
  state.counters["build_s"] = built / static_cast<double>(state.iterations());
  state.counters["files_probed"] = static_cast<double>(platform::ProbeCountForTesting() - probesBefore) /
                                   static_cast<double>(state.iterations());
}
BENCHMARK(BM_Build500Clips)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

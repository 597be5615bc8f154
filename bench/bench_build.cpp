// Building (no rendering) a 500-clip program: movies, pictures, sounds on the extra tracks, a few
// title cards, a buffer clip and chapter markers. The target is under one second per build. The
// media are made once with the ffmpeg command in the private home, which is removed at exit.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/FolderItem.h"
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
    SpotClassPtr buffer = Add(SpotClass::kMovie, movies[0], 0.5);
    w->SetBufferMovie(buffer->ID, true);
    for (int i = 0; i < 499; ++i) {
      if (i % 100 == 50) {
        SpotClassPtr card = Add(SpotClass::kTitle, "", 2);
        card->titles = std::make_shared<TitleSettingsClass>();
        card->titles->text = "Part " + std::to_string(i / 100 + 1);
        card->titles->titlelen = 2;
      } else if (i % 10 == 3) {
        Add(SpotClass::kPicture, picture, 2);
      } else if (i % 10 == 7) {
        SpotClassPtr s = Add(SpotClass::kSound, sound, 5);
        s->tracknum = i % 4;
        s->loops = i < 20;
      } else {
        SpotClassPtr m = Add(SpotClass::kMovie, movies[i % movies.size()], 2.5);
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
  static Program program;
  const platform::FolderItemPtr destination =
      platform::FolderItem::FromPath((program.folder / "out.mov").string());
  for (auto _ : state) {
    auto movie = program.w->MakeReelMovie(false, destination, false, false, 0);
    if (!movie) {
      state.SkipWithError("build failed");
      break;
    }
    state.counters["program_s"] = movie->Duration();
    state.counters["tracks"] = movie->TrackCount();
  }
}
BENCHMARK(BM_Build500Clips)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

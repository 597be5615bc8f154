// The self-contained copy of ten 720p clips against the ffmpeg command doing the same work with the
// same encoder settings (H.264 CRF 18, AAC 48 kHz stereo, index first). Reports both times and
// their ratio; the target is a ratio of at most 1.1. The clips are made once in a private folder
// that is removed at exit.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchExportClips.h"
#include "platform/core/FolderItem.h"
#include "platform/media/MovieFile.h"

namespace {

void BM_SelfContainedAgainstFfmpeg(benchmark::State& state) {
  static tessabench::ExportClips clips("export-clips");
  const std::string ours = (clips.folder / "ours.mov").string();
  const std::string theirs = (clips.folder / "theirs.mov").string();
  double oursTime = 0, theirsTime = 0;
  for (auto _ : state) {
    oursTime = tessabench::Seconds([&] {
      auto movie = platform::EditableMovie::New();
      for (const auto& path : clips.paths) {
        auto clip = platform::OpenEditableMovie(platform::FolderItem::FromPath(path));
        if (clip) movie->AppendMovieSegment(clip, 0, clip->Duration());
      }
      if (!movie->Flatten(platform::FolderItem::FromPath(ours), false, true, false))
        state.SkipWithError("Flatten failed");
    });
    theirsTime = tessabench::Seconds([&] {
      std::vector<std::string> args = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
      std::string graph;
      for (int i = 0; i < tessabench::ExportClips::kCount; ++i) {
        args.insert(args.end(), {"-i", clips.paths[size_t(i)]});
        graph += "[" + std::to_string(i) + ":v][" + std::to_string(i) + ":a]";
      }
      graph += "concat=n=" + std::to_string(tessabench::ExportClips::kCount) + ":v=1:a=1[v][a]";
      args.insert(
          args.end(),
          {"-filter_complex", graph,        "-map", "[v]", "-map", "[a]",  "-c:v", "libx264", "-crf", "18",
           "-pix_fmt",        "yuv420p",    "-c:a", "aac", "-b:a", "192k", "-ar",  "48000",   "-ac",  "2",
           "-movflags",       "+faststart", theirs});
      if (!tessabench::RunProgram(args)) state.SkipWithError("ffmpeg failed");
    });
  }
  state.counters["ours_s"] = oursTime;
  state.counters["ffmpeg_s"] = theirsTime;
  state.counters["ratio"] = theirsTime > 0 ? oursTime / theirsTime : 0;
}
BENCHMARK(BM_SelfContainedAgainstFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

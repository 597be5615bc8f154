// The self-contained copy of ten clips (720p, then 1080p; then 10-bit HEVC BT.2020 HLG at 1080p and
// 4K, tone-mapped to SDR BT.709 by both sides) against the ffmpeg command doing the same
// work with the same encoder settings (H.264 CRF 18, AAC 48 kHz stereo, index first). The clips
// come twice: without colour tags, which the program reads by BT.709 as HD pictures (ffmpeg passes
// them on as they are, untagged), and tagged BT.709; both pass to the encoder as decoded. The two
// sides run alternately, several pairs, so that a change in the machine's load falls on both; each pair
// gives a ratio of wall time and of CPU time (ours / ffmpeg's), and the medians are reported with
// each side's median times and peak resident memory. The target is a CPU ratio of at most 1.0 and
// a peak no higher than ffmpeg's. The clips are made once in a private folder removed at exit.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchExportClips.h"
#include "platform/core/FolderItem.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MovieFile.h"
#include "platform/media/SoundDecoder.h"

namespace {

// Pairs of runs: 5, or $TESSAPLAY_BENCH_PAIRS.
int Pairs() {
  const char* pairs = std::getenv("TESSAPLAY_BENCH_PAIRS");
  return pairs && std::atoi(pairs) > 0 ? std::atoi(pairs) : 5;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Side {
  std::vector<double> wall, cpu;
  double peakMb = 0;  // the highest of the runs
  double heldMb = 0;  // the most an export left held, its decoders closed, above what was held before it
};

// `perClip`: what ffmpeg does to each clip's pictures before they are joined ("" nothing).
void Run(benchmark::State& state, tessabench::ExportClips& clips, const std::string& perClip = "") {
  const std::string ours = (clips.folder / "ours.mov").string();
  const std::string theirs = (clips.folder / "theirs.mov").string();
  std::vector<std::string> ffmpeg = {tessabench::FfmpegCommand(), "-v", "error", "-nostdin", "-y"};
  std::string graph, pre;
  for (int i = 0; i < tessabench::ExportClips::kCount; ++i) {
    ffmpeg.insert(ffmpeg.end(), {"-i", clips.paths[size_t(i)]});
    if (perClip.empty()) {
      graph += "[" + std::to_string(i) + ":v][" + std::to_string(i) + ":a]";
    } else {
      pre += "[" + std::to_string(i) + ":v]" + perClip + "[p" + std::to_string(i) + "];";
      graph += "[p" + std::to_string(i) + "][" + std::to_string(i) + ":a]";
    }
  }
  graph = pre + graph + "concat=n=" + std::to_string(tessabench::ExportClips::kCount) + ":v=1:a=1[v][a]";
  ffmpeg.insert(
      ffmpeg.end(),
      {"-filter_complex", graph,        "-map", "[v]", "-map", "[a]",  "-c:v", "libx264", "-crf", "18",
       "-pix_fmt",        "yuv420p",    "-c:a", "aac", "-b:a", "192k", "-ar",  "48000",   "-ac",  "2",
       "-movflags",       "+faststart", theirs});

  Side us, them;
  std::vector<double> wallRatio, cpuRatio;
  for (auto _ : state) {
    for (int pair = 0; pair < Pairs(); ++pair) {
      tessabench::StartPeak();
      const double startMb = double(tessabench::StatusBytes("VmRSS")) / (1 << 20);
      const double cpu0 = tessabench::ProcessCpuSeconds();
      const double wall = tessabench::Seconds([&] {
        auto movie = platform::EditableMovie::New();
        for (const auto& path : clips.paths) {
          auto clip = platform::OpenEditableMovie(platform::FolderItem::FromPath(path));
          if (clip) movie->AppendMovieSegment(clip, 0, clip->Duration());
        }
        if (!movie->Flatten(platform::FolderItem::FromPath(ours), false, true, false))
          state.SkipWithError("Flatten failed");
      });
      const double cpu = tessabench::ProcessCpuSeconds() - cpu0;
      us.wall.push_back(wall);
      us.cpu.push_back(cpu);
      const double peakMb = double(tessabench::StatusBytes("VmHWM")) / (1 << 20);
      us.peakMb = std::max(us.peakMb, peakMb);
      // The decoders the export leaves open (those of its last clips) are let go of, as closing the
      // movie does, so that the next run's peak, of these clips or the next benchmark's, is its own.
      for (const auto& path : clips.paths) {
        platform::CloseFrameDecoders(path);
        platform::CloseSoundDecoders(path);
      }
      const double afterMb = double(tessabench::StatusBytes("VmRSS")) / (1 << 20);
      us.heldMb = std::max(us.heldMb, afterMb - startMb);

      // ffmpeg's own peak, not counting this process's size (which its ru_maxrss would).
      struct rusage usage = {};
      int64_t theirPeak = 0;
      const double theirWall = tessabench::Seconds([&] {
        if (!tessabench::RunProgram(ffmpeg, false, &usage, &theirPeak)) state.SkipWithError("ffmpeg failed");
      });
      const double theirCpu = tessabench::CpuSeconds(usage);
      const double theirPeakMb = double(theirPeak) / (1 << 20);
      them.wall.push_back(theirWall);
      them.cpu.push_back(theirCpu);
      them.peakMb = std::max(them.peakMb, theirPeakMb);

      wallRatio.push_back(theirWall > 0 ? wall / theirWall : 0);
      cpuRatio.push_back(theirCpu > 0 ? cpu / theirCpu : 0);
      std::fprintf(stderr,
                   "  pair %d: ours %.2f s wall %.2f s CPU %.0f MB peak (%.0f MB before it, %.0f MB after "
                   "it), ffmpeg %.2f s "
                   "wall %.2f s CPU %.0f MB peak\n",
                   pair + 1, wall, cpu, peakMb, startMb, afterMb, theirWall, theirCpu, theirPeakMb);
    }
  }
  state.counters["ours_wall_s"] = Median(us.wall);
  state.counters["ffmpeg_wall_s"] = Median(them.wall);
  state.counters["ours_cpu_s"] = Median(us.cpu);
  state.counters["ffmpeg_cpu_s"] = Median(them.cpu);
  state.counters["wall_ratio"] = Median(wallRatio);
  state.counters["cpu_ratio"] = Median(cpuRatio);
  state.counters["ours_peak_MB"] = us.peakMb;
  state.counters["ffmpeg_peak_MB"] = them.peakMb;
  state.counters["ours_held_after_MB"] = us.heldMb;
}

void BM_SelfContained720pAgainstFfmpeg(benchmark::State& state) {
  static tessabench::ExportClips clips("export-clips-720");
  Run(state, clips);
}
BENCHMARK(BM_SelfContained720pAgainstFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SelfContained1080pAgainstFfmpeg(benchmark::State& state) {
  static tessabench::ExportClips clips("export-clips-1080", 1920, 1080);
  Run(state, clips);
}
BENCHMARK(BM_SelfContained1080pAgainstFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SelfContained720pBt709AgainstFfmpeg(benchmark::State& state) {
  static tessabench::ExportClips clips("export-clips-720-bt709", 1280, 720, true);
  Run(state, clips);
}
BENCHMARK(BM_SelfContained720pBt709AgainstFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SelfContained1080pBt709AgainstFfmpeg(benchmark::State& state) {
  static tessabench::ExportClips clips("export-clips-1080-bt709", 1920, 1080, true);
  Run(state, clips);
}
BENCHMARK(BM_SelfContained1080pBt709AgainstFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

// HLG clips tone-mapped to SDR BT.709; ffmpeg does it with zscale and tonemap, the same curve.
const char* const kToneMapToBt709 =
    "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=709,tonemap=tonemap=mobius:desat=0:peak=10,"
    "zscale=t=709:m=709:r=tv,format=yuv420p";

void BM_SelfContained1080pHlgAgainstFfmpeg(benchmark::State& state) {
  static tessabench::ExportClips clips("export-clips-1080-hlg", 1920, 1080, false, true);
  Run(state, clips, kToneMapToBt709);
}
BENCHMARK(BM_SelfContained1080pHlgAgainstFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SelfContained4KHlgAgainstFfmpeg(benchmark::State& state) {
  static tessabench::ExportClips clips("export-clips-4k-hlg", 3840, 2160, false, true, 1);
  Run(state, clips, kToneMapToBt709);
}
BENCHMARK(BM_SelfContained4KHlgAgainstFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

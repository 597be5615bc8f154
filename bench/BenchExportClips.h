#pragma once
// The program that the export benchmarks write: ten generated clips (720p unless another size is
// asked for; a moving test pattern at 30 fps with a tone of its own, 4 s each, H.264 and AAC), made
// once in the benchmark's private home and removed at exit. Both export benchmarks time the same clips, so
// their figures compare. The clips carry no colour tags (read by BT.709 as HD pictures) unless BT.709
// ones are asked for, as cameras and phones write HD video, or HLG ones (HEVC 10-bit BT.2020), as
// phones record HDR video.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "bench/BenchSupport.h"

namespace tessabench {

struct ExportClips {
  static constexpr int kCount = 10;
  std::filesystem::path folder;
  std::vector<std::string> paths;

  // `hlg`: 10-bit HEVC in BT.2020 with HLG, as phones record HDR video, `seconds` long each.
  explicit ExportClips(const std::string& name, int width = 1280, int height = 720, bool bt709 = false,
                       bool hlg = false, int seconds = 4) {
    folder = std::filesystem::path(StartOffscreenApplication()) / name;
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kCount; ++i) {
      const std::string path = (folder / ("clip" + std::to_string(i) + ".mp4")).string();
      std::vector<std::string> command = {FfmpegCommand(),
                                          "-v",
                                          "error",
                                          "-nostdin",
                                          "-y",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "testsrc2=size=" + std::to_string(width) + "x" +
                                              std::to_string(height) +
                                              ":rate=30:duration=" + std::to_string(seconds),
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "sine=frequency=" + std::to_string(300 + 50 * i) +
                                              ":sample_rate=48000:duration=" + std::to_string(seconds),
                                          "-c:v",
                                          "libx264",
                                          "-preset",
                                          "veryfast",
                                          "-pix_fmt",
                                          "yuv420p",
                                          "-c:a",
                                          "aac",
                                          "-ac",
                                          "2"};
      if (hlg)
        command.insert(command.end(), {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                                       "log-level=0", "-pix_fmt", "yuv420p10le", "-colorspace", "bt2020nc",
                                       "-color_primaries", "bt2020", "-color_trc", "arib-std-b67"});
      if (bt709)
        command.insert(command.end(), {"-vf", "scale=out_color_matrix=bt709:out_range=tv", "-colorspace",
                                       "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"});
      command.push_back(path);
      RunProgram(command);
      paths.push_back(path);
    }
  }
  ~ExportClips() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// Wall-clock seconds that `work` takes.
inline double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace tessabench

#include "support/TestEnvironment.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace tessatest {

std::string MakeTempFolder(const std::string& hint) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessaplay-" + hint + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot make temporary folder " + pattern);
  return std::string(buffer.data());
}

static std::string FromEnv(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string(fallback);
}

std::string FfmpegPath() {
  return FromEnv("TESSAPLAY_FFMPEG", "ffmpeg");
}
std::string FfprobePath() {
  return FromEnv("TESSAPLAY_FFPROBE", "ffprobe");
}

}  // namespace tessatest

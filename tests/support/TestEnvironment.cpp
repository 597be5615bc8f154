/*
 * Gives a test program a private home folder and runs its tests inside it. RunTestsIsolated sets
 * the Qt platform and the folders before it builds the QApplication, because Qt reads the platform
 * there, and deletes the home after the tests. Once TMPDIR points into the home, folders from
 * MakeTempFolder land there too and go with it.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace tessatest {

std::string IsolateTestEnvironment() {
  // Has to come before TMPDIR is changed below, since the home itself is made under the old
  // temporary folder.
  const std::string home = MakeTempFolder("home");
  setenv("HOME", home.c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    const std::string dir = home + "/" + name;
    std::filesystem::create_directories(dir);
    setenv(name, dir.c_str(), 1);
  }
  const std::string runtime = home + "/runtime";
  std::filesystem::create_directories(runtime);
  // The XDG rules want the runtime folder open to its owner alone (mode 0700).
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const std::string tmp = home + "/tmp";
  std::filesystem::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  return home;
}

std::string MakeTempFolder(const std::string& hint) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessaplay-" + hint + "-XXXXXX";
  // mkdtemp writes the chosen name over the six X's in place, so it needs a writable copy that
  // ends in a null character.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot make temporary folder " + pattern);
  return std::string(buffer.data());
}

static std::string FromEnv(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as not set.
  return value && *value ? std::string(value) : std::string(fallback);
}

std::string FfmpegPath() {
  return FromEnv("TESSAPLAY_FFMPEG", "ffmpeg");
}
std::string FfprobePath() {
  return FromEnv("TESSAPLAY_FFPROBE", "ffprobe");
}

int RunTestsIsolated(int& argc, char** argv, const char* qtPlatform) {
  setenv("QT_QPA_PLATFORM", qtPlatform, 1);
  const std::string home = IsolateTestEnvironment();
  QApplication app(argc, argv);
  const int result = RUN_ALL_TESTS();
  // With an error code remove_all reports a failure instead of throwing, so a leftover folder
  // can't replace the test result.
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}

}  // namespace tessatest

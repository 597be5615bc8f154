#pragma once
// What every benchmark program that shows windows needs: the offscreen platform and a private home,
// so that a benchmark never reads or writes the user's own preferences and documents. The home, and
// all that the run wrote into it, is removed when the program exits.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <ctime>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/ui/Application.h"

extern char** environ;

namespace tessabench {

namespace detail {

// The home to remove at exit; a plain array, since it must outlive every static object.
inline char homeToRemove[4096] = {};

inline void RemoveHome() {
  std::error_code ignored;
  std::filesystem::remove_all(homeToRemove, ignored);
}

}  // namespace detail

// Makes the private home (once) and the application object on first use; returns the home folder.
inline const std::string& StartOffscreenApplication() {
  static const std::string home = [] {
    char pattern[] = "/tmp/tessaplay-bench-XXXXXX";
    const bool own = mkdtemp(pattern) != nullptr;
    const std::string made = own ? pattern : "/tmp";
    if (own) {
      // Registered before anything is made in the home: exit removes it after every static object
      // made later (the benchmarks' projects and files) is gone.
      made.copy(detail::homeToRemove, sizeof(detail::homeToRemove) - 1);
      std::atexit(detail::RemoveHome);
    }
    setenv("HOME", made.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (made + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (made + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (made + "/cache").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::App();  // makes the Qt application
    return made;
  }();
  return home;
}

// Runs a program with an argument list (never through a shell), its standard output thrown away when
// `quiet`; true when it exits with 0. Benchmarks make their media with the ffmpeg command this way.
inline bool RunProgram(const std::vector<std::string>& arguments, bool quiet = false) {
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// RunProgram, also telling the run's wall time and the CPU time (user and system) of the program and
// its children, in seconds: what an anchor run of ffmpeg is measured by.
inline bool RunProgramTimed(const std::vector<std::string>& arguments, double& wallSeconds,
                            double& cpuSeconds, bool quiet = true) {
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  timespec began{}, ended{};
  clock_gettime(CLOCK_MONOTONIC, &began);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  clock_gettime(CLOCK_MONOTONIC, &ended);
  wallSeconds = double(ended.tv_sec - began.tv_sec) + double(ended.tv_nsec - began.tv_nsec) / 1e9;
  cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// CPU time (user and system) this process has used so far, all its threads together, in seconds.
inline double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The ffmpeg command benchmarks make their media with: $TESSAPLAY_FFMPEG, else "ffmpeg".
inline std::string FfmpegCommand() {
  const char* ffmpeg = std::getenv("TESSAPLAY_FFMPEG");
  return ffmpeg && *ffmpeg ? ffmpeg : "ffmpeg";
}

}  // namespace tessabench

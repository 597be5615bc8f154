#pragma once
// What every benchmark program that shows windows needs: the offscreen platform and a private home,
// so that a benchmark never reads or writes the user's own preferences and documents. The home, and
// all that the run wrote into it, is removed when the program exits.
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/System.h"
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
    platform::System::SetUpAllocator();  // as the program's start does
    platform::App();                     // makes the Qt application
    return made;
  }();
  return home;
}

// A field of a process's /proc status in bytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline int64_t StatusBytesOf(const std::string& process, const std::string& field) {
  std::ifstream status("/proc/" + process + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, field.size() + 1, field + ":") == 0)
      return std::atoll(line.c_str() + field.size() + 1) * 1024;
  return -1;
}

// Runs a program with an argument list (never through a shell), its standard output thrown away when
// `quiet`; true when it exits with 0. Benchmarks make their media with the ffmpeg command this way.
// `usage`, when given, receives the child's CPU times. `peakBytes`, when given, receives the child's
// own peak resident size: its VmHWM, read while it runs (every 2 ms, and the peak only grows), since
// the ru_maxrss of a spawned child starts from the size of the process that spawned it (the kernel
// counts the address space it had before its exec).
inline bool RunProgram(const std::vector<std::string>& arguments, bool quiet = false,
                       struct rusage* usage = nullptr, int64_t* peakBytes = nullptr) {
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
  struct rusage spent = {};
  if (peakBytes) {
    // posix_spawn returns once the child has called exec: what /proc shows is the program's own.
    *peakBytes = 0;
    const std::string process = std::to_string(pid);
    for (;;) {
      // Read before asking whether it ended: a child that ended is reaped with its last reading.
      *peakBytes = std::max(*peakBytes, StatusBytesOf(process, "VmHWM"));
      const pid_t ended = wait4(pid, &status, WNOHANG, &spent);
      if (ended == pid) break;
      if (ended != 0) return false;
      timespec pause{0, 2000000};
      nanosleep(&pause, nullptr);
    }
  } else if (wait4(pid, &status, 0, &spent) != pid) {
    return false;
  }
  if (usage) *usage = spent;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// CPU seconds (user and system) in a resource usage record.
inline double CpuSeconds(const struct rusage& usage) {
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds this process has spent so far, on all its threads.
inline double ProcessCpuSeconds() {
  struct rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return CpuSeconds(usage);
}

// RunProgram, also telling the run's wall time and the CPU time (user and system) of the program and
// its children, in seconds: what an anchor run of ffmpeg is measured by.
inline bool RunProgramTimed(const std::vector<std::string>& arguments, double& wallSeconds,
                            double& cpuSeconds, bool quiet = true) {
  timespec began{}, ended{};
  clock_gettime(CLOCK_MONOTONIC, &began);
  struct rusage usage = {};
  const bool ran = RunProgram(arguments, quiet, &usage);
  clock_gettime(CLOCK_MONOTONIC, &ended);
  wallSeconds = double(ended.tv_sec - began.tv_sec) + double(ended.tv_nsec - began.tv_nsec) / 1e9;
  cpuSeconds = CpuSeconds(usage);
  return ran;
}

// Runs an anchor command once per iteration, each iteration timed by the run's wall time; the last
// run's wall and CPU seconds are handed back. An anchor that fails ends the benchmark with an error.
inline void RunAnchorIterations(benchmark::State& state, const std::vector<std::string>& command,
                                double& wallSeconds, double& cpuSeconds) {
  for (auto _ : state) {
    if (!RunProgramTimed(command, wallSeconds, cpuSeconds)) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
    state.SetIterationTime(wallSeconds);
  }
}

// The ffmpeg command benchmarks make their media with: $TESSAPLAY_FFMPEG, else "ffmpeg".
inline std::string FfmpegCommand() {
  const char* ffmpeg = std::getenv("TESSAPLAY_FFMPEG");
  return ffmpeg && *ffmpeg ? ffmpeg : "ffmpeg";
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline int64_t StatusBytes(const std::string& field) {
  return StatusBytesOf("self", field);
}

// Gives freed memory back to the system and starts a new peak of this process's resident size.
inline void StartPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The process's peak resident memory in kB since the last StartPeak (or since it started).
inline int64_t PeakRssKb() {
  return std::max<int64_t>(0, StatusBytes("VmHWM") / 1024);
}

}  // namespace tessabench

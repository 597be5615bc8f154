#pragma once
// What every benchmark program that shows windows needs: the offscreen platform and a private home,
// so that a benchmark never reads or writes the user's own preferences and documents. The home, and
// all that the run wrote into it, is removed when the program exits.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/ui/Application.h"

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

}  // namespace tessabench

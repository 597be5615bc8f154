#pragma once
// What every benchmark program that shows windows needs: the offscreen platform and a private home,
// so that a benchmark never reads or writes the user's own preferences and documents.
#include <cstdlib>
#include <string>

#include "platform/ui/Application.h"

namespace tessabench {

// Makes the private home (once) and the application object on first use; returns the home folder.
inline const std::string& StartOffscreenApplication() {
  static const std::string home = [] {
    char pattern[] = "/tmp/tessaplay-bench-XXXXXX";
    const std::string made = mkdtemp(pattern) ? pattern : "/tmp";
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

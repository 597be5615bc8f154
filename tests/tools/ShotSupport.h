#pragma once
// What the screenshot tools share: running ffmpeg to make their media, and grabbing a shown window
// to a PNG once the window manager has mapped it and its controls have painted.
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QString>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"

extern char** environ;

namespace shot {

// Runs a program with an argument list (never through a shell); true when it exits with 0.
inline bool RunProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lets events run for half a second, then writes the window's picture.
inline bool Grab(platform::Window& window, const std::string& path) {
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QThread::msleep(25);
  }
  return platform::NativeWindow(window)->grab().save(QString::fromStdString(path), "PNG");
}

// Makes a Motion JPEG movie of ffmpeg's moving test pattern with a 440 Hz tone; `size` is "WxH".
// Says so on the error stream when ffmpeg fails.
inline bool MakeTestClip(const std::string& path, const std::string& size, int rate, int seconds) {
  const std::string length = std::to_string(seconds);
  const bool made =
      RunProgram({"ffmpeg",
                  "-hide_banner",
                  "-nostdin",
                  "-loglevel",
                  "error",
                  "-f",
                  "lavfi",
                  "-i",
                  "testsrc2=size=" + size + ":rate=" + std::to_string(rate) + ":duration=" + length,
                  "-f",
                  "lavfi",
                  "-i",
                  "sine=frequency=440:duration=" + length,
                  "-c:v",
                  "mjpeg",
                  "-q:v",
                  "4",
                  "-c:a",
                  "pcm_s16le",
                  "-y",
                  path});
  if (!made) std::fprintf(stderr, "ffmpeg could not make the clip\n");
  return made;
}

}  // namespace shot

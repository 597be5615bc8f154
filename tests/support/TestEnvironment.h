#pragma once
// Small helpers that every test program may use: private temporary folders and the paths of the
// FFmpeg command-line tools that make media fixtures.
#include <string>

namespace tessatest {

// A new, empty, private folder under the system's temporary folder (or under the test HOME once set).
std::string MakeTempFolder(const std::string& hint);

// Path of `ffmpeg` / `ffprobe` as found at configure time, or plain names when not known.
std::string FfmpegPath();
std::string FfprobePath();

}  // namespace tessatest

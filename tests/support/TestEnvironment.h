#pragma once
// Small helpers that every test program may use: private temporary folders and the paths of the
// FFmpeg command-line tools that make media fixtures.
#include <string>

namespace tessatest {

// A new, empty, private folder under the system's temporary folder (or under the test HOME once set).
std::string MakeTempFolder(const std::string& hint);

// Points HOME, the XDG folders, XDG_RUNTIME_DIR and TMPDIR at a fresh private folder, so a test
// never reads or writes the user's own preferences or documents. Returns that folder.
std::string IsolateTestEnvironment();
// Runs every test of the program on the Qt platform named, with the environment isolated as above,
// and removes the private home afterwards; the program's exit code.
int RunTestsIsolated(int& argc, char** argv, const char* qtPlatform);

// Path of `ffmpeg` / `ffprobe` as found at configure time, or plain names when not known.
std::string FfmpegPath();
std::string FfprobePath();

}  // namespace tessatest

#pragma once
// A private PulseAudio server for tests: its own runtime folder, no system daemon, no
// configuration file; its only input is a sine tone. Reached through PULSE_SERVER while it lives.
#include <sys/types.h>

#include <string>

namespace tessatest {

class SoundServer {
 public:
  static constexpr int kToneHz = 440;

  // Whether pulseaudio is installed.
  static bool Available();
  // Starts the server with its socket in `folder`; true once the tone shows among the inputs.
  bool Start(const std::string& folder);
  ~SoundServer();

 private:
  pid_t pid_ = -1;
  std::string socket_;
};

}  // namespace tessatest

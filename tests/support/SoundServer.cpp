/*
 * Runs a pulseaudio child process for a test and waits until its sine source can be seen through
 * the program's own capture code. Start points the environment of the whole process at the given
 * folder, spawns the server, which inherits that environment, and polls for it. The process id is
 * what ties Start to the destructor, which stops the child and waits for its exit.
 */
#include "support/SoundServer.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/media/CaptureEngine.h"

extern char** environ;

namespace tessatest {

namespace {

// Looks in these three folders in order and ignores PATH. The result is empty when none holds an
// executable of that name, which Available and Start take as not installed.
std::string FindProgram(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

}  // namespace

bool SoundServer::Available() {
  return !FindProgram("pulseaudio").empty();
}

bool SoundServer::Start(const std::string& folder) {
  const std::string program = FindProgram("pulseaudio");
  if (program.empty()) return false;
  socket_ = folder + "/native";
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  ::setenv("PULSE_RUNTIME_PATH", folder.c_str(), 1);
  ::setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
  const std::vector<std::string> args = {
      program,
      "-n",  // no configuration file: only the modules below
      "--daemonize=no",
      "--exit-idle-time=-1",
      "--use-pid-file=no",
      "--log-target=stderr",
      "--log-level=error",
      "-L",
      "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1",
      "-L",
      "module-sine-source source_name=sine rate=48000 frequency=" + std::to_string(kToneHz),
      "-L",
      "module-null-sink",
  };
  // These pointers lead into the strings of args, so args must stay alive and unchanged until the
  // spawn. The null pointer marks the end of the list.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // On failure the id goes back to -1, so that the destructor has no process to signal.
  if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
    return false;
  }
  // Ready once the sine shows among the inputs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Tries every 50 ms for up to 10 seconds, asking for devices only once the socket exists. After
  // a timeout the child still runs and pid_ stays set, so the destructor ends it.
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(socket_) && !platform::ListCaptureDevices(false).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

SoundServer::~SoundServer() {
  // kill takes 0 and -1 as whole groups of processes, so only a real child id may get there.
  // waitpid then collects the child, which would otherwise stay as a zombie.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  ::unsetenv("PULSE_SERVER");
}

}  // namespace tessatest

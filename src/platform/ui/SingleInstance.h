#pragma once
// One running program per user: a later start hands its files to the program already running and
// ends. The running program listens on a local socket in $XDG_RUNTIME_DIR (the user's private run
// folder), answers only connections from its own user, and takes nothing but file paths: each
// becomes a document request (Application::OpenDocument); a start with no files brings the front
// window forward. Without $XDG_RUNTIME_DIR neither side does anything and every start is a start.
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The socket for `name` ("tessaplay" gives $XDG_RUNTIME_DIR/tessaplay.socket), or empty when
// there is no run folder.
std::string InstanceSocketPath(const std::string& name);

// Called before the application object is made. When a program of that name is listening for
// this user, hands it the arguments that name existing files (as absolute paths) and returns true
// once it has confirmed; the caller then ends. False when there is none, or it did not answer.
bool HandToRunningInstance(const std::string& name, const std::vector<std::string>& arguments);

// Listening for later starts, from making to destruction (which removes the socket). Needs the
// application object; the requests arrive in its event loop.
class InstanceListener {
 public:
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;
  struct Impl;

 private:
  friend std::unique_ptr<InstanceListener> ListenForLaterStarts(const std::string& name);
  InstanceListener();
  std::unique_ptr<Impl> impl_;
};

// Starts listening; nullptr when there is no run folder or the socket cannot be made (then the
// program simply runs without it).
std::unique_ptr<InstanceListener> ListenForLaterStarts(const std::string& name);

}  // namespace platform

#include "support/FifoGuard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tessatest {

FifoGuard::FifoGuard(std::string path, std::chrono::milliseconds deadline) : path_(std::move(path)) {
  if (::mkfifo(path_.c_str(), 0600) != 0)
    throw std::runtime_error("mkfifo " + path_ + ": " + std::strerror(errno));
  thread_ = std::thread([this, deadline] { Watch(deadline); });
}

FifoGuard::~FifoGuard() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
  ::unlink(path_.c_str());
}

void FifoGuard::Watch(std::chrono::milliseconds deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (stop_.wait_for(lock, deadline, [this] { return stopping_; })) return;
  released_ = true;
  // Opening both ends never waits; it wakes an open waiting for a writer, and the close after it
  // gives a waiting read the end of the data.
  while (!stopping_) {
    const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    stop_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; });
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace tessatest

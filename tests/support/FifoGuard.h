#pragma once
// A FIFO for tests of code that must never wait on one. Opening a FIFO for reading waits for a
// writer; should the code under test do that (or read from it), the guard's thread plays the
// writer after a deadline, again and again until the guard goes, so the test fails (Released())
// instead of hanging.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tessatest {

class FifoGuard {
 public:
  // Makes the FIFO at `path` (which must not exist); throws when it cannot.
  explicit FifoGuard(std::string path, std::chrono::milliseconds deadline = std::chrono::seconds(10));
  ~FifoGuard();  // stops the thread and removes the FIFO
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;

  // True once the deadline passed with the guard still alive: something waited on the FIFO.
  bool Released() const { return released_; }

 private:
  void Watch(std::chrono::milliseconds deadline);

  std::string path_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::atomic<bool> released_{false};
  std::thread thread_;
};

}  // namespace tessatest

#pragma once
// The threads that render frames ahead for every playing player. A player registers a step (a
// function that renders what it can next, a frame or a batch, and says whether more may follow)
// and wakes it whenever there may be work; the pool runs each registered step on one thread at a
// time, round robin among the players, so players share the threads and a stopped player, whose
// step is never woken, costs nothing.
#include <cstdint>
#include <functional>

namespace platform {

class ReadAheadPool {
 public:
  // Returns true when it did something and should run again; false to wait for the next Wake.
  using Step = std::function<bool()>;

  static ReadAheadPool& Shared();

  int64_t Add(Step step);
  void Wake(int64_t id);
  // Unregisters; when the step is running on a pool thread, waits until it has returned.
  void Remove(int64_t id);

 private:
  ReadAheadPool();
  struct Impl;
  Impl* impl_;
};

}  // namespace platform

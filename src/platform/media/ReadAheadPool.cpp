/*
 * Runs registered steps on two detached threads that share one lock, a queue of ready ids and a
 * set of running ids. Waking an id queues it once; a thread takes the front id, calls its step
 * with the lock released, and queues the id again at the back if the step asked for more or was
 * woken meanwhile. Removing an id clears it from the queue and then waits out a call in progress.
 */
#include "platform/media/ReadAheadPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace platform {

namespace {
constexpr int kThreads = 2;
}

struct ReadAheadPool::Impl {
  std::mutex mutex;
  std::condition_variable work;  // a step is ready
  std::condition_variable done;  // a step returned
  std::map<int64_t, Step> steps;
  std::deque<int64_t> ready;
  std::set<int64_t> running;
  // A wake that arrives during a step may concern work the step has already looked past, so it
  // earns another run even when the step returns false.
  std::set<int64_t> wokenWhileRunning;
  int64_t nextId = 1;

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      work.wait(lock, [this] { return !ready.empty(); });
      int64_t id = ready.front();
      ready.pop_front();
      auto it = steps.find(id);
      if (it == steps.end()) continue;
      // Copied because Remove may erase the map entry while the step runs unlocked.
      Step step = it->second;
      running.insert(id);
      wokenWhileRunning.erase(id);
      lock.unlock();
      bool more = false;
      try {
        more = step();
      } catch (...) {
        more = false;
      }
      lock.lock();
      running.erase(id);
      bool again = wokenWhileRunning.erase(id) > 0;
      if ((more || again) && steps.count(id) && std::find(ready.begin(), ready.end(), id) == ready.end()) {
        ready.push_back(id);
        work.notify_one();
      }
      done.notify_all();
    }
  }
};

ReadAheadPool& ReadAheadPool::Shared() {
  // Never destroyed: its threads live as long as the program.
  static ReadAheadPool* pool = new ReadAheadPool();
  return *pool;
}

ReadAheadPool::ReadAheadPool() : impl_(new Impl()) {
  for (int i = 0; i < kThreads; ++i) std::thread([impl = impl_] { impl->Run(); }).detach();
}

int64_t ReadAheadPool::Add(Step step) {
  std::lock_guard lock(impl_->mutex);
  int64_t id = impl_->nextId++;
  impl_->steps[id] = std::move(step);
  return id;
}

void ReadAheadPool::Wake(int64_t id) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->steps.count(id)) return;
  if (impl_->running.count(id)) {
    impl_->wokenWhileRunning.insert(id);
    return;
  }
  if (std::find(impl_->ready.begin(), impl_->ready.end(), id) != impl_->ready.end()) return;
  impl_->ready.push_back(id);
  impl_->work.notify_one();
}

// Must not be called from the id's own step, which would then wait for itself to return.
void ReadAheadPool::Remove(int64_t id) {
  std::unique_lock lock(impl_->mutex);
  impl_->steps.erase(id);
  impl_->ready.erase(std::remove(impl_->ready.begin(), impl_->ready.end(), id), impl_->ready.end());
  impl_->wokenWhileRunning.erase(id);
  impl_->done.wait(lock, [&] { return !impl_->running.count(id); });
}

}  // namespace platform

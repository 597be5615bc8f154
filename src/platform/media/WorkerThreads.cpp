/*
 * Runs posted tasks on shared detached threads fed by two queues, and splits ranges into stripes
 * for those threads and the caller. One lock guards the queues and the count of running bulk
 * tasks; a free worker looks at waited tasks first and takes bulk work only below its limit.
 * ForStripes posts copies of one drawing function, draws as well, and waits until the finished
 * stripes add up.
 */
#include "platform/media/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::WorkerThreads {

namespace {

class Workers {
 public:
  static Workers& Shared() {
    // Never destroyed: its threads live as long as the program.
    static Workers* workers = new Workers();
    return *workers;
  }
  bool Post(std::function<void()> task, Priority priority) {
    if (size_ == 0) return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      (priority == Priority::Waited ? waited_ : bulk_).push_back(std::move(task));
    }
    ready_.notify_all();
    return true;
  }

 private:
  Workers() {
    // The reported core count may be 0 when unknown. One core still gives 2 workers, and 32 cores
    // give 16.
    const int32_t cores = std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
    for (int32_t i = 0; i < std::clamp(cores, 2, 16); ++i) {
      try {
        std::thread([this] { Run(); }).detach();
        ++size_;
      } catch (const std::system_error&) {
        // Keeps the workers already started; with none, Post returns false.
        break;
      }
    }
  }
  // Bulk work may take every worker but one (all of them when there is only one).
  bool BulkMayStart() const { return !bulk_.empty() && bulkRunning_ < std::max(1, size_ - 1); }
  void Run() {
    for (;;) {
      std::function<void()> task;
      bool bulk = false;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !waited_.empty() || BulkMayStart(); });
        bulk = waited_.empty();
        auto& tasks = bulk ? bulk_ : waited_;
        task = std::move(tasks.front());
        tasks.pop_front();
        if (bulk) ++bulkRunning_;
      }
      // Runs unlocked so that other workers can take tasks meanwhile. An exception leaving a task
      // would end the program.
      task();
      if (bulk) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          --bulkRunning_;
        }
        // The finished bulk task freed a place under the limit, so workers asleep beside a
        // non-empty bulk queue must check again.
        ready_.notify_all();
      }
    }
  }
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> waited_;
  std::deque<std::function<void()>> bulk_;
  int32_t bulkRunning_ = 0;
  std::atomic<int32_t> size_{0};
};

}  // namespace

bool Post(std::function<void()> task, Priority priority) {
  return Workers::Shared().Post(std::move(task), priority);
}

void ForStripes(int32_t n, int32_t stripes, const std::function<void(int32_t, int32_t)>& fn) {
  stripes = std::clamp(stripes, 1, std::max(1, n));
  if (stripes <= 1) {
    fn(0, n);
    return;
  }
  struct Shared {
    std::atomic<int32_t> next{0};
    std::mutex mutex;
    std::condition_variable done;
    int32_t finished = 0;
  };
  // Shared ownership, because a posted copy may first run after ForStripes has returned and still
  // reads the counter.
  auto shared = std::make_shared<Shared>();
  const int32_t per = (n + stripes - 1) / stripes;
  // Rounding up can leave fewer stripes than asked: 5 items in 4 stripes give 2 per stripe and 3
  // stripes, 0-2, 2-4 and 4-5.
  const int32_t count = (n + per - 1) / per;
  // Takes stripes until none is left. fn is only used while a stripe is left, so a worker that
  // comes late never touches it.
  auto draw = [shared, per, n, count, &fn] {
    int32_t drawn = 0;
    for (int32_t s; (s = shared->next.fetch_add(1)) < count; ++drawn) fn(s * per, std::min(n, s * per + per));
    if (drawn > 0) {
      std::lock_guard<std::mutex> lock(shared->mutex);
      // Added only after the drawn stripes have run, so a full count means that no call of fn is
      // still in progress.
      shared->finished += drawn;
    }
    shared->done.notify_all();
  };
  for (int32_t s = 1; s < count; ++s)
    if (!Post(draw)) break;
  draw();
  std::unique_lock<std::mutex> lock(shared->mutex);
  shared->done.wait(lock, [&] { return shared->finished == count; });
}

}  // namespace platform::WorkerThreads

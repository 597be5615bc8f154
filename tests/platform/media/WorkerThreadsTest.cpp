// The media workers' order: work someone waits for goes before bulk work read ahead of need, and
// bulk work never takes every worker.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

#include "platform/media/WorkerThreads.h"

namespace {

using platform::WorkerThreads::Priority;

// More bulk tasks than there are workers, each holding its worker until released (as reading files
// ahead of a build on a slow disk does): a waited task posted after them still runs at once, and
// the bulk tasks all run once released.
TEST(WorkerThreads, WaitedWorkRunsWhileBulkWorkHoldsTheWorkers) {
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int32_t done = 0;
  };
  auto gate = std::make_shared<Gate>();
  constexpr int32_t kBulk = 40;  // more than the most workers there are
  for (int32_t i = 0; i < kBulk; ++i)
    ASSERT_TRUE(platform::WorkerThreads::Post(
        [gate] {
          std::unique_lock<std::mutex> lock(gate->mutex);
          gate->changed.wait(lock, [&] { return gate->open; });
          ++gate->done;
          gate->changed.notify_all();
        },
        Priority::Bulk));
  std::promise<void> ran;
  ASSERT_TRUE(platform::WorkerThreads::Post([&ran] { ran.set_value(); }));
  std::future<void> waited = ran.get_future();
  EXPECT_EQ(waited.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the waited task queues behind bulk work";

  // Stripes of a frame are waited work too.
  std::atomic<int32_t> rows{0};
  platform::WorkerThreads::ForStripes(64, 8, [&](int32_t first, int32_t end) { rows += end - first; });
  EXPECT_EQ(rows, 64);

  std::unique_lock<std::mutex> lock(gate->mutex);
  gate->open = true;
  gate->changed.notify_all();
  gate->changed.wait(lock, [&] { return gate->done == kBulk; });
  waited.wait();
}

}  // namespace

#pragma once
// The media library's worker threads, started once and shared: they decode pictures ahead, convert
// them and draw stripes of large frames, so a played frame starts no thread of its own. A task
// never waits for another task that has not begun, so the workers cannot deadlock.
#include <cstdint>
#include <functional>

namespace platform::WorkerThreads {

// Waited: work someone waits for now (the frame on screen, a poster in view, the stripes of a frame
// being drawn). It goes before every bulk task that has not begun. Bulk: work done ahead of need
// (files read ahead of a build or an import), which may hold a worker for long; bulk tasks run on
// all workers but one at most, so waited work never queues behind a worker full of bulk work.
enum class Priority { Waited, Bulk };

// Runs task on a worker; false when there is no worker (the caller does the work itself).
bool Post(std::function<void()> task, Priority priority = Priority::Waited);

// Runs fn(begin, end) over [0, n) in up to `stripes` stripes, on the workers and the calling thread
// together; returns when every stripe is done. The caller draws stripes too and waits only for
// stripes a worker has begun.
void ForStripes(int32_t n, int32_t stripes, const std::function<void(int32_t, int32_t)>& fn);

}  // namespace platform::WorkerThreads

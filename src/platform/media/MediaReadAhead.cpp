#include "platform/media/MediaReadAhead.h"

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/core/PictureFileInfo.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/WorkerThreads.h"

namespace platform {

namespace {

constexpr int32_t kReaders = 4;            // files read at once
constexpr size_t kAhead = 8;               // entries read beyond the one last taken
constexpr int64_t kHeldBytes = 256 << 20;  // decoded pictures being read or waiting to be taken

// What identifies the version of a file that was read.
struct Stamp {
  bool regular = false;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return {};
  return {S_ISREG(info.st_mode), static_cast<int64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace

struct MediaReadAhead::State {
  enum class Step { Waiting, Posted, Reading, Done, Withdrawn };
  struct Entry {
    std::string path;
    Step step = Step::Waiting;
    bool passedOver = false;  // the caller went past it: what is read is dropped
    int64_t bytes = 0;        // counted in heldBytes for its picture
    Stamp stamp;
    Reading reading;
  };
  std::vector<Entry> entries;
  std::mutex mutex;
  std::condition_variable changed;
  size_t taken = 0;       // entries before this one are taken or passed over
  size_t nextPost = 0;    // the next entry to hand to a worker
  int32_t posted = 0;     // tasks handed over and not finished
  int32_t reading = 0;    // tasks reading a file now
  int64_t heldBytes = 0;  // pictures being decoded, or decoded and not taken
  int32_t finished = 0;   // entries read to the end
  bool stopped = false;

  // Hands entries to the workers while there is room; called with the lock held.
  void Post(const std::shared_ptr<State>& self) {
    while (!stopped && posted < kReaders && heldBytes < kHeldBytes && nextPost < entries.size() &&
           nextPost < taken + kAhead) {
      const size_t index = nextPost++;
      Entry& entry = entries[index];
      if (entry.path.empty() || entry.step != Step::Waiting) continue;
      entry.step = Step::Posted;
      ++posted;
      if (!WorkerThreads::Post([self, index] { self->Read(self, index); }, WorkerThreads::Priority::Bulk)) {
        entry.step = Step::Waiting;
        --posted;
        stopped = true;  // no workers: the caller reads every file itself
      }
    }
  }

  void Read(const std::shared_ptr<State>& self, size_t index) {
    std::string path;
    {
      std::lock_guard<std::mutex> lock(mutex);
      Entry& entry = entries[index];
      if (stopped || entry.step != Step::Posted) {
        --posted;
        changed.notify_all();
        return;
      }
      entry.step = Step::Reading;
      path = entry.path;
      ++reading;
    }
    Reading result;
    int64_t bytes = 0;
    const Stamp stamp = StampOf(path);
    if (stamp.regular && stamp.size > 0) {
      const PictureFileInfo header = ReadPictureFileInfo(path);
      result.read = true;
      result.picture = header.IsPicture;
      if (result.picture) {
        // Room for the decoded pixels is taken before decoding; a picture that does not fit beside
        // those held is left to the caller, who decodes it when it comes to it.
        bytes = int64_t(header.Width) * header.Height * 4;
        std::lock_guard<std::mutex> lock(mutex);
        if (heldBytes > 0 && heldBytes + bytes > kHeldBytes) {
          result.read = false;
          bytes = 0;
        }
        heldBytes += bytes;
      }
      if (result.read && result.picture)
        result.image = Picture::Open(path);
      else if (result.read)
        ProbeMedia(path);
    }
    std::lock_guard<std::mutex> lock(mutex);
    Entry& entry = entries[index];
    entry.step = Step::Done;
    // A file that changed while it was read is read again by the caller.
    entry.stamp = stamp;
    if (!entry.passedOver && StampOf(path) == stamp) {
      entry.reading = std::move(result);
      entry.bytes = bytes;
    } else {
      heldBytes -= bytes;
    }
    ++finished;
    --reading;
    --posted;
    Post(self);
    changed.notify_all();
  }
};

MediaReadAhead::MediaReadAhead(std::vector<std::string> paths) : state_(std::make_shared<State>()) {
  state_->entries.reserve(paths.size());
  for (std::string& path : paths) state_->entries.emplace_back().path = std::move(path);
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->Post(state_);
}

MediaReadAhead::~MediaReadAhead() {
  Stop();
}

MediaReadAhead::Reading MediaReadAhead::Take(const std::string& path) {
  State& s = *state_;
  std::unique_lock<std::mutex> lock(s.mutex);
  size_t index = s.taken;
  while (index < s.entries.size() && s.entries[index].path != path) ++index;
  if (path.empty() || index == s.entries.size()) return {};
  for (size_t passed = s.taken; passed < index; ++passed) {
    State::Entry& entry = s.entries[passed];
    s.heldBytes -= entry.bytes;
    entry.bytes = 0;
    entry.passedOver = true;
    entry.reading = {};
    if (entry.step == State::Step::Waiting || entry.step == State::Step::Posted)
      entry.step = State::Step::Withdrawn;
  }
  s.taken = index + 1;
  State::Entry& entry = s.entries[index];
  if (entry.step == State::Step::Waiting || entry.step == State::Step::Posted)
    entry.step = State::Step::Withdrawn;
  s.changed.wait(lock, [&] { return entry.step != State::Step::Reading; });
  Reading reading;
  Stamp stamp;
  if (entry.step == State::Step::Done) {
    s.heldBytes -= entry.bytes;
    entry.bytes = 0;
    reading = std::move(entry.reading);
    entry.reading = {};
    stamp = entry.stamp;
  }
  s.Post(state_);
  lock.unlock();
  // The file as it is now must be the one that was read.
  if (reading.read && StampOf(path) != stamp) return {};
  return reading;
}

void MediaReadAhead::Stop() {
  if (!state_) return;
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->stopped = true;
  state_->changed.wait(lock, [this] { return state_->reading == 0; });
  for (State::Entry& entry : state_->entries) {
    entry.reading = {};
    entry.bytes = 0;
  }
  state_->heldBytes = 0;
}

int32_t MediaReadAhead::ReadCountForTesting() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->finished;
}

}  // namespace platform

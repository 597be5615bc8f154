/*
 * Answers what a media file holds from a process-wide table keyed by absolute path, reading the
 * file through ffmpeg when no entry matches its current size and modification time. The mutex
 * guards the table but is released during the read, so a slow file does not hold up lookups of
 * others.
 */
#include "platform/media/MediaProbe.h"

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/media/ffmpeg/FfmpegProbe.h"

namespace platform {

namespace {

struct CacheEntry {
  int64_t size = 0;
  int64_t modificationTime = 0;
  std::shared_ptr<const MediaInfo> info;  // nullptr when the file was not readable as media
};

// A project of many thousand clips still probes each file once; past this many files the cache
// starts over rather than growing without bound.
constexpr size_t kMaxCachedFiles = 20000;

std::mutex cacheMutex;
std::unordered_map<std::string, CacheEntry>& Cache() {
  static std::unordered_map<std::string, CacheEntry> cache;
  return cache;
}
std::atomic<int64_t> probeCount{0};

bool StatFile(const std::string& path, int64_t& size, int64_t& modificationTime) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = static_cast<int64_t>(st.st_size);
  // Whole nanoseconds, so two writes within one second can differ: 5 s and 20 ns give 5000000020.
  modificationTime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

}  // namespace

std::shared_ptr<const MediaInfo> ProbeMedia(const std::string& path) {
  if (path.empty()) return nullptr;
  std::error_code error;
  // "/a/./b/../c.mov" and "/a/c.mov" share one entry; symbolic links are not resolved.
  const std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error) return nullptr;
  int64_t size = 0;
  int64_t modificationTime = 0;
  // Taken before the read: if the file changes meanwhile, the entry keeps the old stamp and the
  // next call probes again.
  if (!StatFile(absolute, size, modificationTime)) return nullptr;
  {
    std::lock_guard<std::mutex> lock(cacheMutex);
    const auto it = Cache().find(absolute);
    // A hit may hold nullptr, so an unreadable file is not retried until it changes.
    if (it != Cache().end() && it->second.size == size && it->second.modificationTime == modificationTime)
      return it->second.info;
  }
  ++probeCount;
  std::shared_ptr<MediaInfo> probed = ffmpeg::ReadMediaInfo(absolute);
  if (probed) {
    probed->path = absolute;
    probed->fileSize = size;
    probed->modificationTime = modificationTime;
  }
  std::shared_ptr<const MediaInfo> info = std::move(probed);
  std::lock_guard<std::mutex> lock(cacheMutex);
  auto& cache = Cache();
  // Results already handed out survive through their shared_ptr.
  if (cache.size() >= kMaxCachedFiles) cache.clear();
  cache[absolute] = CacheEntry{size, modificationTime, info};
  return info;
}

int64_t ProbeCountForTesting() {
  return probeCount.load();
}

void ClearProbeCache() {
  std::lock_guard<std::mutex> lock(cacheMutex);
  Cache().clear();
}

}  // namespace platform

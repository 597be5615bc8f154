#pragma once
// Probing media files: what a file holds, read once per file version and shared. The cache is keyed
// by path, size and modification time, so a file that changes on disk is probed again.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/MediaInfo.h"

namespace platform {

// The probe result of a file, or nullptr when the media library cannot read it. Reading is bounded
// by what is read, not by time: a file that needs more than some tens of megabytes read to give its
// streams (a real header followed by gigabytes of zeros) gives nullptr, while a valid file on a slow
// disk gives its streams however long it takes.
std::shared_ptr<const MediaInfo> ProbeMedia(const std::string& path);

// Every file the media library opens from now on answers its first read that many microseconds
// late, as a sleeping disk or a network share does (tests and benchmarks; 0 ends it).
void SetOpenDelayForTesting(int64_t microseconds);

// How many probes actually read a file since the program started (cache hits do not count).
int64_t ProbeCountForTesting();

// Forgets every cached probe result.
void ClearProbeCache();

}  // namespace platform

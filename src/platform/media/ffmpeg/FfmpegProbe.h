#pragma once
// Reading what a media file holds with libavformat. Neutral interface: callers see only MediaInfo.
// The cache and the probe counter live in MediaProbe.cpp; this reads the file every time it is called.
#include <memory>
#include <string>

#include "platform/media/MediaInfo.h"

namespace platform::ffmpeg {

// Probes the file; nullptr when it is not a movie, sound or picture that FFmpeg can read.
std::shared_ptr<MediaInfo> ReadMediaInfo(const std::string& path);

// QuickTime's four-character code for an FFmpeg codec ("h264" -> "avc1", "pcm_s16le" -> "sowt"),
// or "" when there is no common one.
std::string CodecFourCCForCodecName(const std::string& codecName);

// Converts a UTC time (microseconds since the Unix epoch) to seconds since 1904-01-01 00:00 local
// time, the scale of Date::TotalSeconds.
double UnixMicrosToLocal1904Seconds(int64_t unixMicros);

}  // namespace platform::ffmpeg

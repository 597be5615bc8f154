#pragma once
// What recorded files hold, read back through the ffmpeg command: the pictures of a movie as grey
// frames, matched against the test camera's own frames, and the pitch of a stretch of sound.
#include <cstdint>
#include <string>
#include <vector>

namespace capturetest {

using GreyFrame = std::vector<uint8_t>;

// Every picture of the file's first video stream, as `width` x `height` grey frames, in order.
// Empty when ffmpeg fails.
std::vector<GreyFrame> GreyFramesOf(const std::string& path, int32_t width, int32_t height);
// The first `count` frames of a lavfi source graph ("testsrc2=size=160x120:rate=30").
std::vector<GreyFrame> GreyFramesOfGraph(const std::string& graph, int32_t count, int32_t width,
                                         int32_t height);
// The index of the frame of `candidates` (from `first` up to `last`, clamped) nearest to `frame`.
int32_t NearestFrame(const GreyFrame& frame, const std::vector<GreyFrame>& candidates, int32_t first,
                     int32_t last);

// The main frequency (Hz) of `seconds` of the file's sound from `from`, counted from its zero
// crossings; -1 when ffmpeg fails.
double ToneAt(const std::string& path, double from, double seconds);

}  // namespace capturetest

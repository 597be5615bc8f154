/*
 * Turns media into plain numbers that tests can compare. Each reader builds an ffmpeg command
 * line, RawOutput runs it and loads the raw file it wrote, and the bytes are then cut into grey
 * frames or read as 16-bit samples. Frames from a recording and from a source graph share one
 * output format, so NearestFrame can match one against the other when both are asked for at the
 * same size.
 */
#include "capture/CaptureMediaChecks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

namespace capturetest {

namespace {

// Runs ffmpeg with `arguments` + a raw output file and returns what it wrote.
bool RawOutput(std::vector<std::string> arguments, std::string& bytes) {
  const std::string out = tessatest::MakeTempFolder("rawout") + "/out.raw";
  // ffmpeg applies options to the file named after them, so the general ones go in front and the
  // output path comes last.
  arguments.insert(arguments.begin(), {"-v", "error", "-y"});
  arguments.push_back(out);
  std::string errors;
  if (tessatest::RunProgram(tessatest::FfmpegPath(), arguments, nullptr, &errors) != 0) return false;
  std::ifstream in(out, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::vector<GreyFrame> Split(const std::string& bytes, int32_t width, int32_t height) {
  // One byte per pixel, so 160 x 120 makes 19200 bytes a frame; 50000 bytes give two frames and
  // the incomplete rest is dropped. A size of 0 must not enter the loop, which would never
  // advance.
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<GreyFrame> frames;
  for (size_t at = 0; size > 0 && at + size <= bytes.size(); at += size)
    frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  return frames;
}

std::vector<std::string> GreyOutput(int32_t width, int32_t height) {
  // Passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, which would
  // spoil frame counts and order.
  return {"-fps_mode", "passthrough", "-vf", "scale=" + std::to_string(width) + ":" + std::to_string(height),
          "-pix_fmt",  "gray",        "-f",  "rawvideo"};
}

}  // namespace

std::vector<GreyFrame> GreyFramesOf(const std::string& path, int32_t width, int32_t height) {
  std::vector<std::string> args{"-i", path, "-map", "0:v:0"};
  for (const std::string& a : GreyOutput(width, height)) args.push_back(a);
  std::string bytes;
  if (!RawOutput(args, bytes)) return {};
  return Split(bytes, width, height);
}

std::vector<GreyFrame> GreyFramesOfGraph(const std::string& graph, int32_t count, int32_t width,
                                         int32_t height) {
  // A source graph may run without end, so the frame limit is what makes ffmpeg finish.
  std::vector<std::string> args{"-f", "lavfi", "-i", graph, "-frames:v", std::to_string(count)};
  for (const std::string& a : GreyOutput(width, height)) args.push_back(a);
  std::string bytes;
  if (!RawOutput(args, bytes)) return {};
  return Split(bytes, width, height);
}

int32_t NearestFrame(const GreyFrame& frame, const std::vector<GreyFrame>& candidates, int32_t first,
                     int32_t last) {
  if (first < 0) first = 0;
  if (last >= static_cast<int32_t>(candidates.size())) last = static_cast<int32_t>(candidates.size()) - 1;
  // Stays -1 when the range is empty or no candidate has the frame's size. The smallest sum of
  // squared differences wins, and on a tie the lower index.
  int32_t best = -1;
  double bestError = std::numeric_limits<double>::max();
  for (int32_t i = first; i <= last; ++i) {
    const GreyFrame& c = candidates[static_cast<size_t>(i)];
    if (c.size() != frame.size()) continue;
    double error = 0;
    for (size_t p = 0; p < c.size(); ++p) {
      const double d = static_cast<double>(c[p]) - static_cast<double>(frame[p]);
      error += d * d;
    }
    if (error < bestError) {
      bestError = error;
      best = i;
    }
  }
  return best;
}

double ToneAt(const std::string& path, double from, double seconds) {
  constexpr int32_t kRate = 44000;
  std::string bytes;
  if (!RawOutput({"-ss", std::to_string(from), "-t", std::to_string(seconds), "-i", path, "-map", "0:a:0",
                  "-ac", "1", "-ar", std::to_string(kRate), "-f", "s16le"},
                 bytes))
    return -1;
  // Crossings with a little hysteresis, so that coding noise around zero does not count.
  constexpr int32_t kBand = 600;
  int32_t side = 0;
  int32_t crossings = 0;
  const size_t count = bytes.size() / 2;
  for (size_t i = 0; i < count; ++i) {
    const auto lo = static_cast<uint8_t>(bytes[2 * i]);
    const auto hi = static_cast<uint8_t>(bytes[2 * i + 1]);
    // Both bytes are made unsigned first, since a negative low byte would overwrite the high one.
    // Bytes 88 and 2 give 88 + 512 = 600.
    const int32_t v = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    // Inside the band the last side is kept, and the first side reached is not counted as a
    // crossing. Sound that never leaves the band gives 0 Hz, not -1.
    const int32_t now = v > kBand ? 1 : (v < -kBand ? -1 : side);
    if (side != 0 && now != side) ++crossings;
    side = now;
  }
  if (count == 0) return -1;
  // Two crossings make one cycle: about 1000 in one second give 500 Hz. The time comes from the
  // samples read, so a stretch cut short by the file's end still gives the right pitch.
  return crossings / 2.0 / (static_cast<double>(count) / kRate);
}

}  // namespace capturetest

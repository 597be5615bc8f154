#pragma once
// Converts pictures whose colours a matrix alone does not turn into BT.709 RGB: primaries wider
// than BT.709's (BT.2020, P3) and HDR transfers (PQ, HLG). libavfilter's zscale (libzimg) does the
// colour science: wide primaries are converted to BT.709's in linear light; HDR pictures go to
// linear light, are tone-mapped to SDR by the hable curve and come back in BT.709, as a phone shows
// its own HDR video on an SDR screen. One graph per picture size, layout and colour set, built on
// the first picture that needs it. Private to src/platform/media/ffmpeg/.
#include <string>

#include "platform/media/ffmpeg/FfmpegCommon.h"

struct AVFilterGraph;
struct AVFilterContext;

namespace platform::ffmpeg {

// The filters after the source that take pictures of `colours` to full-range BT.709 RGB, as
// ffmpeg's -vf takes them (tests compare with ffmpeg's own output of the same chain).
std::string ColourConversionFilters(const ColourSet& colours);

// The peak tone mapping takes HDR pictures to have, over a 100 cd/m2 SDR white: 1000 cd/m2, HLG's
// nominal peak and the mastering peak of most PQ video.
inline constexpr double kToneMapPeak = 10;

class ColourGraph {
 public:
  ColourGraph() = default;
  ~ColourGraph();
  ColourGraph(const ColourGraph&) = delete;
  ColourGraph& operator=(const ColourGraph&) = delete;

  // `f`, read as `colours`, as an RGB32 picture of its size; nullptr on failure.
  Frame Convert(const AVFrame* f, const ColourSet& colours);

 private:
  bool Build(const AVFrame* f, const ColourSet& colours);
  void Free();

  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  int width_ = 0, height_ = 0, format_ = -1;
  ColourSet colours_;
  int64_t pts_ = 0;
};

}  // namespace platform::ffmpeg

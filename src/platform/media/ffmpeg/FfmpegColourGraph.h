#pragma once
// Converts pictures whose colours a matrix alone does not turn into BT.709 RGB: primaries wider
// than BT.709's (BT.2020, P3) and HDR transfers (PQ, HLG). libavfilter's zscale (libzimg) does the
// colour science: wide primaries are converted to BT.709's in linear light; HDR pictures go to
// linear light, are tone-mapped to SDR and come back in BT.709. The curve is mobius with a
// 1000 cd/m2 peak: it leaves the SDR part of the range (up to its knee) as it is and compresses only
// the highlights, so HLG's reference white (75 %, 203 cd/m2) shows at 92 % as in a phone's own SDR
// rendering, where hable would dim it to 75 %.
//
// The filters run once per colour set, on a grid of every few Y, Cb and Cr values: the linear RGB
// they give is kept as a table in 16-bit fixed point (13 MB, for the few sets last used), and each picture is
// looked up in it on the media library's worker threads (its chroma brought to every pixel a row at a time)
// by integer tetrahedral interpolation, a small part of the filters' work at 4K; zscale's BT.709 transfer,
// kept as a table too, encodes it. Private to src/platform/media/ffmpeg/.
#include <string>

#include "platform/media/ffmpeg/FfmpegCommon.h"

namespace platform::ffmpeg {

// The filters after a source of pictures in `colours` (tagged so) that take them to linear-light
// BT.709 RGB in floats (1 is SDR white), as ffmpeg's -vf takes them. BT.709's transfer, after them,
// gives the picture shown.
std::string LinearFilters(const ColourSet& colours);

// The peak tone mapping takes HDR pictures to have, over a 100 cd/m2 SDR white: 1000 cd/m2, HLG's
// nominal peak and the mastering peak of most PQ video.
inline constexpr double kToneMapPeak = 10;

class ColourGraph {
 public:
  ColourGraph() = default;
  ~ColourGraph();
  ColourGraph(const ColourGraph&) = delete;
  ColourGraph& operator=(const ColourGraph&) = delete;

  // `f`, read as `colours`, into `rgb` (RGB32, of f's size, rows padded as libswscale needs them);
  // false on failure.
  bool Convert(const AVFrame* f, const ColourSet& colours, AVFrame* rgb);

 private:
  Scaler toFull_;  // to 16-bit 4:4:4, for the table
  Frame full_;     // its picture, kept for the next
  int width_ = 0, height_ = 0, format_ = -1, threads_ = 0;
};

}  // namespace platform::ffmpeg

#pragma once
// The colour fields a file sets, read so that any number in them is safe. A damaged or hostile file
// may write any value into its colour matrix or range (Matroska's Colour element, an H.264 VUI),
// and FFmpeg passes it on unchecked to the stream's parameters and to every decoded frame; loading
// a value outside the enumeration as the enum type is undefined behaviour. These read the field as
// an integer and take a value FFmpeg does not know as unspecified. Private to
// src/platform/media/ffmpeg/.
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace platform::ffmpeg {

namespace detail {

template <typename Enum>
int RawField(const Enum& field) {
  static_assert(sizeof(Enum) == sizeof(int), "FFmpeg's enumerations are stored as int");
  int value = 0;
  std::memcpy(&value, &field, sizeof value);
  return value;
}

inline AVColorSpace KnownColorSpace(int value) {
  if (value < 0 || value >= AVCOL_SPC_NB) return AVCOL_SPC_UNSPECIFIED;
  const auto space = static_cast<AVColorSpace>(value);
  return av_color_space_name(space) ? space : AVCOL_SPC_UNSPECIFIED;
}

inline AVColorRange KnownColorRange(int value) {
  return value >= 0 && value < AVCOL_RANGE_NB ? static_cast<AVColorRange>(value) : AVCOL_RANGE_UNSPECIFIED;
}

}  // namespace detail

inline AVColorSpace ColorSpaceOf(const AVCodecParameters* par) {
  return detail::KnownColorSpace(detail::RawField(par->color_space));
}
inline AVColorSpace ColorSpaceOf(const AVFrame* frame) {
  return detail::KnownColorSpace(detail::RawField(frame->colorspace));
}
inline AVColorRange ColorRangeOf(const AVFrame* frame) {
  return detail::KnownColorRange(detail::RawField(frame->color_range));
}

}  // namespace platform::ffmpeg

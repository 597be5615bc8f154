#pragma once
// The colour fields a file sets, read so that any number in them is safe. A damaged or hostile file
// may write any value into its colour matrix, range, primaries or transfer (Matroska's Colour element, an
// H.264 VUI), and FFmpeg passes it on unchecked to the stream's parameters and to every decoded frame;
// loading a value outside the enumeration as the enum type is undefined behaviour. These read the field as an
// integer and take a value FFmpeg does not know as unspecified. Private to src/platform/media/ffmpeg/.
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

inline AVColorPrimaries KnownColorPrimaries(int value) {
  if (value < 0 || value >= AVCOL_PRI_NB) return AVCOL_PRI_UNSPECIFIED;
  const auto primaries = static_cast<AVColorPrimaries>(value);
  return av_color_primaries_name(primaries) ? primaries : AVCOL_PRI_UNSPECIFIED;
}

inline AVColorTransferCharacteristic KnownColorTransfer(int value) {
  if (value < 0 || value >= AVCOL_TRC_NB) return AVCOL_TRC_UNSPECIFIED;
  const auto transfer = static_cast<AVColorTransferCharacteristic>(value);
  return av_color_transfer_name(transfer) ? transfer : AVCOL_TRC_UNSPECIFIED;
}

}  // namespace detail

inline AVColorSpace ColorSpaceOf(const AVCodecParameters* par) {
  return detail::KnownColorSpace(detail::RawField(par->color_space));
}
inline AVColorSpace ColorSpaceOf(const AVFrame* frame) {
  return detail::KnownColorSpace(detail::RawField(frame->colorspace));
}
inline AVColorRange ColorRangeOf(const AVCodecParameters* par) {
  return detail::KnownColorRange(detail::RawField(par->color_range));
}
inline AVColorRange ColorRangeOf(const AVFrame* frame) {
  return detail::KnownColorRange(detail::RawField(frame->color_range));
}
inline AVColorPrimaries ColorPrimariesOf(const AVCodecParameters* par) {
  return detail::KnownColorPrimaries(detail::RawField(par->color_primaries));
}
inline AVColorPrimaries ColorPrimariesOf(const AVFrame* frame) {
  return detail::KnownColorPrimaries(detail::RawField(frame->color_primaries));
}
inline AVColorTransferCharacteristic ColorTransferOf(const AVCodecParameters* par) {
  return detail::KnownColorTransfer(detail::RawField(par->color_trc));
}
inline AVColorTransferCharacteristic ColorTransferOf(const AVFrame* frame) {
  return detail::KnownColorTransfer(detail::RawField(frame->color_trc));
}

}  // namespace platform::ffmpeg

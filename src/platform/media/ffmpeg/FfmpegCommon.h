#pragma once
// Owning wrappers for FFmpeg objects and the one way this library opens a file with libavformat.
// Private to src/platform/media/ffmpeg/.
#include <memory>
#include <string>

#include "platform/media/ffmpeg/FfmpegFields.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace platform::ffmpeg {

// Closes an input that OpenInput opened, with its read budget.
void CloseInput(AVFormatContext* ic);

struct FormatContextCloser {
  void operator()(AVFormatContext* ic) const { CloseInput(ic); }
};
struct CodecContextFreer {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFreer {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

using FormatContext = std::unique_ptr<AVFormatContext, FormatContextCloser>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Scaler = std::unique_ptr<SwsContext, SwsFreer>;

// Keeps FFmpeg's own console messages to real errors (probing garbage is expected, not an error).
void SetUpMediaLibraries();

// How a clip's pictures are read: their matrix, range, primaries and transfer. One rule for the
// probe, the decoder, the renderer and the encoder, the one players follow:
// - what a clip is tagged with is what it is (matrix BT.601/SMPTE 170M/BT.470BG, BT.709, BT.2020,
//   SMPTE 240M or FCC; range; primaries; transfer);
// - JPEG-family pictures (MJPEG, JPEG stills; yuvj formats of an unknown codec) are BT.601, full
//   range (a yuvj format is full range whatever the codec);
// - any other untagged picture is BT.709 when it is HD (at least 1280 wide or taller than 576),
//   BT.601 when smaller, in video range. Untagged primaries are those of its matrix's standard
//   and untagged transfer that of BT.709 (which BT.601 and BT.2020 SDR share).
struct ColourSet {
  AVColorSpace matrix = AVCOL_SPC_BT709;
  bool fullRange = false;
  AVColorPrimaries primaries = AVCOL_PRI_BT709;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_BT709;

  bool Bt709() const { return matrix == AVCOL_SPC_BT709; }
  bool Bt601() const { return matrix == AVCOL_SPC_SMPTE170M || matrix == AVCOL_SPC_BT470BG; }
  // PQ or HLG: shown and written by tone mapping to SDR.
  bool Hdr() const { return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67; }
  // Primaries wider than BT.709's (BT.2020, DCI-P3, film): converted to BT.709's. SD primaries
  // (SMPTE 170M, BT.470) are shown as they are, as players show them.
  bool WidePrimaries() const {
    return primaries == AVCOL_PRI_BT2020 || primaries == AVCOL_PRI_SMPTE431 ||
           primaries == AVCOL_PRI_SMPTE432 || primaries == AVCOL_PRI_FILM || primaries == AVCOL_PRI_SMPTE428;
  }
  // Needs more than a matrix to become BT.709 RGB.
  bool NeedsColourConversion() const { return Hdr() || WidePrimaries(); }
};

// Whether a picture of this size is HD, by the convention for untagged pictures.
inline bool IsHdSize(int width, int height) {
  return width >= 1280 || height > 576;
}

ColourSet ColoursAsRead(AVColorSpace matrix, AVColorRange range, AVColorPrimaries primaries,
                        AVColorTransferCharacteristic transfer, int width, int height, AVPixelFormat format,
                        AVCodecID codec);
// A decoded frame's colours; `codec` is its stream's.
inline ColourSet ColoursAsRead(const AVFrame* f, AVCodecID codec) {
  return ColoursAsRead(ColorSpaceOf(f), ColorRangeOf(f), ColorPrimariesOf(f), ColorTransferOf(f), f->width,
                       f->height, static_cast<AVPixelFormat>(f->format), codec);
}
// A stream's colours, as its parameters say.
inline ColourSet ColoursAsRead(const AVCodecParameters* par) {
  return ColoursAsRead(ColorSpaceOf(par), ColorRangeOf(par), ColorPrimariesOf(par), ColorTransferOf(par),
                       par->width, par->height, static_cast<AVPixelFormat>(par->format), par->codec_id);
}

// Opening a file and reading its stream information are bounded by what they read: the bytes, and
// the requests (reads, seeks, size queries and packets). Past either budget FFmpeg's reads are
// interrupted, and the open or FindStreamInfo fails. A real header followed by gigabytes of zeros
// (a pre-allocated recording, or one cut short by a crash) would otherwise be scanned, or gathered
// into one packet, to its end; some demuxers walk such zeros a few bytes per request. A real file
// needs a small part of both: its header and index, and a few megabytes of packets (probesize).
// Time is not counted: a valid file on a slow disk, a sleeping drive or a busy machine takes as
// long as it takes, and is never refused for that.
inline constexpr int64_t kReadBudgetBytes = int64_t(64) << 20;
inline constexpr int64_t kReadBudgetRequests = 200000;
inline constexpr int64_t kProbeSizeBytes = 5000000;               // packets read for stream info
inline constexpr int64_t kAnalyzeDurationMicroseconds = 5000000;  // media time read for stream info

// A converter of pictures of one size from one pixel layout to another, without scaling, run on
// `threads` slice threads of libswscale's own; nullptr when libswscale cannot make it.
Scaler NewLayoutConverter(int width, int height, AVPixelFormat source, AVPixelFormat destination, int flags,
                          int threads);

// Opens a local file for demuxing, under the read budget. The path is always a plain file: no
// protocol prefix in it and no image-sequence pattern ("%d") is interpreted. nullptr when FFmpeg
// does not recognise it, or when the budget ran out.
FormatContext OpenInput(const std::string& path);
// Reads the stream information of an input OpenInput opened, still under its read budget, then
// lifts the budget: decoding and playing read the file for as long as they need. False on failure.
bool FindStreamInfo(AVFormatContext* ic);

// An input the probe opened and read the stream information of, kept for the frame decoder that
// is likely to ask for the same file next (a poster: probe, then the first frame), so that the
// file is opened and its header read once. It stands at the start of the file, with the packets
// the probe read buffered. Only the most recent few are kept; the file's size and modification
// time (stat, nanoseconds) at parking must match what the taker expects.
void ParkInput(const std::string& path, FormatContext input);
// The parked input of that file version, handed over (nullptr when there is none).
FormatContext TakeParkedInput(const std::string& path, int64_t size, int64_t modificationTime);
// Closes every parked input.
void ForgetParkedInputs();

// How many times OpenInput has opened a file since the program started (tests).
int64_t InputOpenCount();

// A decoder for one stream of an open input, or nullptr. `threads` decode side by side (1: all on
// the caller's thread).
CodecContext OpenDecoder(const AVStream* stream, int threads = 1);

// A frame with its own buffer that libswscale may write into: sws_scale stores whole vectors, so
// it writes up to a vector's width past the end of a row and of the picture. Rows are aligned and
// padded to that width and the buffer has room to spare after the last row; never give sws_scale
// a destination of exactly width x height pixels. nullptr when the size is invalid or too large.
Frame NewScalerDestination(int width, int height, AVPixelFormat format);

}  // namespace platform::ffmpeg

namespace platform {

// What FrameDecoder.h's CodedFrame holds: a reference to the decoder's frame.
struct CodedFrame {
  ffmpeg::Frame frame;
};

}  // namespace platform

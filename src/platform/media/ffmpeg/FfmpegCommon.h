#pragma once
// Owning wrappers for FFmpeg objects and the one way this library opens a file with libavformat.
// Private to src/platform/media/ffmpeg/.
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace platform::ffmpeg {

struct FormatContextCloser {
  void operator()(AVFormatContext* ic) const { avformat_close_input(&ic); }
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
void QuietLogging();

// Opens a local file for demuxing. The path is always a plain file: no protocol prefix in it and
// no image-sequence pattern ("%d") is interpreted. nullptr when FFmpeg does not recognise it.
FormatContext OpenInput(const std::string& path);

// A decoder for one stream of an open input, or nullptr.
CodecContext OpenDecoder(const AVStream* stream);

}  // namespace platform::ffmpeg

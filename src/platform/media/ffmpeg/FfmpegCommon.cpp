#include "platform/media/ffmpeg/FfmpegCommon.h"

#include <mutex>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

namespace platform::ffmpeg {

void QuietLogging() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

FormatContext OpenInput(const std::string& path) {
  QuietLogging();
  if (path.empty()) return nullptr;
  // "file:" keeps a name such as "a:b.mov" or "concat:x" from selecting another protocol.
  const std::string url = "file:" + path;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "pattern_type", "none", 0);  // image files: the name is not a sequence pattern
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* ic = nullptr;
  const int rc = avformat_open_input(&ic, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (rc < 0) return nullptr;
  return FormatContext(ic);
}

CodecContext OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  CodecContext context(avcodec_alloc_context3(codec));
  if (!context) return nullptr;
  if (avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
  context->pkt_timebase = stream->time_base;
  context->thread_count = 1;
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}

Frame NewScalerDestination(int width, int height, AVPixelFormat format) {
  if (av_image_check_size(static_cast<unsigned>(width), static_cast<unsigned>(height), 0, nullptr) < 0)
    return nullptr;
  Frame frame(av_frame_alloc());
  if (!frame) return nullptr;
  frame->width = width;
  frame->height = height;
  frame->format = format;
  // 64 bytes: the widest vector libswscale stores (AVX-512). av_frame_get_buffer also leaves
  // padding rows and bytes after the picture.
  if (av_frame_get_buffer(frame.get(), 64) < 0) return nullptr;
  return frame;
}

}  // namespace platform::ffmpeg

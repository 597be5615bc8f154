#include "platform/media/ffmpeg/FfmpegCommon.h"

#include "platform/core/Picture.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>
#include <tuple>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

namespace platform::ffmpeg {

namespace {
std::atomic<int64_t> inputOpens{0};
}  // namespace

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
  ++inputOpens;
  const int rc = avformat_open_input(&ic, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (rc < 0) return nullptr;
  return FormatContext(ic);
}

int64_t InputOpenCount() {
  return inputOpens.load();
}

namespace {

struct ParkedInput {
  std::string path;
  int64_t size = 0;
  int64_t modificationTime = 0;
  FormatContext input;
};

// An open input holds a file descriptor and the container's index (a few MB for an hour of
// video); a poster needs only the latest.
constexpr size_t kMaxParkedInputs = 2;

std::mutex parkedMutex;
std::list<ParkedInput>& Parked() {  // most recent first
  static std::list<ParkedInput> parked;
  return parked;
}

}  // namespace

void ParkInput(const std::string& path, FormatContext input) {
  struct stat st {};
  if (!input || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  ParkedInput entry{path, static_cast<int64_t>(st.st_size),
                    static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                    std::move(input)};
  std::list<ParkedInput> closing;  // closed outside the lock
  std::lock_guard<std::mutex> lock(parkedMutex);
  auto& parked = Parked();
  for (auto it = parked.begin(); it != parked.end();) {
    auto here = it++;
    if (here->path == path) closing.splice(closing.end(), parked, here);
  }
  parked.push_front(std::move(entry));
  while (parked.size() > kMaxParkedInputs) closing.splice(closing.end(), parked, std::prev(parked.end()));
}

FormatContext TakeParkedInput(const std::string& path, int64_t size, int64_t modificationTime) {
  std::lock_guard<std::mutex> lock(parkedMutex);
  auto& parked = Parked();
  for (auto it = parked.begin(); it != parked.end(); ++it) {
    if (it->path != path) continue;
    FormatContext input;
    if (it->size == size && it->modificationTime == modificationTime) input = std::move(it->input);
    parked.erase(it);
    return input;
  }
  return nullptr;
}

void ForgetParkedInputs() {
  std::list<ParkedInput> closing;
  std::lock_guard<std::mutex> lock(parkedMutex);
  closing.swap(Parked());
}

CodecContext OpenDecoder(const AVStream* stream, int threads) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  CodecContext context(avcodec_alloc_context3(codec));
  if (!context) return nullptr;
  if (avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
  context->pkt_timebase = stream->time_base;
  // Several threads decode successive frames side by side (and slices of one frame where the
  // stream has them); the pictures are the same as with one.
  context->thread_count = std::max(1, threads);
  context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  // A damaged or hostile header may claim any size; nothing larger than a picture can be shown.
  context->max_pixels = Picture::kMaxPixels;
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

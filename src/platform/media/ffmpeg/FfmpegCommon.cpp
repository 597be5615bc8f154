#include "platform/media/ffmpeg/FfmpegCommon.h"

#include "platform/core/Picture.h"

#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <tuple>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/time.h>
}

namespace platform::ffmpeg {

namespace {

std::atomic<int64_t> inputOpens{0};

// What an input may still spend before FindStreamInfo ends: read from FFmpeg's reading thread
// through the interrupt callback.
struct ReadBudget {
  const AVFormatContext* input = nullptr;  // null until avformat_open_input made the context
  int64_t deadline = 0;                    // av_gettime_relative() microseconds
  bool active = true;
  bool spent = false;  // a read was interrupted: what FFmpeg made of the file so far is not trusted
};

int BudgetSpent(void* opaque) {
  auto* budget = static_cast<ReadBudget*>(opaque);
  if (!budget || !budget->active) return 0;
  const AVIOContext* pb = budget->input ? budget->input->pb : nullptr;
  if (av_gettime_relative() > budget->deadline || (pb && pb->bytes_read > kReadBudgetBytes))
    budget->spent = true;
  return budget->spent ? 1 : 0;
}

ReadBudget* BudgetOf(const AVFormatContext* ic) {
  if (!ic || ic->interrupt_callback.callback != &BudgetSpent) return nullptr;
  return static_cast<ReadBudget*>(ic->interrupt_callback.opaque);
}

}  // namespace

ColourSet ColoursAsRead(AVColorSpace matrix, AVColorRange range, AVColorPrimaries primaries,
                        AVColorTransferCharacteristic transfer, int width, int height, AVPixelFormat format,
                        AVCodecID codec) {
  const bool jpegFormat = format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P ||
                          format == AV_PIX_FMT_YUVJ444P || format == AV_PIX_FMT_YUVJ440P ||
                          format == AV_PIX_FMT_YUVJ411P;
  // A yuvj format says full range, and JPEG only where the codec is not known: FFmpeg's H.264
  // decoder gives full-range pictures in yuvj formats too.
  const bool jpeg = (jpegFormat && codec == AV_CODEC_ID_NONE) || codec == AV_CODEC_ID_MJPEG ||
                    codec == AV_CODEC_ID_JPEGLS || codec == AV_CODEC_ID_MJPEGB || codec == AV_CODEC_ID_LJPEG;
  ColourSet set;
  switch (matrix) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_FCC:
    case AVCOL_SPC_BT2020_NCL:
      set.matrix = matrix;
      break;
    case AVCOL_SPC_BT2020_CL:  // read by its non-constant luminance coefficients, as libswscale has them
      set.matrix = AVCOL_SPC_BT2020_NCL;
      break;
    default:
      set.matrix = jpeg ? AVCOL_SPC_BT470BG : IsHdSize(width, height) ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
  }
  set.fullRange = jpegFormat || range == AVCOL_RANGE_JPEG || (jpeg && range != AVCOL_RANGE_MPEG);
  if (primaries > AVCOL_PRI_RESERVED0 && primaries < AVCOL_PRI_NB && primaries != AVCOL_PRI_UNSPECIFIED &&
      primaries != AVCOL_PRI_RESERVED)
    set.primaries = primaries;
  else if (set.matrix == AVCOL_SPC_BT2020_NCL)
    set.primaries = AVCOL_PRI_BT2020;
  else if (set.matrix == AVCOL_SPC_SMPTE170M || set.matrix == AVCOL_SPC_SMPTE240M)
    set.primaries = AVCOL_PRI_SMPTE170M;
  else if (set.matrix == AVCOL_SPC_BT470BG)
    set.primaries = AVCOL_PRI_BT470BG;
  else
    set.primaries = AVCOL_PRI_BT709;
  if (transfer > AVCOL_TRC_RESERVED0 && transfer < AVCOL_TRC_NB && transfer != AVCOL_TRC_UNSPECIFIED &&
      transfer != AVCOL_TRC_RESERVED)
    set.transfer = transfer;
  else
    set.transfer = AVCOL_TRC_BT709;
  return set;
}

void SetUpMediaLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    av_log_set_level(AV_LOG_FATAL);
    // Blocks up to 32 MB come from the allocator's pools, as its own rule would have it once it had
    // seen such blocks freed: mapping every decoded frame's tables from the system costs playback a
    // page fault per page each frame. But its rule would also let each thread's pool keep up to
    // twice the largest block free at its top, and the decoders', encoder's and workers' threads
    // have a pool each: after an export, hundreds of MB that no one uses. Past 8 MB the top goes
    // back to the system.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
  });
}

FormatContext OpenInput(const std::string& path) {
  SetUpMediaLibraries();
  if (path.empty()) return nullptr;
  // "file:" keeps a name such as "a:b.mov" or "concat:x" from selecting another protocol.
  const std::string url = "file:" + path;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "pattern_type", "none", 0);  // image files: the name is not a sequence pattern
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set_int(&options, "probesize", kProbeSizeBytes, 0);
  av_dict_set_int(&options, "analyzeduration", kAnalyzeDurationMicroseconds, 0);
  auto budget = std::make_unique<ReadBudget>();
  budget->deadline = av_gettime_relative() + kReadBudgetMicroseconds;
  AVFormatContext* ic = avformat_alloc_context();
  if (!ic) {
    av_dict_free(&options);
    return nullptr;
  }
  ic->interrupt_callback.callback = &BudgetSpent;
  ic->interrupt_callback.opaque = budget.get();
  budget->input = ic;
  ++inputOpens;
  // A failed open frees the context; the budget is still ours.
  const int rc = avformat_open_input(&ic, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (rc < 0) return nullptr;
  // Some demuxers take an interrupted header scan for the end of the file and succeed.
  ReadBudget* kept = budget.release();  // the context owns it now: CloseInput frees it
  FormatContext input(ic);
  if (kept->spent) return nullptr;
  return input;
}

bool FindStreamInfo(AVFormatContext* ic) {
  if (!ic) return false;
  bool found = avformat_find_stream_info(ic, nullptr) >= 0;
  if (ReadBudget* budget = BudgetOf(ic)) {
    // An interrupted search can still succeed with what it read (a duration guessed from the file's
    // size and zeros taken for sound): that is no answer.
    found = found && !budget->spent;
    budget->active = false;
  }
  return found;
}

void CloseInput(AVFormatContext* ic) {
  std::unique_ptr<ReadBudget> budget(BudgetOf(ic));
  avformat_close_input(&ic);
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

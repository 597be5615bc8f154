#include "platform/media/ffmpeg/FfmpegCommon.h"

#include "platform/core/Picture.h"
#include "platform/media/MediaProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <list>
#include <memory>
#include <mutex>
#include <tuple>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/time.h>
}

namespace platform::ffmpeg {

namespace {

std::atomic<int64_t> inputOpens{0};
std::atomic<int64_t> openDelayMicroseconds{0};

// What an input may still read before FindStreamInfo ends, and the file it reads. The file is read
// through our own calls rather than FFmpeg's file protocol, so that every request counts: a
// demuxer can walk a file of zeros a few bytes at a time, asking for the file's size at each step,
// and read little while it does. Bytes and requests are counted, never time.
struct ReadBudget {
  const AVFormatContext* input = nullptr;  // null until avformat_open_input made the context
  int fd = -1;                             // the file, when read through `io`
  AVIOContext* io = nullptr;               // ours to free (FFmpeg leaves a custom context alone)
  int64_t bytes = 0;                       // read through `io`
  int64_t requests = 0;                    // reads, seeks and size queries through `io`
  bool active = true;
  bool spent = false;    // a read was interrupted: what FFmpeg made of the file so far is not trusted
  bool delayed = false;  // the test delay of the first read was served

  ~ReadBudget() {
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
    if (fd >= 0) ::close(fd);
  }

  // Counts one request; false once the budget is spent.
  bool Spend(int64_t requestBytes) {
    if (!active) return true;
    if (!delayed) {
      delayed = true;
      if (const int64_t delay = openDelayMicroseconds.load()) av_usleep(static_cast<unsigned>(delay));
    }
    bytes += requestBytes;
    if (++requests > kReadBudgetRequests || bytes > kReadBudgetBytes) spent = true;
    return !spent;
  }
};

// FFmpeg asks whether to stop before each read of a file it opens itself (an image, a file a
// container refers to) and before each packet it reads for the stream information: each counts as
// a request.
int BudgetSpent(void* opaque) {
  auto* budget = static_cast<ReadBudget*>(opaque);
  return budget && !budget->Spend(0) ? 1 : 0;
}

int ReadFile(void* opaque, uint8_t* buffer, int size) {
  auto* budget = static_cast<ReadBudget*>(opaque);
  if (!budget->Spend(size)) return AVERROR_EXIT;
  ssize_t n;
  do {
    n = ::read(budget->fd, buffer, static_cast<size_t>(size));
  } while (n < 0 && errno == EINTR);
  if (n == 0) return AVERROR_EOF;
  return n < 0 ? AVERROR(errno) : static_cast<int>(n);
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
  auto* budget = static_cast<ReadBudget*>(opaque);
  if (!budget->Spend(0)) return AVERROR_EXIT;
  if (whence & AVSEEK_SIZE) {
    struct stat st {};
    return ::fstat(budget->fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
  }
  const off_t at = ::lseek(budget->fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

// Whether FFmpeg takes the file by its name for a format that opens the file itself (an image):
// then it is opened as FFmpeg would, with its own file protocol.
bool OpensItself(const std::string& url) {
  AVProbeData byName{};
  byName.filename = url.c_str();
  int score = AVPROBE_SCORE_RETRY;
  const AVInputFormat* format = av_probe_input_format2(&byName, 0, &score);
  return format && (format->flags & AVFMT_NOFILE);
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
  std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

Scaler NewLayoutConverter(int width, int height, AVPixelFormat source, AVPixelFormat destination, int flags,
                          int threads) {
  Scaler scaler(sws_alloc_context());
  if (!scaler) return nullptr;
  SwsContext* c = scaler.get();
  av_opt_set_int(c, "srcw", width, 0);
  av_opt_set_int(c, "srch", height, 0);
  av_opt_set_pixel_fmt(c, "src_format", source, 0);
  av_opt_set_int(c, "dstw", width, 0);
  av_opt_set_int(c, "dsth", height, 0);
  av_opt_set_pixel_fmt(c, "dst_format", destination, 0);
  av_opt_set_int(c, "sws_flags", flags, 0);
  av_opt_set_int(c, "threads", threads, 0);
  if (sws_init_context(c, nullptr, nullptr) < 0) return nullptr;
  return scaler;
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
  ++inputOpens;  // counted as it begins: opening a file can wait (a pipe, a sleeping disk)
  if (!OpensItself(url)) {
    budget->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    constexpr int kBufferBytes = 32768;  // FFmpeg's own file reading uses the same
    auto* buffer = static_cast<unsigned char*>(budget->fd >= 0 ? av_malloc(kBufferBytes) : nullptr);
    budget->io =
        buffer ? avio_alloc_context(buffer, kBufferBytes, 0, budget.get(), &ReadFile, nullptr, &SeekFile)
               : nullptr;
    if (!budget->io) {
      av_free(buffer);
      av_dict_free(&options);
      return nullptr;
    }
  }
  AVFormatContext* ic = avformat_alloc_context();
  if (!ic) {
    av_dict_free(&options);
    return nullptr;
  }
  ic->pb = budget->io;
  ic->interrupt_callback.callback = &BudgetSpent;
  ic->interrupt_callback.opaque = budget.get();
  budget->input = ic;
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

namespace platform {

void SetOpenDelayForTesting(int64_t microseconds) {
  ffmpeg::openDelayMicroseconds = std::max<int64_t>(0, microseconds);
}

}  // namespace platform

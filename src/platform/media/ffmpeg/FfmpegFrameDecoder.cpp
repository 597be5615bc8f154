// Video frames and sample timing with libavformat, libavcodec and libswscale (FrameDecoder.h).
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/core/detail/NativePicture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/ffmpeg/FfmpegCommon.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace platform {

namespace {

using ffmpeg::CodecContext;
using ffmpeg::FormatContext;
using ffmpeg::Frame;
using ffmpeg::Packet;
using ffmpeg::Scaler;

// Which file version and stream a table or a decoder belongs to.
using StreamKey = std::tuple<std::string, int64_t, int64_t, int32_t>;

StreamKey KeyOf(const MediaInfo& info, int32_t stream) {
  return {info.path, info.fileSize, info.modificationTime, stream};
}

// The presentation times of a stream's video samples, ascending, in the stream's time base, and
// the same in seconds on the file's timeline.
struct SampleTable {
  std::vector<int64_t> pts;
  std::vector<double> starts;  // seconds
  double end = 0;              // end of the last sample, seconds
};

bool IsVideoStream(const MediaInfo& info, int32_t streamIndex) {
  const MediaStreamInfo* s = info.Stream(streamIndex);
  return s && s->kind == MediaStreamInfo::Kind::Video;
}

// Opens the file and finds the stream as the probe numbered it.
FormatContext OpenStream(const MediaInfo& info, int32_t streamIndex) {
  FormatContext ic = ffmpeg::OpenInput(info.path);
  if (!ic) return nullptr;
  if (avformat_find_stream_info(ic.get(), nullptr) < 0) return nullptr;
  if (streamIndex < 0 || static_cast<unsigned>(streamIndex) >= ic->nb_streams) return nullptr;
  if (ic->streams[streamIndex]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) return nullptr;
  return ic;
}

int64_t FileStartIn(const AVFormatContext* ic, const AVStream* st) {
  if (ic->start_time == AV_NOPTS_VALUE) return 0;
  return av_rescale_q(ic->start_time, AV_TIME_BASE_Q, st->time_base);
}

std::shared_ptr<const SampleTable> BuildSampleTable(const MediaInfo& info, int32_t streamIndex) {
  auto table = std::make_shared<SampleTable>();
  if (info.isStillPicture) {
    table->pts = {0};
    table->starts = {0};
    table->end = kStillPictureDuration;
    return table;
  }
  FormatContext ic = OpenStream(info, streamIndex);
  if (!ic) return nullptr;
  AVStream* st = ic->streams[streamIndex];
  const bool reorders = st->codecpar->video_delay > 0;
  std::vector<int64_t> pts;
  int64_t end = AV_NOPTS_VALUE;

  // A QuickTime movie's index already lists every sample; without frame reordering its decode
  // times are the presentation times, so the file need not be read.
  const int entries = avformat_index_get_entries_count(st);
  if (std::strstr(ic->iformat->name, "mov") && !reorders && entries > 0) {
    for (int i = 0; i < entries; ++i) {
      const AVIndexEntry* e = avformat_index_get_entry(st, i);
      if (!e || (e->flags & AVINDEX_DISCARD_FRAME)) continue;
      pts.push_back(e->timestamp);
    }
    if (st->duration != AV_NOPTS_VALUE && st->start_time != AV_NOPTS_VALUE)
      end = st->start_time + st->duration;
  } else {
    for (unsigned i = 0; i < ic->nb_streams; ++i)
      if (static_cast<int32_t>(i) != streamIndex) ic->streams[i]->discard = AVDISCARD_ALL;
    Packet packet(av_packet_alloc());
    if (!packet) return nullptr;
    // Some containers (MPEG program streams) leave out the presentation time of many packets but
    // give every decode time; presentation runs a constant delay behind decode there.
    std::vector<int64_t> decodeTimes;
    bool everyPts = true;
    bool everyDts = true;
    int64_t delay = AV_NOPTS_VALUE;
    while (av_read_frame(ic.get(), packet.get()) >= 0) {
      if (packet->stream_index == streamIndex && !(packet->flags & AV_PKT_FLAG_DISCARD)) {
        if (packet->pts != AV_NOPTS_VALUE) pts.push_back(packet->pts);
        if (packet->dts != AV_NOPTS_VALUE) decodeTimes.push_back(packet->dts);
        everyPts = everyPts && packet->pts != AV_NOPTS_VALUE;
        everyDts = everyDts && packet->dts != AV_NOPTS_VALUE;
        if (delay == AV_NOPTS_VALUE && packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE)
          delay = packet->pts - packet->dts;
        const int64_t t = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (t != AV_NOPTS_VALUE && packet->duration > 0)
          end = std::max(end == AV_NOPTS_VALUE ? t : end, t + packet->duration);
      }
      av_packet_unref(packet.get());
    }
    if (!everyPts && everyDts && delay != AV_NOPTS_VALUE) {
      pts = std::move(decodeTimes);
      for (auto& t : pts) t += delay;
      std::sort(pts.begin(), pts.end());
    }
  }
  if (pts.empty()) return nullptr;
  std::sort(pts.begin(), pts.end());
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());

  // The last sample lasts as its packet says, else as long as the samples before it on average.
  const int64_t last = pts.back();
  if (end == AV_NOPTS_VALUE || end <= last) {
    if (pts.size() > 1)
      end = last + std::max<int64_t>(1, (last - pts.front()) / static_cast<int64_t>(pts.size() - 1));
    else if (const MediaStreamInfo* s = info.Stream(streamIndex); s && s->frameRate > 0)
      end =
          last + std::max<int64_t>(1, av_rescale_q(1, av_inv_q(av_d2q(s->frameRate, 100000)), st->time_base));
    else
      end = last + std::max<int64_t>(1, av_rescale_q(1, AVRational{1, 25}, st->time_base));
  }
  const int64_t origin = FileStartIn(ic.get(), st);
  const double base = av_q2d(st->time_base);
  table->pts = std::move(pts);
  table->starts.reserve(table->pts.size());
  for (int64_t p : table->pts) table->starts.push_back(static_cast<double>(p - origin) * base);
  table->end = static_cast<double>(end - origin) * base;
  return table;
}

constexpr size_t kMaxSampleTables = 64;
constexpr size_t kMaxOpenDecoders = 4;

std::mutex tablesMutex;
std::map<StreamKey, std::shared_ptr<const SampleTable>>& Tables() {
  static std::map<StreamKey, std::shared_ptr<const SampleTable>> tables;
  return tables;
}

std::shared_ptr<const SampleTable> SampleTableFor(const MediaInfo& info, int32_t streamIndex) {
  if (!IsVideoStream(info, streamIndex)) return nullptr;
  const StreamKey key = KeyOf(info, streamIndex);
  {
    std::lock_guard<std::mutex> lock(tablesMutex);
    const auto it = Tables().find(key);
    if (it != Tables().end()) return it->second;
  }
  auto table = BuildSampleTable(info, streamIndex);
  std::lock_guard<std::mutex> lock(tablesMutex);
  if (Tables().size() >= kMaxSampleTables) Tables().clear();
  Tables()[key] = table;  // an unreadable stream is remembered as nullptr
  return table;
}

// Index of the sample covering t: the last sample starting at or before t, or 0 before the first.
size_t SampleIndexAt(const SampleTable& table, double t) {
  // A time within a microsecond of a frame's start counts as that frame: times reach here through
  // decimal text and other time scales, and no frame is that short.
  constexpr double kTolerance = 1e-6;
  const auto it = std::upper_bound(table.starts.begin(), table.starts.end(), t + kTolerance);
  return it == table.starts.begin() ? 0 : static_cast<size_t>(it - table.starts.begin()) - 1;
}

AVPixelFormat WithoutFullRangeAlias(AVPixelFormat format, bool& fullRange) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      fullRange = true;
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
      fullRange = true;
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
      fullRange = true;
      return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
      fullRange = true;
      return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
      fullRange = true;
      return AV_PIX_FMT_YUV411P;
    default:
      return format;
  }
}

// One open file and decoder for one video stream. It remembers where decoding stands, so a
// request for a later frame close ahead decodes forward instead of seeking.
class VideoReader {
 public:
  static std::shared_ptr<VideoReader> Open(const MediaInfo& info, int32_t streamIndex) {
    auto reader = std::shared_ptr<VideoReader>(new VideoReader());
    reader->input_ = OpenStream(info, streamIndex);
    if (!reader->input_) return nullptr;
    reader->streamIndex_ = streamIndex;
    reader->stream_ = reader->input_->streams[streamIndex];
    for (unsigned i = 0; i < reader->input_->nb_streams; ++i)
      if (static_cast<int32_t>(i) != streamIndex) reader->input_->streams[i]->discard = AVDISCARD_ALL;
    reader->decoder_ = ffmpeg::OpenDecoder(reader->stream_);
    reader->packet_.reset(av_packet_alloc());
    reader->frame_.reset(av_frame_alloc());
    reader->previous_.reset(av_frame_alloc());
    if (!reader->decoder_ || !reader->packet_ || !reader->frame_ || !reader->previous_) return nullptr;
    return reader;
  }

  std::mutex mutex;

  // The picture of the frame presented at `target` (stream time base).
  QImage FrameAt(int64_t target) {
    if (!image_.isNull() && position_ == target) return image_;
    // Decoding forward over a couple of seconds of frames costs less than seeking back to a key frame.
    const int64_t forwardLimit = av_rescale_q(2, AVRational{1, 1}, stream_->time_base);
    const bool ahead = position_ != AV_NOPTS_VALUE && target > position_ &&
                       target - position_ <= forwardLimit &&
                       (!previous_->data[0] || FramePts(previous_.get()) <= target);
    if (!ahead) {
      // Seek to the key frame before the target; when the demuxer lands too late, back off.
      const int64_t backoffs[] = {0, av_rescale_q(1, AVRational{1, 1}, stream_->time_base),
                                  av_rescale_q(10, AVRational{1, 1}, stream_->time_base), INT64_MIN};
      for (int64_t backoff : backoffs) {
        if (!SeekTo(backoff == INT64_MIN ? INT64_MIN : target - backoff)) continue;
        int64_t firstPts = AV_NOPTS_VALUE;
        QImage found = DecodeUntil(target, &firstPts);
        if (!found.isNull() && (firstPts == AV_NOPTS_VALUE || firstPts <= target || backoff == INT64_MIN))
          return Keep(found, target);
      }
      return QImage();
    }
    return Keep(DecodeUntil(target, nullptr), target);
  }

 private:
  VideoReader() = default;

  // Remembers the frame shown at target. The decoder may already stand one frame further (the
  // frame after a gap); that frame stays in previous_ and is what a later request finds first.
  QImage Keep(QImage image, int64_t target) {
    image_ = image;
    position_ = image_.isNull() ? AV_NOPTS_VALUE : target;
    return image_;
  }

  bool SeekTo(int64_t timestamp) {
    int rc;
    if (timestamp == INT64_MIN)
      rc = avformat_seek_file(input_.get(), streamIndex_, INT64_MIN, INT64_MIN, INT64_MIN,
                              AVSEEK_FLAG_BACKWARD);
    else
      rc = av_seek_frame(input_.get(), streamIndex_, timestamp, AVSEEK_FLAG_BACKWARD);
    if (rc < 0 && timestamp != INT64_MIN) return false;
    avcodec_flush_buffers(decoder_.get());
    av_frame_unref(previous_.get());
    position_ = AV_NOPTS_VALUE;
    ended_ = false;
    return rc >= 0 || timestamp == INT64_MIN;
  }

  static int64_t FramePts(const AVFrame* f) {
    return f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
  }

  // Decodes forward to the frame presented at target: that frame, or the last one before it when
  // the stream has no frame exactly there. `firstPts` receives the first frame decoded.
  QImage DecodeUntil(int64_t target, int64_t* firstPts) {
    bool first = true;
    for (;;) {
      int rc = avcodec_receive_frame(decoder_.get(), frame_.get());
      if (rc == 0) {
        const int64_t pts = FramePts(frame_.get());
        if (first && firstPts) *firstPts = pts;
        first = false;
        if (pts == AV_NOPTS_VALUE || pts >= target) {
          if (pts != AV_NOPTS_VALUE && pts > target && previous_->data[0]) {
            // The target falls between frames: the earlier frame is the one shown there.
            QImage image = Convert(previous_.get());
            av_frame_unref(previous_.get());
            av_frame_move_ref(previous_.get(), frame_.get());
            return image;
          }
          QImage image = Convert(frame_.get());
          av_frame_unref(previous_.get());
          av_frame_move_ref(previous_.get(), frame_.get());
          return image;
        }
        av_frame_unref(previous_.get());
        av_frame_move_ref(previous_.get(), frame_.get());
        continue;
      }
      if (rc == AVERROR_EOF) {
        // Past the last frame: the last frame decoded is the one shown.
        if (previous_->data[0]) {
          return Convert(previous_.get());
        }
        return QImage();
      }
      if (rc != AVERROR(EAGAIN)) return QImage();
      if (ended_) return QImage();
      // Feed the decoder the next packet of the stream, or tell it the stream ended.
      for (;;) {
        rc = av_read_frame(input_.get(), packet_.get());
        if (rc < 0) {
          ended_ = true;
          avcodec_send_packet(decoder_.get(), nullptr);
          break;
        }
        const bool ours = packet_->stream_index == streamIndex_;
        if (ours) rc = avcodec_send_packet(decoder_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (ours) break;
      }
    }
  }

  QImage Convert(const AVFrame* f) {
    if (f->width <= 0 || f->height <= 0) return QImage();
    bool fullRange = f->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat source = WithoutFullRangeAlias(static_cast<AVPixelFormat>(f->format), fullRange);
    QImage image(f->width, f->height, QImage::Format_RGB32);
    if (image.isNull()) return QImage();
    SwsContext* context =
        sws_getCachedContext(scaler_.release(), f->width, f->height, source, f->width, f->height,
                             AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr);
    scaler_.reset(context);
    if (!context) return QImage();
    const int* coefficients =
        sws_getCoefficients(f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
    sws_setColorspaceDetails(context, coefficients, fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             0, 1 << 16, 1 << 16);
    uint8_t* destination[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(context, f->data, f->linesize, 0, f->height, destination, strides) <= 0) return QImage();
    return image;
  }

  FormatContext input_;
  CodecContext decoder_;
  AVStream* stream_ = nullptr;
  int32_t streamIndex_ = -1;
  Packet packet_;
  Frame frame_;
  Frame previous_;  // the last frame decoded
  Scaler scaler_;
  bool ended_ = false;
  int64_t position_ = AV_NOPTS_VALUE;  // the target of the frame last returned
  QImage image_;
};

std::mutex readersMutex;
// Most recently used first.
std::list<std::pair<StreamKey, std::shared_ptr<VideoReader>>>& Readers() {
  static std::list<std::pair<StreamKey, std::shared_ptr<VideoReader>>> readers;
  return readers;
}

std::shared_ptr<VideoReader> ReaderFor(const MediaInfo& info, int32_t streamIndex) {
  const StreamKey key = KeyOf(info, streamIndex);
  std::lock_guard<std::mutex> lock(readersMutex);
  auto& readers = Readers();
  for (auto it = readers.begin(); it != readers.end(); ++it) {
    if (it->first == key) {
      readers.splice(readers.begin(), readers, it);
      return readers.front().second;
    }
  }
  auto reader = VideoReader::Open(info, streamIndex);
  if (!reader) return nullptr;
  readers.emplace_front(key, reader);
  while (readers.size() > kMaxOpenDecoders) readers.pop_back();
  return reader;
}

}  // namespace

bool VideoSampleAt(const MediaInfo& info, int32_t streamIndex, double t, double& sampleStart,
                   double& sampleDuration) {
  if (std::isnan(t)) return false;
  const auto table = SampleTableFor(info, streamIndex);
  if (!table || table->starts.empty() || t >= table->end) return false;
  const size_t i = SampleIndexAt(*table, t);
  const double next = i + 1 < table->starts.size() ? table->starts[i + 1] : table->end;
  sampleStart = table->starts[i];
  sampleDuration = next - sampleStart;
  return true;
}

int64_t VideoSampleCount(const MediaInfo& info, int32_t streamIndex) {
  const auto table = SampleTableFor(info, streamIndex);
  return table ? static_cast<int64_t>(table->starts.size()) : 0;
}

PicturePtr DecodeFrameAt(const MediaInfo& info, int32_t streamIndex, double seconds) {
  if (std::isnan(seconds)) seconds = 0;
  const auto table = SampleTableFor(info, streamIndex);
  if (!table || table->pts.empty()) return nullptr;
  const size_t i = SampleIndexAt(*table, std::min(seconds, table->end));
  auto reader = ReaderFor(info, streamIndex);
  if (!reader) return nullptr;
  QImage image;
  {
    std::lock_guard<std::mutex> lock(reader->mutex);
    image = reader->FrameAt(table->pts[i]);
  }
  if (image.isNull()) return nullptr;
  return detail::PictureFromImage(image);
}

void CloseFrameDecoders(const std::string& path) {
  std::lock_guard<std::mutex> lock(readersMutex);
  Readers().remove_if([&](const auto& entry) { return std::get<0>(entry.first) == path; });
}

void ResetFrameDecoders() {
  {
    std::lock_guard<std::mutex> lock(readersMutex);
    Readers().clear();
  }
  std::lock_guard<std::mutex> lock(tablesMutex);
  Tables().clear();
}

}  // namespace platform

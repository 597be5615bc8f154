// Video frames and sample timing with libavformat, libavcodec and libswscale (FrameDecoder.h).
#include <QImage>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/core/System.h"
#include "platform/core/detail/NativePicture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/WorkerThreads.h"
#include "platform/media/ffmpeg/FfmpegColourGraph.h"
#include "platform/media/ffmpeg/FfmpegCommon.h"
#include "platform/media/ffmpeg/FfmpegFields.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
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
  if (!ffmpeg::FindStreamInfo(ic.get())) return nullptr;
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
// Decoded frames each reader keeps besides the one it stands at (see FrameDecoder.h).
constexpr int64_t kKeptFrameBytes = int64_t(48) << 20;
// Threads that decode one video stream. More than this gains little on 1080p H.264 and costs a
// set of reference frames each.
constexpr int kMaxDecoderThreads = 8;
// Pictures of this many pixels or more (1080p) are converted to RGB by several threads, one for
// each 256 rows, at most this many.
constexpr int64_t kBandedPixels = int64_t(1920) * 1080;
constexpr int kMaxBands = 8;

int ConversionThreads(int height) {
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return std::clamp(height / 256, 1, std::min(kMaxBands, cores));
}

int DecoderThreads() {
  static const int threads =
      std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxDecoderThreads);
  return threads;
}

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

// Time stamps come from the file and may be anything: sums and differences saturate.
int64_t Plus(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}
int64_t Minus(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? INT64_MAX : INT64_MIN;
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

std::atomic<int64_t> framesDecoded{0};
std::atomic<int64_t> picturesConverted{0};

// One open file and decoder for one video stream. Frames come out of the decoder in presentation
// order; the reader keeps the last one taken and, once decoding has gone one frame further to learn
// where that one ends, the next. A request for a time the kept frame covers costs nothing, one a
// little later decodes forward from there (so stepping through a stream decodes each frame once),
// and any other seeks to the key frame before it and decodes forward.
//
// The frames passed on the way are kept too, up to kKeptFrameBytes (those nearest the time asked
// for last stay): a step back after a seek finds its frame among them instead of seeking and
// decoding from the key frame again, so stepping backwards through a stream decodes it about
// once per kKeptFrameBytes of frames. A kept frame is a reference to the decoder's own buffer, not
// a copy.
class VideoReader {
 public:
  static std::shared_ptr<VideoReader> Open(const MediaInfo& info, int32_t streamIndex) {
    auto reader = std::shared_ptr<VideoReader>(new VideoReader());
    // The probe usually has just opened this file and read its header: take over its input.
    reader->input_ = ffmpeg::TakeParkedInput(info.path, info.fileSize, info.modificationTime);
    if (reader->input_ && !IsVideoIn(reader->input_.get(), streamIndex)) reader->input_.reset();
    if (!reader->input_) reader->input_ = OpenStream(info, streamIndex);
    if (!reader->input_) return nullptr;
    reader->streamIndex_ = streamIndex;
    reader->stream_ = reader->input_->streams[streamIndex];
    for (unsigned i = 0; i < reader->input_->nb_streams; ++i)
      if (static_cast<int32_t>(i) != streamIndex) reader->input_->streams[i]->discard = AVDISCARD_ALL;
    // One thread until a long way is to be decoded (SeekTo): a poster needs one frame, and
    // threads would decode several to give it.
    reader->decoder_ = ffmpeg::OpenDecoder(reader->stream_);
    reader->packet_.reset(av_packet_alloc());
    reader->last_.reset(av_frame_alloc());
    reader->next_.reset(av_frame_alloc());
    if (!reader->decoder_ || !reader->packet_ || !reader->last_ || !reader->next_) return nullptr;
    reader->still_ = info.isStillPicture;
    reader->origin_ = FileStartIn(reader->input_.get(), reader->stream_);
    reader->forwardLimit_ =
        std::max<int64_t>(1, av_rescale_q(2, AVRational{1, 1}, reader->stream_->time_base));
    // Half a second (as many 1080p frames as are kept for stepping back at 30 fps), and at least
    // two frames, so that the frame shown lies where nothing was skipped.
    reader->skipMargin_ = std::max<int64_t>(1, av_rescale_q(1, AVRational{1, 2}, reader->stream_->time_base));
    reader->threadedRun_ =
        std::max<int64_t>(1, av_rescale_q(1, AVRational{1, 5}, reader->stream_->time_base));
    if (const AVRational rate = reader->stream_->avg_frame_rate; rate.num > 0 && rate.den > 0)
      reader->skipMargin_ =
          std::max(reader->skipMargin_, av_rescale_q(2, av_inv_q(rate), reader->stream_->time_base));
    // A freshly opened input stands at the start of the file.
    reader->fromStart_ = true;
    return reader;
  }

  std::mutex mutex;

  // The stream time that `seconds` on the file's timeline falls in.
  int64_t TargetAt(double seconds, double fileDuration) const {
    if (still_) return origin_;
    // A time within a microsecond of a frame's start counts as that frame: times reach here
    // through decimal text and other time scales, and no frame is that short.
    constexpr double kTolerance = 1e-6;
    // Past the end the last frame shows; seeking to the end finds it without reading the file.
    seconds = std::clamp(seconds, 0.0, fileDuration > 0 ? fileDuration : 1e12);
    const double units = (seconds + kTolerance) / av_q2d(stream_->time_base);
    if (!(units < 9e18)) return INT64_MAX / 2;
    return Plus(origin_, static_cast<int64_t>(std::floor(units)));
  }

  // Where decoding towards the frame shown at `target` starts: the key frame before it by the
  // file's index, in seconds on the file's timeline, or -1 when the index does not tell. An index
  // may list decode times, which come before the frames' own by as many frames as the codec
  // reorders: the time given is that many frames (and one) on, so that it never falls before the
  // key frame; one that then falls after target gives the key frame before.
  double KeyFrameBefore(int64_t target) const {
    if (still_) return 0;
    const AVRational rate = stream_->avg_frame_rate.num > 0 && stream_->avg_frame_rate.den > 0
                                ? stream_->avg_frame_rate
                                : stream_->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return -1;
    const int64_t reordered =
        av_rescale_q(std::max(0, stream_->codecpar->video_delay) + 1, av_inv_q(rate), stream_->time_base);
    for (int64_t before = target, tries = 0; tries < 2; ++tries) {
      const int i = av_index_search_timestamp(stream_, before, AVSEEK_FLAG_BACKWARD);
      const AVIndexEntry* key = i >= 0 ? avformat_index_get_entry(stream_, i) : nullptr;
      if (!key || !(key->flags & AVINDEX_KEYFRAME)) return -1;
      const int64_t at = Plus(key->timestamp, reordered);
      if (at <= target)
        return std::max(0.0, static_cast<double>(Minus(at, origin_)) * av_q2d(stream_->time_base));
      if (key->timestamp <= origin_) return 0;
      before = Minus(key->timestamp, 1);
    }
    return -1;
  }

  // The picture of the frame shown at `target` (stream time base). `forward`: the caller reads on
  // frame after frame, so the decoder goes over to several threads.
  QImage FrameAt(int64_t target, bool forward) {
    int64_t pts = 0;
    const AVFrame* frame = DecodedAt(target, forward, pts);
    return frame ? ImageOf(pts, frame) : QImage();
  }

  // A reference to the frame shown at `target` as decoded, or nullptr.
  ffmpeg::Frame CodedAt(int64_t target, bool forward) {
    int64_t pts = 0;
    const AVFrame* frame = DecodedAt(target, forward, pts);
    if (!frame) return nullptr;
    ffmpeg::Frame copy(av_frame_alloc());
    if (!copy || av_frame_ref(copy.get(), frame) < 0) return nullptr;
    return copy;
  }

 private:
  // The decoded frame shown at `target` and its presentation time: the one stood at or a kept one,
  // valid until the next call. nullptr when it cannot be decoded.
  const AVFrame* DecodedAt(int64_t target, bool forward, int64_t& pts) {
    wanted_ = target;
    pts = lastPts_;
    if (Covers(target)) return last_.get();
    if (const auto kept = KeptAt(target); kept != kept_.end()) {
      pts = kept->first;
      return kept->second.frame.get();
    }
    // A decoder that has not been fed yet takes its threads now; one that has goes over with a
    // seek back to the key frame (once), since a decoder cannot change its threads midway.
    const bool goThreaded = forward && !threaded_ && !threadsTried_ && !still_ && DecoderThreads() > 1;
    if (goThreaded && !fed_) {
      threadsTried_ = true;
      if (CodecContext threaded = ffmpeg::OpenDecoder(stream_, DecoderThreads())) {
        decoder_ = std::move(threaded);
        threaded_ = true;
      }
    }
    const bool switching = goThreaded && !threaded_;
    const bool near =
        !switching && (haveLast_ ? target >= lastPts_ && Minus(target, lastPts_) <= forwardLimit_
                                 : fromStart_ && Minus(target, origin_) <= forwardLimit_);
    if (near && Forward(target) == Reached::Found) {
      pts = lastPts_;
      return last_.get();
    }
    // Seek to the key frame before the target; when the demuxer lands too late (its index counts
    // decode times, or a key frame's leading pictures come before it), back off further.
    // Frames that no other frame refers to and that come well before the target are not decoded
    // at all (where the codec can tell them). A frame found after such a skip is only taken when
    // nothing was skipped from some time before it on; else the way is decoded again in full.
    const int64_t backoffs[] = {0, av_rescale_q(1, AVRational{1, 1}, stream_->time_base),
                                av_rescale_q(10, AVRational{1, 1}, stream_->time_base), INT64_MIN};
    const bool longRun = switching || LongRunTo(target);
    for (const bool skipping : {true, false}) {
      bool again = false;
      for (int64_t backoff : backoffs) {
        if (backoff != INT64_MIN && backoff > 0 && Minus(target, backoff) <= origin_) continue;
        if (!SeekTo(backoff == INT64_MIN ? INT64_MIN : Minus(target, backoff), longRun || backoff != 0))
          continue;
        // From the start of the file the first frame decoded must be the stream's first.
        skipBefore_ = skipping && backoff != INT64_MIN ? Minus(target, skipMargin_) : INT64_MIN;
        const Reached reached = Forward(target);
        if (reached == Reached::Found && lastPts_ >= skipBefore_) {
          skipBefore_ = INT64_MIN;
          pts = lastPts_;
          return last_.get();
        }
        if (reached == Reached::Found) {
          again = true;
          break;
        }
        if (reached == Reached::Failed) break;
      }
      if (!again) break;
    }
    Forget();
    skipBefore_ = INT64_MIN;
    return nullptr;
  }

  VideoReader() = default;

  enum class Reached { Found, TooLate, Failed };

  // A frame passed on the way, by its presentation time: shown up to `end` (the next frame's
  // time), the stream's first frame also before it.
  struct KeptFrame {
    int64_t end = 0;
    bool first = false;
    int64_t bytes = 0;
    Frame frame;
  };

  static bool IsVideoIn(const AVFormatContext* ic, int32_t streamIndex) {
    return streamIndex >= 0 && static_cast<unsigned>(streamIndex) < ic->nb_streams &&
           ic->streams[streamIndex]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
  }

  // Whether the kept frame is the one shown at target.
  bool Covers(int64_t target) const {
    if (!haveLast_) return false;
    if (target == lastPts_) return true;         // later frames start later
    if (target < lastPts_) return lastIsFirst_;  // before the first frame: the first
    if (haveNext_) return target < nextPts_;
    return ended_;  // the last frame shows to the end and after it
  }

  // Decodes forward until the kept frame covers target. TooLate when decoding started after a
  // seek and its first frame already comes after target.
  Reached Forward(int64_t target) {
    for (;;) {
      if (Covers(target)) return Reached::Found;
      if (haveNext_) {
        if (!haveLast_ && nextPts_ > target && !fromStart_) return Reached::TooLate;
        // The next frame becomes the kept one (before the first frame, the first is shown).
        Keep(nextPts_);
        std::swap(last_, next_);
        av_frame_unref(next_.get());
        lastIsFirst_ = !haveLast_ && fromStart_;
        haveLast_ = true;
        haveNext_ = false;
        lastPts_ = nextPts_;
        lastTimed_ = nextTimed_;
        continue;
      }
      if (ended_) return haveLast_ ? Reached::Found : Reached::Failed;
      if (!DecodeNext()) return Reached::Failed;
    }
  }

  // Decodes the next frame into next_, or marks the end of the stream.
  bool DecodeNext() {
    for (;;) {
      int rc = avcodec_receive_frame(decoder_.get(), next_.get());
      if (rc == 0) {
        ++framesDecoded;
        int64_t pts =
            next_->best_effort_timestamp != AV_NOPTS_VALUE ? next_->best_effort_timestamp : next_->pts;
        nextTimed_ = pts != AV_NOPTS_VALUE;
        if (pts == AV_NOPTS_VALUE) {
          // No time at all: one frame duration after the frame before, or the stream's start.
          pts = haveLast_ ? Plus(lastPts_, std::max<int64_t>(1, next_->pkt_duration)) : origin_;
        }
        if (haveLast_ && pts <= lastPts_) {
          // A frame out of order (a damaged stream): it is not shown.
          av_frame_unref(next_.get());
          continue;
        }
        if (next_->width <= 0 || next_->height <= 0) {
          av_frame_unref(next_.get());
          continue;
        }
        nextPts_ = pts;
        haveNext_ = true;
        return true;
      }
      if (rc == AVERROR_EOF) {
        ended_ = true;
        return true;
      }
      if (rc != AVERROR(EAGAIN)) return false;
      if (draining_) {
        // The decoder wants more after being told the stream ended: take what it has as the end.
        ended_ = true;
        return true;
      }
      // Feed the decoder the next packet of the stream, or tell it the stream ended.
      for (;;) {
        rc = av_read_frame(input_.get(), packet_.get());
        if (rc < 0) {
          draining_ = true;
          avcodec_send_packet(decoder_.get(), nullptr);
          break;
        }
        const bool ours = packet_->stream_index == streamIndex_;
        if (ours) {
          const bool skippable =
              skipBefore_ != INT64_MIN && packet_->pts != AV_NOPTS_VALUE && packet_->pts < skipBefore_;
          decoder_->skip_frame = skippable ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
          avcodec_send_packet(decoder_.get(), packet_.get());
          fed_ = true;
        }
        av_packet_unref(packet_.get());
        if (ours) break;
      }
    }
  }

  // Whether decoding from the key frame before target up to it is long enough for several threads
  // to pay off (starting them and filling them costs about a frame).
  bool LongRunTo(int64_t target) const {
    if (still_ || DecoderThreads() < 2) return false;
    const int i = av_index_search_timestamp(stream_, target, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* key = i >= 0 ? avformat_index_get_entry(stream_, i) : nullptr;
    return !key || Minus(target, key->timestamp) >= threadedRun_;  // unknown: likely long
  }

  // Seeks to the key frame before timestamp (INT64_MIN: the start). `longRun`: a long way is to
  // be decoded from there, and the decoder goes over to several threads for good.
  bool SeekTo(int64_t timestamp, bool longRun) {
    int rc;
    if (timestamp == INT64_MIN)
      rc = avformat_seek_file(input_.get(), streamIndex_, INT64_MIN, INT64_MIN, INT64_MIN,
                              AVSEEK_FLAG_BACKWARD);
    else
      rc = av_seek_frame(input_.get(), streamIndex_, timestamp, AVSEEK_FLAG_BACKWARD);
    // A file that cannot seek to its start is read from where it stands when it was just opened.
    if (rc < 0 && !(timestamp == INT64_MIN && fromStart_ && !haveLast_ && !haveNext_ && !draining_))
      return false;
    CodecContext threaded;
    if (longRun && !threaded_ && !threadsTried_ && !still_ && DecoderThreads() > 1) {
      threadsTried_ = true;
      threaded = ffmpeg::OpenDecoder(stream_, DecoderThreads());
    }
    if (threaded) {
      decoder_ = std::move(threaded);
      threaded_ = true;
    } else {
      avcodec_flush_buffers(decoder_.get());
    }
    Forget();
    fromStart_ = timestamp == INT64_MIN;
    return true;
  }

  // Keeps a reference to last_, which is shown up to `end`, among the frames passed.
  void Keep(int64_t end) {
    // A frame without a time stamp of its own cannot be told apart from others later; one before
    // frames were skipped may not be shown up to `end`.
    if (!haveLast_ || !lastTimed_ || lastPts_ < skipBefore_ || kept_.count(lastPts_)) return;
    Frame copy(av_frame_alloc());
    if (!copy || av_frame_ref(copy.get(), last_.get()) < 0) return;
    int64_t bytes = 0;
    for (const AVBufferRef* buffer : copy->buf)
      if (buffer) bytes += static_cast<int64_t>(buffer->size);
    for (int i = 0; i < copy->nb_extended_buf; ++i)
      bytes += static_cast<int64_t>(copy->extended_buf[i]->size);
    if (bytes > kKeptFrameBytes) return;
    kept_.emplace(lastPts_, KeptFrame{end, lastIsFirst_, bytes, std::move(copy)});
    keptBytes_ += bytes;
    // Over the budget, the frame farthest from the time asked for goes.
    while (keptBytes_ > kKeptFrameBytes && !kept_.empty()) {
      auto first = kept_.begin();
      auto last = std::prev(kept_.end());
      auto drop = Minus(wanted_, first->first) >= Minus(last->first, wanted_) ? first : last;
      keptBytes_ -= drop->second.bytes;
      kept_.erase(drop);
    }
  }

  // A kept frame shown at target, or kept_.end().
  std::map<int64_t, KeptFrame>::iterator KeptAt(int64_t target) {
    auto it = kept_.upper_bound(target);
    if (it == kept_.begin()) return it != kept_.end() && it->second.first ? it : kept_.end();
    --it;
    return target < it->second.end ? it : kept_.end();
  }

  void Forget() {
    // The frame stood at is kept when where it ends is known.
    if (haveNext_)
      Keep(nextPts_);
    else if (ended_)
      Keep(INT64_MAX);
    av_frame_unref(last_.get());
    av_frame_unref(next_.get());
    haveLast_ = haveNext_ = lastIsFirst_ = ended_ = draining_ = false;
    // A frame decoded again after the seek is another buffer: converted again (cheap beside
    // decoding), so a made-up time stamp never brings back another frame's picture.
    imageValid_ = false;
    image_ = QImage();
  }

  // The picture of the frame at pts; the last one converted is kept. A kept frame shares its
  // pixels with the frame it was kept from, so time and pixels together tell frames apart.
  QImage ImageOf(int64_t pts, const AVFrame* frame) {
    if (!imageValid_ || imagePts_ != pts || imagePixels_ != frame->data[0]) {
      image_ = Convert(frame);
      imageValid_ = !image_.isNull();
      imagePts_ = pts;
      imagePixels_ = frame->data[0];
    }
    return image_;
  }

  QImage Convert(const AVFrame* f) {
    if (f->width <= 0 || f->height <= 0) return QImage();
    ++picturesConverted;
    const ffmpeg::ColourSet colours =
        ffmpeg::ColoursAsRead(f, stream_ ? stream_->codecpar->codec_id : AV_CODEC_ID_NONE);
    Frame rgb;
    if (colours.NeedsColourConversion()) {
      rgb = PooledDestination(f->width, f->height);
      if (rgb && !colourGraph_.Convert(f, colours, rgb.get())) rgb.reset();
    } else {
      rgb = Scale(f, colours);
    }
    if (!rgb) return QImage();
    AVFrame* owner = rgb.release();
    QImage image(
        owner->data[0], owner->width, owner->height, owner->linesize[0], QImage::Format_RGB32,
        [](void* frame) {
          AVFrame* f = static_cast<AVFrame*>(frame);
          av_frame_free(&f);
        },
        owner);
    if (image.isNull()) av_frame_free(&owner);
    return image;
  }

  // `f` as an RGB32 picture by its matrix and range. Pictures deeper than 8 bits are converted with
  // accurate rounding and chroma interpolated along the whole row, so that greys stay grey; 8-bit
  // 4:2:0 and 4:2:2 ones take libswscale's fast path, within a code or two of it. A large picture is
  // converted by libswscale's own slice threads, each of which writes its band of rows from the
  // whole source picture, so the pixels are those of one conversion whatever the format.
  Frame Scale(const AVFrame* f, const ffmpeg::ColourSet& colours) {
    bool fullRangeAlias = false;
    const AVPixelFormat source = WithoutFullRangeAlias(static_cast<AVPixelFormat>(f->format), fullRangeAlias);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(source);
    const bool deep = desc && desc->comp[0].depth > 8;
    const int flags = SWS_BICUBIC | (deep ? SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT : 0);
    const bool large = int64_t(f->width) * f->height >= kBandedPixels;
    // 8-bit planar 4:2:0, 4:2:2 and 4:4:4 convert row group by row group (libswscale's unscaled
    // paths), so bands that start on a chroma row give one conversion's pixels, on the media
    // library's worker threads with no pool of their own; every other layout interpolates chroma
    // across rows and goes to libswscale's slice threads.
    if (large && !deep &&
        (source == AV_PIX_FMT_YUV420P || source == AV_PIX_FMT_YUV422P || source == AV_PIX_FMT_YUV444P))
      return ScaleInBands(f, source, desc, colours);
    const int threads = large ? ConversionThreads(f->height) : 1;
    if (!scaler_ || scalerWidth_ != f->width || scalerHeight_ != f->height || scalerFormat_ != source ||
        scalerThreads_ != threads) {
      scaler_ = ffmpeg::NewLayoutConverter(f->width, f->height, source, AV_PIX_FMT_RGB32, flags, threads);
      if (!scaler_) return nullptr;
      scalerWidth_ = f->width;
      scalerHeight_ = f->height;
      scalerFormat_ = source;
      scalerThreads_ = threads;
      scalerMatrix_ = AVCOL_SPC_NB;
    }
    if (scalerMatrix_ != colours.matrix || scalerFullRange_ != colours.fullRange) {
      sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(colours.matrix), colours.fullRange ? 1 : 0,
                               sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
      scalerMatrix_ = colours.matrix;
      scalerFullRange_ = colours.fullRange;
    }
    // The picture keeps the scaler's padded buffer (its rows are a little longer than the
    // picture is wide) rather than a copy of it.
    Frame rgb = PooledDestination(f->width, f->height);
    if (!rgb) return nullptr;
    // The source's own layout is the scaler's (a yuvj format is its yuv twin in full range).
    Frame in(av_frame_alloc());
    if (!in || av_frame_ref(in.get(), f) < 0) return nullptr;
    in->format = source;
    if (sws_scale_frame(scaler_.get(), rgb.get(), in.get()) < 0) return nullptr;
    return rgb;
  }

  Frame ScaleInBands(const AVFrame* f, AVPixelFormat source, const AVPixFmtDescriptor* desc,
                     const ffmpeg::ColourSet& colours) {
    const int chromaRows = 1 << desc->log2_chroma_h;
    const int bands = ConversionThreads(f->height);
    const int per = (f->height / bands + chromaRows - 1) / chromaRows * chromaRows;
    const int count = (f->height + per - 1) / per;
    if (bandScalers_.size() < size_t(count)) bandScalers_.resize(size_t(count));
    for (int b = 0; b < count; ++b) {
      const int rows = std::min(per, f->height - b * per);
      SwsContext* context =
          sws_getCachedContext(bandScalers_[size_t(b)].release(), f->width, rows, source, f->width, rows,
                               AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr);
      bandScalers_[size_t(b)].reset(context);
      if (!context) return nullptr;
      sws_setColorspaceDetails(context, sws_getCoefficients(colours.matrix), colours.fullRange ? 1 : 0,
                               sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    Frame rgb = PooledDestination(f->width, f->height);
    if (!rgb) return nullptr;
    std::atomic<bool> failed{false};
    WorkerThreads::ForStripes(count, count, [&](int32_t first, int32_t end) {
      for (int b = first; b < end; ++b) {
        const int y = b * per, rows = std::min(per, f->height - y);
        const uint8_t* planes[4] = {};
        for (int p = 0; p < 4 && f->data[p]; ++p) {
          const int shift = (p == 1 || p == 2) ? desc->log2_chroma_h : 0;
          planes[p] = f->data[p] + int64_t(y >> shift) * f->linesize[p];
        }
        uint8_t* out[4] = {rgb->data[0] + int64_t(y) * rgb->linesize[0], nullptr, nullptr, nullptr};
        if (sws_scale(bandScalers_[size_t(b)].get(), planes, f->linesize, 0, rows, out, rgb->linesize) <= 0)
          failed = true;
      }
    });
    if (failed) return nullptr;
    return rgb;
  }

  // A buffer for a converted picture, from the reader's pool: a picture let go of gives its buffer
  // back for the next, so playing does not allocate (and fault in) a frame's pages each frame.
  Frame PooledDestination(int width, int height) {
    if (av_image_check_size(static_cast<unsigned>(width), static_cast<unsigned>(height), 0, nullptr) < 0)
      return nullptr;
    // Rows 64-byte aligned and room past the last one, as av_frame_get_buffer leaves: the widest
    // vector libswscale stores (AVX-512).
    const int linesize = FFALIGN(width * 4, 64);
    const size_t bytes = size_t(linesize) * size_t(height + 1) + 64;
    if (!rgbPool_ || rgbPoolBytes_ != bytes) {
      rgbPool_.reset(av_buffer_pool_init(bytes, nullptr));
      rgbPoolBytes_ = bytes;
    }
    if (!rgbPool_) return nullptr;
    Frame frame(av_frame_alloc());
    if (!frame) return nullptr;
    frame->buf[0] = av_buffer_pool_get(rgbPool_.get());
    if (!frame->buf[0]) return nullptr;
    frame->data[0] = frame->buf[0]->data;
    frame->linesize[0] = linesize;
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_RGB32;
    return frame;
  }

  struct PoolCloser {
    // The pool goes once the last buffer taken from it has come back.
    void operator()(AVBufferPool* pool) const { av_buffer_pool_uninit(&pool); }
  };

  FormatContext input_;
  CodecContext decoder_;
  AVStream* stream_ = nullptr;
  int32_t streamIndex_ = -1;
  Packet packet_;
  std::vector<Scaler> bandScalers_;  // one for each band of rows (ScaleInBands)
  Scaler scaler_;                    // for pictures a matrix converts, with what it was made for
  int scalerWidth_ = 0, scalerHeight_ = 0, scalerThreads_ = 0;
  AVPixelFormat scalerFormat_ = AV_PIX_FMT_NONE;
  AVColorSpace scalerMatrix_ = AVCOL_SPC_NB;
  bool scalerFullRange_ = false;
  ffmpeg::ColourGraph colourGraph_;  // for wide-gamut and HDR pictures
  std::unique_ptr<AVBufferPool, PoolCloser> rgbPool_;
  size_t rgbPoolBytes_ = 0;
  bool still_ = false;
  int64_t origin_ = 0;        // the file's start in the stream's time base
  int64_t forwardLimit_ = 1;  // decoding forward this far costs less than a seek
  Frame last_;                // the frame taken last, shown from lastPts_
  Frame next_;                // the frame after it, shown from nextPts_
  int64_t lastPts_ = 0;
  int64_t nextPts_ = 0;
  bool haveLast_ = false;
  bool haveNext_ = false;
  bool lastIsFirst_ = false;  // last_ is the stream's first frame
  bool fromStart_ = false;    // decoding began at the start of the file
  bool draining_ = false;     // the demuxer ended; the decoder gives what it holds
  bool ended_ = false;        // no frame after last_/next_
  bool imageValid_ = false;   // image_ is the frame at imagePts_ with imagePixels_ converted
  int64_t imagePts_ = 0;
  const uint8_t* imagePixels_ = nullptr;
  QImage image_;
  bool lastTimed_ = false;  // last_ has its own time stamp (not one made up for it)
  bool nextTimed_ = false;
  // While decoding towards a time after a seek, frames before this time (stream time base) that
  // nothing refers to are skipped; INT64_MIN: none.
  int64_t skipBefore_ = INT64_MIN;
  int64_t skipMargin_ = 1;     // how far before the target skipping ends
  bool threaded_ = false;      // decoder_ runs on several threads
  bool fed_ = false;           // decoder_ has been given a packet
  bool threadsTried_ = false;  // a decoder on several threads was asked for (once is enough)
  int64_t threadedRun_ = 1;    // a way this long from a key frame is decoded on several threads
  std::map<int64_t, KeptFrame> kept_;
  int64_t keptBytes_ = 0;  // at most kKeptFrameBytes
  int64_t wanted_ = 0;     // the time asked for last
};

// A reader being opened or open. The slot is listed before the reader is opened, so that opening a
// file (which may take long: a sleeping disk, a network share) holds no lock that other streams'
// frames wait for, and a second caller for the same stream waits for that open rather than making
// its own.
struct ReaderSlot {
  std::shared_future<std::shared_ptr<VideoReader>> reader;
};

std::mutex readersMutex;
// Most recently used first.
std::list<std::pair<StreamKey, std::shared_ptr<ReaderSlot>>>& Readers() {
  static std::list<std::pair<StreamKey, std::shared_ptr<ReaderSlot>>> readers;
  return readers;
}

std::shared_ptr<VideoReader> ReaderFor(const MediaInfo& info, int32_t streamIndex) {
  const StreamKey key = KeyOf(info, streamIndex);
  std::promise<std::shared_ptr<VideoReader>> opened;
  std::shared_ptr<ReaderSlot> slot, mine;
  {
    std::lock_guard<std::mutex> lock(readersMutex);
    auto& readers = Readers();
    for (auto it = readers.begin(); it != readers.end(); ++it) {
      if (it->first == key) {
        readers.splice(readers.begin(), readers, it);
        slot = readers.front().second;
        break;
      }
    }
    if (!slot) {
      mine = std::make_shared<ReaderSlot>();
      mine->reader = opened.get_future().share();
      readers.emplace_front(key, mine);
      while (readers.size() > kMaxOpenDecoders) readers.pop_back();
    }
  }
  if (slot) return slot->reader.get();
  // Opened outside the lock. A failed open is not kept: the next call tries again.
  const auto forget = [&] {
    std::lock_guard<std::mutex> lock(readersMutex);
    Readers().remove_if([&](const auto& entry) { return entry.second == mine; });
  };
  std::shared_ptr<VideoReader> reader;
  try {
    reader = VideoReader::Open(info, streamIndex);
  } catch (...) {
    opened.set_value(nullptr);
    forget();
    throw;
  }
  opened.set_value(reader);
  if (!reader) forget();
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

namespace {

// What `read` gives from the stream's reader, under its lock, for the frame shown at `seconds`;
// an empty Result where the stream cannot be read.
template <typename Result, typename Read>
Result ReadFrameAt(const MediaInfo& info, int32_t streamIndex, double seconds, FrameRun run, Read read) {
  if (std::isnan(seconds)) seconds = 0;
  if (!IsVideoStream(info, streamIndex)) return Result();
  auto reader = ReaderFor(info, streamIndex);
  if (!reader) return Result();
  std::lock_guard<std::mutex> lock(reader->mutex);
  return read(*reader, reader->TargetAt(seconds, info.duration), run == FrameRun::Forward);
}

}  // namespace

PicturePtr DecodeFrameAt(const MediaInfo& info, int32_t streamIndex, double seconds, FrameRun run) {
  const QImage image = ReadFrameAt<QImage>(
      info, streamIndex, seconds, run,
      [](VideoReader& r, int64_t target, bool forward) { return r.FrameAt(target, forward); });
  if (image.isNull()) return nullptr;
  return detail::PictureFromImage(image);
}

CodedFramePtr DecodeCodedFrameAt(const MediaInfo& info, int32_t streamIndex, double seconds, FrameRun run) {
  ffmpeg::Frame frame = ReadFrameAt<ffmpeg::Frame>(
      info, streamIndex, seconds, run,
      [](VideoReader& r, int64_t target, bool forward) { return r.CodedAt(target, forward); });
  if (!frame) return nullptr;
  return std::make_shared<CodedFrame>(CodedFrame{std::move(frame)});
}

int32_t CodedFrameWidth(const CodedFrame& frame) {
  return frame.frame ? frame.frame->width : 0;
}

int32_t CodedFrameHeight(const CodedFrame& frame) {
  return frame.frame ? frame.frame->height : 0;
}

double KeyFrameTimeBefore(const MediaInfo& info, int32_t streamIndex, double seconds) {
  if (std::isnan(seconds) || !IsVideoStream(info, streamIndex)) return -1;
  auto reader = ReaderFor(info, streamIndex);
  if (!reader) return -1;
  std::lock_guard<std::mutex> lock(reader->mutex);
  return reader->KeyFrameBefore(reader->TargetAt(seconds, info.duration));
}

void CloseFrameDecoders(const std::string& path) {
  // An input kept from probing the file holds it open too; taking it with a size no file has
  // closes it.
  ffmpeg::TakeParkedInput(path, -1, -1);
  size_t closed = 0;
  {
    std::lock_guard<std::mutex> lock(readersMutex);
    closed = Readers().remove_if([&](const auto& entry) { return std::get<0>(entry.first) == path; });
  }
  // A decoder's frames and threads' tables are large; what closing it freed goes back to the system.
  if (closed > 0) System::ReleaseFreeMemory();
}

void ResetFrameDecoders() {
  ffmpeg::ForgetParkedInputs();
  {
    std::lock_guard<std::mutex> lock(readersMutex);
    Readers().clear();
  }
  std::lock_guard<std::mutex> lock(tablesMutex);
  Tables().clear();
}

FrameDecoderCounts FrameDecoderCountsForTesting() {
  return {ffmpeg::InputOpenCount(), framesDecoded.load(), picturesConverted.load()};
}

}  // namespace platform

// Sound of a file's stream with libavformat, libavcodec and libswresample (SoundDecoder.h).
//
// The stream is cut into blocks of kBlockFrames sample frames. A block is decoded whole and kept in
// one cache for all streams, bounded in bytes (least recently used goes first). One reader per
// stream decodes: when the block asked for starts where the reader stands, it decodes on; otherwise
// it seeks kPreroll seconds before the block and decodes up to it, so that codecs whose frames
// overlap (AAC, MP3) have settled and give the same samples as a run from the start.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/media/SoundDecoder.h"
#include "platform/media/ffmpeg/FfmpegCommon.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace platform {

namespace {

using ffmpeg::CodecContext;
using ffmpeg::FormatContext;
using ffmpeg::Frame;
using ffmpeg::Packet;

constexpr int64_t kBlockFrames = 16384;
constexpr int64_t kCacheBytes = int64_t(96) << 20;
constexpr double kPreroll = 0.3;          // seconds decoded before a place sought to
constexpr double kDecodeOnInstead = 2.0;  // seconds: closer ahead than this, decode on, not seek
constexpr size_t kMaxOpenReaders = 8;

struct SwrFreer {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
using Resampler = std::unique_ptr<SwrContext, SwrFreer>;

using StreamKey = std::tuple<std::string, int64_t, int64_t, int32_t>;
using BlockKey = std::pair<StreamKey, int64_t>;
using BlockPtr = std::shared_ptr<const std::vector<float>>;

StreamKey KeyOf(const MediaInfo& info, int32_t stream) {
  return {info.path, info.fileSize, info.modificationTime, stream};
}

// ---- The block cache

std::mutex cacheMutex;
struct Cache {
  std::list<std::pair<BlockKey, BlockPtr>> entries;  // most recently used first
  std::map<BlockKey, std::list<std::pair<BlockKey, BlockPtr>>::iterator> index;
  int64_t bytes = 0;
};
Cache& TheCache() {
  static Cache cache;
  return cache;
}

BlockPtr CachedBlock(const BlockKey& key) {
  std::lock_guard<std::mutex> lock(cacheMutex);
  Cache& c = TheCache();
  const auto it = c.index.find(key);
  if (it == c.index.end()) return nullptr;
  c.entries.splice(c.entries.begin(), c.entries, it->second);
  return it->second->second;
}

void KeepBlock(const BlockKey& key, BlockPtr block) {
  std::lock_guard<std::mutex> lock(cacheMutex);
  Cache& c = TheCache();
  if (c.index.count(key)) return;
  c.entries.emplace_front(key, block);
  c.index[key] = c.entries.begin();
  c.bytes += static_cast<int64_t>(block->size() * sizeof(float));
  while (c.bytes > kCacheBytes && c.entries.size() > 1) {
    auto& last = c.entries.back();
    c.bytes -= static_cast<int64_t>(last.second->size() * sizeof(float));
    c.index.erase(last.first);
    c.entries.pop_back();
  }
}

// ---- One stream's decoder

class SoundReader {
 public:
  static std::shared_ptr<SoundReader> Open(const MediaInfo& info, int32_t streamIndex) {
    auto r = std::shared_ptr<SoundReader>(new SoundReader());
    r->input_ = ffmpeg::OpenInput(info.path);
    if (!r->input_) return nullptr;
    AVFormatContext* ic = r->input_.get();
    if (!ffmpeg::FindStreamInfo(ic)) return nullptr;
    if (streamIndex < 0 || static_cast<unsigned>(streamIndex) >= ic->nb_streams) return nullptr;
    r->stream_ = ic->streams[streamIndex];
    if (r->stream_->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) return nullptr;
    r->streamIndex_ = streamIndex;
    for (unsigned i = 0; i < ic->nb_streams; ++i)
      if (static_cast<int32_t>(i) != streamIndex) ic->streams[i]->discard = AVDISCARD_ALL;
    r->decoder_ = ffmpeg::OpenDecoder(r->stream_);
    if (!r->decoder_ || r->decoder_->sample_rate <= 0) return nullptr;
    r->rate_ = r->decoder_->sample_rate;
    r->fileStart_ = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
    r->packet_.reset(av_packet_alloc());
    r->frame_.reset(av_frame_alloc());
    if (!r->packet_ || !r->frame_) return nullptr;
    return r;
  }

  std::mutex mutex;

  // Decodes block k; the block is silence where the stream has nothing.
  BlockPtr Decode(int64_t k) {
    const int64_t begin = k * kBlockFrames;
    const int64_t end = begin + kBlockFrames;
    const bool decodeOn = positioned_ && pendingStart_ <= begin &&
                          begin - next_ <= static_cast<int64_t>(kDecodeOnInstead * rate_);
    if (!decodeOn) {
      // A demuxer may land later than asked (an imprecise index): then it is asked again from
      // further back, and at last from the start.
      bool placed = false;
      for (double preroll : {kPreroll, 3.0, 30.0, -1.0}) {
        if (!SeekBefore(begin, preroll)) return Silent();
        while (!ended_ && !positioned_)
          if (!DecodeFrame()) break;
        const bool fromStart = preroll < 0 || static_cast<double>(begin) / rate_ <= preroll;
        if (!positioned_ || pendingStart_ <= begin || fromStart) {
          placed = true;
          break;
        }
      }
      if (!placed) return Silent();
    }
    while (!ended_ && (!positioned_ || next_ < end)) {
      if (!DecodeFrame()) break;
      if (positioned_) Trim(begin);  // what lies before the block is not needed
    }
    auto block = std::make_shared<std::vector<float>>(size_t(2 * kBlockFrames), 0.0f);
    Place(*block, begin);
    Trim(end);  // decoded past the end: kept for the next block
    return block;
  }

  int32_t Rate() const { return rate_; }

 private:
  SoundReader() = default;

  BlockPtr Silent() const { return std::make_shared<std::vector<float>>(size_t(2 * kBlockFrames), 0.0f); }

  // Copies what is pending into the block that starts at frame `begin`.
  void Place(std::vector<float>& block, int64_t begin) const {
    const int64_t n = static_cast<int64_t>(pending_.size() / 2);
    const int64_t from = std::max(pendingStart_, begin),
                  to = std::min(pendingStart_ + n, begin + kBlockFrames);
    if (to <= from) return;
    std::memcpy(block.data() + 2 * (from - begin), pending_.data() + 2 * (from - pendingStart_),
                size_t(to - from) * 2 * sizeof(float));
  }

  // Drops pending frames before `frame`.
  void Trim(int64_t frame) {
    const int64_t drop =
        std::clamp<int64_t>(frame - pendingStart_, 0, static_cast<int64_t>(pending_.size() / 2));
    if (drop <= 0) return;
    pending_.erase(pending_.begin(), pending_.begin() + 2 * drop);
    pendingStart_ += drop;
  }

  // Seeks `preroll` seconds before the frame; a negative preroll seeks to the start.
  bool SeekBefore(int64_t frame, double preroll) {
    const double seconds = preroll < 0 ? 0.0 : std::max(0.0, static_cast<double>(frame) / rate_ - preroll);
    const int64_t ts = av_rescale_q(static_cast<int64_t>(seconds * AV_TIME_BASE) + fileStart_, AV_TIME_BASE_Q,
                                    stream_->time_base);
    const bool atStart = seconds <= 0;
    int rc = atStart ? avformat_seek_file(input_.get(), streamIndex_, INT64_MIN, INT64_MIN, INT64_MIN, 0)
                     : av_seek_frame(input_.get(), streamIndex_, ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) rc = avformat_seek_file(input_.get(), streamIndex_, INT64_MIN, INT64_MIN, INT64_MIN, 0);
    if (rc < 0) return false;
    avcodec_flush_buffers(decoder_.get());
    resampler_.reset();
    pending_.clear();
    positioned_ = false;
    ended_ = false;
    next_ = 0;
    return true;
  }

  // Decodes one frame onto the pending samples. False at the end or on an error.
  bool DecodeFrame() {
    for (;;) {
      int rc = avcodec_receive_frame(decoder_.get(), frame_.get());
      if (rc == 0) {
        Append(frame_.get());
        av_frame_unref(frame_.get());
        return true;
      }
      if (rc == AVERROR_EOF || rc != AVERROR(EAGAIN)) {
        ended_ = true;
        return false;
      }
      for (;;) {
        rc = av_read_frame(input_.get(), packet_.get());
        if (rc < 0) {
          avcodec_send_packet(decoder_.get(), nullptr);
          break;
        }
        const bool ours = packet_->stream_index == streamIndex_;
        if (ours) avcodec_send_packet(decoder_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (ours) break;
      }
    }
  }

  void Append(AVFrame* f) {
    if (f->nb_samples <= 0) return;
    if (!positioned_) {
      // The first frame after opening or seeking places the run; later frames follow on from it,
      // as they would in one run through the stream.
      const int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
      int64_t at = 0;
      if (pts != AV_NOPTS_VALUE) {
        const double seconds = static_cast<double>(pts) * av_q2d(stream_->time_base) -
                               static_cast<double>(fileStart_) / AV_TIME_BASE;
        at = std::llround(seconds * rate_);
      }
      next_ = at;
      pendingStart_ = at;
      pending_.clear();
      positioned_ = true;
    }
    const int channels = f->ch_layout.nb_channels;
    if (channels <= 0) return;
    if (!resampler_) {
      AVChannelLayout outLayout;
      av_channel_layout_default(&outLayout, channels == 1 ? 1 : 2);
      SwrContext* s = nullptr;
      if (swr_alloc_set_opts2(&s, &outLayout, AV_SAMPLE_FMT_FLT, f->sample_rate, &f->ch_layout,
                              static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
          !s) {
        next_ += f->nb_samples;
        pending_.resize(pending_.size() + size_t(2 * f->nb_samples), 0.0f);
        return;
      }
      resampler_.reset(s);
      outChannels_ = channels == 1 ? 1 : 2;
      if (swr_init(s) < 0) {
        resampler_.reset();
        next_ += f->nb_samples;
        pending_.resize(pending_.size() + size_t(2 * f->nb_samples), 0.0f);
        return;
      }
    }
    std::vector<float> converted(size_t(f->nb_samples) * size_t(outChannels_));
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted.data())};
    const int n = swr_convert(resampler_.get(), out, f->nb_samples,
                              const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    const int got = std::max(n, 0);
    const size_t at = pending_.size();
    pending_.resize(at + size_t(2 * f->nb_samples), 0.0f);
    for (int i = 0; i < got; ++i) {
      const float l = converted[size_t(i) * outChannels_];
      const float r = outChannels_ == 1 ? l : converted[size_t(i) * outChannels_ + 1];
      pending_[at + 2 * size_t(i)] = l;
      pending_[at + 2 * size_t(i) + 1] = r;
    }
    next_ += f->nb_samples;
  }

  FormatContext input_;
  CodecContext decoder_;
  AVStream* stream_ = nullptr;
  int32_t streamIndex_ = -1;
  int32_t rate_ = 0;
  int64_t fileStart_ = 0;  // AV_TIME_BASE units
  Packet packet_;
  Frame frame_;
  Resampler resampler_;
  int outChannels_ = 2;
  bool positioned_ = false;
  bool ended_ = false;
  int64_t next_ = 0;            // the frame the next decoded sample is
  std::vector<float> pending_;  // decoded stereo frames not yet placed, from pendingStart_
  int64_t pendingStart_ = 0;
};

std::mutex readersMutex;
std::list<std::pair<StreamKey, std::shared_ptr<SoundReader>>>& Readers() {
  static std::list<std::pair<StreamKey, std::shared_ptr<SoundReader>>> readers;
  return readers;
}

std::shared_ptr<SoundReader> ReaderFor(const MediaInfo& info, int32_t streamIndex) {
  const StreamKey key = KeyOf(info, streamIndex);
  std::lock_guard<std::mutex> lock(readersMutex);
  auto& readers = Readers();
  for (auto it = readers.begin(); it != readers.end(); ++it)
    if (it->first == key) {
      readers.splice(readers.begin(), readers, it);
      return readers.front().second;
    }
  auto reader = SoundReader::Open(info, streamIndex);
  if (!reader) return nullptr;
  readers.emplace_front(key, reader);
  while (readers.size() > kMaxOpenReaders) readers.pop_back();
  return reader;
}

}  // namespace

bool ReadSoundFrames(const MediaInfo& info, int32_t streamIndex, int64_t first, int32_t count,
                     float* stereo) {
  if (count <= 0 || !stereo) return false;
  std::fill(stereo, stereo + 2 * size_t(count), 0.0f);
  const MediaStreamInfo* s = info.Stream(streamIndex);
  if (!s || s->kind != MediaStreamInfo::Kind::Sound) return false;
  std::shared_ptr<SoundReader> reader;
  const StreamKey key = KeyOf(info, streamIndex);
  const int64_t last = first + count;
  for (int64_t k = std::max<int64_t>(first, 0) / kBlockFrames; k * kBlockFrames < last; ++k) {
    if (k < 0) continue;
    BlockPtr block = CachedBlock({key, k});
    if (!block) {
      if (!reader) reader = ReaderFor(info, streamIndex);
      if (!reader) return false;
      std::lock_guard<std::mutex> lock(reader->mutex);
      block = CachedBlock({key, k});  // another caller may have decoded it meanwhile
      if (!block) {
        block = reader->Decode(k);
        KeepBlock({key, k}, block);
      }
    }
    const int64_t begin = k * kBlockFrames;
    const int64_t from = std::max(begin, first), to = std::min(begin + kBlockFrames, last);
    if (to > from)
      std::memcpy(stereo + 2 * (from - first), block->data() + 2 * (from - begin),
                  size_t(to - from) * 2 * sizeof(float));
  }
  return true;
}

void CloseSoundDecoders(const std::string& path) {
  std::lock_guard<std::mutex> lock(readersMutex);
  Readers().remove_if([&](const auto& entry) { return std::get<0>(entry.first) == path; });
}

void ResetSoundDecoders() {
  {
    std::lock_guard<std::mutex> lock(readersMutex);
    Readers().clear();
  }
  std::lock_guard<std::mutex> lock(cacheMutex);
  TheCache() = Cache{};
}

}  // namespace platform

#include "platform/media/MovieRenderer.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/detail/NativePicture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/SoundDecoder.h"
#include "platform/media/WorkerThreads.h"

namespace platform {

namespace {

constexpr int64_t kDefaultFrameCacheBytes = int64_t(192) << 20;
constexpr QRgb kBlack = 0xff000000u;

// ---- The snapshot: what the renderer draws and plays, copied from the movie on the GUI thread.

struct Segments {
  std::vector<TrackSegment> list;
  std::vector<int64_t> starts;  // movie units, one per segment
  int64_t end = 0;

  explicit Segments(const std::vector<TrackSegment>& segments) : list(segments) {
    int64_t at = 0;
    for (const auto& s : list) {
      starts.push_back(at);
      at += s.duration;
    }
    end = at;
  }
  // The segment playing at `units`: a boundary belongs to the later segment. -1 outside.
  int32_t At(int64_t units) const {
    if (units < 0 || units >= end) return -1;
    const auto it = std::upper_bound(starts.begin(), starts.end(), units);
    return static_cast<int32_t>(it - starts.begin()) - 1;
  }
};

struct VideoShot {
  int32_t index = 0;  // track index, 1-based
  int32_t layer = 0;
  TrackBox box;
  int32_t width = 0, height = 0;  // natural size
  std::vector<uint8_t> mask;      // 1 where the track shows; empty: no mask
  int32_t maskWidth = 0, maskHeight = 0;
  int32_t mode = kGraphicsModeCopy;
  Color operand;
  Segments segments;
};

struct SoundShot {
  QTTrackPtr track;  // for its live volume only
  Segments segments;
};

struct Snapshot {
  uint64_t generation = 0;
  int32_t timeScale = 600;
  int64_t durationUnits = 0;
  TrackBox frame;                // the movie box
  std::vector<VideoShot> video;  // back to front
  std::vector<SoundShot> sound;
  std::shared_ptr<const std::atomic<int32_t>> movieVolume;
  double frameRate = 30;
  bool hasSound = false;
  // Movie files' pictures shown: some read by BT.601 (untagged SD, mostly), some by BT.709 or in
  // colours that only an RGB picture in BT.709 shows.
  bool bt601Pictures = false, bt709Pictures = false;
  int32_t sampleRate = 0;
  int32_t channels = 0;
};

std::atomic<uint64_t> nextGeneration{1};

bool IsSoundMedia(const Media& m) {
  if (m.GetKind() == Media::Kind::Silence) return true;
  const MediaStreamInfo* s = m.Stream();
  return m.GetKind() == Media::Kind::FileStream && s && s->kind == MediaStreamInfo::Kind::Sound;
}

std::shared_ptr<const Snapshot> TakeSnapshot(const Movie& movie) {
  auto snap = std::make_shared<Snapshot>();
  snap->generation = nextGeneration++;
  snap->timeScale = movie.TimeScale();
  snap->durationUnits = movie.DurationUnits();
  snap->frame = movie.BaseMovieBox();
  snap->movieVolume = movie.LiveVolume();
  double highest = 0;
  bool firstSound = true;
  bool allMono = true;
  for (int32_t i = 1; i <= movie.TrackCount(); ++i) {
    const QTTrackPtr t = movie.Track(i);
    if (!t->Enabled()) continue;
    if (t->Kind() == TrackKind::Video) {
      for (const auto& s : t->Segments()) {
        const MediaStreamInfo* stream = s.media ? s.media->Stream() : nullptr;
        if (!stream || s.media->GetKind() != Media::Kind::FileStream) continue;
        highest = std::max(highest, stream->frameRate);
        if (!t->Hidden() && stream->kind == MediaStreamInfo::Kind::Video)
          (stream->bt601 ? snap->bt601Pictures : snap->bt709Pictures) = true;
      }
      if (t->Hidden()) continue;
      VideoShot v{i,
                  t->Layer(),
                  t->Box(),
                  t->Width(),
                  t->Height(),
                  {},
                  0,
                  0,
                  t->GraphicsMode(),
                  t->GraphicsModeColor(),
                  Segments(t->Segments())};
      if (const PicturePtr mask = t->TrackClipMask()) {
        const QImage image = detail::NativeImage(*mask);
        v.maskWidth = image.width();
        v.maskHeight = image.height();
        v.mask.resize(size_t(v.maskWidth) * size_t(v.maskHeight));
        for (int y = 0; y < image.height(); ++y) {
          const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
          for (int x = 0; x < image.width(); ++x)
            v.mask[size_t(y) * v.maskWidth + x] =
                qRed(row[x]) * 299 + qGreen(row[x]) * 587 + qBlue(row[x]) * 114 < 128000 ? 1 : 0;
        }
      }
      snap->video.push_back(std::move(v));
    } else if (t->Kind() == TrackKind::Sound) {
      SoundShot s{t, Segments(t->Segments())};
      for (const auto& seg : s.segments.list) {
        if (!seg.media || !IsSoundMedia(*seg.media)) continue;
        snap->hasSound = true;
        const int32_t rate = seg.media->GetKind() == Media::Kind::Silence ? seg.media->SampleRate()
                                                                          : seg.media->Stream()->sampleRate;
        const int32_t channels = seg.media->GetKind() == Media::Kind::Silence ? seg.media->Channels()
                                                                              : seg.media->Stream()->channels;
        if (firstSound) snap->sampleRate = rate;
        firstSound = false;
        allMono = allMono && channels == 1;
      }
      snap->sound.push_back(std::move(s));
    }
  }
  if (snap->hasSound) snap->channels = allMono ? 1 : 2;
  snap->frameRate = highest > 0 ? std::min(highest, 60.0) : 30.0;
  // Back to front: the highest layer first; among equal layers the later track is in front.
  std::stable_sort(snap->video.begin(), snap->video.end(), [](const VideoShot& a, const VideoShot& b) {
    return a.layer != b.layer ? a.layer > b.layer : a.index < b.index;
  });
  return snap;
}

// ---- Pictures

// Pixel buffers of composited frames: a frame let go of (by the cache and whoever it was given to)
// gives its buffer back here for the next frame of its size, so playing and exporting do not
// allocate (and fault in) a frame's pages every frame. At most kKeptBytes wait here.
class FrameBuffers {
 public:
  static QImage Take(int32_t width, int32_t height) {
    const qsizetype stride = (qsizetype(width) * 4 + 63) & ~qsizetype(63);
    const size_t bytes = size_t(stride) * size_t(height);
    Buffer* buffer = nullptr;
    {
      std::lock_guard<std::mutex> lock(Mutex());
      auto& free = Free();
      const auto it =
          std::find_if(free.begin(), free.end(), [&](const Buffer* b) { return b->bytes == bytes; });
      if (it != free.end()) {
        buffer = *it;
        free.erase(it);
        FreeBytes() -= bytes;
      }
    }
    if (!buffer) {
      void* data = std::aligned_alloc(64, bytes);
      if (!data) return QImage();
      buffer = new Buffer{data, bytes};
    }
    QImage image(static_cast<uchar*>(buffer->data), width, height, stride, QImage::Format_RGB32, &Give,
                 buffer);
    if (image.isNull()) Give(buffer);
    return image;
  }

 private:
  struct Buffer {
    void* data;
    size_t bytes;
  };
  static constexpr size_t kKeptBytes = size_t(160) << 20;
  static void Give(void* info) {
    auto* buffer = static_cast<Buffer*>(info);
    {
      std::lock_guard<std::mutex> lock(Mutex());
      if (FreeBytes() + buffer->bytes <= kKeptBytes) {
        Free().push_back(buffer);
        FreeBytes() += buffer->bytes;
        return;
      }
    }
    std::free(buffer->data);
    delete buffer;
  }
  // Never destroyed: pictures may give their buffers back while the program ends.
  static std::mutex& Mutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
  }
  static std::vector<Buffer*>& Free() {
    static auto* free = new std::vector<Buffer*>();
    return *free;
  }
  static size_t& FreeBytes() {
    static size_t bytes = 0;
    return bytes;
  }
};

// Runs fn(begin, end) over [0, n) in a few stripes on the worker threads when the work is large.
void ParallelStripes(int32_t n, int64_t workPerItem, const std::function<void(int32_t, int32_t)>& fn) {
  static const int32_t cores = std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
  const int32_t stripes =
      std::clamp<int32_t>(static_cast<int32_t>(n * workPerItem / 150000), 1, std::min(cores, 8));
  WorkerThreads::ForStripes(n, n < 2 * stripes ? 1 : stripes, fn);
}

// What a track shows at a time: the media's picture as it is stored, and how it is turned and
// shaped for display.
struct Source {
  QImage image;  // coded pixels, RGB32
  int32_t rotation = 0;
  int32_t shownWidth = 0, shownHeight = 0;  // displayed size (shape and rotation applied)
  // The frame the picture stands in before the track scales it: a picture media's own size (its
  // pictures may differ from it), or the shown size.
  int32_t frameWidth = 0, frameHeight = 0;
};

// One axis of the mapping from output pixels to source pixels: two neighbouring source positions
// (already multiplied by their step: 1 for columns, the stride for rows) and the weight of the
// second (0..255). offset0 < 0: outside the picture (black within the track).
struct Tap {
  int64_t offset0 = -1, offset1 = -1;
  uint32_t weight = 0;
  int32_t maskIndex = 0;  // column, or row times mask width
};

// Source coordinate (continuous, pixel centres at +0.5) to a tap along one coded axis.
Tap MakeTap(double coded, int32_t size, int64_t step) {
  double c = coded - 0.5;
  c = std::clamp(c, 0.0, static_cast<double>(size - 1));
  const int32_t i0 = static_cast<int32_t>(std::floor(c));
  const int32_t i1 = std::min(i0 + 1, size - 1);
  const uint32_t w = static_cast<uint32_t>(std::lround((c - i0) * 256.0));
  Tap t;
  t.offset0 = int64_t(i0) * step;
  t.offset1 = int64_t(w >= 256 ? i1 : (w == 0 ? i0 : i1)) * step;
  t.weight = w >= 256 ? 0 : w;
  if (w >= 256) t.offset0 = t.offset1;
  return t;
}

// What the rows of one track's drawing share.
struct RowJob {
  const QRgb* pixels = nullptr;
  const Tap* cols = nullptr;
  const uint32_t* colWeights = nullptr;  // each column's weight in each of four bytes
  // Where the columns take two neighbouring pixels of a line (the track not turned a quarter):
  // each column's left pixel and the weight of the right one (0..256, in each of four lanes), and
  // the columns inside the picture. Empty otherwise.
  const int32_t* pairs = nullptr;
  const uint64_t* pairWeights = nullptr;
  int32_t insideBegin = 0, insideEnd = 0;
  const Tap* rows = nullptr;
  const uint8_t* mask = nullptr;
  const int32_t* maskCols = nullptr;  // each column's column of the mask
  int32_t maskWidth = 0;
  uint32_t opR = 0, opG = 0, opB = 0;
  int64_t frameStride = 0;
  QRgb* framePixels = nullptr;  // the first pixel of the drawn area
  int32_t width = 0;
};
using RowFunction = void (*)(const RowJob&, int32_t, int32_t);

// How a track's pixels are found for a row of the frame: one source pixel after the other, one
// source pixel per column, or between four source pixels.
enum class Taps { Straight, Exact, Bilinear };

inline size_t RoundUpToFour(int32_t n) {
  return (size_t(n) + 3) & ~size_t(3);
}

// Per-thread room for a row being drawn: the track's row as drawn, the two source lines it is
// interpolated between (each already scaled across), and which of its pixels the mask shows.
struct RowBuffers {
  std::vector<QRgb> over, line0, line1;
  std::vector<uint32_t> shows;  // all ones where the mask shows the column, else zero
  void Reserve(int32_t width) {
    const size_t size = RoundUpToFour(width);
    if (over.size() < size) {
      over.resize(size);
      line0.resize(size);
      line1.resize(size);
      shows.resize(size);
    }
  }
};

// The vector helpers below hand 32-byte vectors between functions of this file only: GCC's note
// that their calling convention differs with AVX concerns no caller outside it. (GCC gives the
// note once the whole file is compiled, so it is silenced for the file.)
#pragma GCC diagnostic ignored "-Wpsabi"

// Four pixels as they lie in memory (blue, green, red, alpha each), and their channels widened to
// 16 bits: the compiler keeps these in vector registers, so a row is drawn four pixels a step.
using Pixels4 = uint8_t __attribute__((vector_size(16)));
using Channels4 = uint16_t __attribute__((vector_size(32)));
using Words4 = uint32_t __attribute__((vector_size(16)));
static_assert(std::endian::native == std::endian::little, "QRgb's bytes are blue, green, red, alpha");

constexpr Pixels4 kOpaque = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

inline Pixels4 Load(const uint32_t* p, int32_t n) {
  Pixels4 v{};
  std::memcpy(&v, p, size_t(n) * 4);
  return v;
}
inline void Store(uint32_t* p, const Pixels4& v, int32_t n) {
  std::memcpy(p, &v, size_t(n) * 4);
}
inline Channels4 Widen(const Pixels4& v) {
  return __builtin_convertvector(v, Channels4);
}
inline Pixels4 Narrow(const Channels4& v) {
  return __builtin_convertvector(v, Pixels4);
}
// The same value in the blue, green and red channels of four pixels, `alpha` in their alpha.
inline Channels4 PerChannel(uint32_t r, uint32_t g, uint32_t b, uint32_t alpha) {
  const auto R = uint16_t(r), G = uint16_t(g), B = uint16_t(b), A = uint16_t(alpha);
  return Channels4{B, G, R, A, B, G, R, A, B, G, R, A, B, G, R, A};
}

// Runs fn(c, n) over a row four pixels at a time (n == 4), then over the last one to three (n < 4).
template <typename Fn>
inline void ForFours(int32_t width, Fn&& fn) {
  int32_t c = 0;
  for (; c + 4 <= width; c += 4) fn(c, 4);
  if (c < width) fn(c, width - c);
}

// a * (256 - w) + b * w, over 256, per channel; opaque. w per channel in 0..255.
inline Pixels4 Lerp4(const Pixels4& a, const Pixels4& b, const Channels4& w) {
  return Narrow((Widen(a) * (256 - w) + Widen(b) * w) >> 8) | kOpaque;
}

// One source line scaled across the row: each column between its two source pixels, by the
// column's weight (in each byte of `weights`). Runs over whole fours: `cols`, `weights` and `out`
// hold `width` rounded up to four.
void ScaleLine(const QRgb* line, const RowJob& j, QRgb* out) {
  const int32_t width = j.width;
  if (j.pairs) {
    // Two neighbouring pixels in one load; the columns outside the picture black afterwards.
    using Pairs2 = uint64_t __attribute__((vector_size(16)));
    for (int32_t c = 0; c < width; c += 4) {
      uint64_t q[4];
      for (int32_t k = 0; k < 4; ++k) std::memcpy(&q[k], line + j.pairs[c + k], 8);
      const auto low = reinterpret_cast<Words4>(Pairs2{q[0], q[1]});
      const auto high = reinterpret_cast<Words4>(Pairs2{q[2], q[3]});
      const Words4 left = __builtin_shufflevector(low, high, 0, 2, 4, 6);
      const Words4 right = __builtin_shufflevector(low, high, 1, 3, 5, 7);
      Channels4 w;
      std::memcpy(&w, j.pairWeights + c, sizeof w);
      Store(out + c, Lerp4(Pixels4(left), Pixels4(right), w), 4);
    }
    std::fill(out, out + j.insideBegin, kBlack);
    std::fill(out + j.insideEnd, out + width, kBlack);
    return;
  }
  const Tap* cols = j.cols;
  const uint32_t* weights = j.colWeights;
  for (int32_t c = 0; c < width; c += 4) {
    // Gathered straight into vector registers, not through memory (which would stall on the
    // narrow stores).
    auto first = [&](int32_t k) -> uint32_t {
      return cols[c + k].offset0 < 0 ? kBlack : line[cols[c + k].offset0];
    };
    auto second = [&](int32_t k) -> uint32_t {
      return cols[c + k].offset0 < 0 ? kBlack : line[cols[c + k].offset1];
    };
    const Words4 p0 = {first(0), first(1), first(2), first(3)};
    const Words4 p1 = {second(0), second(1), second(2), second(3)};
    Store(out + c, Lerp4(Pixels4(p0), Pixels4(p1), Widen(Load(weights + c, 4))), 4);
  }
}

// Between two lines already scaled across, by one weight for the whole row.
void LerpLines(const QRgb* a, const QRgb* b, uint32_t weight, int32_t width, QRgb* out) {
  const Channels4 w = PerChannel(weight, weight, weight, weight);
  ForFours(width, [&](int32_t c, int32_t n) { Store(out + c, Lerp4(Load(a + c, n), Load(b + c, n), w), n); });
}

// The row of the track drawn over the row of the frame by the mode (0 copy, 1 blend, 2 addPin),
// only where `shows` is set when masked.
template <int Mode, bool Masked>
void DrawRow(QRgb* out, const QRgb* over, const uint32_t* shows, int32_t width, const RowJob& j) {
  // Blend: (o * w + u * (255 - w) + 127) / 255 per channel, where v / 255 == (v + 1 + (v >> 8)) >> 8
  // for every v up to 255 * 255 + 127.
  const Channels4 w = PerChannel(j.opR, j.opG, j.opB, 0);
  const Channels4 limit = PerChannel(j.opR, j.opG, j.opB, 255);
  ForFours(width, [&](int32_t c, int32_t n) {
    const Pixels4 u = Load(out + c, n), o = Load(over + c, n);
    Pixels4 drawn;
    if constexpr (Mode == 2) {
      const Channels4 sum = Widen(u) + Widen(o);
      const auto less = reinterpret_cast<Channels4>(sum < limit);
      drawn = Narrow((sum & less) | (limit & ~less)) | kOpaque;
    } else if constexpr (Mode == 1) {
      const Channels4 v = Widen(o) * w + Widen(u) * (255 - w) + 127;
      drawn = Narrow((v + 1 + (v >> 8)) >> 8) | kOpaque;
    } else {
      drawn = o | kOpaque;
    }
    if constexpr (Masked) {
      const Pixels4 m = Load(shows + c, n);
      drawn = (drawn & m) | (u & ~m);
    }
    Store(out + c, drawn, n);
  });
}

template <int Mode, Taps Kind, bool Masked>
void DrawRows(const RowJob& j, int32_t rowBegin, int32_t rowEnd) {
  const int32_t width = j.width;
  if constexpr (Kind == Taps::Straight && !Masked && Mode == 0) {
    // A plain copy of whole rows.
    for (int32_t r = rowBegin; r < rowEnd; ++r) {
      const Tap& row = j.rows[r];
      QRgb* out = j.framePixels + int64_t(r) * j.frameStride;
      if (row.offset0 < 0)
        std::fill(out, out + width, kBlack);
      else
        std::memcpy(out, j.pixels + row.offset0 + j.cols[0].offset0, size_t(width) * sizeof(QRgb));
    }
    return;
  }
  thread_local RowBuffers buffers;
  buffers.Reserve(width);
  QRgb* const over = buffers.over.data();
  uint32_t* const shows = buffers.shows.data();
  // Which source lines the two line buffers hold scaled across, and which mask row `shows` holds:
  // the next row of the frame often needs the same ones.
  QRgb* const lines[2] = {buffers.line0.data(), buffers.line1.data()};
  int64_t held[2] = {-1, -1};
  int32_t heldMask = -1;
  bool overBlack = false;
  for (int32_t r = rowBegin; r < rowEnd; ++r) {
    const Tap& row = j.rows[r];
    QRgb* out = j.framePixels + int64_t(r) * j.frameStride;
    if constexpr (Masked) {
      // Rows of a mask are often alike (a box): a row the same as the one held needs no lookups.
      const uint8_t* maskRow = j.mask + row.maskIndex;
      if (row.maskIndex != heldMask &&
          (heldMask < 0 || std::memcmp(maskRow, j.mask + heldMask, size_t(j.maskWidth)) != 0)) {
        for (int32_t c = 0; c < width; ++c) shows[c] = maskRow[j.maskCols[c]] ? ~0u : 0u;
      }
      heldMask = row.maskIndex;
    }
    const QRgb* drawn = over;
    if (row.offset0 < 0) {  // a row of the track outside its picture: black
      if (!overBlack) std::fill(over, over + width, kBlack);
      overBlack = true;
    } else {
      overBlack = false;
      const QRgb* line = j.pixels + row.offset0;
      if constexpr (Kind == Taps::Straight) {
        drawn = line + j.cols[0].offset0;
      } else if constexpr (Kind == Taps::Exact) {
        for (int32_t c = 0; c < width; ++c)
          over[c] = j.cols[c].offset0 < 0 ? kBlack : line[j.cols[c].offset0];
      } else {
        // Scale the two source lines across, unless the rows before left them in a buffer.
        auto find = [&](int64_t offset) { return held[0] == offset ? 0 : held[1] == offset ? 1 : -1; };
        int s0 = find(row.offset0);
        const int s1 = row.weight == 0 ? -1 : find(row.offset1);
        if (s0 < 0) {
          s0 = s1 == 0 ? 1 : 0;
          ScaleLine(line, j, lines[s0]);
          held[s0] = row.offset0;
        }
        if (row.weight == 0) {
          drawn = lines[s0];
        } else {
          if (s1 < 0) {
            ScaleLine(j.pixels + row.offset1, j, lines[1 - s0]);
            held[1 - s0] = row.offset1;
          }
          LerpLines(lines[s0], lines[1 - s0], row.weight, width, over);
        }
      }
    }
    DrawRow<Mode, Masked>(out, drawn, shows, width, j);
  }
}

template <int Mode>
RowFunction PickRowsOfMode(bool exact, bool masked, bool straight) {
  if (straight) return masked ? DrawRows<Mode, Taps::Straight, true> : DrawRows<Mode, Taps::Straight, false>;
  if (exact) return masked ? DrawRows<Mode, Taps::Exact, true> : DrawRows<Mode, Taps::Exact, false>;
  return masked ? DrawRows<Mode, Taps::Bilinear, true> : DrawRows<Mode, Taps::Bilinear, false>;
}

RowFunction PickRows(int mode, bool exact, bool masked, bool straight) {
  if (mode == 2) return PickRowsOfMode<2>(exact, masked, straight);
  if (mode == 1) return PickRowsOfMode<1>(exact, masked, straight);
  return PickRowsOfMode<0>(exact, masked, straight);
}

// Draws one track's picture into the frame: scaled into its box, cut by its mask, by its mode.
void DrawTrack(QImage& frame, const TrackBox& movieBox, const VideoShot& t, const Source& src) {
  const int32_t cw = src.image.width(), ch = src.image.height();
  if (cw <= 0 || ch <= 0) return;
  const bool quarter = src.rotation == 90 || src.rotation == 270;
  int32_t dw = src.shownWidth > 0 ? src.shownWidth : (quarter ? ch : cw);
  int32_t dh = src.shownHeight > 0 ? src.shownHeight : (quarter ? cw : ch);
  const int32_t frameW = src.frameWidth > 0 ? src.frameWidth : dw;
  const int32_t frameH = src.frameHeight > 0 ? src.frameHeight : dh;
  const int32_t tw = t.width > 0 ? t.width : frameW, th = t.height > 0 ? t.height : frameH;
  // The picture within its frame: the whole frame, or fitted in with its aspect kept on black.
  double fx = 0, fy = 0, fw = frameW, fh = frameH;
  if (dw != frameW || dh != frameH) {
    const double scale = std::min(double(frameW) / dw, double(frameH) / dh);
    fw = dw * scale;
    fh = dh * scale;
    fx = (frameW - fw) / 2;
    fy = (frameH - fh) / 2;
  }
  // The frame fills the track whatever their shapes: a track's size scales what it shows, so a
  // track made the output's size shows its picture stretched to it.
  const double sx = double(tw) / frameW, sy = double(th) / frameH;
  fx *= sx;
  fw *= sx;
  fy *= sy;
  fh *= sy;
  // Displayed size before the turn, and the coded size it stands for.
  const double pw = quarter ? dh : dw, ph = quarter ? dw : dh;
  const int64_t stride = src.image.bytesPerLine() / 4;

  const int32_t bx = t.box.x - movieBox.x, by = t.box.y - movieBox.y, bw = t.box.width, bh = t.box.height;
  const int32_t x0 = std::max(bx, 0), x1 = std::min<int64_t>(int64_t(bx) + bw, frame.width());
  const int32_t y0 = std::max(by, 0), y1 = std::min<int64_t>(int64_t(by) + bh, frame.height());
  if (x1 <= x0 || y1 <= y0) return;

  // For one output column or row: its place u along the displayed axis (continuous), or outside.
  auto displayed = [&](int32_t out, int32_t boxStart, int32_t boxSize, int32_t trackSize, double fitStart,
                       double fitSize, int32_t shownSize, double& u, double& trackPos) {
    trackPos = (out - boxStart + 0.5) * trackSize / boxSize;
    const double inFit = (trackPos - fitStart) / fitSize;
    u = inFit * shownSize;
    return inFit >= 0 && inFit < 1;
  };
  // A displayed coordinate along the turned axes to a coded tap. Columns carry u (displayed x),
  // rows v (displayed y); which coded axis each feeds depends on the turn.
  auto codedTap = [&](bool isColumn, double d) {
    // Pre-turn coordinates: p along the pre-turn width, q along its height.
    switch (src.rotation) {
      case 90:  // p = v, q = ph - u
        return isColumn ? MakeTap((ph - d) * ch / ph, ch, stride) : MakeTap(d * cw / pw, cw, 1);
      case 180:  // p = pw - u, q = ph - v
        return isColumn ? MakeTap((pw - d) * cw / pw, cw, 1) : MakeTap((ph - d) * ch / ph, ch, stride);
      case 270:  // p = pw - v, q = u
        return isColumn ? MakeTap(d * ch / ph, ch, stride) : MakeTap((pw - d) * cw / pw, cw, 1);
      default:
        return isColumn ? MakeTap(d * cw / pw, cw, 1) : MakeTap(d * ch / ph, ch, stride);
    }
  };

  std::vector<Tap> cols(size_t(x1 - x0)), rows(size_t(y1 - y0));
  bool exact = true;
  for (int32_t x = x0; x < x1; ++x) {
    double u = 0, tx = 0;
    Tap tap;
    if (displayed(x, bx, bw, tw, fx, fw, dw, u, tx)) tap = codedTap(true, u);
    tap.maskIndex =
        t.maskWidth > 0 ? std::clamp(static_cast<int32_t>(tx * t.maskWidth / tw), 0, t.maskWidth - 1) : 0;
    exact = exact && tap.weight == 0;
    cols[size_t(x - x0)] = tap;
  }
  for (int32_t y = y0; y < y1; ++y) {
    double v = 0, ty = 0;
    Tap tap;
    if (displayed(y, by, bh, th, fy, fh, dh, v, ty)) tap = codedTap(false, v);
    tap.maskIndex =
        t.maskHeight > 0
            ? std::clamp(static_cast<int32_t>(ty * t.maskHeight / th), 0, t.maskHeight - 1) * t.maskWidth
            : 0;
    exact = exact && tap.weight == 0;
    rows[size_t(y - y0)] = tap;
  }

  RowJob job;
  job.pixels = reinterpret_cast<const QRgb*>(src.image.constBits());
  // The columns padded to whole fours (black, outside the picture), for the rows drawn four
  // pixels at a time.
  cols.resize(RoundUpToFour(x1 - x0));
  std::vector<uint32_t> colWeights(cols.size());
  for (size_t c = 0; c < cols.size(); ++c) colWeights[c] = cols[c].weight * 0x01010101u;
  job.cols = cols.data();
  job.colWeights = colWeights.data();
  job.width = x1 - x0;
  // Columns that take neighbouring pixels of a line (all but quarter turns) load them as a pair:
  // a column on the line's last pixel takes it as the right of the pair before.
  std::vector<int32_t> pairs;
  std::vector<uint64_t> pairWeights;
  {
    int32_t begin = job.width, end = 0, inside = 0;
    bool paired = !quarter && cw >= 2;
    for (int32_t c = 0; paired && c < job.width; ++c) {
      const Tap& col = cols[size_t(c)];
      if (col.offset0 < 0) continue;
      begin = std::min(begin, c);
      end = c + 1;
      ++inside;
      paired = col.offset1 == col.offset0 + 1 || (col.offset1 == col.offset0 && col.offset0 < cw);
    }
    if (paired && begin < end && inside == end - begin) {
      pairs.assign(cols.size(), 0);
      pairWeights.assign(cols.size(), 0);
      for (int32_t c = begin; c < end; ++c) {
        const Tap& col = cols[size_t(c)];
        if (col.offset0 < 0) continue;
        const bool last = col.offset0 == cw - 1;
        pairs[size_t(c)] = static_cast<int32_t>(last ? col.offset0 - 1 : col.offset0);
        pairWeights[size_t(c)] = (last ? 256u : col.weight) * 0x0001000100010001u;
      }
      job.pairs = pairs.data();
      job.pairWeights = pairWeights.data();
      job.insideBegin = begin;
      job.insideEnd = end;
    }
  }
  job.rows = rows.data();
  job.mask = t.mask.empty() ? nullptr : t.mask.data();
  std::vector<int32_t> maskCols;
  for (int32_t c = 0; job.mask && c < job.width; ++c) maskCols.push_back(cols[size_t(c)].maskIndex);
  job.maskCols = maskCols.data();
  job.maskWidth = t.maskWidth;
  job.opR = t.operand.Red;
  job.opG = t.operand.Green;
  job.opB = t.operand.Blue;
  job.frameStride = frame.bytesPerLine() / 4;
  job.framePixels = reinterpret_cast<QRgb*>(frame.bits()) + int64_t(y0) * job.frameStride + x0;
  // A column map that walks the source one pixel at a time needs no lookups at all.
  bool straight = exact;
  for (size_t c = 1; straight && c < size_t(job.width); ++c)
    straight = cols[c].offset0 >= 0 && cols[c].offset0 == cols[0].offset0 + int64_t(c);
  straight = straight && !cols.empty() && cols[0].offset0 >= 0;
  const int kind = t.mode == kGraphicsModeAddPin ? 2 : t.mode == kGraphicsModeBlend ? 1 : 0;
  RowFunction run = PickRows(kind, exact, job.mask != nullptr, straight);
  // A plain copy is bound by memory, not arithmetic: it is worth fewer threads.
  const int64_t work = straight && kind == 0 && job.mask == nullptr ? (x1 - x0) / 8 : x1 - x0;
  ParallelStripes(y1 - y0, work, [&](int32_t rb, int32_t re) { run(job, rb, re); });
}

// Which picture a track shows at a time: its media and the start of the sample (media seconds).
struct Shown {
  const VideoShot* track = nullptr;
  MediaPtr media;
  double mediaTime = 0;
  double sampleStart = 0;
  bool operator==(const Shown& o) const {
    return track == o.track && media == o.media && sampleStart == o.sampleStart;
  }
};

bool WhatShows(const VideoShot& t, int64_t units, Shown& shown) {
  const int32_t k = t.segments.At(units);
  if (k < 0) return false;
  const TrackSegment& s = t.segments.list[size_t(k)];
  if (!s.media || !s.media->IsVisual() || s.duration <= 0) return false;
  const double mediaTime =
      s.mediaStart + s.mediaDuration * static_cast<double>(units - t.segments.starts[size_t(k)]) / s.duration;
  shown.track = &t;
  shown.media = s.media;
  shown.mediaTime = mediaTime;
  double start = 0, duration = 0;
  if (s.media->GetKind() == Media::Kind::FileStream) {
    if (!s.media->Info()) return false;
    // Which frame shows is told by the stream's frame grid where it has a rate: asking the decoder
    // for exact sample times would read every packet of the file first (an hour-long clip before
    // its first frame). A variable-rate stream may then be shown up to one frame late. At or past
    // the stream's end the decoder shows its last frame.
    const MediaStreamInfo* stream = s.media->Stream();
    if (stream && stream->frameRate > 0 && std::isfinite(stream->frameRate)) {
      const double offset = (mediaTime - stream->start) * stream->frameRate;
      if (stream->duration > 0 && mediaTime >= stream->start + stream->duration) {
        shown.sampleStart = -1;
      } else {
        shown.sampleStart = stream->start + std::max(0.0, std::floor(offset + 1e-6)) / stream->frameRate;
      }
      return true;
    }
    shown.sampleStart =
        VideoSampleAt(*s.media->Info(), s.media->StreamIndex(), mediaTime, start, duration) ? start : -1;
    return true;
  }
  if (!s.media->SampleAt(mediaTime, start, duration)) return false;
  shown.sampleStart = start;
  return true;
}

Source LoadSource(const Shown& shown, FrameRun run) {
  Source src;
  const Media& m = *shown.media;
  PicturePtr picture;
  if (m.GetKind() == Media::Kind::FileStream) {
    picture = DecodeFrameAt(*m.Info(), m.StreamIndex(), shown.mediaTime, run);
    if (const MediaStreamInfo* s = m.Stream()) {
      src.rotation = s->rotation;
      src.shownWidth = s->displayWidth;
      src.shownHeight = s->displayHeight;
    }
  } else {
    picture = m.PictureAt(shown.mediaTime);
    src.frameWidth = m.Width();
    src.frameHeight = m.Height();
  }
  if (!picture) return src;
  src.image = detail::NativeImage(*picture);
  if (src.image.format() != QImage::Format_RGB32 && src.image.format() != QImage::Format_ARGB32)
    src.image = src.image.convertToFormat(QImage::Format_RGB32);
  if (src.shownWidth <= 0 || src.shownHeight <= 0) {
    const bool quarter = src.rotation == 90 || src.rotation == 270;
    src.shownWidth = quarter ? src.image.height() : src.image.width();
    src.shownHeight = quarter ? src.image.width() : src.image.height();
  }
  if (src.frameWidth <= 0 || src.frameHeight <= 0) {
    src.frameWidth = src.shownWidth;
    src.frameHeight = src.shownHeight;
  }
  return src;
}

// The picture decoded on a worker, or when it is asked for if there is none. One that is no longer
// wanted finishes on its worker without holding up the caller.
std::shared_future<Source> DecodeLater(const Shown& shown, FrameRun run) {
  auto task = std::make_shared<std::packaged_task<Source()>>([shown, run] { return LoadSource(shown, run); });
  std::shared_future<Source> future = task->get_future().share();
  if (!WorkerThreads::Post([task] { (*task)(); }))
    return std::async(std::launch::deferred, LoadSource, shown, run).share();
  return future;
}

// ---- Sound

// Lanczos kernel of three lobes.
inline double Lanczos(double x) {
  x = std::fabs(x);
  if (x < 1e-9) return 1;
  if (x >= 3) return 0;
  const double px = M_PI * x;
  return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

int64_t CeilDiv(__int128 a, __int128 b) {
  __int128 q = a / b;
  if ((a % b != 0) && ((a > 0) == (b > 0))) ++q;
  return static_cast<int64_t>(q);
}

// Adds `gain` x the segment's sound for output frames [g0, g1) (global frame numbers at `rate`)
// into mix (stereo, frame g at mix[2 * (g - base)]).
void MixSegment(const TrackSegment& s, int64_t segStart, int32_t timeScale, int32_t rate, int64_t g0,
                int64_t g1, int64_t base, double gain, std::vector<float>& mix) {
  const Media& m = *s.media;
  if (m.GetKind() != Media::Kind::FileStream || !m.Info() || !m.Stream()) return;
  const int32_t sourceRate = m.Stream()->sampleRate;
  // A span that holds its media still (no media time passes) is silent, not one sample held.
  if (sourceRate <= 0 || s.duration <= 0 || !(s.mediaDuration > 0)) return;
  // Media seconds per movie second.
  const double speed = s.mediaDuration / (static_cast<double>(s.duration) / timeScale);
  // Source frame position of output frame g: each computed from g alone, so where a run of calls
  // starts changes nothing.
  const double a = s.mediaStart * sourceRate;
  const double b = speed * sourceRate / (static_cast<double>(rate) * timeScale);
  auto position = [&](int64_t g) { return a + static_cast<double>(g * timeScale - segStart * rate) * b; };
  const double step = speed * sourceRate / rate;  // source frames per output frame
  const double widen = std::max(1.0, step);
  const double reach = 3 * widen;
  const double p0 = position(g0), p1 = position(g1 - 1);
  const int64_t first = static_cast<int64_t>(std::floor(std::min(p0, p1) - reach)) - 1;
  const int64_t last = static_cast<int64_t>(std::ceil(std::max(p0, p1) + reach)) + 1;
  const int64_t count = last - first + 1;
  if (count <= 0 || count > (int64_t(1) << 26)) return;
  std::vector<float> source(size_t(2 * count));
  ReadSoundFrames(*m.Info(), m.StreamIndex(), first, static_cast<int32_t>(count), source.data());
  const bool unitStep = std::fabs(step - 1) < 1e-9;
  for (int64_t g = g0; g < g1; ++g) {
    const double p = position(g);
    double l = 0, r = 0;
    const double nearest = std::round(p);
    if (unitStep && std::fabs(p - nearest) < 1e-6) {
      const int64_t i = static_cast<int64_t>(nearest) - first;
      l = source[size_t(2 * i)];
      r = source[size_t(2 * i + 1)];
    } else {
      const int64_t lo = static_cast<int64_t>(std::ceil(p - reach)),
                    hi = static_cast<int64_t>(std::floor(p + reach));
      double sum = 0;
      for (int64_t i = lo; i <= hi; ++i) {
        const double w = Lanczos((p - i) / widen);
        if (w == 0) continue;
        const int64_t j = i - first;
        l += w * source[size_t(2 * j)];
        r += w * source[size_t(2 * j + 1)];
        sum += w;
      }
      if (sum != 0) {
        l /= sum;
        r /= sum;
      }
    }
    mix[size_t(2 * (g - base))] += static_cast<float>(gain * l);
    mix[size_t(2 * (g - base) + 1)] += static_cast<float>(gain * r);
  }
}

}  // namespace

// ---- The renderer

struct MovieRenderer::Impl {
  std::weak_ptr<Movie> movie;
  mutable std::mutex snapshotMutex;
  std::shared_ptr<const Snapshot> snapshot;

  std::shared_ptr<const Snapshot> Current() const {
    std::lock_guard<std::mutex> lock(snapshotMutex);
    return snapshot;
  }

  // Composited frames, least recently used last, bounded in bytes.
  std::mutex videoMutex;
  struct CachedFrame {
    uint64_t generation;
    std::vector<Shown> shown;
    PicturePtr picture;
  };
  std::list<CachedFrame> frames;
  int64_t frameBytes = 0;
  int64_t frameBudget = kDefaultFrameCacheBytes;
  // The last source picture of each track, so a layer that stays on one sample is not decoded again.
  std::map<std::pair<uint64_t, int32_t>, std::pair<Shown, Source>> sources;
  // Pictures being decoded for the frame expected next.
  struct Ahead {
    uint64_t generation;
    Shown shown;
    std::shared_future<Source> source;
  };
  std::vector<Ahead> ahead;
  // Every decode started and maybe not finished, those no longer wanted too.
  std::vector<std::shared_future<Source>> decoding;
  std::shared_future<Source> Decode(const Shown& shown, FrameRun run) {
    decoding.erase(std::remove_if(decoding.begin(), decoding.end(),
                                  [](const std::shared_future<Source>& f) {
                                    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                                  }),
                   decoding.end());
    decoding.push_back(DecodeLater(shown, run));
    return decoding.back();
  }
  double lastSeconds = -1;
  double lastStep = 0;  // between the last two calls going forward

  // Whether a frame asked for at `seconds` continues a run of calls going forward (videoMutex).
  bool GoesForward(double seconds) const {
    return lastSeconds >= 0 && seconds > lastSeconds && seconds - lastSeconds <= 0.5;
  }

  // A frame dropped from the cache whose pixels nobody else holds: the next frame is drawn into
  // it, which spares a large allocation (and the zeroing of its pages) per played frame.
  QImage spare;

  void Trim() {
    while (frameBytes > frameBudget && !frames.empty()) {
      const auto& p = frames.back().picture;
      frameBytes -= int64_t(p->Width()) * p->Height() * 4;
      if (p.use_count() == 1) {
        QImage& pixels = detail::NativeImage(*p);
        if (pixels.isDetached()) spare = std::move(pixels);
      }
      frames.pop_back();
    }
  }
};

MovieRenderer::MovieRenderer(const MoviePtr& movie) : impl_(std::make_unique<Impl>()) {
  impl_->movie = movie;
  Refresh();
}

MovieRenderer::~MovieRenderer() {
  // Decodes still running hold their files open: the renderer goes with them.
  std::lock_guard<std::mutex> lock(impl_->videoMutex);
  for (const auto& decode : impl_->decoding) decode.wait();
}

void MovieRenderer::Refresh() {
  const MoviePtr movie = impl_->movie.lock();
  std::shared_ptr<const Snapshot> snap = movie ? TakeSnapshot(*movie) : std::make_shared<Snapshot>();
  {
    std::lock_guard<std::mutex> lock(impl_->snapshotMutex);
    impl_->snapshot = snap;
  }
  std::lock_guard<std::mutex> lock(impl_->videoMutex);
  impl_->frames.clear();
  impl_->frameBytes = 0;
  impl_->sources.clear();
  impl_->ahead.clear();
}

void MovieRenderer::SetFrameCacheBytes(int64_t bytes) {
  std::lock_guard<std::mutex> lock(impl_->videoMutex);
  impl_->frameBudget = std::max<int64_t>(bytes, 0);
  impl_->Trim();
}

int64_t MovieRenderer::FrameCacheBytes() const {
  std::lock_guard<std::mutex> lock(impl_->videoMutex);
  return impl_->frameBudget;
}

int32_t MovieRenderer::Width() const {
  return impl_->Current()->frame.width;
}

int32_t MovieRenderer::Height() const {
  return impl_->Current()->frame.height;
}

double MovieRenderer::Duration() const {
  const auto snap = impl_->Current();
  return static_cast<double>(snap->durationUnits) / snap->timeScale;
}

double MovieRenderer::FrameRate() const {
  return impl_->Current()->frameRate;
}

namespace {

// The whole movie unit a picture time falls in; the end shows the last frame.
int64_t PictureUnitsAt(const Snapshot& snap, double seconds) {
  int64_t units = std::llround(std::clamp(seconds * snap.timeScale, -1e18, 1e18));
  if (units >= snap.durationUnits) units = snap.durationUnits - 1;
  return std::max<int64_t>(units, 0);
}

}  // namespace

double MovieRenderer::DecodeStartBefore(double seconds) const {
  const auto snap = impl_->Current();
  if (!std::isfinite(seconds) || snap->timeScale <= 0) return -1;
  const int64_t units = PictureUnitsAt(*snap, seconds);
  double from = -1;
  for (const auto& t : snap->video) {
    const int32_t k = t.segments.At(units);
    if (k < 0) continue;
    const TrackSegment& s = t.segments.list[size_t(k)];
    if (!s.media || s.media->GetKind() != Media::Kind::FileStream || !s.media->Info() || s.duration <= 0 ||
        s.mediaDuration <= 0)
      continue;
    const int64_t segmentStart = t.segments.starts[size_t(k)];
    const double mediaTime =
        s.mediaStart + s.mediaDuration * static_cast<double>(units - segmentStart) / s.duration;
    const double key = KeyFrameTimeBefore(*s.media->Info(), s.media->StreamIndex(), mediaTime);
    if (key < 0) continue;
    // Back on the movie's timeline, no earlier than the segment: before it the layer shows
    // something else.
    const double keyUnits =
        static_cast<double>(segmentStart) + (key - s.mediaStart) * s.duration / s.mediaDuration;
    const double at = std::max(keyUnits, static_cast<double>(segmentStart)) / snap->timeScale;
    from = std::max(from, std::min(at, seconds));
  }
  return from;
}

CodedFramePtr MovieRenderer::CodedFrameAt(double seconds,
                                          const std::function<bool(const CodedFrame&)>& takes) {
  const auto snap = impl_->Current();
  const int32_t w = snap->frame.width, h = snap->frame.height;
  if (w <= 0 || h <= 0) return nullptr;
  if (!std::isfinite(seconds)) seconds = 0;
  const int64_t units = PictureUnitsAt(*snap, seconds);
  Shown shown;
  int32_t layers = 0;
  for (const auto& t : snap->video) {
    Shown s;
    if (WhatShows(t, units, s) && ++layers == 1) shown = std::move(s);
  }
  if (layers != 1) return nullptr;
  const VideoShot& t = *shown.track;
  const Media& m = *shown.media;
  const MediaStreamInfo* stream = m.Stream();
  if (m.GetKind() != Media::Kind::FileStream || !m.Info() || !stream) return nullptr;
  const bool plain = t.mask.empty() && t.mode != kGraphicsModeBlend && t.mode != kGraphicsModeAddPin &&
                     t.box.x == snap->frame.x && t.box.y == snap->frame.y && t.box.width == w &&
                     t.box.height == h && (t.width <= 0 || t.width == w) &&
                     (t.height <= 0 || t.height == h) && stream->rotation == 0 &&
                     (stream->displayWidth <= 0 || (stream->displayWidth == w && stream->displayHeight == h));
  if (!plain) return nullptr;
  std::lock_guard<std::mutex> lock(impl_->videoMutex);
  const bool forward = impl_->GoesForward(seconds);
  CodedFramePtr coded = DecodeCodedFrameAt(*m.Info(), m.StreamIndex(), shown.mediaTime,
                                           forward ? FrameRun::Forward : FrameRun::Single);
  // A picture of another size than the stream says (a stream that changes size) is scaled: drawn.
  if (!coded || CodedFrameWidth(*coded) != w || CodedFrameHeight(*coded) != h || !(takes && takes(*coded)))
    return nullptr;
  impl_->lastStep = forward ? seconds - impl_->lastSeconds : 0;
  impl_->lastSeconds = seconds;
  return coded;
}

PicturePtr MovieRenderer::FrameAt(double seconds) {
  const auto snap = impl_->Current();
  const int32_t w = snap->frame.width, h = snap->frame.height;
  if (w <= 0 || h <= 0) return nullptr;
  // A box beyond what a picture may hold (a damaged or hostile movie) is not allocated at all.
  if (w > Picture::kMaxSide || h > Picture::kMaxSide || int64_t(w) * h > Picture::kMaxPixels) return nullptr;
  if (!std::isfinite(seconds)) seconds = 0;
  const int64_t units = PictureUnitsAt(*snap, seconds);

  std::vector<Shown> shown;
  for (const auto& t : snap->video) {
    Shown s;
    if (WhatShows(t, units, s)) shown.push_back(std::move(s));
  }

  std::lock_guard<std::mutex> lock(impl_->videoMutex);
  for (auto it = impl_->frames.begin(); it != impl_->frames.end(); ++it)
    if (it->generation == snap->generation && it->shown == shown) {
      impl_->frames.splice(impl_->frames.begin(), impl_->frames, it);
      impl_->lastSeconds = seconds;
      return impl_->frames.front().picture->Clone();
    }

  // Only a run of calls going forward reads ahead (and decodes on several threads): a single
  // poster frame decodes nothing more.
  const bool forward = impl_->GoesForward(seconds);
  const FrameRun run = forward ? FrameRun::Forward : FrameRun::Single;
  // Sources: kept ones, ones read ahead, and the rest decoded side by side.
  std::vector<Source> sources(shown.size());
  std::vector<std::shared_future<Source>> wanted(shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    const auto kept = impl_->sources.find(std::make_pair(snap->generation, shown[i].track->index));
    if (kept != impl_->sources.end() && kept->second.first == shown[i]) {
      sources[i] = kept->second.second;
      continue;
    }
    for (const auto& ahead : impl_->ahead)
      if (ahead.generation == snap->generation && ahead.shown == shown[i]) wanted[i] = ahead.source;
    if (!wanted[i].valid()) wanted[i] = impl_->Decode(shown[i], run);
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    if (wanted[i].valid()) sources[i] = wanted[i].get();
    impl_->sources[std::make_pair(snap->generation, shown[i].track->index)] = {shown[i], sources[i]};
  }
  // While this frame is drawn, the pictures of the next one are decoded: playing forward, the
  // next frame lies one step on (the step between the last two calls, or one frame).
  {
    // A step taken twice running is the caller's pace (an export at another rate); a jump (a
    // player catching up) is not repeated, and guessing it would decode far ahead only to seek back.
    const double gap = forward ? seconds - impl_->lastSeconds : 0;
    const double step = forward && std::fabs(gap - impl_->lastStep) < 1e-6 ? gap : 1.0 / snap->frameRate;
    impl_->lastStep = gap;
    impl_->lastSeconds = seconds;
    const int64_t next = std::llround((seconds + step) * snap->timeScale);
    std::vector<Impl::Ahead> ahead;
    if (next < snap->durationUnits && next > units && forward) {
      for (const auto& t : snap->video) {
        Shown s;
        if (!WhatShows(t, next, s)) continue;
        const bool same = std::any_of(shown.begin(), shown.end(), [&](const Shown& o) { return o == s; });
        if (same) continue;
        std::shared_future<Source> future;
        for (const auto& a : impl_->ahead)
          if (a.generation == snap->generation && a.shown == s) future = a.source;
        if (!future.valid()) future = impl_->Decode(s, FrameRun::Forward);
        ahead.push_back({snap->generation, s, future});
      }
    }
    impl_->ahead.swap(ahead);
  }

  QImage frame;
  if (impl_->spare.width() == w && impl_->spare.height() == h &&
      impl_->spare.format() == QImage::Format_RGB32)
    frame = std::move(impl_->spare);
  else
    frame = FrameBuffers::Take(w, h);
  impl_->spare = QImage();
  if (frame.isNull()) return nullptr;
  // Black where nothing is drawn; a back track that covers the whole frame opaquely leaves no such
  // place (its own bars are drawn black).
  bool covered = false;
  if (!shown.empty() && !sources[0].image.isNull()) {
    const VideoShot& back = *shown[0].track;
    const int64_t bx = int64_t(back.box.x) - snap->frame.x, by = int64_t(back.box.y) - snap->frame.y;
    covered = back.mode != kGraphicsModeBlend && back.mode != kGraphicsModeAddPin && back.mask.empty() &&
              bx <= 0 && by <= 0 && bx + back.box.width >= w && by + back.box.height >= h;
  }
  if (!covered) frame.fill(kBlack);
  for (size_t i = 0; i < shown.size(); ++i)
    if (!sources[i].image.isNull()) DrawTrack(frame, snap->frame, *shown[i].track, sources[i]);
  PicturePtr picture = detail::PictureFromImage(frame);
  if (!picture) return nullptr;

  const int64_t bytes = int64_t(w) * h * 4;
  if (bytes <= impl_->frameBudget) {
    impl_->frames.push_front({snap->generation, shown, picture});
    impl_->frameBytes += bytes;
    impl_->Trim();
    return picture->Clone();
  }
  return picture;
}

bool MovieRenderer::HasSound() const {
  return impl_->Current()->hasSound;
}

bool MovieRenderer::PicturesAllBt601() const {
  const auto snap = impl_->Current();
  return snap->bt601Pictures && !snap->bt709Pictures;
}

int32_t MovieRenderer::NaturalSampleRate() const {
  return impl_->Current()->sampleRate;
}

int32_t MovieRenderer::NaturalChannelCount() const {
  return impl_->Current()->channels;
}

void MovieRenderer::RenderAudio(double seconds, int32_t sampleRate, int32_t channels, int32_t frames,
                                float* out) {
  if (!out || frames <= 0) return;
  channels = channels == 1 ? 1 : 2;
  std::fill(out, out + size_t(frames) * channels, 0.0f);
  if (sampleRate <= 0 || !std::isfinite(seconds)) return;
  const auto snap = impl_->Current();
  if (snap->sound.empty()) return;
  const int64_t g0 = std::llround(std::clamp(seconds * sampleRate, -1e15, 1e15));
  const int64_t g1 = g0 + frames;
  std::vector<float> mix(size_t(2 * frames), 0.0f);
  // Volumes are read once per buffer: a change is heard from the next buffer on.
  const double movieGain =
      (snap->movieVolume ? snap->movieVolume->load(std::memory_order_relaxed) : 256) / 256.0;
  const int32_t scale = snap->timeScale;
  for (const auto& track : snap->sound) {
    const double gain = movieGain * track.track->Volume() / 256.0;
    if (gain == 0) continue;
    const auto& segs = track.segments;
    for (size_t k = 0; k < segs.list.size(); ++k) {
      const TrackSegment& s = segs.list[k];
      if (!s.media || s.duration <= 0) continue;
      const int64_t start = segs.starts[k], end = start + s.duration;
      // Output frame g plays at g / rate seconds; it belongs to this segment when start <= g / rate
      // x scale < end, so a boundary frame belongs to the later segment.
      const int64_t a = std::max(g0, CeilDiv(static_cast<__int128>(start) * sampleRate, scale));
      const int64_t b = std::min(g1, CeilDiv(static_cast<__int128>(end) * sampleRate, scale));
      if (b <= a) continue;
      MixSegment(s, start, scale, sampleRate, a, b, g0, gain, mix);
    }
  }
  for (int32_t i = 0; i < frames; ++i) {
    const float l = mix[size_t(2 * i)], r = mix[size_t(2 * i + 1)];
    if (channels == 2) {
      out[2 * i] = std::clamp(l, -1.0f, 1.0f);
      out[2 * i + 1] = std::clamp(r, -1.0f, 1.0f);
    } else {
      out[i] = std::clamp((l + r) / 2, -1.0f, 1.0f);
    }
  }
}

}  // namespace platform

/*
 * Builds media from a file's stream, a list of pictures, timed texts, silence or a cross-fade, and
 * answers what lies at a given time in seconds. Picture samples hold StoredPictures, which keep
 * pixels compressed or refer to a PNG inside embedded bytes, and turn them back into a Picture on
 * each request. The factories fix the sizes, sample order and duration that the queries depend on;
 * the queries only read. PictureAt and SampleAt choose a sample by the same arithmetic, so the
 * picture and its timing agree.
 */
#include "platform/media/Media.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/detail/NativePicture.h"

#include "platform/media/QTEffectSequence.h"

namespace platform {

namespace {
// Sample lookups are made with media times computed from track positions; this absorbs the
// rounding of that arithmetic so a time that lands on a sample start finds that sample.
constexpr double kTimeSlack = 1e-9;

// Pictures are kept as runs of equal pixels per row, a row equal to the one above as a single
// mark, and the whole deflated at zlib's fastest level. Title frames are mostly flat colour, so
// this is small and several times quicker than PNG's per-row filter search, which matters for the
// thousands of distinct frames of a long crawl. Row: a 16-bit 0 (same as the row above), or runs
// of (16-bit count, 32-bit pixel) that add up to the width.
void PutU16(QByteArray& out, uint32_t v) {
  out.append(char(v & 0xff));
  out.append(char((v >> 8) & 0xff));
}

// Encodes rows from top to bottom for ExpandRunLengthRows. With w = 4, a row A A A B becomes (3,
// A)(1, B), 12 bytes, and an identical row below it just 2 bytes. A run has at least one pixel, so
// a count of 0 is free to mean a repeated row. Runs stop at 0xffff because the count has 16 bits;
// a longer stretch continues in another run.
QByteArray RunLengthRows(const QImage& source) {
  const QImage image =
      source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
  QByteArray out;
  const int w = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    if (y > 0 && std::memcmp(row, image.constScanLine(y - 1), size_t(w) * 4) == 0) {
      PutU16(out, 0);
      continue;
    }
    for (int x = 0; x < w;) {
      const QRgb pixel = row[x];
      int n = 1;
      while (x + n < w && n < 0xffff && row[x + n] == pixel) ++n;
      PutU16(out, uint32_t(n));
      // The low half of the pixel goes first; the reader joins the halves in this order.
      PutU16(out, pixel & 0xffff);
      PutU16(out, (pixel >> 16) & 0xffff);
      x += n;
    }
  }
  return out;
}

// Fills an RGB32 image whose size is already set, since the runs carry no dimensions. False when
// the data ends early, a run passes the row's end, or bytes are left over; the image may then be
// partly written and must be dropped.
bool ExpandRunLengthRows(const QByteArray& runs, QImage& image) {
  const auto* p = reinterpret_cast<const uchar*>(runs.constData());
  const auto* end = p + runs.size();
  auto get16 = [&](uint32_t& v) {
    if (end - p < 2) return false;
    v = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    p += 2;
    return true;
  };
  const int w = image.width();
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    int x = 0;
    while (x < w) {
      uint32_t n = 0, lo = 0, hi = 0;
      if (!get16(n)) return false;
      if (n == 0) {
        // A repeat mark stands for a whole row, so it is valid only at the row's start and only
        // when there is a row above to copy.
        if (x != 0 || y == 0) return false;
        std::memcpy(row, image.constScanLine(y - 1), size_t(w) * 4);
        x = w;
        break;
      }
      // The width check has to come before the fill, which would otherwise write beyond the row.
      if (!get16(lo) || !get16(hi) || x + int(n) > w) return false;
      std::fill(row + x, row + x + n, QRgb(lo | (hi << 16)) | 0xff000000u);
      x += int(n);
    }
  }
  return p == end;
}

}  // namespace

// ---- StoredPicture

std::shared_ptr<const StoredPicture> StoredPicture::Make(const PicturePtr& picture) {
  if (!picture || picture->Width() < 1 || picture->Height() < 1) return nullptr;
  auto stored = std::make_shared<StoredPicture>();
  stored->width_ = picture->Width();
  stored->height_ = picture->Height();
  // Level 1 is zlib's fastest. An empty result means compression failed, and a clone of the
  // picture is kept instead.
  const QByteArray compressed = qCompress(RunLengthRows(detail::NativeImage(*picture)), 1);
  if (!compressed.isEmpty())
    stored->bytes_.assign(compressed.begin(), compressed.end());
  else
    stored->raw_ = picture->Clone();
  return stored;
}

// Only notes where the PNG lies; nothing is read or decoded here. A width or height that differs
// from the PNG's own shows up later, as nullptr from Decode.
std::shared_ptr<const StoredPicture> StoredPicture::FromEmbeddedPng(EmbeddedBytesPtr source, int64_t offset,
                                                                    int64_t size, int32_t width,
                                                                    int32_t height) {
  if (!source || size < 1 || offset < 0 || width < 1 || height < 1) return nullptr;
  auto stored = std::make_shared<StoredPicture>();
  stored->width_ = width;
  stored->height_ = height;
  stored->embedded_ = std::move(source);
  stored->embeddedOffset_ = offset;
  stored->embeddedSize_ = size;
  return stored;
}

bool StoredPicture::EmbeddedPng(std::string& bytes) const {
  return embedded_ && embedded_->ReadAt(embeddedOffset_, embeddedSize_, bytes);
}

// For an embedded PNG this is its length within the source, for a raw clone four bytes per pixel,
// otherwise the compressed length.
int64_t StoredPicture::ByteSize() const {
  if (embedded_) return embeddedSize_;
  if (raw_) return int64_t(width_) * height_ * 4;
  return static_cast<int64_t>(bytes_.size());
}

PicturePtr StoredPicture::Decode() const {
  if (embedded_) {
    std::string png;
    if (!EmbeddedPng(png)) return nullptr;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()),
                            "PNG") ||
        image.width() != width_ || image.height() != height_)
      return nullptr;
    // Converting to RGB32 first drops any alpha, so PictureFromImage has none to turn into a mask.
    return detail::PictureFromImage(image.convertToFormat(QImage::Format_RGB32));
  }
  // A clone, so that a caller drawing into the result leaves the stored picture unchanged.
  if (raw_) return raw_->Clone();
  if (bytes_.empty()) return nullptr;
  const QByteArray runs =
      qUncompress(reinterpret_cast<const uchar*>(bytes_.data()), static_cast<qsizetype>(bytes_.size()));
  QImage image(width_, height_, QImage::Format_RGB32);
  // Data that does not inflate gives empty runs, which fail here because the image has at least
  // one row.
  if (image.isNull() || !ExpandRunLengthRows(runs, image)) return nullptr;
  return detail::PictureFromImage(image);
}

// ---- Making media

MediaPtr Media::MakeFileStream(const MediaInfoPtr& info, int32_t streamIndex) {
  if (!info) return nullptr;
  const MediaStreamInfo* stream = info->Stream(streamIndex);
  if (!stream) return nullptr;
  auto m = std::make_shared<Media>();
  m->kind_ = Kind::FileStream;
  m->info_ = info;
  m->streamIndex_ = streamIndex;
  m->width_ = stream->width;
  m->height_ = stream->height;
  // A stream without a duration of its own takes the whole file's.
  m->duration_ = stream->duration > 0 ? stream->duration : info->duration;
  m->sampleRate_ = stream->sampleRate;
  m->channels_ = stream->channels;
  return m;
}

MediaPtr Media::MakePictures(int32_t width, int32_t height, int32_t timeScale,
                             std::vector<PictureSample> samples) {
  auto m = std::make_shared<Media>();
  m->kind_ = Kind::Pictures;
  m->width_ = width;
  m->height_ = height;
  m->timeScale_ = timeScale > 0 ? timeScale : 600;
  // Samples follow each other; starts are recomputed so a caller cannot leave gaps or overlaps.
  int64_t at = 0;
  // Durations 10, 20 and 5 give starts 0, 10 and 30 and a total of 35 units. The starts never
  // decrease, which the binary search in PictureSampleAt requires. A negative duration adds
  // nothing to the running time.
  for (auto& s : samples) {
    s.start = at;
    at += std::max<int64_t>(s.duration, 0);
  }
  m->pictures_ = std::move(samples);
  m->duration_ = static_cast<double>(at) / m->timeScale_;
  return m;
}

MediaPtr Media::MakeTextSamples(std::vector<TextSample> samples) {
  auto m = std::make_shared<Media>();
  m->kind_ = Kind::TextSamples;
  // The stable sort keeps texts with equal starts in the order given; TextAt searches from the
  // back, so the last of them wins.
  std::stable_sort(samples.begin(), samples.end(),
                   [](const TextSample& a, const TextSample& b) { return a.start < b.start; });
  double end = 0;
  // Texts may overlap, so the end is the latest of all: 0 to 10 s and 2 to 3 s give 10, not 3.
  for (const auto& s : samples) end = std::max(end, s.start + std::max(s.duration, 0.0));
  m->texts_ = std::move(samples);
  m->duration_ = end;
  return m;
}

MediaPtr Media::MakeSilence(double duration, int32_t sampleRate, int32_t channels) {
  auto m = std::make_shared<Media>();
  m->kind_ = Kind::Silence;
  m->duration_ = std::isfinite(duration) ? std::max(duration, 0.0) : 0.0;
  m->sampleRate_ = sampleRate;
  m->channels_ = channels;
  return m;
}

MediaPtr Media::MakeCrossFade(const PicturePtr& a, const PicturePtr& b, int32_t frames,
                              double frameDuration) {
  // Written as a negated comparison so that a NaN frame duration is refused too.
  if (!a || !b || frames < 0 || !(frameDuration > 0)) return nullptr;
  auto m = std::make_shared<Media>();
  m->kind_ = Kind::Effect;
  m->effectA_ = a->Clone();
  m->effectB_ = b->Clone();
  m->frames_ = frames;
  m->frameDuration_ = frameDuration;
  m->width_ = a->Width();
  m->height_ = a->Height();
  // Both end pictures are shown, hence one step more than `frames`: 4 frames make 5 steps, at 0,
  // 1/4, 1/2, 3/4 and 1 of the fade.
  m->duration_ = (frames + 1) * frameDuration;
  return m;
}

// ---- Queries

std::string Media::MediaType() const {
  switch (kind_) {
    case Kind::FileStream: {
      const MediaStreamInfo* s = Stream();
      // The type recorded for the stream takes precedence; the kind decides only when that is
      // empty.
      if (s && !s->mediaType.empty()) return s->mediaType;
      if (s && s->kind == MediaStreamInfo::Kind::Sound) return "soun";
      if (s && s->kind == MediaStreamInfo::Kind::Text) return "text";
      if (s && s->kind == MediaStreamInfo::Kind::TimeCode) return "tmcd";
      return "vide";
    }
    case Kind::Pictures:
    case Kind::Effect:
      return "vide";
    case Kind::TextSamples:
      return "text";
    case Kind::Silence:
      return "soun";
  }
  return "";
}

bool Media::IsVisual() const {
  const std::string t = MediaType();
  return t == "vide" || t == "MPEG" || t == "m1v ";
}

double Media::Duration() const {
  return duration_;
}
int32_t Media::Width() const {
  return width_;
}
int32_t Media::Height() const {
  return height_;
}

const MediaStreamInfo* Media::Stream() const {
  return info_ ? info_->Stream(streamIndex_) : nullptr;
}

// Index of the sample covering t, or -1 for other kinds of media, for NaN, before the start and
// from the end on.
int32_t Media::PictureSampleAt(double t) const {
  if (kind_ != Kind::Pictures || pictures_.empty() || !(t >= -kTimeSlack)) return -1;
  // With 600 units per second and a sample starting at 20, t = 0.0333333333 gives 19.99999998
  // units without the slack and 20.00000058 with it, which finds that sample.
  const auto units = (t + kTimeSlack) * timeScale_;
  // Last sample whose start is at or before t.
  auto it = std::upper_bound(pictures_.begin(), pictures_.end(), units, [](double u, const PictureSample& s) {
    return u < static_cast<double>(s.start);
  });
  if (it == pictures_.begin()) return -1;
  --it;
  if (units >= static_cast<double>(it->start + it->duration)) return -1;
  return static_cast<int32_t>(it - pictures_.begin());
}

int64_t Media::StoredBytes() const {
  int64_t total = 0;
  const StoredPicture* last = nullptr;
  for (const auto& s : pictures_) {
    // Neighbouring samples sharing one picture count once. Only the last picture counted is
    // remembered, so A, A, B, A adds A twice.
    if (!s.picture || s.picture.get() == last) continue;
    last = s.picture.get();
    total += s.picture->ByteSize();
  }
  return total;
}

std::string Media::TextAt(double t) const {
  for (auto it = texts_.rbegin(); it != texts_.rend(); ++it)
    if (t + kTimeSlack >= it->start && t < it->start + it->duration) return it->text;
  return "";
}

PicturePtr Media::PictureAt(double t) const {
  if (kind_ == Kind::Pictures) {
    const int32_t i = PictureSampleAt(t);
    if (i < 0 || !pictures_[i].picture) return nullptr;
    return pictures_[i].picture->Decode();
  }
  if (kind_ == Kind::Effect) {
    if (!(t >= -kTimeSlack) || t >= duration_) return nullptr;
    // The clamp matters just before the end: with 4 frames of 0.1 s, t = 0.4999999999 plus the
    // slack floors to step 5, one past the last.
    const int32_t step =
        static_cast<int32_t>(std::clamp(std::floor((t + kTimeSlack) / frameDuration_), 0.0, double(frames_)));
    // With no frames between them the fraction would be 0 / 0, so the single step shows the first
    // picture.
    if (frames_ == 0) return effectA_->Clone();
    return CrossFadePictures(effectA_, effectB_, static_cast<double>(step) / frames_);
  }
  return nullptr;
}

// On false the two outputs are left untouched. Media of a file stream, texts or silence give false
// at every time.
bool Media::SampleAt(double t, double& sampleStart, double& sampleDuration) const {
  if (kind_ == Kind::Pictures) {
    const int32_t i = PictureSampleAt(t);
    if (i < 0) return false;
    sampleStart = static_cast<double>(pictures_[i].start) / timeScale_;
    sampleDuration = static_cast<double>(pictures_[i].duration) / timeScale_;
    return true;
  }
  if (kind_ == Kind::Effect) {
    if (!(t >= -kTimeSlack) || t >= duration_) return false;
    const int32_t step =
        static_cast<int32_t>(std::clamp(std::floor((t + kTimeSlack) / frameDuration_), 0.0, double(frames_)));
    sampleStart = step * frameDuration_;
    sampleDuration = frameDuration_;
    return true;
  }
  return false;
}

}  // namespace platform

/*
 * Holds the editing model of a movie: tracks made of consecutive segments, each an empty gap or a
 * span of media laid over a whole number of time units. Edits given in seconds are rounded to
 * units of the time scale and end in unit-based steps (split, cut, insert, delete, scale) that
 * change the segment list and its cached length together. A movie applies such edits across its
 * tracks, and merges a part of another movie into tracks that fit or into new ones. Change
 * counters of the movie, its tracks and its user data add up to one number, from which closing
 * tells whether the file must be written again. On top of this, free functions search the segments
 * for picture changes and give callers access that tolerates a null movie.
 */
#include "platform/media/Movie.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/media/MovieRenderer.h"

#if __has_include("platform/media/FrameDecoder.h")
#include "platform/media/FrameDecoder.h"
// Without the decoder header, VideoSampleTiming reports no timing for file streams, so the search
// for picture changes treats all of one stream as a single picture.
#define TESSAPLAY_HAVE_FRAME_DECODER 1
#endif

namespace platform {

namespace {

// Relative tolerance of Joinable, for rates and media times. It absorbs the rounding of doubles
// left by Cut, so that two halves of a split segment can become one again.
constexpr double kRateSlack = 1e-9;

// Rounds to the nearest unit, halves away from zero. NaN and infinities become 0, and the limit
// stays below the int64_t maximum of about 9.2e18, so the conversion itself cannot overflow.
int64_t RoundUnits(double units) {
  if (!std::isfinite(units)) return 0;
  constexpr double kLimit = 4e18;
  return static_cast<int64_t>(std::llround(std::clamp(units, -kLimit, kLimit)));
}

// value * num / den rounded to nearest, without overflow for the sizes a movie can have.
int64_t MulDivRound(int64_t value, int64_t num, int64_t den) {
  // A zero denominator gives 0 instead of a division fault.
  if (den == 0) return 0;
  // The product needs 128 bits, since two large 64-bit factors can exceed int64_t before the
  // division brings the result back into range.
  const __int128 p = static_cast<__int128>(value) * num;
  const __int128 half = (den > 0 ? den : -den) / 2;
  // Half the denominator is added away from zero, because integer division truncates towards zero.
  // For 100 * 1000 / 600 this is (100000 + 300) / 600 = 167, where plain division would give 166.
  __int128 q = p >= 0 ? (p + half) / den : (p - half) / den;
  return static_cast<int64_t>(q);
}

// The part [from, to) (units relative to the segment's start) of a segment.
TrackSegment Cut(const TrackSegment& s, int64_t from, int64_t to) {
  // The copy keeps the media and, for an empty segment, is already complete once its duration is
  // set. The caller must keep 0 <= from <= to <= s.duration.
  TrackSegment piece = s;
  piece.duration = to - from;
  if (s.media && s.duration > 0) {
    // Media seconds per track unit, the playing rate. Cutting must keep it, so that a cut never
    // changes how fast the media plays.
    const double perUnit = s.mediaDuration / static_cast<double>(s.duration);
    piece.mediaStart = s.mediaStart + perUnit * static_cast<double>(from);
    // A piece that reaches the segment's end takes what is left of the media instead of a product,
    // so the end does not drift. A segment of 10 units playing 1 s from 2 s, cut at 4, gives 2.0
    // for 0.4 s and 2.4 for 0.6 s, ending at 3.0 as before.
    piece.mediaDuration = to == s.duration ? s.mediaStart + s.mediaDuration - piece.mediaStart
                                           : perUnit * static_cast<double>(to - from);
  }
  return piece;
}

// Two neighbours can be one segment when both are empty, or when they play the same media object
// at the same rate and the second starts where the first ends. Equal content in two different
// media objects is not enough.
bool Joinable(const TrackSegment& a, const TrackSegment& b) {
  if (a.media != b.media) return false;
  if (!a.media) return true;
  // The rates below divide by the durations, so segments without length are turned away first.
  if (a.duration <= 0 || b.duration <= 0) return false;
  const double ra = a.mediaDuration / static_cast<double>(a.duration);
  const double rb = b.mediaDuration / static_cast<double>(b.duration);
  // The tolerance grows with the rate but never shrinks below that for 1.0, so very slow rates are
  // compared by absolute difference.
  const double scale = std::max({1.0, std::fabs(ra), std::fabs(rb)});
  if (std::fabs(ra - rb) > kRateSlack * scale) return false;
  const double end = a.mediaStart + a.mediaDuration;
  return std::fabs(end - b.mediaStart) <= kRateSlack * std::max(1.0, std::fabs(end));
}

// Video sample timing of any media that shows pictures: start and duration in media seconds.
bool VideoSampleTiming(const Media& media, double t, double& start, double& duration) {
  if (media.GetKind() == Media::Kind::FileStream) {
#ifdef TESSAPLAY_HAVE_FRAME_DECODER
    if (!media.Info()) return false;
    return VideoSampleAt(*media.Info(), media.StreamIndex(), t, start, duration);
#else
    return false;
#endif
  }
  return media.SampleAt(t, start, duration);
}

}  // namespace

// ---- UserData

std::string UserData::Item(const OSType& type, int32_t index) const {
  // Indexes count from 1 among the items of the same type, in storage order, and anything below 1
  // means the first. A missing item and an item with no bytes both come back as an empty string.
  if (index <= 0) index = 1;
  int32_t seen = 0;
  for (const auto& [t, bytes] : items_)
    if (t == type && ++seen == index) return bytes;
  return "";
}

// Replaces the item with that index, or appends a new one if there are not so many. Index 5 on a
// type with two items therefore creates the third, and it is found under 3 afterwards.
void UserData::SetItem(const OSType& type, const std::string& bytes, int32_t index) {
  if (index <= 0) index = 1;
  int32_t seen = 0;
  for (auto& [t, b] : items_)
    if (t == type && ++seen == index) {
      b = bytes;
      ++revision_;
      return;
    }
  items_.emplace_back(type, bytes);
  // The revision is part of Movie::ChangeCount, so every path that alters the items must raise it,
  // or the change would not count as unsaved.
  ++revision_;
}

int32_t UserData::CountItems(const OSType& type) const {
  return static_cast<int32_t>(
      std::count_if(items_.begin(), items_.end(), [&](const auto& item) { return item.first == type; }));
}

// Later items of the same type move down by one index, so a caller removing several should go from
// the highest index to the lowest. A missing item leaves the revision as it is.
void UserData::RemoveItem(const OSType& type, int32_t index) {
  if (index <= 0) index = 1;
  int32_t seen = 0;
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->first == type && ++seen == index) {
      items_.erase(it);
      ++revision_;
      return;
    }
}

// ---- QTTrack

QTTrack::QTTrack(Movie* movie, int32_t id, TrackKind kind, std::string mediaType)
    : movie_(movie),
      id_(id),
      kind_(kind),
      mediaType_(std::move(mediaType)),
      timeScale_(movie ? movie->TimeScale() : 600),
      userData_(std::make_shared<UserData>()) {}

QTTrack::~QTTrack() = default;

// The length comes from durationUnits_, a cached sum of the segment durations. Every edit of
// segments_ must keep the two equal, because splitting and appending rely on the cached value as
// the end of the track.
double QTTrack::Duration() const {
  return static_cast<double>(durationUnits_) / timeScale_;
}

int64_t QTTrack::ToUnits(double seconds) const {
  return RoundUnits(seconds * timeScale_);
}

void QTTrack::SetTrackDimensions(int32_t width, int32_t height) {
  ++changes_;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

TrackBox QTTrack::Box() const {
  // Until a matrix is set, the box follows the track's dimensions at the origin, so a later
  // SetTrackDimensions moves it too. After SetTrackMatrix the dimensions no longer affect it.
  return hasBox_ ? box_ : TrackBox{0, 0, width_, height_};
}

void QTTrack::SetTrackMatrix(int32_t x, int32_t y, int32_t width, int32_t height) {
  hasBox_ = true;
  box_ = TrackBox{x, y, width, height};
  ++changes_;
}

// Scans the mask once and keeps the bounding rectangle of its showing pixels in mask coordinates,
// so ShownRect need not read pixels again. A null mask removes the clipping.
void QTTrack::SetTrackClipMask(const PicturePtr& mask) {
  clipMask_ = mask;
  ++changes_;
  // Reset first, so that a null mask or one without dark pixels leaves an empty rectangle and not
  // that of the previous mask.
  maskShown_ = TrackBox{};
  if (!mask) return;
  // Black (dark) pixels show the track.
  int32_t left = mask->Width(), top = mask->Height(), right = -1, bottom = -1;
  for (int32_t y = 0; y < mask->Height(); ++y)
    for (int32_t x = 0; x < mask->Width(); ++x) {
      const Color c = mask->Pixel(x, y);
      // Weighted brightness times 1000, with the threshold at 128. A pure red of 255 gives 76245
      // and shows the track; a pure green of 255 gives 149685 and hides it.
      if (c.Red * 299 + c.Green * 587 + c.Blue * 114 >= 128000) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  // Right and bottom are the last showing pixels, hence the + 1. A single dark pixel makes a
  // rectangle of 1 by 1.
  if (right >= left) maskShown_ = TrackBox{left, top, right - left + 1, bottom - top + 1};
}

// The part of the track the mask shows, in track pixels: the whole track without a mask, an empty
// rectangle if the mask shows nothing.
TrackBox QTTrack::ShownRect() const {
  if (!clipMask_) return TrackBox{0, 0, width_, height_};
  if (maskShown_.width <= 0 || maskShown_.height <= 0) return TrackBox{};
  const int64_t mw = clipMask_->Width(), mh = clipMask_->Height();
  // A track without dimensions takes the mask's own size, which makes the scaling one to one.
  const int64_t tw = width_ > 0 ? width_ : mw, th = height_ > 0 ? height_ : mh;
  // The mask covers the whole track, whatever its own size.
  const int64_t l = maskShown_.x * tw / mw, t = maskShown_.y * th / mh;
  // Left and top round down, right and bottom round up, so that no partly shown pixel is lost.
  // With a mask 10 wide on a track 25 wide, showing columns 3 and 4, the exact span 7.5 to 12.5
  // becomes 7 to 13.
  const int64_t r = ((maskShown_.x + maskShown_.width) * tw + mw - 1) / mw;
  const int64_t b = ((maskShown_.y + maskShown_.height) * th + mh - 1) / mh;
  return TrackBox{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r - l),
                  static_cast<int32_t>(b - t)};
}

void QTTrack::SetGraphicsMode(int32_t mode, const Color& operand) {
  graphicsMode_ = mode;
  graphicsColor_ = operand;
  ++changes_;
}

// The offset is the total length of the empty segments before the first media.
int64_t QTTrack::TimeOffset() const {
  int64_t offset = 0;
  for (const auto& s : segments_) {
    if (!s.IsEmpty()) return offset;
    offset += s.duration;
  }
  return 0;  // a track without media has no start to offset
}

// Replaces the leading gap and thereby shifts all media by the same amount; gaps between media
// keep their length. Zero or less removes the leading gap.
void QTTrack::SetTimeOffset(int64_t units) {
  size_t lead = 0;
  int64_t leadUnits = 0;
  while (lead < segments_.size() && segments_[lead].IsEmpty()) leadUnits += segments_[lead++].duration;
  if (lead == segments_.size()) return;  // nothing to place
  ++changes_;
  segments_.erase(segments_.begin(), segments_.begin() + static_cast<std::ptrdiff_t>(lead));
  durationUnits_ -= leadUnits;
  if (units > 0) {
    // No Coalesce is needed: the segment that follows holds media, so the new gap has no empty
    // neighbour to merge with.
    segments_.insert(segments_.begin(), TrackSegment{nullptr, 0, 0, units});
    durationUnits_ += units;
  }
}

// Trailing zero bytes are dropped, since SetUserDataItem pads data with them when the given size
// is longer than the text.
std::string QTTrack::Name() const {
  std::string name = userData_->Item("name");
  while (!name.empty() && name.back() == '\0') name.pop_back();
  return name;
}

void QTTrack::SetName(const std::string& name) {
  userData_->SetItem("name", name);
}

// Returns the 1-based place of the track ID among the references of this type. Adding the same ID
// again returns the place it already has and does not count as a change.
int32_t QTTrack::AddReference(const OSType& type, int32_t trackID) {
  auto& ids = references_[type];
  auto it = std::find(ids.begin(), ids.end(), trackID);
  if (it != ids.end()) return static_cast<int32_t>(it - ids.begin()) + 1;
  ids.push_back(trackID);
  ++changes_;
  return static_cast<int32_t>(ids.size());
}

std::vector<int32_t> QTTrack::References(const OSType& type) const {
  auto it = references_.find(type);
  return it == references_.end() ? std::vector<int32_t>{} : it->second;
}

// Finds the segment covering the position and maps the position linearly into its media. Spans
// include their start and exclude their end, so a position on a boundary belongs to the later
// segment. In a gap, before 0 or past the end it returns false and leaves the outputs untouched.
bool QTTrack::MediaAt(int64_t units, MediaPtr& media, double& mediaTime) const {
  int64_t at = 0;
  for (const auto& s : segments_) {
    if (units < at + s.duration) {
      if (s.IsEmpty() || units < at) return false;
      media = s.media;
      mediaTime =
          s.mediaStart + s.mediaDuration * static_cast<double>(units - at) / static_cast<double>(s.duration);
      return true;
    }
    at += s.duration;
  }
  return false;
}

MediaPtr QTTrack::FirstMedia() const {
  for (const auto& s : segments_)
    if (s.media) return s.media;
  return nullptr;
}

// Makes sure a segment boundary lies at the position and returns the index of the segment that
// starts there, or the segment count at the end. The position must not be negative; the edits that
// call this clamp it first. Indexes at or after the returned one shift if a segment is split.
size_t QTTrack::SplitAt(int64_t position) {
  if (position >= durationUnits_) {
    if (position > durationUnits_) {
      // A position past the end is reached by a gap, so that media can be inserted beyond the
      // current length.
      segments_.push_back(TrackSegment{nullptr, 0, 0, position - durationUnits_});
      durationUnits_ = position;
    }
    return segments_.size();
  }
  int64_t at = 0;
  for (size_t i = 0; i < segments_.size(); ++i) {
    if (position == at) return i;
    const int64_t end = at + segments_[i].duration;
    if (position < end) {
      // A copy, because the first half overwrites the segment in place and the second half is
      // still to be cut from the original.
      const TrackSegment whole = segments_[i];
      segments_[i] = Cut(whole, 0, position - at);
      segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                       Cut(whole, position - at, whole.duration));
      return i + 1;
    }
    at = end;
  }
  return segments_.size();
}

// Tidies the segments in [from, to) after an edit: drops those without length and merges
// neighbours that Joinable accepts. Total length is unchanged, so durationUnits_ needs no update
// here.
void QTTrack::Coalesce(size_t from, size_t to) {
  // The range is widened by one segment on each side, because the seams with the untouched
  // neighbours are where a merge is most likely. After a deletion, from and to are equal and only
  // this widening makes the seam visible.
  from = from > 0 ? from - 1 : 0;
  to = std::min(to + 1, segments_.size());
  size_t i = from;
  while (i < to && i < segments_.size()) {
    if (segments_[i].duration <= 0) {
      segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(i));
      // The range shrinks with the list, and i stays put so that the segment which moved into its
      // place is examined as well.
      --to;
      continue;
    }
    if (i + 1 < segments_.size() && i + 1 <= to && segments_[i + 1].duration > 0 &&
        Joinable(segments_[i], segments_[i + 1])) {
      segments_[i].duration += segments_[i + 1].duration;
      segments_[i].mediaDuration += segments_[i + 1].mediaDuration;
      segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      --to;
      // Stays on the merged segment, which may also join the one after it. Three gaps of 10, 20
      // and 30 units become one of 60 this way.
      continue;
    }
    ++i;
  }
}

// Removes a span and closes the hole, so everything after it moves earlier.
void QTTrack::DeleteUnits(int64_t start, int64_t length) {
  if (length <= 0) return;
  if (start < 0) {
    // The part before 0 does not exist and is taken off the length: start -5 with length 20
    // deletes 0 to 15.
    length += start;
    start = 0;
  }
  if (length <= 0 || start >= durationUnits_) return;
  ++changes_;
  const int64_t end = std::min(start + length, durationUnits_);
  const size_t i = SplitAt(start);
  // Splitting at the start comes first. The second split lies at or behind it, so i remains valid;
  // in the other order the split at the start would shift j.
  const size_t j = SplitAt(end);
  segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(i),
                  segments_.begin() + static_cast<std::ptrdiff_t>(j));
  durationUnits_ -= end - start;
  Coalesce(i, i);
}

// Inserts the pieces in order and moves what follows later in time. Durations must already be in
// this track's time scale.
void QTTrack::InsertSegmentsUnits(int64_t position, const std::vector<TrackSegment>& pieces) {
  int64_t added = 0;
  for (const auto& p : pieces) added += std::max<int64_t>(p.duration, 0);
  // Returning before SplitAt matters: it would otherwise lengthen the track with a gap even though
  // nothing is inserted.
  if (added <= 0) return;
  ++changes_;
  position = std::max<int64_t>(position, 0);
  const size_t i = SplitAt(position);
  size_t n = 0;
  for (const auto& p : pieces) {
    if (p.duration <= 0) continue;
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(i + n), p);
    ++n;
  }
  // SplitAt has already counted any gap up to the position, so only the pieces themselves are
  // added.
  durationUnits_ += added;
  Coalesce(i, i + n);
}

// Stretches or squeezes a span by changing segment durations only. The media spans stay as they
// are, so the playing rate changes: 600 units squeezed to 300 play twice as fast.
void QTTrack::ScaleUnits(int64_t start, int64_t oldLength, int64_t newLength) {
  if (oldLength <= 0 || newLength < 0) return;
  start = std::max<int64_t>(start, 0);
  if (start >= durationUnits_) return;
  ++changes_;
  if (newLength == 0) {
    DeleteUnits(start, oldLength);
    return;
  }
  // The span may reach past the end of the track. The ratio still uses the full old length, so
  // tracks of different lengths scaled together stay in step.
  const int64_t end = std::min(start + oldLength, durationUnits_);
  const size_t i = SplitAt(start);
  const size_t j = SplitAt(end);
  // Each boundary inside the span moves to its proportional place, so rounding never accumulates.
  int64_t at = start;
  int64_t mappedAt = start;
  for (size_t k = i; k < j; ++k) {
    const int64_t next = at + segments_[k].duration;
    // Three segments of 1 unit scaled from 3 to 2 get their ends at 1, 1 and 2, so their durations
    // are 1, 0 and 1. The sum is right, and Coalesce removes the one left without length.
    const int64_t mappedNext = start + MulDivRound(next - start, newLength, oldLength);
    segments_[k].duration = mappedNext - mappedAt;
    at = next;
    mappedAt = mappedNext;
  }
  // mappedAt is where the old end has moved to, so the difference is exactly what the track gained
  // or lost.
  durationUnits_ += mappedAt - end;
  Coalesce(i, j);
}

// Copies a span without changing the track. The result always adds up to the requested length:
// gaps stand in for the parts before 0 and past the end.
std::vector<TrackSegment> QTTrack::SliceUnits(int64_t start, int64_t length) const {
  std::vector<TrackSegment> out;
  if (length <= 0) return out;
  const int64_t end = start + length;
  // Everything before this position is already in the output; what remains between it and the end
  // is filled with a gap after the loop.
  int64_t covered = start;
  if (start < 0) {
    out.push_back(TrackSegment{nullptr, 0, 0, std::min(-start, length)});
    covered = 0;
  }
  int64_t at = 0;
  for (const auto& s : segments_) {
    const int64_t segEnd = at + s.duration;
    if (segEnd > covered && at < end) {
      const int64_t from = std::max(at, covered);
      const int64_t to = std::min(segEnd, end);
      if (to > from) {
        out.push_back(Cut(s, from - at, to - at));
        covered = to;
      }
    }
    if (segEnd >= end) break;
    at = segEnd;
  }
  if (covered < end) out.push_back(TrackSegment{nullptr, 0, 0, end - covered});
  return out;
}

// Tells whether the span touches any media. InsertUnits uses it to leave out source tracks that
// would bring only a gap.
bool QTTrack::HasMediaIn(int64_t start, int64_t length) const {
  const int64_t end = start + length;
  int64_t at = 0;
  for (const auto& s : segments_) {
    const int64_t segEnd = at + s.duration;
    if (!s.IsEmpty() && segEnd > start && at < end) return true;
    if (at >= end) break;
    at = segEnd;
  }
  return false;
}

void QTTrack::DeleteTrackSegment(double startTime, double duration) {
  // Written as a negated comparison so that NaN is turned away as well as zero and negative
  // durations.
  if (!(duration > 0) || !std::isfinite(startTime)) return;
  DeleteUnits(ToUnits(startTime), ToUnits(duration));
}

void QTTrack::InsertEmptySegment(double position, double duration) {
  if (!(duration > 0) || !std::isfinite(position)) return;
  InsertSegmentsUnits(ToUnits(position), {TrackSegment{nullptr, 0, 0, ToUnits(duration)}});
}

// Copies a span of a track of the same kind, moving later content back. The source may be this
// track itself, as the slice is complete before anything is inserted.
bool QTTrack::InsertTrackSegment(const QTTrackPtr& source, double sourcePosition, double sourceDuration,
                                 double destinationPosition) {
  if (!source || source->Kind() != kind_ || !(sourceDuration > 0) || !std::isfinite(sourcePosition) ||
      !std::isfinite(destinationPosition))
    return false;
  // Source positions are in the source's own time scale; the copy is converted to ours.
  const int64_t srcStart = source->ToUnits(sourcePosition);
  const int64_t srcLength = source->ToUnits(sourceDuration);
  if (srcLength <= 0) return false;
  std::vector<TrackSegment> pieces = source->SliceUnits(srcStart, srcLength);
  if (source->TimeScale() != timeScale_) {
    int64_t at = 0, mapped = 0;
    for (auto& p : pieces) {
      at += p.duration;
      // The ends are converted, not the durations, so rounding errors do not add up. Two pieces of
      // 1 unit going from scale 600 to 1000 end at 2 and 3, so they last 2 and 1 units, where
      // converting each alone would give 2 and 2.
      const int64_t next = MulDivRound(at, timeScale_, source->TimeScale());
      p.duration = next - mapped;
      mapped = next;
    }
  }
  InsertSegmentsUnits(ToUnits(destinationPosition), pieces);
  return true;
}

bool QTTrack::AppendTrackSegment(const QTTrackPtr& source, double sourcePosition, double sourceDuration) {
  return InsertTrackSegment(source, sourcePosition, sourceDuration, Duration());
}

void QTTrack::ScaleTrackSegment(double startTime, double oldDuration, double newDuration) {
  if (!std::isfinite(startTime) || !(oldDuration > 0) || !(newDuration >= 0)) return;
  ScaleUnits(ToUnits(startTime), ToUnits(oldDuration), ToUnits(newDuration));
}

void QTTrack::AppendMedia(const MediaPtr& media, double mediaStart, double mediaDuration,
                          double trackDuration) {
  InsertMedia(media, mediaStart, mediaDuration, trackDuration, Duration());
}

// A negative track duration plays the media at its natural rate; any other sets the rate. 2 s of
// media over a track duration of 1 s plays at double speed. A length that rounds to no units
// inserts nothing.
void QTTrack::InsertMedia(const MediaPtr& media, double mediaStart, double mediaDuration,
                          double trackDuration, double position) {
  if (!media || !std::isfinite(mediaStart) || !(mediaDuration > 0) || !std::isfinite(position)) return;
  const int64_t units = trackDuration < 0 ? ToUnits(mediaDuration) : ToUnits(trackDuration);
  if (units <= 0) return;
  // A position at the end lands exactly at the end, whatever the seconds round to.
  const int64_t at = position >= Duration() ? std::max(durationUnits_, ToUnits(position)) : ToUnits(position);
  InsertSegmentsUnits(at, {TrackSegment{media, mediaStart, mediaDuration, units}});
}

// Converts the segment ends to the new scale, so the track keeps its length in seconds up to
// rounding. Going to a coarser scale can leave short segments without any unit, and these are
// dropped.
void QTTrack::SetTimeScaleUnits(int32_t newScale) {
  if (newScale <= 0 || newScale == timeScale_) return;
  ++changes_;
  int64_t at = 0, mapped = 0;
  for (auto& s : segments_) {
    at += s.duration;
    const int64_t next = MulDivRound(at, newScale, timeScale_);
    s.duration = next - mapped;
    mapped = next;
  }
  segments_.erase(std::remove_if(segments_.begin(), segments_.end(),
                                 [](const TrackSegment& s) { return s.duration <= 0; }),
                  segments_.end());
  durationUnits_ = mapped;
  // Set last, because the conversion above still divides by the old scale.
  timeScale_ = newScale;
}

// Takes over appearance, volume and user data. Segments, references, track ID and owner stay those
// of this track.
void QTTrack::CopySettingsFrom(const QTTrack& other) {
  ++changes_;
  enabled_ = other.enabled_;
  layer_ = other.layer_;
  volume_.store(other.volume_.load());
  width_ = other.width_;
  height_ = other.height_;
  hasBox_ = other.hasBox_;
  box_ = other.box_;
  clipMask_ = other.clipMask_;
  // Copied along with the mask it was computed from, which saves scanning the pixels again.
  maskShown_ = other.maskShown_;
  graphicsMode_ = other.graphicsMode_;
  graphicsColor_ = other.graphicsColor_;
  *userData_ = *other.userData_;
}

// ---- QTVideoTrack, QTSoundTrack

bool QTVideoTrack::InsertVideoTrackSegment(const QTVideoTrackPtr& sourceTrack, double sourcePosition,
                                           double sourceDuration, double destinationPosition, bool, bool) {
  return InsertTrackSegment(sourceTrack, sourcePosition, sourceDuration, destinationPosition);
}

void QTSoundTrack::InsertEmptySoundTrackSegment(double position, double duration) {
  InsertEmptySegment(position, duration);
}

bool QTSoundTrack::InsertSoundTrackSegment(const QTSoundTrackPtr& sourceTrack, double sourcePosition,
                                           double sourceDuration, double destinationPosition, bool, bool) {
  return InsertTrackSegment(sourceTrack, sourcePosition, sourceDuration, destinationPosition);
}

bool QTSoundTrack::AppendSoundTrackSegment(const QTSoundTrackPtr& sourceTrack, double sourcePosition,
                                           double sourceDuration, bool, bool) {
  return AppendTrackSegment(sourceTrack, sourcePosition, sourceDuration);
}

// ---- Movie

Movie::Movie(int32_t timeScale)
    : timeScale_(timeScale > 0 ? timeScale : 600), userData_(std::make_shared<UserData>()) {}

Movie::~Movie() {
  Close();
  // Callers may still hold tracks by shared pointer. Their plain pointer back to the movie is
  // cleared so that it does not dangle.
  for (auto& t : tracks_) t->movie_ = nullptr;
}

// Saves if asked to and needed, then tells the OnClose handler. The destructor calls it too, so it
// must do its work only once.
void Movie::Close() {
  if (closed_) return;
  // Set before saving and before the handler runs, so that a handler which closes the movie again
  // returns at once.
  closed_ = true;
  // A file moved or deleted since it was written (the viewer moves a saved animation away) is
  // not brought back at its old place.
  struct stat st {};
  // Only a file that was saved before can count as gone. A movie never saved has no file yet, and
  // must still be written.
  const bool gone = saved_ && ::stat(filePath_.c_str(), &st) != 0;
  if (saveOnClose_ && !filePath_.empty() && ChangedSinceSave() && !gone) Save();
  if (OnClose) OnClose(*this);
}

uint64_t Movie::ChangeCount() const {
  // The number of tracks is included so that adding a track shows as a change even before the
  // track is edited.
  uint64_t count = changes_ + userData_->Revision() + tracks_.size();
  for (const auto& t : tracks_) count += t->ChangeCount();
  return count;
}

uint64_t Movie::VolumeChangeCount() const {
  uint64_t count = volumeChanges_;
  for (const auto& t : tracks_) count += t->VolumeChangeCount();
  return count;
}

// Stores the sum of all counters at this moment; call it only when the file matches the movie.
void Movie::MarkSaved() {
  saved_ = true;
  savedChangeCount_ = ChangeCount();
}

// Indexes start at 1, and one out of range gives null. VideoTrack and SoundTrack use the same
// index over all tracks, and give null when that track is of another kind.
QTTrackPtr Movie::Track(int32_t index) const {
  if (index < 1 || index > TrackCount()) return nullptr;
  return tracks_[static_cast<size_t>(index) - 1];
}

QTVideoTrackPtr Movie::VideoTrack(int32_t index) const {
  return std::dynamic_pointer_cast<QTVideoTrack>(Track(index));
}

QTSoundTrackPtr Movie::SoundTrack(int32_t index) const {
  return std::dynamic_pointer_cast<QTSoundTrack>(Track(index));
}

QTTrackPtr Movie::TrackByID(int32_t id) const {
  for (const auto& t : tracks_)
    if (t->TrackID() == id) return t;
  return nullptr;
}

int32_t Movie::TrackIndex(const QTTrack* track) const {
  for (size_t i = 0; i < tracks_.size(); ++i)
    if (tracks_[i].get() == track) return static_cast<int32_t>(i) + 1;
  return 0;
}

QTTrackPtr Movie::AddTrack(TrackKind kind, const std::string& mediaType, int32_t width, int32_t height) {
  QTTrackPtr track;
  // IDs only count up, so they differ from indexes and stay valid as the targets of track
  // references.
  const int32_t id = nextTrackID_++;
  switch (kind) {
    case TrackKind::Video:
      track = std::make_shared<QTVideoTrack>(this, id, kind, mediaType);
      break;
    case TrackKind::Sound:
      track = std::make_shared<QTSoundTrack>(this, id, kind, mediaType);
      break;
    default:
      track = std::make_shared<QTTrack>(this, id, kind, mediaType);
      break;
  }
  track->SetTrackDimensions(width, height);
  tracks_.push_back(track);
  return track;
}

QTVideoTrackPtr Movie::NewVideoTrack(int32_t width, int32_t height, double) {
  // The static cast is sound because AddTrack creates exactly this class for this kind.
  return std::static_pointer_cast<QTVideoTrack>(AddTrack(TrackKind::Video, "vide", width, height));
}

QTSoundTrackPtr Movie::NewSoundTrack() {
  return std::static_pointer_cast<QTSoundTrack>(AddTrack(TrackKind::Sound, "soun", 0, 0));
}

QTTrackPtr Movie::NewTrack(TrackKind kind, const std::string& mediaType, int32_t width, int32_t height) {
  return AddTrack(kind, mediaType, width, height);
}

void Movie::SetTimeScale(int32_t unitsPerSecond) {
  if (unitsPerSecond <= 0 || unitsPerSecond == timeScale_) return;
  ++changes_;
  for (auto& t : tracks_) t->SetTimeScaleUnits(unitsPerSecond);
  // The current time needs the old scale as divisor, so timeScale_ is replaced after it. 300 units
  // at scale 600 become 500 at scale 1000.
  time_ = MulDivRound(time_, unitsPerSecond, timeScale_);
  timeScale_ = unitsPerSecond;
}

// The movie lasts as long as its longest track, and 0 without tracks.
int64_t Movie::DurationUnits() const {
  int64_t d = 0;
  for (const auto& t : tracks_) d = std::max(d, t->DurationUnits());
  return d;
}

double Movie::Duration() const {
  return ToSeconds(DurationUnits());
}

// Negative times become 0, but a time past the end is kept. Listeners hear only of real changes,
// and the change counters are not touched, so moving the time does not make the movie unsaved.
void Movie::SetTime(int64_t units) {
  units = std::max<int64_t>(units, 0);
  if (units == time_) return;
  time_ = units;
  NotifyView();
}
void Movie::SetTimeSeconds(double seconds) {
  if (!std::isfinite(seconds)) return;
  SetTime(ToUnits(std::clamp(seconds, 0.0, 1e12)));
}
void Movie::SetSelection(double start, double length) {
  if (!std::isfinite(start) || !std::isfinite(length)) return;
  if (start == selStart_ && length == selLength_) return;
  selStart_ = start;
  selLength_ = length;
  NotifyView();
}
int32_t Movie::AddViewListener(std::function<void()> listener) {
  int32_t key = nextViewListener_++;
  viewListeners_.emplace_back(key, std::move(listener));
  return key;
}
void Movie::RemoveViewListener(int32_t key) {
  std::erase_if(viewListeners_, [key](const auto& l) { return l.first == key; });
}
void Movie::NotifyView() {
  // A copy: a listener may add or remove listeners.
  auto listeners = viewListeners_;
  // Because of the copy, a listener removed during this round is still called in it, and one added
  // is first called in the next.
  for (auto& l : listeners)
    if (l.second) l.second();
}

int64_t Movie::ToUnits(double seconds) const {
  return RoundUnits(seconds * timeScale_);
}

double Movie::ToSeconds(int64_t units) const {
  return static_cast<double>(units) / timeScale_;
}

namespace {
// Edges in 64 bits, as position plus size of a box can exceed int32_t. Without any visible track,
// any stays false and the edges mean nothing.
struct Bounds {
  bool any = false;
  int64_t left = 0, top = 0, right = 0, bottom = 0;
};
// The smallest rectangle around the boxes of all enabled visual tracks, each reduced to what its
// clip mask shows.
Bounds NaturalBounds(const std::vector<QTTrackPtr>& tracks) {
  Bounds b;
  for (const auto& t : tracks) {
    if (!t->IsVisual() || !t->Enabled()) continue;
    const TrackBox box = t->Box();
    if (box.width <= 0 || box.height <= 0) continue;
    int64_t l = box.x, tp = box.y, r = int64_t(box.x) + box.width, bt = int64_t(box.y) + box.height;
    if (t->TrackClipMask() && t->Width() > 0 && t->Height() > 0) {
      // Only the part the mask shows, carried from track pixels into the box.
      const TrackBox shown = t->ShownRect();
      if (shown.width <= 0 || shown.height <= 0) continue;
      const int64_t tw = t->Width(), th = t->Height();
      l = box.x + int64_t(shown.x) * box.width / tw;
      tp = box.y + int64_t(shown.y) * box.height / th;
      // Rounds outwards as ShownRect does. With a box at x 10 and 200 wide, a track 100 wide and a
      // shown part from 25 to 75, the left edge is 10 + 50 = 60 and the right edge 10 + 150 = 160.
      r = box.x + ((int64_t(shown.x) + shown.width) * box.width + tw - 1) / tw;
      bt = box.y + ((int64_t(shown.y) + shown.height) * box.height + th - 1) / th;
    }
    if (!b.any) {
      b = Bounds{true, l, tp, r, bt};
    } else {
      b.left = std::min(b.left, l);
      b.top = std::min(b.top, tp);
      b.right = std::max(b.right, r);
      b.bottom = std::max(b.bottom, bt);
    }
  }
  return b;
}
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}
}  // namespace

TrackBox Movie::BaseMovieBox() const {
  const Bounds b = NaturalBounds(tracks_);
  if (!b.any) return TrackBox{};
  auto clampXY = [](int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  };
  return TrackBox{clampXY(b.left), clampXY(b.top), Clamp32(b.right - b.left), Clamp32(b.bottom - b.top)};
}

int32_t Movie::BaseMovieWidth() const {
  const Bounds b = NaturalBounds(tracks_);
  return b.any ? Clamp32(b.right - b.left) : 0;
}

int32_t Movie::BaseMovieHeight() const {
  const Bounds b = NaturalBounds(tracks_);
  return b.any ? Clamp32(b.bottom - b.top) : 0;
}

// Inserts a span of the source at the destination in every track. Each incoming track goes into
// the first fitting track that has not yet received one, or into a new track with the same
// settings. Values on the source side are in its time scale, the destination in ours.
bool Movie::InsertUnits(const Movie& source, int64_t sourceStart, int64_t sourceLength, int64_t destination) {
  if (sourceLength <= 0) return false;
  sourceStart = std::max<int64_t>(sourceStart, 0);
  destination = std::max<int64_t>(destination, 0);
  const int64_t length = MulDivRound(sourceLength, timeScale_, source.timeScale_);
  if (length <= 0) return false;

  // Take every slice first: the source may be this very movie.
  struct Incoming {
    QTTrackPtr from;
    std::vector<TrackSegment> pieces;
  };
  std::vector<Incoming> incoming;
  for (const auto& t : source.tracks_) {
    // A track with only gaps in the span would create an empty track here; its time is covered by
    // the gap inserted below.
    if (!t->HasMediaIn(sourceStart, sourceLength)) continue;
    Incoming in{t, t->SliceUnits(sourceStart, sourceLength)};
    if (source.timeScale_ != timeScale_) {
      int64_t at = 0, mapped = 0;
      for (auto& p : in.pieces) {
        at += p.duration;
        const int64_t next = MulDivRound(at, timeScale_, source.timeScale_);
        p.duration = next - mapped;
        mapped = next;
      }
    }
    incoming.push_back(std::move(in));
  }

  // A snapshot, because AddTrack extends tracks_. Tracks added for this insertion must neither
  // receive another incoming track nor get the gap meant for the old ones.
  const std::vector<QTTrackPtr> existing = tracks_;
  // Pointers into incoming, which is complete by now and must not grow any more, or they would
  // dangle.
  std::vector<const std::vector<TrackSegment>*> receives(existing.size(), nullptr);
  auto matches = [](const QTTrack& dest, const QTTrack& src) {
    if (dest.Kind() != src.Kind() || dest.MediaType() != src.MediaType()) return false;
    // Texts always get a track of their own.
    if (src.Kind() == TrackKind::Text) return false;
    if (src.IsVisual())
      return dest.Width() == src.Width() && dest.Height() == src.Height() && dest.HasBox() == src.HasBox() &&
             (!src.HasBox() || dest.Box() == src.Box());
    if (src.Kind() == TrackKind::Sound) return dest.Volume() == src.Volume();
    return true;
  };
  std::vector<std::pair<QTTrackPtr, const std::vector<TrackSegment>*>> added;
  for (const auto& in : incoming) {
    bool placed = false;
    for (size_t i = 0; i < existing.size() && !placed; ++i) {
      // Two source tracks of the same form therefore land in two different tracks, and their media
      // do not end up one after the other.
      if (receives[i] || !matches(*existing[i], *in.from)) continue;
      receives[i] = &in.pieces;
      placed = true;
    }
    if (!placed) {
      QTTrackPtr track = AddTrack(in.from->Kind(), in.from->MediaType(), in.from->Width(), in.from->Height());
      track->CopySettingsFrom(*in.from);
      added.emplace_back(track, &in.pieces);
    }
  }

  // Tracks that receive nothing get a gap of the same length, so that their later content stays in
  // step with the others. Those that end at or before the destination have nothing to move.
  for (size_t i = 0; i < existing.size(); ++i) {
    if (receives[i])
      existing[i]->InsertSegmentsUnits(destination, *receives[i]);
    else if (destination < existing[i]->DurationUnits())
      existing[i]->InsertSegmentsUnits(destination, {TrackSegment{nullptr, 0, 0, length}});
  }
  // New tracks are still empty, so the insertion itself puts a gap before the pieces up to the
  // destination.
  for (const auto& [track, pieces] : added) track->InsertSegmentsUnits(destination, *pieces);
  return true;
}

bool Movie::AppendMovieSegment(const MoviePtr& source, double sourcePosition, double sourceDuration, bool) {
  if (!source || !std::isfinite(sourcePosition) || !(sourceDuration > 0)) return false;
  // The end of the longest track is the destination; shorter tracks are filled up with a gap on
  // insertion.
  return InsertUnits(*source, source->ToUnits(sourcePosition), source->ToUnits(sourceDuration),
                     DurationUnits());
}

bool Movie::InsertMovieSegment(const MoviePtr& source, double sourcePosition, double sourceDuration,
                               double destinationPosition, bool) {
  if (!source || !std::isfinite(sourcePosition) || !(sourceDuration > 0) ||
      !std::isfinite(destinationPosition))
    return false;
  return InsertUnits(*source, source->ToUnits(sourcePosition), source->ToUnits(sourceDuration),
                     ToUnits(destinationPosition));
}

void Movie::ScaleMovieSegment(double startPosition, double oldDuration, double newDuration, bool) {
  if (!std::isfinite(startPosition) || !(oldDuration > 0) || !(newDuration >= 0)) return;
  const int64_t start = ToUnits(startPosition), oldLength = ToUnits(oldDuration),
                newLength = ToUnits(newDuration);
  // Each track scales the same span by the same ratio, which keeps them aligned even where a track
  // ends inside it.
  for (auto& t : tracks_) t->ScaleUnits(start, oldLength, newLength);
}

void Movie::DeleteMovieSegment(double startPosition, double duration) {
  if (!std::isfinite(startPosition) || !(duration > 0)) return;
  const int64_t start = ToUnits(startPosition), length = ToUnits(duration);
  for (auto& t : tracks_) t->DeleteUnits(start, length);
}

// ---- QTTrackMBS

QTSampleDescriptionMBSPtr QTTrackMBS::MediaVideoSampleDescription(int32_t index) const {
  // There is just one description per track, that of its first media, so any index but 1 gives
  // null.
  if (index != 1 || !track_->IsVisual()) return nullptr;
  const MediaPtr media = track_->FirstMedia();
  if (!media || !media->IsVisual()) return nullptr;
  auto d = std::make_shared<QTSampleDescriptionMBS>();
  d->width_ = media->Width();
  d->height_ = media->Height();
  if (media->GetKind() == Media::Kind::FileStream) {
    const MediaStreamInfo* s = media->Stream();
    d->codecType_ = s ? s->codecFourCC : "";
  } else {
    d->codecType_ = "raw ";  // picture media keep their pixels losslessly
  }
  return d;
}

QTSoundSampleDescriptionMBSPtr QTTrackMBS::MediaSoundSampleDescription(int32_t index) const {
  if (index != 1 || track_->Kind() != TrackKind::Sound) return nullptr;
  const MediaPtr media = track_->FirstMedia();
  if (!media) return nullptr;
  auto d = std::make_shared<QTSoundSampleDescriptionMBS>();
  if (media->GetKind() == Media::Kind::FileStream) {
    const MediaStreamInfo* s = media->Stream();
    if (!s) return nullptr;
    d->codecType_ = s->codecFourCC;
    d->channelCount_ = s->channels;
    d->sampleSize_ = s->sampleSize;
    d->sampleRate_ = s->sampleRate;
  } else if (media->GetKind() == Media::Kind::Silence) {
    d->codecType_ = "twos";
    d->channelCount_ = media->Channels();
    d->sampleSize_ = 16;
    d->sampleRate_ = media->SampleRate();
  } else {
    return nullptr;
  }
  return d;
}

// ---- Movie functions of the kit

int32_t TrackCountMBS(const MoviePtr& movie) {
  // This and the accessors below accept a null movie: reading gives 0 or false, and setting does
  // nothing.
  return movie ? movie->TrackCount() : 0;
}
double DurationMBS(const MoviePtr& movie) {
  return movie ? movie->Duration() : 0.0;
}
int32_t TimeScaleMBS(const MoviePtr& movie) {
  return movie ? movie->TimeScale() : 0;
}
int64_t TimeMBS(const MoviePtr& movie) {
  return movie ? movie->Time() : 0;
}
void SetTimeMBS(const MoviePtr& movie, int64_t units) {
  if (movie) movie->SetTime(units);
}
int32_t VolumeMBS(const MoviePtr& movie) {
  return movie ? movie->Volume() : 0;
}
void SetVolumeMBS(const MoviePtr& movie, int32_t volume) {
  if (movie) movie->SetVolume(volume);
}
bool TimeCodeDisplayedMBS(const MoviePtr& movie) {
  return movie && movie->TimeCodeDisplayed();
}
void SetTimeCodeDisplayedMBS(const MoviePtr& movie, bool displayed) {
  if (movie) movie->SetTimeCodeDisplayed(displayed);
}

QTTrackMBSPtr GetTrackIndexMBS(const MoviePtr& movie, int32_t index) {
  if (!movie) return nullptr;
  QTTrackPtr t = movie->Track(index);
  return t ? std::make_shared<QTTrackMBS>(t) : nullptr;
}

namespace {

// Which picture a track shows: a media and the start of its sample there (empty: no media).
struct FrameId {
  const Media* media = nullptr;
  double sampleStart = 0;
  bool operator==(const FrameId& o) const {
    // Two gaps are equal whatever their start. Sample starts are compared with a tolerance, since
    // they can reach here through different sums of doubles.
    return media == o.media && (!media || std::fabs(sampleStart - o.sampleStart) < 1e-9);
  }
};

FrameId FrameIdAt(const TrackSegment& s, double mediaTime) {
  if (s.IsEmpty()) return {};
  double start = 0, duration = 0;
  // With no timing to be had, -1 stands for the whole media. Positions in it then count as the
  // same picture, while another media still counts as a change.
  if (!VideoSampleTiming(*s.media, mediaTime, start, duration)) return {s.media.get(), -1};
  return {s.media.get(), start};
}

// The first track position after `after` where the picture the track shows changes: a sample
// boundary inside a segment, or a segment start that shows another sample than the segment before
// ends with, or the track's end. False when nothing changes after `after`.
bool NextFrameChange(const QTTrack& track, int64_t after, int64_t& change) {
  const auto& segments = track.Segments();
  auto lastFrame = [](const TrackSegment& s) {
    if (s.IsEmpty() || s.duration <= 0) return FrameId{};
    // The segment's end already belongs to what comes next, so the last picture is looked up half
    // a track unit before it.
    const double halfUnit = 0.5 * s.mediaDuration / static_cast<double>(s.duration);
    return FrameIdAt(s, s.mediaStart + s.mediaDuration - halfUnit);
  };
  int64_t at = 0;
  for (size_t k = 0; k < segments.size(); ++k) {
    const TrackSegment& s = segments[k];
    const int64_t segStart = at, segEnd = at + s.duration;
    at = segEnd;
    // Skips segments that end at or before the position; they cannot hold a later change.
    if (segEnd <= after) continue;
    if (segStart > after) {
      const FrameId first = s.IsEmpty() ? FrameId{} : FrameIdAt(s, s.mediaStart);
      // Two segments that continue the same sample across their seam show no change there. Before
      // the first segment the track counts as showing nothing, so a picture at 0 is found when
      // searching from -1.
      if (!(first == (k > 0 ? lastFrame(segments[k - 1]) : FrameId{}))) {
        change = segStart;
        return true;
      }
    }
    if (s.IsEmpty() || !(s.mediaDuration > 0)) continue;
    const double unitsPerMediaSecond = static_cast<double>(s.duration) / s.mediaDuration;
    const double halfUnit = 0.5 / unitsPerMediaSecond;
    auto toTrack = [&](double mediaTime) {
      return segStart + RoundUnits((mediaTime - s.mediaStart) * unitsPerMediaSecond);
    };
    // Starts at the media time of the position, or at the segment's start if that is later. For
    // samples of 0.04 s played at natural rate with scale 600, position 10 lies in the first
    // sample and the change is found at 0.04 * 600 = 24.
    double m = s.mediaStart + static_cast<double>(std::max(after, segStart) - segStart) / unitsPerMediaSecond;
    // Samples shorter than a track unit can round onto the same position several times; the limit
    // bounds how many are passed over.
    for (int guard = 0; guard < 64; ++guard) {
      double ss = 0, sd = 0;
      if (!VideoSampleTiming(*s.media, m, ss, sd) || !(sd > 0)) break;
      // Before a media's first sample the timing names that sample, which is then the next one.
      const double nextMedia = ss > m ? ss : ss + sd;
      const int64_t u = toTrack(nextMedia);
      // A change at or beyond the segment's end is left to the next segment, whose start is
      // compared with this one's last picture.
      if (u >= segEnd) break;
      if (u > after) {
        change = u;
        return true;
      }
      m = std::max(nextMedia, m) + halfUnit;  // rounded onto `after`: look one sample on
    }
  }
  if (track.DurationUnits() > after && !segments.empty() && !segments.back().IsEmpty()) {
    change = track.DurationUnits();  // the last picture stops showing
    return true;
  }
  return false;
}

// The next position after `time` where the track starts showing a picture, and how long it shows.
bool NextSampleOnTrack(const QTTrack& track, int64_t time, int64_t& found, int64_t& shown) {
  int64_t change = time;
  for (int guard = 0; guard < 1 << 20; ++guard) {
    // The position goes in by value and comes out through the same variable. Each result lies
    // after the previous one, so the loop moves forward.
    if (!NextFrameChange(track, change, change)) return false;
    MediaPtr media;
    double mediaTime = 0;
    if (!track.MediaAt(change, media, mediaTime)) continue;  // into an empty span or past the end
    int64_t until = track.DurationUnits();
    // If nothing changes any more, this leaves until at the track's end, which is then how long
    // the picture shows.
    NextFrameChange(track, change, until);
    found = change;
    shown = until - change;
    return true;
  }
  return false;
}

}  // namespace

// Searches the enabled video tracks for the next picture after the given time, in movie units. The
// time is both input and result, so a caller can step through a movie by passing it back; start
// with -1 to get a picture at 0. When none is left, the time becomes -1 and the duration is not
// written.
bool NextInterestingVideoTimeMBS(const MoviePtr& movie, int64_t& time, int64_t& duration) {
  if (!movie) {
    time = -1;
    return false;
  }
  bool any = false;
  int64_t bestTime = 0, bestShown = 0;
  for (int32_t i = 1; i <= movie->TrackCount(); ++i) {
    const QTTrackPtr t = movie->Track(i);
    if (t->Kind() != TrackKind::Video || !t->Enabled()) continue;
    int64_t found = 0, shown = 0;
    if (!NextSampleOnTrack(*t, time, found, shown)) continue;
    // The earliest start wins. If two tracks change together, the shorter showing is reported, as
    // the movie's picture changes again when it ends.
    if (!any || found < bestTime || (found == bestTime && shown < bestShown)) {
      any = true;
      bestTime = found;
      bestShown = shown;
    }
  }
  if (!any) {
    time = -1;
    return false;
  }
  time = bestTime;
  duration = bestShown;
  return true;
}

// Sets up a renderer for this one picture. Code that needs many frames should keep a MovieRenderer
// of its own.
PicturePtr MoviePictureMBS(const MoviePtr& movie, double seconds) {
  if (!movie || !std::isfinite(seconds)) return nullptr;
  MovieRenderer renderer(movie);
  return renderer.FrameAt(seconds);
}

// ---- QuickTime calls

QTTrackPtr GetMovieTrack(const MoviePtr& movie, int32_t trackID) {
  // Looks up by track ID, unlike GetTrackIndexMBS, which takes the 1-based position.
  return movie ? movie->TrackByID(trackID) : nullptr;
}

int32_t AddTrackReference(const QTTrackPtr& track, const QTTrackPtr& referencedTrack, const OSType& refType,
                          int32_t& referenceIndex) {
  // References are stored as track IDs, which mean something only within one movie, so both tracks
  // must belong to the same one and still have it.
  if (!track || !referencedTrack || refType.empty() || track->OwnerMovie() != referencedTrack->OwnerMovie() ||
      !track->OwnerMovie())
    return -50;
  referenceIndex = track->AddReference(refType, referencedTrack->TrackID());
  return 0;
}

UserDataPtr GetTrackUserData(const QTTrackPtr& track) {
  return track ? track->GetUserData() : nullptr;
}

UserDataPtr GetMovieUserData(const MoviePtr& movie) {
  return movie ? movie->GetUserData() : nullptr;
}

int32_t SetUserDataItem(const UserDataPtr& userData, const std::string& data, int32_t size,
                        const OSType& type, int32_t index) {
  if (!userData || size < 0 || type.empty() || index < 0) return -50;
  std::string bytes = data.substr(0, static_cast<size_t>(size));
  // Stores exactly size bytes: longer data is cut, shorter data is filled with zeros. "abc" with
  // size 5 is kept as three letters and two zero bytes.
  bytes.resize(static_cast<size_t>(size), '\0');
  userData->SetItem(type, bytes, index);
  return 0;
}

int32_t RemoveMovieApertureModeDimensions(const MoviePtr& movie) {
  if (!movie) return -50;
  movie->RemoveApertureModeDimensions();
  return 0;
}

}  // namespace platform

namespace platform {

int32_t Movie::ObjectReferences() const {
  // The count is 0 when no shared pointer owns the movie, for example for one on the stack; that
  // is reported as one reference. The caller's own shared pointer is included.
  const long owners = weak_from_this().use_count();
  return owners > 0 ? static_cast<int32_t>(owners) : 1;
}

}  // namespace platform

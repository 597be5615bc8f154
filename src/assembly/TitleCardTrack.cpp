/*
 * Draws one title card as a run of timed pictures on its own movie track and measures, wraps and
 * shrinks the card's text. A card goes through Create, then Add or AddFade for its pictures, then
 * Finish, which closes the track and moves it to its place in the program. A cancel seen in Add
 * stays set in the object, so the later drawing calls fall through, while Finish still closes what
 * was drawn. The static layout helpers use no card state: they work on the graphics passed in,
 * whose current font decides the measurements.
 */
#include "assembly/TitleCardTrack.h"

#include <algorithm>
#include <cmath>

#include "model/TitleSettingsClass.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "services/Globals.h"

namespace {
constexpr int32_t kCardTimeScale = 600;
constexpr int32_t kBestQuality = 1023;
}  // namespace

TitleCardTrack::TitleCardTrack(std::shared_ptr<platform::EditableMovie> movie, bool* cancelled)
    : movie_(std::move(movie)), cancelledOut_(cancelled) {}

// Quality and time scale are set before the track is made. The track count is also taken first, so
// the loop below covers the tracks that were there before the card and leaves the card's own
// alone.
bool TitleCardTrack::Create(int32_t width, int32_t height, int32_t& trackIndex) {
  if (!movie_) return false;
  pictures_.SetQuality(kBestQuality);
  pictures_.SetTimeScale(kCardTimeScale);
  const int32_t before = movie_->TrackCount();
  // The tracks are moved back only once the card has a track, so a card that cannot be made
  // leaves the movie as it was.
  if (!pictures_.CreateTrack(movie_, width, height)) return false;
  track_ = std::make_shared<platform::QTTrackMBS>(pictures_.Track());
  for (int32_t i = 1; i <= before; ++i) {
    if (platform::QTTrackMBSPtr t = platform::GetTrackIndexMBS(movie_, i)) t->SetLayer(t->Layer() + 1);
    platform::YieldToEventLoop();
  }
  // Lower layers lie in front. With the older tracks each moved up by one, a track that was at
  // layer 0 is now at 1, behind the card.
  track_->SetLayer(0);
  trackIndex = movie_->TrackIndex(pictures_.Track().get());
  return true;
}

void TitleCardTrack::Add(const std::shared_ptr<platform::Picture>& picture, double seconds) {
  if (cancelled_ || !picture) return;
  if (platform::UserCancelled()) {
    cancelled_ = true;
    if (cancelledOut_) *cancelledOut_ = true;
    return;
  }
  // Half a unit is 1/1200 second: 0.0008 s gives 0.48 units and is dropped, 0.001 s gives 0.6 and
  // is kept.
  if (!(seconds * kCardTimeScale >= 0.5)) return;  // would round to no time at all (or is NaN)
  pictures_.SetFrameDuration(seconds);
  pictures_.AddPicture(picture);
}

void TitleCardTrack::AddFade(const std::shared_ptr<platform::Picture>& a,
                             const std::shared_ptr<platform::Picture>& b, int32_t steps, int32_t from,
                             int32_t to, double frame) {
  platform::QTEffectSequence fade(platform::GetQTCrossFadeEffect(), a, b, steps);
  const int32_t direction = from <= to ? 1 : -1;
  // The end test stands after the drawing, so both ends are included and from == to still gives
  // one frame. From 3 to 1 draws 3, 2, 1.
  for (int32_t k = from;; k += direction) {
    if (cancelled_) return;
    fade.SetFrame(k);
    Add(fade.Image(), frame);
    platform::YieldToEventLoop();
    if (k == to) break;
  }
}

double TitleCardTrack::Finish(double start) {
  pictures_.CloseTrack();
  if (!track_ || !movie_) return 0;
  // The length is read before the offset is set, so the start time cannot be part of it. At scale
  // 600, a track of 1200 units lasts 2 seconds, and a start of 3.5 becomes offset 2100.
  const int32_t scale = platform::TimeScaleMBS(movie_);
  const double seconds = scale > 0 ? static_cast<double>(track_->Duration()) / scale : 0.0;
  track_->SetTimeOffset(platform::ToInt64(start * scale));
  return seconds;
}

double TitleCardTrack::FrameSeconds() {
  return 1.0 / (Globals::defaultFPS > 0 ? Globals::defaultFPS : 30);
}

int32_t TitleCardTrack::PointSize(const TitleSettingsClass& settings, int32_t outputHeight) {
  return platform::ToInt32(settings.fontpointsize(outputHeight));
}

std::vector<std::string> TitleCardTrack::Lines(const std::string& text, platform::Graphics& g,
                                               int32_t pictureWidth) {
  // Text typed on this system may end its lines with line feeds; each break counts once.
  std::vector<std::string> lines(1);
  // A carriage return swallows a line feed right after it, so "A\r\nB" gives two lines, while
  // "A\n\nB" gives three with a blank one between. Empty text gives no line at all instead of one
  // blank line.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  if (text.empty()) lines.clear();
  return Globals::WrapTextLines(lines, g, platform::ToInt32(pictureWidth * 0.9));
}

std::vector<std::string> TitleCardTrack::FitLines(const std::string& text, platform::Graphics& g,
                                                  const TitleSettingsClass& settings, bool withStyle,
                                                  int32_t& points, int32_t pictureWidth, int32_t maxHeight) {
  const double room = platform::ToInt32(pictureWidth * 0.9);
  // The text is wrapped again at each size, because a smaller font can break it at other words.
  // With 576 pixels of room and a widest line of 720, 40 points become 32 on the next turn. The
  // size falls on each turn and 1 point is returned whether it fits or not, so the loop ends.
  for (;;) {
    SetFont(g, settings, points, withStyle);
    std::vector<std::string> lines = Lines(text, g, pictureWidth);
    double widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, g.StringWidth(line));
    const double tall = static_cast<double>(lines.size()) * g.TextHeight();
    double shrink = 1.0;
    if (widest > room) shrink = room / widest;
    if (maxHeight > 0 && tall > maxHeight) shrink = std::min(shrink, maxHeight / tall);
    if (shrink >= 1.0 || points <= 1) return lines;
    // In proportion first; the metrics do not scale exactly, so at least a point a turn.
    points = std::max(1, std::min(points - 1, platform::ToInt32(points * shrink)));
  }
}

int32_t TitleCardTrack::LineX(int32_t alignment, int32_t pictureWidth, double lineWidth, int32_t previousX) {
  const double margin = (pictureWidth - pictureWidth * 0.9) / 2;
  switch (alignment) {
    case 1:
      return platform::ToInt32(margin);
    case 0:
    case 2:
      return platform::ToInt32(pictureWidth / 2.0 - lineWidth / 2);
    case 3:
      return platform::ToInt32(pictureWidth - margin - lineWidth);
    default:
      return previousX;
  }
}

std::shared_ptr<platform::Picture> TitleCardTrack::Filled(int32_t width, int32_t height,
                                                          const platform::Color& color) {
  platform::PicturePtr picture = platform::NewPicture(width, height, 32);
  if (!picture) return nullptr;
  platform::Graphics& g = picture->Graphics();
  g.SetForeColor(color);
  g.FillRect(0, 0, width, height);
  return picture;
}

void TitleCardTrack::SetFont(platform::Graphics& g, const TitleSettingsClass& settings, int32_t points,
                             bool withStyle) {
  g.SetTextFont(settings.font);
  g.SetTextSize(points);
  // Without withStyle, bold and italic keep whatever the graphics already had.
  if (withStyle) {
    g.SetBold(settings.bold);
    g.SetItalic(settings.italic);
  }
}

// Title cards: the type-on. The characters come up one at a time, line after line, each where it
// stands in the finished text (laid out as a centred static card); the finished text is held for
// the end freeze and faded out to the background.
//
// Decided here:
// - The typing goes on until every wrapped line is typed, also when wrapping gives the text more
//   turns than it has characters; each turn lasts (titlelen - the fade-out) / the text's length.
// - The end freeze and the fade-out hold the last picture that was added (the finished text), not
//   the turn that only passed to the next line and shows one line less.
// - A text that types nothing (empty, or only line breaks) shows its background for the typing
//   time. A titlelen too short for the fade-out drops the fade; the typing lasts one frame at
//   least, and no picture lasts less than one unit of the track's time scale.
// - Like the static card, drawn at the caller's size (the output size), its text smaller where it
//   would leave the frame.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "assembly/MyQT.h"
#include "assembly/TitleCardTrack.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "platform/media/Movie.h"
#include "platform/ui/Application.h"
#include "services/Globals.h"

namespace MyQT {

double MyQT_TitleCard_TypeOn(const std::shared_ptr<platform::EditableMovie>& movie, int32_t& trackIndex,
                             const std::shared_ptr<TitleSettingsClass>& settings, double start, int32_t width,
                             int32_t height, bool* cancelled) {
  if (!movie || !settings) return 0.0;
  const TitleSettingsClass s = *settings;  // events run while the card is drawn
  const int32_t PW = width;
  const int32_t F = height;
  if (PW < 1 || F < 1) return 0.0;
  int32_t P = TitleCardTrack::PointSize(s, height);

  platform::PicturePtr measure = platform::NewPicture(PW, 1, 32);
  if (!measure) return 0.0;
  platform::Graphics& mg = measure->Graphics();
  const std::vector<std::string> lines =
      TitleCardTrack::FitLines(s.text, mg, s, true, P, PW, platform::ToInt32(F * 0.9));
  const int32_t U = static_cast<int32_t>(lines.size()) - 1;
  const int32_t T0 = mg.TextHeight();
  const int32_t M = F / 2;
  const int32_t y0 = platform::ToInt32(M - (static_cast<double>(T0) * U) / 2 + T0 / 3.0);

  // Every typing picture starts as the plain background, so it is made whatever the fades say.
  platform::PicturePtr BG = TitleCardTrack::Filled(PW, F, s.bcolor);
  if (!BG) return 0.0;
  TitleCardTrack track(movie, cancelled);
  if (!track.Create(PW, F, trackIndex)) return 0.0;
  const double f = TitleCardTrack::FrameSeconds();
  if (s.leadin > 0) track.Add(BG, s.leadin);

  bool fadeOut = s.fadeout > 0;
  double typing = s.titlelen - (fadeOut ? s.fadeout * f : 0.0);
  if (fadeOut && !(typing >= f)) {
    fadeOut = false;
    typing = s.titlelen;
  }
  if (!(typing >= f)) typing = f;
  const int32_t len = platform::Len(s.text);
  const double c = len > 0 ? std::max(typing / len, 1.0 / 600) : typing;

  int32_t p = 1;
  int32_t r = -1;
  auto allTyped = [&] { return r >= U || (r == U - 1 && p > platform::Len(lines[static_cast<size_t>(U)])); };
  platform::PicturePtr L;
  // Turns go on until the last line is typed: a turn after that would add nothing.
  while (!allTyped() && !track.Stopped()) {
    platform::PicturePtr picture = BG->Clone();
    platform::Graphics& g = picture->Graphics();
    TitleCardTrack::SetFont(g, s, P, true);
    g.SetForeColor(s.fcolor);
    const int32_t T = g.TextHeight();
    int32_t x = 0;
    for (int32_t j = 0; j <= r; ++j) {
      x = TitleCardTrack::LineX(s.alignment, PW, g.StringWidth(lines[j]), x);
      g.DrawString(lines[j], x, y0 + T * j);
      platform::YieldToEventLoop();
    }
    if (r < U) {
      const std::string& next = lines[static_cast<size_t>(r + 1)];
      if (platform::Len(next) < p) {
        ++r;  // the line is finished; this turn shows nothing new
        p = 1;
      } else {
        x = TitleCardTrack::LineX(s.alignment, PW, g.StringWidth(next), x);
        g.DrawString(platform::Left(next, p), x, y0 + T * (r + 1));
        track.Add(picture, c);
        ++p;
        L = picture;
      }
    }
    platform::YieldToEventLoop();
  }
  if (!L && !track.Stopped()) {
    track.Add(BG, typing);
    L = BG;
  }

  const double e = s.endfreeze();
  if (e > 0) track.Add(L, e);
  if (fadeOut && L) track.AddFade(BG, L, s.fadeout, s.fadeout, 0, f);
  if (s.leadout > 0) track.Add(BG, s.leadout);
  const double seconds = track.Finish(start);
  if (s.transparent) track.Track()->MediaSetGraphicsMode(platform::kGraphicsModeAddPin, s.fcolor);
  return seconds;
}

}  // namespace MyQT

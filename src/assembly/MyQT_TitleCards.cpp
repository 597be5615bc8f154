// Title cards: the dispatcher and the static card (a centred title or a lower third).
//
// Decided here:
// - The card's track is made after its pictures are drawn, and the movie's other tracks move one
//   layer back only once it exists: a card whose track cannot be made changes nothing and gives 0.
// - The track index argument asks for nothing: every card makes a new track.
// - Every card is drawn at the size the caller gives (the program's output size), whatever size
//   the movie's tracks have so far: the title editor's preview and the program then draw the same
//   card, which the output fitting leaves as it is.
// - Text that would run off the frame (a word wider than the width, or a centred block taller than
//   the frame) is drawn smaller until it fits (TitleCardTrack::FitLines).
// - A static card lasts leadin + titlelen + leadout, and returns what its track really lasts: the
//   fades lie inside titlelen, so the card picture lasts titlelen less the frames the fades add
//   (N for the fade-in, N + 1 for the fade-out). When that leaves less than one frame the fades
//   are dropped, and the card lasts titlelen, one frame at least.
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

double MyQT_AddTitleCard(const std::shared_ptr<platform::EditableMovie>& movie, int32_t trackIndex,
                         const std::shared_ptr<TitleSettingsClass>& settings, double start, int32_t width,
                         int32_t height, bool* cancelled) {
  if (!settings) return 0.0;
  int32_t index = trackIndex;  // the renderer's new index stays with this call
  switch (settings->stylenum) {
    case 0:
    case 1:
      return MYQT_TitleCard_Static(movie, index, settings, start, width, height, cancelled);
    case 2:
      return MyQT_TitleCard_Crawl(movie, index, settings, start, width, height, cancelled);
    case 3:
      return MyQT_TitleCard_TypeOn(movie, index, settings, start, width, height, cancelled);
    default:
      return 0.0;
  }
}

double MYQT_TitleCard_Static(const std::shared_ptr<platform::EditableMovie>& movie, int32_t& trackIndex,
                             const std::shared_ptr<TitleSettingsClass>& settings, double start, int32_t width,
                             int32_t height, bool* cancelled) {
  if (!movie || !settings) return 0.0;
  const TitleSettingsClass s = *settings;  // events run while the card is drawn
  const int32_t PW = width;
  const int32_t F = height;
  if (PW < 1 || F < 1) return 0.0;
  int32_t P = TitleCardTrack::PointSize(s, height);
  const bool band = s.stylenum == 1 && s.editmode == 1;  // a lower third over the next clip

  platform::PicturePtr measure = platform::NewPicture(PW, 1, 32);
  if (!measure) return 0.0;
  platform::Graphics& mg = measure->Graphics();
  // A centred title keeps its whole block inside the frame; a lower third only its width.
  const int32_t tallest = s.stylenum == 0 ? platform::ToInt32(F * 0.9) : 0;
  const std::vector<std::string> lines = TitleCardTrack::FitLines(s.text, mg, s, true, P, PW, tallest);
  const int32_t n = static_cast<int32_t>(lines.size());
  const int32_t U = n - 1;
  const double h = mg.StringHeight("O", 9999);

  const int32_t PH = band ? platform::ToInt32(h * n + F / 40.0) : F;
  platform::PicturePtr card = PH >= 1 ? platform::NewPicture(PW, PH, 32) : nullptr;
  if (!card) return 0.0;
  platform::Graphics& g = card->Graphics();
  TitleCardTrack::SetFont(g, s, P, true);
  const int32_t T = g.TextHeight();
  const int32_t M = PH / 2;
  int32_t y0 = 0;
  if (s.stylenum == 0) {
    y0 = platform::ToInt32(M - (static_cast<double>(T) * U) / 2 + T / 3.0);
    settings->EDL_fcpOriginValue = static_cast<double>(y0 - M) / g.Height();
  } else if (s.editmode == 0) {
    y0 = platform::ToInt32(F * 0.85);
  } else {
    y0 = platform::ToInt32(T * 0.99);
  }

  if (s.bgrad) {
    Globals::FillGradient(&g, s.bcolor);
  } else {
    g.SetForeColor(s.bcolor);
    g.FillRect(0, 0, PW, PH);
  }
  g.SetForeColor(s.fcolor);
  int32_t x = 0;
  for (int32_t i = 0; i <= U; ++i) {
    x = TitleCardTrack::LineX(s.alignment, PW, g.StringWidth(lines[i]), x);
    g.DrawString(lines[i], x, y0 + T * i);
    platform::YieldToEventLoop();
  }

  // The fades take their frames out of titlelen.
  const double f = TitleCardTrack::FrameSeconds();
  const int32_t N =
      platform::ToInt32(std::max(static_cast<double>(s.fadein), static_cast<double>(s.fadeout)));
  bool fadeIn = s.fadein > 0;
  bool fadeOut = s.fadeout > 0;
  const double fadeFrames = (fadeIn ? static_cast<double>(N) : 0.0) + (fadeOut ? N + 1.0 : 0.0);
  double cardSeconds = s.titlelen - fadeFrames * f;
  if (!(cardSeconds >= f)) {
    fadeIn = fadeOut = false;
    cardSeconds = s.titlelen >= f ? s.titlelen : f;
  }

  platform::PicturePtr BG;
  if (fadeIn || fadeOut || s.leadin > 0 || s.leadout > 0) BG = TitleCardTrack::Filled(PW, PH, s.bcolor);

  TitleCardTrack track(movie, cancelled);
  if (!track.Create(PW, PH, trackIndex)) return 0.0;
  if (s.leadin > 0) track.Add(BG, s.leadin);
  if (fadeIn) track.AddFade(BG, card, N, 1, N, f);
  track.Add(card, cardSeconds);
  if (fadeOut) track.AddFade(BG, card, N, N, 0, f);
  if (s.leadout > 0) track.Add(BG, s.leadout);
  const double seconds = track.Finish(start);
  if (s.transparent) track.Track()->MediaSetGraphicsMode(platform::kGraphicsModeAddPin, s.fcolor);
  if (band) track.Track()->SetTrackMatrix(0, platform::ToInt32((F - PH) - F / 18.0), PW, PH);
  return seconds;
}

}  // namespace MyQT

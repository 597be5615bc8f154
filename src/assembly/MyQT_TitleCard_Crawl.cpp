// Title cards: the crawl (scrolling credits). The lines rise from the bottom of the frame, one
// picture per frame, and either leave at the top or stop with the last line at the bottom edge and
// hold for the end freeze.
//
// Decided here: a crawl has at least one frame, also when titlelen is shorter than one frame (or
// not a number); the text then jumps the whole travel in that frame. A word wider than the frame
// makes the text smaller (TitleCardTrack::FitLines), and the lines are measured in the style they
// are drawn in, so none runs off the sides.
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

double MyQT_TitleCard_Crawl(const std::shared_ptr<platform::EditableMovie>& movie, int32_t& trackIndex,
                            const std::shared_ptr<TitleSettingsClass>& settings, double start, int32_t width,
                            int32_t height, bool* cancelled) {
  if (!movie || !settings) return 0.0;
  const TitleSettingsClass s = *settings;  // events run while the card is drawn
  const int32_t W = width;
  const int32_t H = height;
  if (W < 1 || H < 1) return 0.0;
  int32_t P = TitleCardTrack::PointSize(s, height);
  const bool overlay = s.transparent && s.editmode == 1;

  platform::PicturePtr BG = platform::NewPicture(W, H, 32);
  if (!BG) return 0.0;
  TitleCardTrack track(movie, cancelled);
  if (!track.Create(W, H, trackIndex)) return 0.0;
  const double f = TitleCardTrack::FrameSeconds();

  platform::Graphics& bg = BG->Graphics();
  if (overlay) {
    bg.SetForeColor(platform::Color{});  // adds nothing to the video underneath
    bg.FillRect(0, 0, W, H);
  } else if (s.bgrad) {
    Globals::FillGradient(&bg, s.bcolor);
  } else {
    bg.SetForeColor(s.bcolor);
    bg.FillRect(0, 0, W, H);
  }
  if (s.leadin > 0) track.Add(BG, s.leadin);

  int32_t K = platform::ToInt32(s.titlelen * (Globals::defaultFPS > 0 ? Globals::defaultFPS : 30));
  if (K < 1) K = 1;
  // Measured and drawn in the card's style, so a line that fits the width is drawn inside it; the
  // lines may run as long as they like, they rise through the frame.
  const std::vector<std::string> lines = TitleCardTrack::FitLines(s.text, bg, s, true, P, W, 0);
  const int32_t t0 = bg.TextHeight();
  const int32_t U = static_cast<int32_t>(lines.size()) - 1;

  double D = static_cast<double>(U) * t0;
  if (s.optiondbl1 == 0) D += H;  // no freeze: the last line goes on until it has left the picture
  const double step = D / K;
  int32_t y = H + t0;

  platform::PicturePtr L;
  for (int32_t k = 1; k <= K && !track.Stopped(); ++k) {
    platform::PicturePtr frame = BG->Clone();
    if (!frame) break;
    platform::Graphics& g = frame->Graphics();
    TitleCardTrack::SetFont(g, s, P, true);
    g.SetForeColor(s.fcolor);
    y = platform::ToInt32(y - step);
    for (int32_t i = 0; i <= U; ++i) {
      const int32_t t = g.TextHeight();
      const int32_t x = platform::ToInt32(W / 2.0 - g.StringWidth(lines[i]) / 2);
      g.DrawString(lines[i], x, y + t * (i - 1));
      platform::YieldToEventLoop();
    }
    track.Add(frame, f);
    platform::YieldToEventLoop();
    L = frame;
  }

  if (s.optiondbl1 > 0) track.Add(L, s.optiondbl1);
  if (s.fadeout > 0 && L) track.AddFade(L, BG, s.fadeout, 0, s.fadeout, f);
  if (s.leadout > 0) track.Add(BG, s.leadout);
  const double seconds = track.Finish(start);
  if (overlay) {
    track.Track()->MediaSetGraphicsMode(platform::kGraphicsModeAddPin, s.fcolor);
    track.Track()->SetLayer(0);
  }
  return seconds;
}

}  // namespace MyQT

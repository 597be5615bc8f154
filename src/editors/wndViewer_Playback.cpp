// The viewer's playback: the player's Play and Stop events, the timer's periods, and the timer
// that follows the playhead in the project's clip list (the locate link) and keeps the time display.
#include <cmath>

#include "editors/wndViewer.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"

namespace {

// Less than any frame and more than the rounding of a position to movie units (1/600 s).
constexpr double kCutTolerance = 0.001;

}  // namespace

void wndViewer::MoviePlayer1_Play() {
  changing = false;
  Playing = true;
  // Frames in the display change 30 times a second.
  Timer1.SetPeriod(Globals::DisplayTimeInFrames ? 30 : 100);
}

void wndViewer::MoviePlayer1_Stop() {
  Playing = false;
  Timer1.SetPeriod(250);
}

double wndViewer::PastCut(double t) const {
  if (!src) return t;
  bool onCut = false;
  bool later = false;
  for (double end : src->proginpoints) {
    if (end == -1) continue;
    if (std::abs(end - t) < kCutTolerance) onCut = true;
    if (end > t + kCutTolerance) later = true;
  }
  return onCut && later ? t + kCutTolerance : t;
}

void wndViewer::Report(double t) {
  if (src) src->IndicateViewerPosition(PastCut(t));
}

void wndViewer::Timer1_Action() {
  if (changing) return;
  const double position = MoviePlayer1.Position();
  if (m_locate && src && m_oneclipindex == -1) {
    if (Playing) {
      Report(position);
    } else if (position != lastposition) {
      // The echo rule: a position the clip list set is not reported back to it.
      if (mEcho) Report(position);
      lastposition = position;
    }
  }
  if (dirty && m_oneclipindex == -1) {
    PillTextDisplay1.Settext(Language::LNG_MSG_DIRTYVIEWER());
  } else if (MoviePlayer1.Movie()) {
    PillTextDisplay1.Settext(Globals::FormatTotalTime(position, 3, false) + " / " +
                             Globals::FormatTotalTime(MoviePlayer1.Duration(), 3, false));
  }
}

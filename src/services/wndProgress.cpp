/*
 * Shows how far an operation has come without letting the painting slow it down. progInit sets the
 * range and message and paints at once; progSetVal and progInc then change the bar and leave the
 * painting to RepaintSoon, which compares the clock with lastRepaint_. These calls and progclose
 * first test IsClosed, so an operation can keep calling after the user has closed the window.
 */
#include "services/wndProgress.h"

#include "platform/ui/PacedRepaints.h"
#include "platform/ui/TextAlignment.h"

wndProgress::wndProgress()
    : platform::Window(platform::WindowKind::Floating),
      ProgressBar1(*this),
      statMsg1(*this),
      Canvas1(*this),
      StaticText1(*this) {
  SetTitle(" ");
  SetBounds(Left(), Top(), 371, 123);
  SetResizable(false);

  ProgressBar1.SetName("ProgressBar1");
  ProgressBar1.SetBounds(13, 71, 245, 20);
  ProgressBar1.SetMaximum(100);
  ProgressBar1.SetValue(0);

  statMsg1.SetName("statMsg1");
  statMsg1.SetBounds(15, 24, 245, 36);
  statMsg1.SetMultiline(true);
  statMsg1.SetAlignment(platform::TextAlignment::Left);
  statMsg1.SetTextFont("System");
  statMsg1.SetTextSize(0);
  statMsg1.SetTextColor(platform::RGB(0, 0, 0));
  statMsg1.SetText("Opening project...");

  Canvas1.SetName("Canvas1");
  Canvas1.SetBounds(270, 10, 81, 55);
  Canvas1.SetEraseBackground(true);
  Canvas1.SetAcceptFocus(false);

  StaticText1.SetName("StaticText1");
  StaticText1.SetBounds(15, 95, 242, 20);
  StaticText1.SetAlignment(platform::TextAlignment::Left);
  StaticText1.SetTextFont("Lucida Grande");
  StaticText1.SetTextSize(10);
  StaticText1.SetTextColor(platform::RGB(0, 0, 0));
  StaticText1.SetText("Press Command + period to cancel");

  // Shown last, once the controls have their places and texts; the default message stands until
  // progInit replaces it.
  CenterOnScreen();
  Show();
}

wndProgress::~wndProgress() = default;

void wndProgress::progSetVal(int32_t value) {
  if (IsClosed()) return;
  ProgressBar1.SetValue(value);
  RepaintSoon();
}

void wndProgress::progInc(int32_t amount) {
  if (IsClosed()) return;
  ProgressBar1.SetValue(ProgressBar1.Value() + amount);
  // The caller may have rewritten the message since the last call.
  statMsg1.Refresh();
  RepaintSoon();
}

void wndProgress::progInit(const std::string& message, int32_t maximum, bool keepLayout) {
  if (IsClosed()) return;
  ProgressBar1.SetMaximum(maximum);
  statMsg1.SetText(message);
  // Nothing here undoes the centring, so a later progInit with keepLayout true finds the message
  // still centred.
  if (!keepLayout) {
    // Centred across the whole window, over the picture area too.
    statMsg1.SetAlignment(platform::TextAlignment::Center);
    statMsg1.SetWidth(Width());
    statMsg1.SetLeft(0);
  }
  SetVisible(true);
  Show();
  UpdateNow();
  // The pace is counted from this paint, so a progInc that follows within kInterval only asks for
  // a repaint.
  lastRepaint_ = std::chrono::steady_clock::now();
  Refresh(true);
}

void wndProgress::progclose() {
  if (IsClosed()) return;
  Close();
}

void wndProgress::RepaintSoon() {
  // Painting every step of a quick loop costs more than the step itself; the eye follows no more
  // than the pace of paced repaints.
  if (IsClosed()) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastRepaint_ >= platform::PacedRepaints::kInterval) {
    UpdateNow();
    // The time was read before UpdateNow, so the painting itself counts towards the next interval.
    lastRepaint_ = now;
  } else {
    Refresh();
  }
}

wndProgressPtr wndProgress() {
  // The word class is needed because this function has the same name as the class and hides it.
  return platform::SharedWindow<class wndProgress>();
}

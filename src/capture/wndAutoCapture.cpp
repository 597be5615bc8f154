/*
 * Builds the time-lapse dialog, checks its interval and copies the entries into the capture
 * window. The accessor keeps track of one window and opens it early; init shows it and waits. The
 * two button handlers record their outcome in `canceled` and hide the sheet, which lets init go
 * on. LengthTicks serves both the check on OK and the copying, so the accepted interval is the one
 * written. From then on the capture window's durTimer runs the time lapse.
 */
#include "capture/wndAutoCapture.h"

#include "capture/wndCaptureLarge.h"
#include "platform/core/Clock.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextAlignment.h"
#include "services/Globals.h"
#include "services/Language.h"

namespace {

void Place(platform::Control& c, const char* name, int32_t left, int32_t top, int32_t width, int32_t height) {
  c.SetName(name);
  c.SetBounds(left, top, width, height);
}

void SmallText(platform::StaticText& t, const char* name, int32_t left, int32_t top, int32_t width,
               const std::string& text) {
  Place(t, name, left, top, width, 20);
  t.SetTextFont("SmallSystem");
  t.SetTextSize(11);
  t.SetText(text);
}

void NumberField(platform::EditField& e, const char* name, int32_t left, int32_t top, int32_t width,
                 const char* mask, const std::string& text) {
  Place(e, name, left, top, width, 22);
  e.SetMask(mask);
  e.SetAlignment(platform::TextAlignment::Right);
  e.SetText(text);
}

void FillUnits(platform::PopupMenu& popup) {
  // A popup that has rows is left alone, so a repeated Open neither doubles them nor resets the
  // user's choice.
  if (popup.ListCount() > 0) return;
  Globals::AddRowAndTag(popup, Language::LNG_SECONDS(), "1");
  Globals::AddRowAndTag(popup, Language::LNG_MINUTES(), "60");
  Globals::AddRowAndTag(popup, Language::LNG_HOURS(), "3600");
  // LengthTicks reads the tag of the selected row, so one must be selected from the start.
  popup.SetListIndex(0);
}

// The reference is weak and does not keep the dialog alive. The word `class` is needed because the
// function wndAutoCapture() hides the class of the same name.
std::weak_ptr<class wndAutoCapture>& Instance() {
  static std::weak_ptr<class wndAutoCapture> instance;
  return instance;
}

}  // namespace

wndAutoCapture::wndAutoCapture()
    : platform::Window(platform::WindowKind::Sheet),
      StaticText1(*this),
      efInterval(*this),
      StaticText3(*this),
      efMaxFrames(*this),
      popIntervalUnit(*this),
      StaticText4(*this),
      popDelayUnit(*this),
      efDelay(*this),
      Separator1(*this),
      chkSound(*this),
      StaticText5(*this),
      radMovie(*this),
      radPicSeries(*this),
      Separator3(*this),
      OKCancelButtonGroup1(*this) {
  SetBounds(Left(), Top(), 224, 376);
  SetResizable(false);
  SetTitle(Language::LNG_AUTOCAPTURE());
  SmallText(StaticText1, "StaticText1", 16, 17, 195, Language::LNG_TIMELAPSEINTERVAL());
  NumberField(efInterval, "efInterval", 24, 43, 43, "###", "10");
  Place(popIntervalUnit, "popIntervalUnit", 77, 43, 127, 20);
  popIntervalUnit.OnOpen = [this] { popIntervalUnit_Open(); };
  Place(Separator1, "Separator1", 22, 78, 182, 9);
  SmallText(StaticText3, "StaticText3", 19, 101, 120, Language::LNG_TIMELAPSELIMIT());
  StaticText3.SetAlignment(platform::TextAlignment::Right);
  NumberField(efMaxFrames, "efMaxFrames", 148, 100, 56, "####", "");
  SmallText(StaticText4, "StaticText4", 16, 138, 195, Language::LNG_TIMELAPSEDELAY());
  NumberField(efDelay, "efDelay", 24, 164, 43, "###", "5");
  Place(popDelayUnit, "popDelayUnit", 77, 164, 127, 20);
  popDelayUnit.OnOpen = [this] { popDelayUnit_Open(); };
  Place(Separator3, "Separator3", 20, 198, 184, 9);
  SmallText(StaticText5, "StaticText5", 16, 213, 195, Language::LNG_SAVEAS());
  Place(radMovie, "radMovie", 38, 236, 181, 20);
  radMovie.SetTextFont("SmallSystem");
  radMovie.SetTextSize(11);
  radMovie.SetCaption(Language::LNG_MOVIE());
  radMovie.SetValue(true);
  Place(radPicSeries, "radPicSeries", 38, 257, 181, 20);
  radPicSeries.SetTextFont("SmallSystem");
  radPicSeries.SetTextSize(11);
  radPicSeries.SetCaption(Language::LNG_PIXSERIES());
  Place(chkSound, "chkSound", 38, 292, 166, 20);
  chkSound.SetTextFont("SmallSystem");
  chkSound.SetTextSize(11);
  chkSound.SetCaption(Language::LNG_TIMELAPSESOUND());
  chkSound.SetValue(true);
  Place(OKCancelButtonGroup1, "OKCancelButtonGroup1", 32, 334, 179, 22);
  OKCancelButtonGroup1.OnOKButonPressed = [this] { OKCancelButtonGroup1_OKButonPressed(); };
  OKCancelButtonGroup1.OnCancelButtonPressed = [this] { OKCancelButtonGroup1_CancelButtonPressed(); };
}

wndAutoCapture::~wndAutoCapture() = default;

wndAutoCapturePtr wndAutoCapture() {
  wndAutoCapturePtr current = Instance().lock();
  // A closed window is replaced even if somebody still holds a pointer to it.
  if (!current || current->IsClosed()) {
    current = platform::NewWindow<class wndAutoCapture>();
    // Opened now, so that the popups hold their rows before the first showing.
    current->Open();
    Instance() = current;
  }
  return current;
}

void wndAutoCapture::popIntervalUnit_Open() {
  FillUnits(popIntervalUnit);
}

void wndAutoCapture::popDelayUnit_Open() {
  FillUnits(popDelayUnit);
}

int64_t wndAutoCapture::LengthTicks(const platform::EditField& field, const platform::PopupMenu& unit) {
  const double seconds = platform::Val(unit.RowTag(unit.ListIndex()).StringValue());
  // For example, 10 with minutes (tag 60) is 10 * 60 * 60 = 36000 ticks.
  return platform::ToInt64(platform::Val(field.Text()) * seconds * 60.0);
}

void wndAutoCapture::OKCancelButtonGroup1_OKButonPressed() {
  // 1 second is 60 ticks and is refused; 2 seconds is exactly 120 and passes.
  if (LengthTicks(efInterval, popIntervalUnit) < kMinIntervalTicks) {
    platform::Beep();
    // The 2 is fixed text, as the limit is.
    platform::MsgBox(Language::LNG_LIMIT() + ": 2 " + Language::LNG_SECONDS());
    efInterval.SetFocus();
    return;
  }
  // Set before Hide, because init reads it as soon as the sheet is gone.
  canceled = false;
  Hide();
}

void wndAutoCapture::OKCancelButtonGroup1_CancelButtonPressed() {
  canceled = true;
  Hide();
}

void wndAutoCapture::init(wndCaptureLarge& cap) {
  // A sheet closed without either button counts as Cancel.
  canceled = true;
  ShowModalWithin(cap);
  if (canceled) return;
  cap.AutoCaptureFrameCounter = 1;
  cap.btnCapture.SetEnabled(false);
  cap.btnCapture.SetDefault(false);
  // The button that opened this dialog becomes the way to end the time lapse, and takes over the
  // Return key from the capture button.
  cap.btnAuto.SetCaption(Language::LNG_STOP());
  cap.btnAuto.SetDefault(true);
  cap.btnAuto.Refresh();
  // Above 0, this value puts the window into its time-lapse state: durTimer_Action calls
  // TimeLapseTick and btnCapture_Action refuses to start. The check on OK ensures at least 120.
  cap.AutoCaptureIntervalTicks = LengthTicks(efInterval, popIntervalUnit);
  cap.AutoCapMaxFrames = platform::ToInt32(platform::Val(efMaxFrames.Text()));
  cap.durTimer.SetRunMode(platform::Timer::Mode::Multiple);
  // Counted from now: the preset delay of 5 seconds makes the first frame due 300 ticks ahead, a
  // delay of 0 at once.
  cap.NextAutocaptureTicks = platform::Ticks() + LengthTicks(efDelay, popDelayUnit);
  cap.AutoCaptureShutterSound = chkSound.Value();
  cap.AutoCaptureSaveAsStills = radPicSeries.Value();
  // Stills are handed over without a prompt, so the box is cleared to match.
  if (radPicSeries.Value()) cap.chkPrompt.SetValue(false);
  // With these three checked, HandOff counts up the names that are not empty after each hand-over,
  // so a series does not repeat its labels.
  cap.chkAutoFile.SetValue(true);
  cap.chkAutoLabel.SetValue(true);
  cap.chkAutoChapter.SetValue(true);
}

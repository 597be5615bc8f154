/*
 * Lays out a modal sheet, fills it from the project's output size and turns its entries into one
 * CreateAnimationSequence call. init must receive the project and media kind first, because the OK
 * handler reads both from the members it sets. A refused entry leaves the sheet open for
 * correction. Accepted entries hide the sheet before the movie is built, and init closes it once
 * the modal call returns.
 */
#include "commands/wndAnimation.h"

#include <limits>
#include <string>
#include <utility>

#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextAlignment.h"
#include "project_window/wndProject.h"
#include "services/Language.h"

namespace {

// Gives a caption its shared look: height 20 and text size 10. A caller that wants another size
// must set it after this call.
void Label(platform::StaticText& text, const std::string& name, int32_t left, int32_t top, int32_t width,
           platform::TextAlignment alignment, const std::string& caption) {
  text.SetName(name);
  text.SetBounds(left, top, width, 20);
  text.SetAlignment(alignment);
  text.SetTextFont("Lucida Grande");
  text.SetTextSize(10);
  text.SetText(caption);
}

// The largest frame side the movie writer is asked for.
constexpr double kMaxSide = 4096.0;

}  // namespace

wndAnimation::wndAnimation()
    : platform::Window(platform::WindowKind::Sheet),
      StaticText4(*this),
      StaticText1(*this),
      StaticText2(*this),
      efWidth(*this),
      StaticText5(*this),
      efHeight(*this),
      StaticText3(*this),
      cmbFPS(*this),
      statStep(*this),
      cmbStep(*this),
      StaticText7(*this),
      chkReverse(*this),
      OKCancelButtonGroup1(*this) {
  SetTitle(Language::LNG_CREATEANIMATION());
  SetBounds(Left(), Top(), 300, 268);
  SetResizable(false);

  Label(StaticText4, "StaticText4", 38, 18, 230, platform::TextAlignment::Center,
        Language::LNG_CREATEANIMATION());
  // Replaces the size 10 that Label has just set, so it has to follow that call.
  StaticText4.SetTextSize(0);
  Label(StaticText1, "StaticText1", 27, 45, 100, platform::TextAlignment::Right, Language::LNG_WIDTH());
  Label(StaticText2, "StaticText2", 168, 45, 100, platform::TextAlignment::Left, Language::LNG_HEIGHT());
  efWidth.SetName("efWidth");
  efWidth.SetBounds(64, 67, 63, 22);
  efWidth.SetTextFont("Lucida Grande");
  Label(StaticText5, "StaticText5", 139, 66, 17, platform::TextAlignment::Center, "X");
  efHeight.SetName("efHeight");
  efHeight.SetBounds(168, 67, 63, 22);
  efHeight.SetTextFont("Lucida Grande");
  Label(StaticText3, "StaticText3", 39, 114, 117, platform::TextAlignment::Right,
        Language::LNG_FRAMES_PER_SECOND());
  cmbFPS.SetName("cmbFPS");
  cmbFPS.SetBounds(168, 114, 80, 20);
  cmbFPS.AddRows({"30", "25", "24", "18", "15", "12", "10", "8", "6", "5", "4", "3", "2", "1"});
  // Row 0 is "30", the fastest rate the OK handler accepts.
  cmbFPS.SetListIndex(0);
  Label(statStep, "statStep", 20, 148, 136, platform::TextAlignment::Right, Language::LNG_PICTURESTEP());
  cmbStep.SetName("cmbStep");
  cmbStep.SetBounds(168, 147, 80, 20);
  cmbStep.AddRows({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  cmbStep.SetListIndex(0);
  Label(StaticText7, "StaticText7", 39, 181, 117, platform::TextAlignment::Right, Language::LNG_REVERSE());
  chkReverse.SetName("chkReverse");
  chkReverse.SetBounds(168, 181, 22, 20);
  chkReverse.SetValue(false);
  OKCancelButtonGroup1.SetName("OKCancelButtonGroup1");
  OKCancelButtonGroup1.SetBounds(58, 226, 179, 22);
  OKCancelButtonGroup1.OnOKButonPressed = [this] { OKCancelButtonGroup1_OKButonPressed(); };
  OKCancelButtonGroup1.OnCancelButtonPressed = [this] { OKCancelButtonGroup1_CancelButtonPressed(); };
  // The check box comes before the two menus for the keyboard, though it stands below them.
  SetFocusOrder({&efWidth, &efHeight, &chkReverse, &cmbStep, &cmbFPS});
}

wndAnimation::~wndAnimation() = default;

void wndAnimation::Event_Open() {
  OKCancelButtonGroup1.OKButton.SetCaption(Language::LNG_CREATE());
}

// Stores what the OK handler needs, fills in the starting values and then blocks in the modal
// call. The kind decides how the step is labelled here and how it is used on OK.
void wndAnimation::init(wndProject* project, int32_t kind) {
  src = project;
  m_mediatype = kind;
  // Has to run before outwidth and outheight are read below.
  if (src) src->CalcOutputDimensions();
  const bool sized = src && src->outwidth > 0 && src->outheight > 0;
  // The two sides fall back together: if either output side is not positive, the sheet starts with
  // 640 by 480.
  efWidth.SetText(platform::Str(sized ? src->outwidth : 640));
  efHeight.SetText(platform::Str(sized ? src->outheight : 480));
  // The constructor labelled the step as a picture step; for movies it counts frames instead.
  if (kind == 0) statStep.SetText(Language::LNG_FRAMESTEP());
  if (src)
    ShowModalWithin(*src);
  else
    ShowModal();
  Close();
}

void wndAnimation::OKCancelButtonGroup1_OKButonPressed() {
  const double width = platform::Val(efWidth.Text());
  const double height = platform::Val(efHeight.Text());
  const double fps = platform::Val(cmbFPS.Text());
  const double step = platform::Val(cmbStep.Text());
  const bool reverse = chkReverse.Value();
  // A rate of zero or below becomes a duration of 0, which avoids the division and is then refused
  // by the duration check.
  const double frameDuration = fps > 0 ? 1.0 / fps : 0.0;

  // A side below 1 is answered with "> 0", one beyond the largest frame with the range a side takes.
  const std::string positive = Language::LNG_VALIDRANGE() + ": > 0";
  const std::string sizeRange = Language::LNG_VALIDRANGE() + ": 1 - 4096";
  // Width is checked before height, and the first bad field gets the focus while the sheet stays
  // open.
  for (auto [value, field] : {std::pair{width, &efWidth}, std::pair{height, &efHeight}}) {
    // The negated test also refuses a value that is not a number, since every comparison with one
    // is false.
    if (!(value >= 1.0 && value <= kMaxSide)) {
      platform::Beep();
      platform::MsgBox(value >= 1.0 ? sizeRange : positive);
      field->SetFocus();
      return;
    }
  }
  // The lower bound sits just under 1/30 so that 30 frames per second passes: 1/30 is 0.033333,
  // while 31 gives about 0.03226 and is refused. The upper bound allows one frame to last 30
  // seconds.
  if (!(frameDuration >= 0.03333 && frameDuration <= 30.0)) {
    platform::Beep();
    platform::MsgBox(Language::LNG_VALIDRANGE() + ": 30 - .03");
    return;
  }
  // The step becomes a whole number only once it is known to fit one.
  constexpr int32_t kMaxStep = std::numeric_limits<int32_t>::max();
  if (!(step >= 1.0 && step <= kMaxStep)) {
    platform::Beep();
    platform::MsgBox(step >= 1.0 ? Language::LNG_VALIDRANGE() + ": 1 - " + std::to_string(kMaxStep)
                                 : positive);
    return;
  }
  // One entry feeds two parameters. A step of 3 becomes picture step 3 and frame step 0 for
  // pictures, but picture step 1 and frame step 3 for movies, so that no checked movie is skipped.
  const int32_t pictureStep = m_mediatype == 1 ? platform::ToInt32(step) : 1;
  const int32_t frameStep = m_mediatype == 1 ? 0 : platform::ToInt32(step);
  Hide();
  // The casts drop any fraction, so 640.9 becomes 640; the range check above ensures that both
  // sides fit. Without a project nothing is built and no message appears.
  if (src && !src->CreateAnimationSequence(static_cast<int32_t>(width), static_cast<int32_t>(height), reverse,
                                           pictureStep, frameStep, frameDuration))
    platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK());
}

void wndAnimation::OKCancelButtonGroup1_CancelButtonPressed() {
  Close();
}

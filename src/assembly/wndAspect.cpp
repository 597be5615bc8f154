/*
 * Modal dialog for a project's movie shape, letterbox, fitting style and preferred width. Shapes
 * are whole hundredths here, so 1.33:1 is 133, and a letterbox of 0 means no bars. init copies the
 * project's settings into the controls and shows the window; the radio buttons, slider and colour
 * button then change movasp, lbasp and clr and go through update, which refreshes the label and
 * preview. The project is written only in Event_Close, after Event_CancelClose has accepted the
 * width, and not after a cancel.
 */
#include "assembly/wndAspect.h"

#include <algorithm>

#include "app/ProjectPictures.h"
#include "platform/core/Graphics.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/ui/Dialogs.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"

wndAspect::wndAspect()
    : platform::Window(platform::WindowKind::MovableModal),
      Rectangle1(*this),
      Rectangle2(*this),
      StaticText1(*this),
      RadioButton1(*this),
      RadioButton2(*this),
      OKCancelButtonGroup1(*this),
      Separator1(*this),
      PopupMenu1(*this),
      StaticText2(*this),
      Separator2(*this),
      Slider1(*this),
      StaticText3(*this),
      statLBAspect(*this),
      lbCanvas(*this),
      BevelButton1(*this),
      StaticText4(*this),
      ComboBox1(*this),
      RadioButton3(*this) {
  Layout();
  _CreateControls0();
}

wndAspect::~wndAspect() = default;

void wndAspect::Layout() {
  SetTitle(Language::LNG_MOVIESETTINGS());
  SetBounds(Left(), Top(), 296, 502);
  SetResizable(false);
  SetCloseButton(true);
  SetMinimizeButton(true);
  SetMaximizeButton(false);
  SetMinWidth(64);
  SetMinHeight(64);
}

void wndAspect::_CreateControls0() {
  auto box = [](platform::Rectangle& r, const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
    r.SetName(name);
    r.SetBounds(x, y, w, h);
    r.SetFillColor(platform::RGB(255, 255, 255));
    r.SetBorderColor(platform::RGB(0, 0, 0));
    r.SetBorderWidth(1);
  };
  auto text = [](platform::StaticText& t, const char* name, const std::string& s, int32_t x, int32_t y,
                 int32_t w, int32_t h) {
    t.SetName(name);
    t.SetBounds(x, y, w, h);
    t.SetText(s);
    t.SetTextFont("System");
  };
  auto radio = [](platform::RadioButton& r, const char* name, const std::string& s, int32_t x, int32_t y,
                  int32_t w) {
    r.SetName(name);
    r.SetBounds(x, y, w, 20);
    r.SetCaption(s);
    r.SetTextFont("SmallSystem");
  };
  box(Rectangle1, "Rectangle1", 32, 38, 65, 50);
  box(Rectangle2, "Rectangle2", 20, 99, 88, 50);
  text(StaticText1, "StaticText1", "Overall shape:", 20, 9, 256, 20);
  radio(RadioButton1, "RadioButton1", "Standard TV (4:3)", 120, 53, 155);
  radio(RadioButton2, "RadioButton2", "Widescreen (16:9)", 120, 114, 155);
  RadioButton1.SetValue(true);
  OKCancelButtonGroup1.SetName("OKCancelButtonGroup1");
  OKCancelButtonGroup1.SetBounds(46, 460, 179, 22);
  Separator1.SetName("Separator1");
  Separator1.SetBounds(18, 193, 256, 12);
  PopupMenu1.SetName("PopupMenu1");
  PopupMenu1.SetBounds(189, 212, 91, 20);
  PopupMenu1.SetTextFont("SmallSystem");
  // The row position is what the project stores as its fitting style, so changing the order would
  // change the meaning of stored settings.
  PopupMenu1.AddRows({"Don't Fit", "Matte", "Crop", "Stretch"});
  PopupMenu1.SetListIndex(3);
  text(StaticText2, "StaticText2", "Fit other shapes using:", 20, 211, 157, 20);
  Separator2.SetName("Separator2");
  Separator2.SetBounds(20, 276, 256, 12);
  Slider1.SetName("Slider1");
  Slider1.SetBounds(32, 332, 121, 16);
  // The slider counts hundredths of a ratio: 50 is 0.50:1 and 400 is 4.00:1. WidenSliderFor
  // extends this range when a project needs it.
  Slider1.SetMinimum(50);
  Slider1.SetMaximum(400);
  Slider1.SetValue(100);
  Slider1.SetLineStep(1);
  Slider1.SetPageStep(0);
  Slider1.SetLiveScroll(true);
  text(StaticText3, "StaticText3", "Letterbox/Pillarbox\r", 18, 300, 256, 20);
  text(statLBAspect, "statLBAspect", "1.85:1", 163, 326, 62, 20);
  lbCanvas.SetName("lbCanvas");
  lbCanvas.SetBounds(80, 368, 130, 62);
  BevelButton1.SetName("BevelButton1");
  BevelButton1.SetBounds(237, 320, 28, 28);
  BevelButton1.SetCaption("");
  BevelButton1.SetIcon(color_24x24());
  text(StaticText4, "StaticText4", "Preferred display width:", 18, 244, 157, 20);
  ComboBox1.SetName("ComboBox1");
  ComboBox1.SetBounds(190, 243, 90, 20);
  ComboBox1.SetAutoComplete(false);
  radio(RadioButton3, "RadioButton3", "Custom", 120, 168, 156);

  // Handlers are attached after the starting values are set, so those values do not run update
  // before init has supplied a project.
  RadioButton1.OnAction = [this] { RadioButton1_Action(); };
  RadioButton2.OnAction = [this] { RadioButton2_Action(); };
  RadioButton3.OnAction = [this] { RadioButton3_Action(); };
  OKCancelButtonGroup1.OnOKButonPressed = [this] { OKCancelButtonGroup1_OKButonPressed(); };
  OKCancelButtonGroup1.OnCancelButtonPressed = [this] { OKCancelButtonGroup1_CancelButtonPressed(); };
  Slider1.OnValueChanged = [this] { Slider1_ValueChanged(); };
  lbCanvas.OnPaint = [this](platform::Graphics& g) { lbCanvas_Paint(g); };
  BevelButton1.OnAction = [this] { BevelButton1_Action(); };
  ComboBox1.OnOpen = [this] { ComboBox1_Open(); };
}

void wndAspect::ComboBox1_Open() {
  ComboBox1.AddRows({Language::LNG_LARGEST(), Language::LNG_SMALLEST(), "1280", "1080", "720", "640", "320"});
}

void wndAspect::RadioButton1_Action() {
  movasp = 133;
  update();
}

void wndAspect::RadioButton2_Action() {
  movasp = 178;
  update();
}

void wndAspect::RadioButton3_Action() {
  // customasp_ is filled by init when the project already has a custom shape.
  movasp = customasp_;
  update();
}

// Only ever widens the range, and has to run before the slider is set, so that a shape such as 45
// or 420 is within its limits.
void wndAspect::WidenSliderFor(int32_t value) {
  if (value < Slider1.Minimum()) Slider1.SetMinimum(value);
  if (value > Slider1.Maximum()) Slider1.SetMaximum(value);
}

void wndAspect::Slider1_ValueChanged() {
  lbasp = Slider1.Value();
  update();
}

void wndAspect::update() {
  // The two shapes are compared as whole tenths, so a letterbox close to the movie's shape counts
  // as none: 130 and 133 both read "13".
  const bool none = lbasp == 0 || Globals::Format(lbasp / 10.0, "##") == Globals::Format(movasp / 10.0, "##");
  if (none) {
    statLBAspect.SetText(Language::LNG_NONE());
    lbasp = 0;
    WidenSliderFor(movasp);
    // Setting the slider reports through ValueChanged, which comes back here with the same result.
    if (Slider1.Value() != movasp) Slider1.SetValue(movasp);
    // The slider's handler writes lbasp too, so 0 is set once more after it; painting and closing
    // read 0 as no bars.
    lbasp = 0;
  } else {
    statLBAspect.SetText(Globals::Format(lbasp / 100.0, "0.00") + ":1");
  }
  lbCanvas.Refresh(true);
}

void wndAspect::BevelButton1_Action() {
  // The picker works on a copy, so clr and the preview stay as they were when no colour is chosen.
  platform::Color chosen = clr;
  if (platform::SelectColor(chosen, "")) {
    clr = chosen;
    update();
  }
}

void wndAspect::lbCanvas_Paint(platform::Graphics& g) {
  DrawLetterBoxPreview(g);
}

// Shows the movie frame at full canvas height, centred. On the 130 by 62 canvas a 133 movie is 82
// wide and starts at x 24; a 178 movie is 110 wide and starts at 10.
void wndAspect::DrawLetterBoxPreview(platform::Graphics& g) {
  const int32_t gW = lbCanvas.Width();
  const int32_t gH = lbCanvas.Height();
  g.ClearRect(0, 0, gW, gH);
  const int32_t H = gH;
  const int32_t W = platform::ToInt32(gH * (movasp / 100.0));
  const int32_t X = platform::ToInt32(gW / 2.0 - W / 2.0);
  g.SetForeColor(clr);
  if (lbasp != 0) {
    // The whole frame is filled with the bar colour first, then the letterboxed area is cleared
    // out of it, so only the bars stay coloured. The frame starts at the canvas top, so y needs no
    // offset.
    g.FillRect(X, platform::ToInt32(gH / 2.0 - H / 2.0), W, H);
    int32_t x = 0, y = 0, w = 0, h = 0;
    Globals::FitRect(W, H, lbasp / 100.0, x, y, w, h, false);
    g.ClearRect(X + x, y, w, h);
  }
  g.SetForeColor(Globals::Black);
  g.DrawRect(X, 0, W, H);
}

bool wndAspect::Event_KeyDown(const std::string& key) {
  if (!key.empty()) {
    const unsigned char code = static_cast<unsigned char>(key[0]);
    // One step is one hundredth of a ratio. The change reaches lbasp through the slider's own
    // ValueChanged, not from here.
    if (code == 28) Slider1.SetValue(Slider1.Value() - 1);
    if (code == 29) Slider1.SetValue(Slider1.Value() + 1);
  }
  return false;
}

void wndAspect::OKCancelButtonGroup1_OKButonPressed() {
  Close();
}

void wndAspect::OKCancelButtonGroup1_CancelButtonPressed() {
  // Has to be set before Close, since both closing events test it to skip the width check and the
  // saving.
  canceled = true;
  Close();
}

// Returning true keeps the window open. The two words for largest and smallest are let through
// before the text is read as a number; otherwise 160 to 1280 is accepted, both ends included, so
// "720" closes the window and "100" beeps and returns the focus to the field. Closing without the
// Cancel button takes the same path as OK.
bool wndAspect::Event_CancelClose(bool /*appQuitting*/) {
  if (canceled) return false;
  const std::string width = ComboBox1.Text();
  if (width == Language::LNG_LARGEST() || width == Language::LNG_SMALLEST()) return false;
  const double value = platform::Val(width);
  if (value < 160 || value > 1280) {
    ComboBox1.SetFocus();
    platform::Beep();
    return true;
  }
  return false;
}

void wndAspect::Event_Close() {
  if (src && !canceled) {
    src->AspectFittingStyle = PopupMenu1.ListIndex();
    // A letterbox equal to the movie's shape is stored as 0, which init reads back as none.
    src->DownstreamLetterboxAspect = lbasp != movasp ? lbasp : 0;
    src->DownstreamLetterBoxColor = clr;
    src->PreferredDisplayWidthSetting = ComboBox1.Text();
    if (RadioButton1.Value()) {
      src->AspectFittingIndex = 0;
      src->aspectratio = 1.33;
    } else if (RadioButton2.Value()) {
      src->AspectFittingIndex = 1;
      src->aspectratio = 1.78;
    } else {
      src->AspectFittingIndex = 2;
      // Back from hundredths to a ratio: 250 is stored as 2.5.
      src->aspectratio = movasp / 100.0;
    }
  }
  // Cleared after a cancel as well, since init sets it whenever the window is shown.
  if (src) src->AspectWindowOpen = false;
  platform::Window::Event_Close();
}

// Keeps a plain pointer to the project, which must outlive the window. The movie shape has to be
// settled before the slider is touched, because the slider's handler ends in update, which
// compares the letterbox with movasp.
void wndAspect::init(wndProject& project) {
  src = &project;
  if (project.AspectFittingIndex == 0) {
    RadioButton1.SetValue(true);
    movasp = 133;
  } else if (project.AspectFittingIndex == 1) {
    RadioButton2.SetValue(true);
    movasp = 177;
  } else {
    // Set before the button is switched on, because RadioButton3_Action takes its shape from
    // customasp_. A ratio of 2.5 becomes 250 and the caption "Custom 2.5".
    customasp_ = platform::ToInt32(project.aspectratio * 100.0);
    RadioButton3.SetValue(true);
    movasp = customasp_;
    RadioButton3.SetCaption("Custom " + platform::Str(movasp / 100.0));
  }
  // A stored style outside the list leaves the row chosen when the controls were made.
  if (project.AspectFittingStyle >= 0 && project.AspectFittingStyle < PopupMenu1.ListCount())
    PopupMenu1.SetListIndex(project.AspectFittingStyle);
  ComboBox1.SetText(project.PreferredDisplayWidthSetting);
  clr = project.DownstreamLetterBoxColor;
  // With no stored letterbox the slider starts at the movie's own shape, which update then shows
  // as none.
  const int32_t start = project.DownstreamLetterboxAspect != 0 ? project.DownstreamLetterboxAspect : movasp;
  WidenSliderFor(start);
  // When the slider already holds the start value there is no change to report, so the handler is
  // called directly; lbasp is loaded from the slider either way.
  if (Slider1.Value() != start)
    Slider1.SetValue(start);
  else
    Slider1_ValueChanged();
  update();
  // The flag is set before ShowModal, which holds control until the window closes; set afterwards,
  // it would undo the clearing in Event_Close.
  project.AspectWindowOpen = true;
  ShowModal();
}

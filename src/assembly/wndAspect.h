#pragma once
// The movie settings dialog: the project's output shape, how clips of another shape are fitted, the
// preferred width and a letterbox or pillarbox of its own shape and colour, with a small preview of
// the letterbox. It edits copies and writes them back into the project window when it closes
// without Cancel (the close box counts as OK). Opened modally by wndProject::GetUserAspectSettings.
//
// Decided here: a click on "Custom" gives movasp the shape init derived from the project's
// aspectratio (133 when the project did not open on a custom shape). The slider's range widens to
// include movasp, so a custom shape below 0.50 or above 4.00 still reads back as "None" and writes no
// letterbox unasked.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/Rectangle.h"
#include "platform/ui/Separator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"
#include "services/OKCancelButtonGroup.h"

class wndProject;
namespace platform {
class Graphics;
}

class wndAspect : public platform::Window {
 public:
  wndAspect();
  ~wndAspect() override;

  wndProject* src = nullptr;
  bool canceled = false;
  int32_t movasp = 133;  // output shape x 100
  int32_t lbasp = 0;     // letterbox shape x 100; 0 for none
  platform::Color clr;

  // Controls, in tab order.
  platform::Rectangle Rectangle1;
  platform::Rectangle Rectangle2;
  platform::StaticText StaticText1;
  platform::RadioButton RadioButton1;
  platform::RadioButton RadioButton2;
  OKCancelButtonGroup OKCancelButtonGroup1;
  platform::Separator Separator1;
  platform::PopupMenu PopupMenu1;
  platform::StaticText StaticText2;
  platform::Separator Separator2;
  platform::Slider Slider1;
  platform::StaticText StaticText3;
  platform::StaticText statLBAspect;
  platform::Canvas lbCanvas;
  platform::BevelButton BevelButton1;
  platform::StaticText StaticText4;
  platform::ComboBox ComboBox1;
  platform::RadioButton RadioButton3;

  void Layout();
  void _CreateControls0();
  void RadioButton1_Action();
  void RadioButton2_Action();
  void OKCancelButtonGroup1_OKButonPressed();
  void OKCancelButtonGroup1_CancelButtonPressed();
  void Slider1_ValueChanged();
  void lbCanvas_Paint(platform::Graphics& g);
  void BevelButton1_Action();
  void ComboBox1_Open();
  void RadioButton3_Action();
  void Event_Close() override;
  bool Event_KeyDown(const std::string& key) override;
  bool Event_CancelClose(bool appQuitting) override;

  // Loads the project's settings, shows the dialog modally and returns once it has closed.
  void init(wndProject& project);
  // Brings the letterbox text, lbasp and the slider into agreement with movasp; repaints the preview.
  void update();
  void DrawLetterBoxPreview(platform::Graphics& g);

 private:
  int32_t customasp_ = 133;  // the custom shape init derived
  void WidenSliderFor(int32_t value);
};

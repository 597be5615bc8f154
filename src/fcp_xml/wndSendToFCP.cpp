/*
 * Runs the options dialog as one modal call: init seeds the controls and shows the window, a
 * button or the close box sets canceled and hides it, and init then reads the controls and closes
 * the window.
 */
#include "fcp_xml/wndSendToFCP.h"

#include "services/Language.h"

wndSendToFCP::wndSendToFCP()
    : platform::Window(platform::WindowKind::Document),
      chkInactive(*this),
      radSendDirectly(*this),
      radSaveFile(*this),
      OKCancelButtonGroup1(*this) {
  SetTitle(Language::LNG_DELIVER());
  SetBounds(Left(), Top(), 283, 175);
  SetResizable(false);
  SetCloseButton(true);
  SetMinimizeButton(true);
  SetMaximizeButton(false);

  chkInactive.SetName("chkInactive");
  chkInactive.SetBounds(26, 29, 246, 20);
  chkInactive.SetCaption("Include inactive clips in bin");
  chkInactive.SetValue(true);

  radSendDirectly.SetName("radSendDirectly");
  radSendDirectly.SetBounds(27, 67, 245, 20);
  radSendDirectly.SetCaption(Language::LNG_DELIVERDIRECTFCP());
  radSendDirectly.SetValue(true);

  radSaveFile.SetName("radSaveFile");
  radSaveFile.SetBounds(28, 90, 244, 20);
  radSaveFile.SetCaption(Language::LNG_SAVEASXML());

  OKCancelButtonGroup1.SetName("OKCancelButtonGroup1");
  OKCancelButtonGroup1.SetBounds(52, 133, 179, 22);
  OKCancelButtonGroup1.OnOKButonPressed = [this] { OKCancelButtonGroup1_OKButonPressed(); };
  OKCancelButtonGroup1.OnCancelButtonPressed = [this] { OKCancelButtonGroup1_CancelButtonPressed(); };
}

wndSendToFCP::~wndSendToFCP() = default;

void wndSendToFCP::OKCancelButtonGroup1_CancelButtonPressed() {
  canceled = true;
  Hide();
}

void wndSendToFCP::OKCancelButtonGroup1_OKButonPressed() {
  canceled = false;
  Hide();
}

bool wndSendToFCP::Event_CancelClose(bool appQuitting) {
  // False lets init's own Close go through; the true below refuses the close box's request, so the
  // window is merely hidden and init can still finish with it.
  if (finishing_) return false;
  // The close box ends the dialog as Cancel does.
  canceled = true;
  Hide();
  return true;
}

bool wndSendToFCP::init(bool& includeInactive, bool& saveToFile) {
  chkInactive.SetValue(includeInactive);
  // Only the save choice needs setting here, since the constructor has already selected
  // radSendDirectly.
  if (saveToFile) radSaveFile.SetValue(true);
  canceled = true;  // until OK ends the modal run
  ShowModal();
  if (!canceled) {
    saveToFile = radSaveFile.Value();
    includeInactive = chkInactive.Value();
  }
  // Must be set before Close: otherwise Event_CancelClose would take this for the close box and
  // set canceled, and a confirmed dialog would return false.
  finishing_ = true;
  Close();
  return !canceled;
}

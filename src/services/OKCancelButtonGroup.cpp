/*
 * Builds a Cancel and OK pair and passes their presses on to the embedding window. Both
 * constructors run CreateButtons, which wires each button to its action method; that calls a
 * virtual event method, which in turn calls the window's handler. A subclass can therefore
 * override the event, but must call the base method if the handler is still to run.
 */
#include "services/OKCancelButtonGroup.h"

#include "services/Language.h"

OKCancelButtonGroup::OKCancelButtonGroup(platform::Window& owner)
    : platform::ContainerControl(owner), OKButton(*this), CancelButton(*this) {
  CreateButtons();
}

OKCancelButtonGroup::OKCancelButtonGroup(platform::ContainerControl& container)
    : platform::ContainerControl(container), OKButton(*this), CancelButton(*this) {
  CreateButtons();
}

void OKCancelButtonGroup::CreateButtons() {
  SetName("OKCancelButtonGroup");
  SetBounds(0, 0, 179, 22);

  CancelButton.SetName("CancelButton");
  CancelButton.SetBounds(0, 0, 80, 20);
  CancelButton.SetCaption("Cancel");
  CancelButton.SetCancel(true);
  CancelButton.OnAction = [this] { CancelButton_Action(); };

  OKButton.SetName("OKButton");
  // Cancel ends at 80, so 92 leaves the gap of 12; OK ends at 172, within the group's 179.
  OKButton.SetBounds(92, 0, 80, 20);
  OKButton.SetCaption("OK");
  OKButton.SetDefault(true);
  OKButton.OnAction = [this] { OKButton_Action(); };
}

void OKCancelButtonGroup::SetCaptions(const std::string& okCaption, const std::string& cancelCaption) {
  OKButton.SetCaption(okCaption);
  CancelButton.SetCaption(cancelCaption);
}

void OKCancelButtonGroup::SetOKButtonEnabled(bool value) {
  OKButton.SetEnabled(value);
}

void OKCancelButtonGroup::SetCancelButtonEnabled(bool value) {
  CancelButton.SetEnabled(value);
}

void OKCancelButtonGroup::Event_Open() {
  // Replaces the built-in English captions, and also any set through SetCaptions before opening,
  // so custom captions must be set after this has run.
  OKButton.SetCaption(Language::LNG_OK());
  CancelButton.SetCaption(Language::LNG_CANCEL());
  platform::ContainerControl::Event_Open();
}

void OKCancelButtonGroup::OKButton_Action() {
  Event_OKButonPressed();
}

void OKCancelButtonGroup::CancelButton_Action() {
  Event_CancelButtonPressed();
}

void OKCancelButtonGroup::Event_CancelButtonPressed() {
  // An unset handler is skipped, because calling an empty std::function would throw.
  if (OnCancelButtonPressed) OnCancelButtonPressed();
}

void OKCancelButtonGroup::Event_OKButonPressed() {
  if (OnOKButonPressed) OnOKButonPressed();
}

#pragma once
// The delivery options dialog of the interchange export: whether inactive clips go into the bin and
// whether the document is saved as a file or delivered directly. A fresh dialog serves each use;
// the project window keeps the choices. The close box counts as Cancel.
#include <memory>

#include "platform/ui/CheckBox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/Window.h"
#include "services/OKCancelButtonGroup.h"

class wndSendToFCP : public platform::Window {
 public:
  wndSendToFCP();
  ~wndSendToFCP() override;

  bool canceled = false;

  platform::CheckBox chkInactive;
  platform::RadioButton radSendDirectly;
  platform::RadioButton radSaveFile;
  OKCancelButtonGroup OKCancelButtonGroup1;

  void OKCancelButtonGroup1_CancelButtonPressed();
  void OKCancelButtonGroup1_OKButonPressed();
  // Shows the dialog modally with the two choices; true when confirmed with OK, the choices then
  // hold what the user chose, else they keep their values.
  bool init(bool& includeInactive, bool& saveToFile);

  bool Event_CancelClose(bool appQuitting) override;

 private:
  bool finishing_ = false;  // init's own Close is under way
};

using wndSendToFCPPtr = std::shared_ptr<wndSendToFCP>;

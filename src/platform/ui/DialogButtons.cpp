/*
 * Wires a Cancel and an OK button to one window and one flag, which each handler sets before it
 * hides the window.
 */
#include "platform/ui/DialogButtons.h"

#include "platform/ui/PushButton.h"
#include "platform/ui/Window.h"

namespace platform {

void PlaceDialogButtons(Window& window, PushButton& cancel, PushButton& ok, int32_t left, int32_t top,
                        const std::string& okCaption, bool& cancelled) {
  cancel.SetName("btnCancel");
  cancel.SetBounds(left, top, 80, 20);
  cancel.SetCaption("Cancel");
  cancel.SetCancel(true);
  // Both handlers keep references, so the window and the flag must outlive them. The flag is not
  // written until a button acts.
  cancel.OnAction = [&window, &cancelled] {
    cancelled = true;
    window.Hide();
  };
  ok.SetName("btnOK");
  ok.SetBounds(left + 90, top, 80, 20);
  ok.SetCaption(okCaption);
  ok.SetDefault(true);
  ok.OnAction = [&window, &cancelled] {
    cancelled = false;
    window.Hide();
  };
}

}  // namespace platform

#pragma once
// The Cancel and OK buttons of the platform's own modal settings dialogs, made one way.
#include <cstdint>
#include <string>

namespace platform {

class PushButton;
class Window;

// Places Cancel at (left, top) and OK 90 pixels to its right, 80 x 20 each: Cancel is the cancel
// button (Esc), OK the default (Return). Either hides the window; `cancelled` says which was pressed.
void PlaceDialogButtons(Window& window, PushButton& cancel, PushButton& ok, int32_t left, int32_t top,
                        const std::string& okCaption, bool& cancelled);

}  // namespace platform

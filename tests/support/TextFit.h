#pragma once
// What a window shows cut: every shown caption (static text, check box, radio button, push button)
// and every row of a shown popup menu whose text is wider or taller than the room its control
// gives it in the window's fonts, every shown control that sticks out of the window, and one-line
// captions whose lines run into each other. Each
// entry names the control and its text, so a failing test says what the user cannot read.
#include <string>
#include <vector>

namespace platform {
class Window;
}

namespace tessatest {

std::vector<std::string> CutTexts(platform::Window& window);

}  // namespace tessatest

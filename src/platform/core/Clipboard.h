#pragma once

#include <string>

namespace platform {

// The system clipboard's text, as the framework's Clipboard object offers it. Without a running GUI
// application the text is kept inside the program, so the calls never fail.
class Clipboard {
 public:
  static std::string Text();
  static void SetText(const std::string& text);
  static bool TextAvailable();
};

}  // namespace platform

#pragma once
// Helpers that extend texts and controls: the root of a file name, removing listed texts, a
// control's right edge. Stateless; each takes the extended object first.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Control;
}  // namespace platform

namespace Extensions {

// The text before the first "." ("clip.final.mov" -> "clip"); the whole text when it has none.
std::string fileroot(const std::string& name);
// The control's right edge in its parent: Left + Width (the framework's Canvas.right).
int32_t right(const platform::Control& control);
// The text with every occurrence of each listed text removed, ignoring case, one after another in
// list order. An empty listed text removes nothing.
std::string strip(const std::string& text, const std::vector<std::string>& items);
template <class... Items>
std::string strip(const std::string& text, const std::string& first, const Items&... more) {
  return strip(text, std::vector<std::string>{first, std::string(more)...});
}

}  // namespace Extensions

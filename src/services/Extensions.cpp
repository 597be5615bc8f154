#include "services/Extensions.h"

#include "platform/core/Text.h"
#include "platform/ui/Control.h"

namespace Extensions {

std::string fileroot(const std::string& name) {
  // The first point, not the last: "a.b.c" keeps "a". The point is a single byte in UTF-8.
  size_t point = name.find('.');
  return point == std::string::npos ? name : name.substr(0, point);
}

int32_t right(const platform::Control& control) {
  return control.Left() + control.Width();
}

std::string strip(const std::string& text, const std::vector<std::string>& items) {
  std::string result = text;
  for (const std::string& item : items) result = platform::ReplaceAll(result, item, "");
  return result;
}

}  // namespace Extensions

#pragma once
// The capture window and its prompt lay out the same small name fields: a right-aligned label in
// the small system font and a 308-pixel field beside it.
#include <cstdint>
#include <string>

#include "platform/ui/EditField.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/TextAlignment.h"

namespace CaptureForm {

inline void Label(platform::StaticText& t, const char* name, int32_t l, int32_t top, int32_t w, int32_t h,
                  const std::string& text) {
  t.SetName(name);
  t.SetBounds(l, top, w, h);
  t.SetAlignment(platform::TextAlignment::Right);
  t.SetTextFont("SmallSystem");
  t.SetTextSize(11);
  t.SetText(text);
}

inline void Field(platform::EditField& e, const char* name, int32_t l, int32_t top) {
  e.SetName(name);
  e.SetBounds(l, top, 308, 18);
  e.SetTextFont("SmallSystem");
  e.SetTextSize(11);
}

}  // namespace CaptureForm

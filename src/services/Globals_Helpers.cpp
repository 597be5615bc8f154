// Small stateless helpers shared by every subsystem: boolean texts, popup rows with tags, safe
// dictionary removal, centring a control, menu ellipses and fitting a text into a pixel width.
#include <algorithm>

#include "platform/core/Dictionary.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "platform/ui/Control.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Window.h"
#include "services/Globals.h"

namespace Globals {

bool strtobool(const std::string& text) {
  // Exact, case-insensitive matches only: " true" and "yes" are false.
  return platform::TextEquals(text, "TRUE") || text == "-1" || text == "1" || platform::TextEquals(text, "Y");
}

std::string booltostr(bool value) {
  return value ? "true" : "false";
}

std::string bool2YN(bool value) {
  return value ? "Y" : "N";
}

int32_t bool2num(bool value) {
  return value ? 1 : 0;
}

void AddRowAndTag(platform::PopupMenu& popup, const std::string& text, const std::string& tag) {
  popup.AddRow(text);
  int32_t last = popup.ListCount() - 1;
  popup.SetRowTag(last, tag == "*****" ? popup.List(last) : tag);
}

void SafeRemove(platform::Dictionary& dict, const std::string& key) {
  if (dict.HasKey(key)) dict.Remove(key);
}

void SafeRemove(const std::shared_ptr<platform::Dictionary>& dict, const std::string& key) {
  if (dict) SafeRemove(*dict, key);
}

void center(platform::Control& control) {
  platform::Window* window = control.Window();
  if (window == nullptr) return;
  control.SetLeft(platform::ToInt32(window->Width() / 2.0 - control.Width() / 2.0));
}

void addelipses(platform::MenuItem& item) {
  // A literal text (a file name, a window title) stays literal.
  if (item.LiteralText()) {
    item.SetLiteralText(item.Text() + "...");
  } else {
    item.SetText(item.Text() + "...");
  }
}

int16_t GetFontID(const std::string& fontName) {
  const std::string family = platform::MapFontName(fontName);
  const std::vector<std::string> fonts = platform::FontList();
  for (size_t i = 0; i < fonts.size() && i < 32767; ++i) {
    if (platform::TextEquals(fonts[i], family)) return static_cast<int16_t>(i + 1);
  }
  return 0;
}

namespace {

// One measuring surface for the whole run, as TruncString is called while list cells paint. It is
// never destroyed: its fonts must not outlive the application object at exit.
platform::Graphics& MeasuringGraphics() {
  static platform::Picture* picture = new platform::Picture(1, 1);
  return picture->Graphics();
}

}  // namespace

std::string TruncString(const std::string& text, int32_t width, bool middle, const std::string& fontName,
                        int32_t size) {
  if (text.empty()) return text;
  platform::Graphics& g = MeasuringGraphics();
  g.SetTextFont(fontName);
  g.SetTextSize(size);
  g.SetBold(false);
  g.SetItalic(false);
  g.SetUnderline(false);
  auto fits = [&](const std::string& candidate) { return g.StringWidth(candidate) <= width; };
  if (fits(text)) return text;

  static const std::string kEllipsis = "\xE2\x80\xA6";  // U+2026
  const int32_t length = platform::Len(text);
  // The shortened text keeping `kept` characters of the original, the ellipsis where they were cut.
  auto shortened = [&](int32_t kept) {
    if (!middle) return platform::Left(text, kept) + kEllipsis;
    int32_t head = (kept + 1) / 2;
    return platform::Left(text, head) + kEllipsis + platform::Right(text, kept - head);
  };
  if (!fits(kEllipsis)) return "";
  // Widths grow with the number of characters kept: the longest that fits is found by halving.
  int32_t low = 0;            // fits
  int32_t high = length - 1;  // the whole text does not fit; more than length - 1 is never needed
  while (low < high) {
    int32_t mid = low + (high - low + 1) / 2;
    if (fits(shortened(mid))) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return shortened(low);
}

}  // namespace Globals

// The user's row colours of the clip list: the three colours, their in-use flags, the list of the
// colours in use, and their stored text form "RRGGBB" + "Y"/"N" (see Prefs::SaveUserColorPrefs).
#include "platform/core/Text.h"
#include "services/Globals.h"

namespace Globals {

platform::Color usercolor0;
platform::Color usercolor1;
platform::Color usercolor2;
std::array<bool, 3> usercolorchecked = {false, false, false};
std::vector<platform::Color> goodusercolors;

namespace {

// One channel: characters `start` and `start + 1` read as hexadecimal the framework's way ("&h"
// and the digits, stopping at the first character that is no digit); nothing there gives 0.
int32_t HexPair(const std::string& text, int32_t start) {
  return platform::ToInt32(platform::Val("&h" + platform::Mid(text, start, 2)));
}

}  // namespace

platform::Color hex2color(const std::string& text) {
  return platform::RGB(HexPair(text, 1), HexPair(text, 3), HexPair(text, 5));
}

std::string hexcolor(const platform::Color& color) {
  return platform::ColorToHex(color);
}

void BuildGoodUserColorArray() {
  goodusercolors.clear();
  goodusercolors.push_back(usercolor0);
  if (usercolorchecked[1]) goodusercolors.push_back(usercolor1);
  if (usercolorchecked[2]) goodusercolors.push_back(usercolor2);
}

void SetDefaultUserColors() {
  usercolor0 = hex2color("FFFFFFY");
  usercolor1 = hex2color("EDF3FDY");
  usercolor2 = hex2color("E6FAE6N");
  usercolorchecked = {true, true, false};
  BuildGoodUserColorArray();
}

}  // namespace Globals

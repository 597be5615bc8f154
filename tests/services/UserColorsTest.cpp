// The user's row colours: their text form, the start-up reading and the storing of keys 16 to 18,
// and the list of colours in use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "services/Globals.h"
#include "services/Prefs.h"
#include "services/PrefsTestSupport.h"

using platform::Color;
using platform::RGB;
using prefstest::PrefsTest;

namespace {

// Checks how row colours travel between the globals, their text form and the preference store.
// Saving writes each colour as six hex digits plus Y or N under its own key; reading parses the
// three texts, sets the flags and gathers the colours in use in goodusercolors. The constants here
// are the defaults, used when nothing is stored.
const Color kWhite = RGB(255, 255, 255);
const Color kLightBlue = RGB(237, 243, 253);
const Color kLightGreen = RGB(230, 250, 230);

}  // namespace

TEST(UserColors, TextFormConvertsBothWays) {
  struct Case {
    const char* text;
    Color color;
  };
  // Digits are read in pairs and anything after the sixth character is ignored. A missing pair
  // counts as 0, a lone last digit stands for itself (the 5 in "12345" is 5, not 0x50), and a pair
  // with a bad digit gives 0, so "G1" is 0 and not 1.
  const Case fromText[] = {
      {"E6FAE6N", kLightGreen},      {"FFFFFFY", kWhite},       {"0EF3FDY", RGB(14, 243, 253)},
      {"FF", RGB(255, 0, 0)},        {"", RGB(0, 0, 0)},        {"edf3fd", kLightBlue},
      {"12345", RGB(0x12, 0x34, 5)}, {"ZZ10G1", RGB(0, 16, 0)}, {"0102030405", RGB(1, 2, 3)},
  };
  for (const Case& c : fromText) EXPECT_EQ(Globals::hex2color(c.text), c.color) << c.text;

  const Case toText[] = {{"0EF3FD", RGB(14, 243, 253)},
                         {"000000", RGB(0, 0, 0)},
                         {"FFFFFF", kWhite},
                         {"0A0B0C", RGB(10, 11, 12)}};
  // Output is always upper case with two digits per part: 10, 11, 12 gives "0A0B0C".
  for (const Case& c : toText) {
    EXPECT_EQ(Globals::hexcolor(c.color), c.text);
    EXPECT_EQ(Globals::hex2color(Globals::hexcolor(c.color)), c.color);
  }
}

TEST_F(PrefsTest, WithoutAFileTheRowsAlternateWhiteAndLightBlue) {
  Prefs::OpenAppPrefFile();
  Prefs::ReadUserColorPrefs();
  EXPECT_EQ(Globals::goodusercolors, (std::vector<Color>{kWhite, kLightBlue}));
  EXPECT_EQ(Globals::usercolor2, kLightGreen);
  EXPECT_EQ(Globals::usercolorchecked, (std::array<bool, 3>{true, true, false}));
}

TEST_F(PrefsTest, StoredColourTextsSetTheColoursAndFlags) {
  struct Case {
    const char* what;
    const char* texts[3];
    std::vector<Color> inUse;
  };
  // Y, N, Y keeps colours 0 and 2. Colour 0 is in the list whatever its flag says, so the list is
  // never empty.
  const Case cases[] = {
      {"flag 2 only", {"FFFFFFY", "EDF3FDN", "E6FAE6Y"}, {kWhite, kLightGreen}},
      {"digits alone leave the flags false, colour 0 used anyway",
       {"102030", "EDF3FD", "E6FAE6"},
       {RGB(16, 32, 48)}},
      {"all in use", {"000000N", "0EF3FDY", "E6FAE6Y"}, {RGB(0, 0, 0), RGB(14, 243, 253), kLightGreen}},
  };
  for (const Case& c : cases) {
    // Starts each case with an empty store, so no text of the previous case is left in it.
    Prefs::apppref = nullptr;
    for (int32_t n = 0; n < 3; ++n) Prefs::SaveAppPref(16 + n, c.texts[n]);
    Prefs::ReadUserColorPrefs();
    EXPECT_EQ(Globals::goodusercolors, c.inUse) << c.what;
  }
}

TEST_F(PrefsTest, UserColoursAreStoredAsHexAndFlag) {
  Globals::usercolor0 = RGB(14, 243, 253);
  Globals::usercolor1 = RGB(1, 2, 3);
  Globals::usercolor2 = kLightGreen;
  Globals::usercolorchecked = {false, true, true};
  Prefs::SaveUserColorPrefs();
  EXPECT_EQ(Prefs::GetAppPrefStr(16, ""), "0EF3FDN");
  EXPECT_EQ(Prefs::GetAppPrefStr(17, ""), "010203Y");
  EXPECT_EQ(Prefs::GetAppPrefStr(18, ""), "E6FAE6Y");

  // ...and read back the same.
  Globals::usercolor0 = Globals::usercolor1 = Globals::usercolor2 = Color{};
  Prefs::ReadUserColorPrefs();
  EXPECT_EQ(Globals::usercolor0, RGB(14, 243, 253));
  EXPECT_EQ(Globals::usercolorchecked, (std::array<bool, 3>{false, true, true}));
  EXPECT_EQ(Globals::goodusercolors, (std::vector<Color>{RGB(14, 243, 253), RGB(1, 2, 3), kLightGreen}));
}

TEST_F(PrefsTest, DefaultUserColoursComeBackOnReset) {
  Globals::usercolor0 = RGB(1, 1, 1);
  // These flags are the reverse of the defaults; the two-colour list below comes out only if the
  // reset changes them as well.
  Globals::usercolorchecked = {false, false, true};
  Globals::SetDefaultUserColors();
  EXPECT_EQ(Globals::usercolor0, kWhite);
  EXPECT_EQ(Globals::usercolor1, kLightBlue);
  EXPECT_EQ(Globals::usercolor2, kLightGreen);
  EXPECT_EQ(Globals::goodusercolors, (std::vector<Color>{kWhite, kLightBlue}));
}

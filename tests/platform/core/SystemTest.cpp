/*
 * Checks services shared by the whole process: the beep counter and its handler, environment
 * variables, translated strings and the clipboard. The beep and translation tests install a
 * callback, watch its effect and remove it again, so later tests start without it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/Clipboard.h"
#include "platform/core/System.h"

TEST(System, BeepCountsAndCallsTheInstalledHandler) {
  platform::ResetBeepCountForTesting();
  int sounded = 0;
  platform::SetBeepHandler([&] { ++sounded; });
  platform::Beep();
  platform::Beep();
  EXPECT_EQ(platform::BeepCount(), 2);
  EXPECT_EQ(sounded, 2);
  // The handler refers to a local variable, so it must be removed before the test ends.
  platform::SetBeepHandler(nullptr);
  platform::Beep();  // still counted without a handler
  EXPECT_EQ(platform::BeepCount(), 3);
  EXPECT_EQ(sounded, 2);
  platform::ResetBeepCountForTesting();
  EXPECT_EQ(platform::BeepCount(), 0);
}

TEST(System, EnvironmentVariable) {
  ::setenv("TESSAPLAY_TEST_VARIABLE", "v\xC3\xA4lue", 1);
  EXPECT_EQ(platform::System::EnvironmentVariable("TESSAPLAY_TEST_VARIABLE"), "v\xC3\xA4lue");
  ::unsetenv("TESSAPLAY_TEST_VARIABLE");
  EXPECT_EQ(platform::System::EnvironmentVariable("TESSAPLAY_TEST_VARIABLE"), "");
  EXPECT_EQ(platform::System::EnvironmentVariable(""), "");
}

TEST(System, LocalizedStringsFallBackToTheDefaultText) {
  EXPECT_EQ(platform::System::GetLocalizedString("Language.LNG_OK", "&OK"), "&OK");
  // The callback returns false for a key it does not know, and the caller then gets the default
  // text, as the lookup of LNG_NO shows.
  platform::System::SetLocalizedStrings([](const std::string& key, std::string& text) {
    if (key != "Language.LNG_OK") return false;
    text = "&Gut";
    return true;
  });
  EXPECT_EQ(platform::System::GetLocalizedString("Language.LNG_OK", "&OK"), "&Gut");
  EXPECT_EQ(platform::System::GetLocalizedString("Language.LNG_NO", "No"), "No");
  platform::System::SetLocalizedStrings(nullptr);
  EXPECT_EQ(platform::System::GetLocalizedString("Language.LNG_OK", "&OK"), "&OK");
}

TEST(Clipboard, TextRoundTrips) {
  platform::Clipboard::SetText("clip \xE6\x97\xA5 text\nline 2");
  EXPECT_TRUE(platform::Clipboard::TextAvailable());
  EXPECT_EQ(platform::Clipboard::Text(), "clip \xE6\x97\xA5 text\nline 2");
  // Setting empty text must replace the earlier text, not leave it in place.
  platform::Clipboard::SetText("");
  EXPECT_EQ(platform::Clipboard::Text(), "");
}

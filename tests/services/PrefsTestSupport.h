#pragma once
// Shared by the tests of the preference store, the preferences file, the recent files and the user
// colours: a clean module state and preferences folder for each test, and preference records built
// byte by byte from the documented layout (name length byte, name, 4-byte big-endian value length,
// value), without going through the code under test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/SpecialFolder.h"
#include "services/Globals.h"
#include "services/Prefs.h"

namespace prefstest {

inline std::string PrefFilePath() {
  return platform::PreferencesFolder()->AbsolutePath() + "/Tessaplay Preferences";
}

inline std::string BigEndian32(int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  return {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
          static_cast<char>(u)};
}

// A record whose value length field says `length`, whatever the value's real size.
inline std::string RawRecord(const std::string& name, int32_t length, const std::string& value) {
  return std::string(1, static_cast<char>(name.size())) + name + BigEndian32(length) + value;
}

inline std::string Record(const std::string& name, const std::string& value) {
  return RawRecord(name, static_cast<int32_t>(value.size()), value);
}

// Module state as at program start, and no preferences file.
class PrefsTest : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    Prefs::apppref = nullptr;
    Prefs::prefShowOrigFilename = true;
    Globals::DisplayTimeInFrames = false;
    Globals::defaultFPS = 30;
    Globals::RecentFiles.clear();
    Globals::mnuFIleRecent = nullptr;
    Globals::usercolor0 = Globals::usercolor1 = Globals::usercolor2 = platform::Color{};
    Globals::usercolorchecked = {false, false, false};
    Globals::goodusercolors.clear();
    std::error_code ignored;
    std::filesystem::remove_all(PrefFilePath(), ignored);
  }
};

}  // namespace prefstest

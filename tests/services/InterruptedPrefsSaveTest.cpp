// A save of the preferences file killed at any moment leaves the previous file or the new one, and
// what it leaves beside the file is cleared by the next save.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Dictionary.h"
#include "services/PrefsTestSupport.h"
#include "support/FileTestHelpers.h"
#include "support/InterruptedSave.h"
#include "support/TestEnvironment.h"

namespace {

constexpr int32_t kRecords = 1000;  // of 300 bytes: a file of about 320 KB
const char* const kVersionKey = "SaveVersion";

std::string Marker(int32_t version) {
  char digits[7];
  std::snprintf(digits, sizeof digits, "%06d", version);
  return digits;
}

// The preferences folder is <XDG_CONFIG_HOME>/Tessaplay; this points it into `configHome` for as long
// as it lives.
class ConfigHome {
 public:
  explicit ConfigHome(const std::string& configHome) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
  }
  ~ConfigHome() { setenv("XDG_CONFIG_HOME", old_.c_str(), 1); }

 private:
  std::string old_;
};

class InterruptedPrefsSave : public prefstest::PrefsTest {
 protected:
  // Many settings, the version first.
  static void FillPrefs(int32_t version) {
    Prefs::apppref = std::make_shared<platform::Dictionary>();
    Prefs::apppref->SetValue(kVersionKey, Marker(version));
    for (int32_t i = 0; i < kRecords; ++i)
      Prefs::apppref->SetValue("Setting" + std::to_string(i),
                               std::string(300, static_cast<char>('a' + i % 26)));
  }
};

// Run by the test below as a separate process, which it kills.
TEST_F(InterruptedPrefsSave, DISABLED_Writer) {
  const std::string into = tessatest::InterruptedSaveFolder();
  if (into.empty()) GTEST_SKIP() << "runs only as the writer of KilledSaves";
  ConfigHome home(std::filesystem::path(into).parent_path().string());
  FillPrefs(0);
  tessatest::ServeSaves([&](int32_t version) {
    Prefs::apppref->SetValue(kVersionKey, Marker(version));
    Prefs::SavePrefFile();
    return std::filesystem::exists(prefstest::PrefFilePath());
  });
}

TEST_F(InterruptedPrefsSave, KilledSavesLeaveTheOldOrTheNewFileAndNoTemporaries) {
  const std::string configHome = tessatest::MakeTempFolder("interrupted");
  {
    ConfigHome home(configHome);
    const std::string target = prefstest::PrefFilePath();
    FillPrefs(0);
    Prefs::SavePrefFile();
    const std::string first = tessatest::ReadFileBytes(target);
    ASSERT_GT(first.size(), 300000u);
    const size_t at = first.find(Marker(0));
    ASSERT_NE(at, std::string::npos);

    int32_t checks = 0;
    tessatest::InterruptedSaves run;
    run.writerTest = "InterruptedPrefsSave.DISABLED_Writer";
    run.folder = std::filesystem::path(target).parent_path().string();
    run.target = target;
    run.kills = 20;
    // The version a file holds: its bytes are exactly those of that version. Now and then the file is
    // also read as at program start, and must give back every setting.
    run.versionOf = [&](const std::string& path) -> int32_t {
      const std::string bytes = tessatest::ReadFileBytes(path);
      if (bytes.size() != first.size()) return -1;
      const int32_t version = std::atoi(bytes.substr(at, 6).c_str());
      const size_t after = at + 6;
      if (bytes.compare(0, at, first, 0, at) != 0 || bytes.compare(at, 6, Marker(version)) != 0 ||
          bytes.compare(after, std::string::npos, first, after) != 0) {
        return -1;
      }
      if (checks++ % 8 == 0) {
        Prefs::apppref = nullptr;
        Prefs::OpenAppPrefFile();
        EXPECT_EQ(Prefs::apppref->Count(), kRecords + 1);
        EXPECT_EQ(Prefs::apppref->Value(kVersionKey).StringValue(), Marker(version));
        EXPECT_EQ(Prefs::apppref->Value("Setting999").StringValue(), std::string(300, 'a' + 999 % 26));
      }
      return version;
    };
    tessatest::RunInterruptedSaves(run);
  }
}

}  // namespace

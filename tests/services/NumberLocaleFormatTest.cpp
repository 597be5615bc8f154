// The number masks, durations and file sizes under a locale whose decimal separator is a comma:
// they go into documents (the chapter text of a built movie) and are always written with ".".
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "services/Globals.h"

namespace {

class CommaLocaleFormat : public testing::Test {
 protected:
  void SetUp() override {
    const char* current = std::setlocale(LC_ALL, nullptr);
    saved_ = current ? current : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing (scripts/setup.sh generates it)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");
    savedFps_ = Globals::outFPS;
    savedFrames_ = Globals::DisplayTimeInFrames;
    Globals::outFPS = 30;
    Globals::DisplayTimeInFrames = false;
  }
  void TearDown() override {
    Globals::outFPS = savedFps_;
    Globals::DisplayTimeInFrames = savedFrames_;
    std::setlocale(LC_ALL, saved_.c_str());
  }

 private:
  std::string saved_;
  int32_t savedFps_ = 30;
  bool savedFrames_ = false;
};

TEST_F(CommaLocaleFormat, MasksDurationsAndSizesWriteThePoint) {
  EXPECT_EQ(Globals::Format(2.5, "#.00"), "2.50");
  EXPECT_EQ(Globals::Format(1234567.891, "#,###.##"), "1,234,567.89");
  EXPECT_EQ(Globals::Format(-0.25, "0.0#"), "-0.25");
  EXPECT_EQ(Globals::FormatTotalTime(3725.46, 1, false), "1h 2m 5.5s");
  EXPECT_EQ(Globals::FormatTotalTime(3725.46, 2, true), "[01:02:05.460]\r");
  EXPECT_EQ(Globals::FormatTotalTime(3725.46, 6, false), "01:02:05.46");
  EXPECT_EQ(Globals::FormatFilesize(1536), "1.50KB");
  EXPECT_EQ(Globals::FormatFilesize(3000000), "2.86MB");
}

}  // namespace

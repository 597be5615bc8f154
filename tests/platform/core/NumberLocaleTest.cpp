// Numbers as text under a locale whose decimal separator is a comma. The C library's formatting and
// parsing follow that locale once the application has taken it from the environment; the program's
// number texts must not. scripts/setup.sh generates the locale, so a missing one is a failure here.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Date.h"
#include "platform/core/Text.h"

using namespace platform;

namespace {

class CommaLocale : public testing::Test {
 protected:
  void SetUp() override {
    const char* current = std::setlocale(LC_ALL, nullptr);
    saved_ = current ? current : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing (scripts/setup.sh generates it)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 2.56);
    ASSERT_STREQ(probe, "2,56") << "the C library does not follow the comma locale";
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST_F(CommaLocale, StrAndValUseThePointWhateverTheLocale) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {2.56, "2.56"},     {-0.5, "-0.5"},  {3.0, "3"},   {1.0 / 3, "0.3333333"}, {12345678.9, "1.234568e+7"},
      {1.5e-6, "1.5e-6"}, {1e15, "1e+15"}, {-25, "-25"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Str(c.value), c.text) << c.value;
    EXPECT_EQ(CStr(c.value), c.text) << c.value;
    EXPECT_NEAR(Val(c.text), c.value, std::fabs(c.value) * 1e-6) << c.text;
  }
  EXPECT_DOUBLE_EQ(Val("2.56"), 2.56);
  EXPECT_DOUBLE_EQ(Val("2,56"), 2.0);  // a comma is never the point for Val
  EXPECT_DOUBLE_EQ(Val("-1.5e3"), -1500.0);
  for (double v : {0.1, 2.56, -750.6, 44100.0 / 1000, 1e-300}) EXPECT_EQ(Val(Str(v)), v) << v;
}

TEST_F(CommaLocale, CDblReadsTheLocaleSeparatorAndThePoint) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"2,5", 2.5}, {"2.5", 2.5}, {"-0,75", -0.75}, {" 12,5 sec", 12.5}, {"1,0e-5", 1e-5}, {"1.5,2", 1.5},
      {"7", 7},     {"abc", 0},   {"", 0},          {"3 apples, 2", 3},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(CDbl(c.text), c.value) << c.text;
}

TEST_F(CommaLocale, DateTimesReadTheirFractionWithAPoint) {
  Date d;
  ASSERT_TRUE(ParseDate("2006-12-16 10:20:30.5", d));
  EXPECT_EQ(d.Second(), 30);
  Date whole;
  ASSERT_TRUE(ParseDate("2006-12-16 10:20:30", whole));
  EXPECT_DOUBLE_EQ(d.TotalSeconds() - whole.TotalSeconds(), 0.5);
}

TEST(NumberText, CDblUnderThePointLocaleTakesOnlyThePoint) {
  // The test programs start in the locale of their environment; under "C" a comma ends the number.
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = current ? current : "C";
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_DOUBLE_EQ(CDbl("2,5"), 2.0);
  EXPECT_DOUBLE_EQ(CDbl("2.5"), 2.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace

/*
 * Tests the TitleSettingsClass record: its defaults, its copy, and the values it works out from
 * its fields. Duration depends on the lead times, the title length and the style, point size on
 * the size choice and the picture height, and the names and parameter identifiers on the style
 * alone. The table tests also pass styles and sizes outside the known range, where the answer is
 * zero or an empty string instead of an error.
 */
#include "model/TitleSettingsClass.h"

#include <gtest/gtest.h>

namespace {

TEST(TitleSettingsClass, NewRecordHasItsDefaults) {
  const TitleSettingsClass t;
  EXPECT_EQ(t.text, "New Title");
  EXPECT_EQ(t.font, "American Typewriter");
  EXPECT_EQ(t.size, 3);
  EXPECT_EQ(t.alignment, 2);
  EXPECT_EQ(t.fcolor, platform::RGB(255, 255, 255));
  EXPECT_EQ(t.bcolor, platform::RGB(0, 0, 0));
  EXPECT_EQ(t.titlelen, 4.0);
  EXPECT_TRUE(t.limittoclip);
  for (const bool* flag : {&t.bold, &t.shadow, &t.italic, &t.bgrad, &t.show, &t.transparent})
    EXPECT_FALSE(*flag);
  // stylenum 0 is a real style, so a new title is already an ordinary "Text" title.
  for (const int32_t* number : {&t.fadein, &t.fadeout, &t.stylenum, &t.editmode}) EXPECT_EQ(*number, 0);
  for (const double* number : {&t.leadin, &t.leadout, &t.optiondbl1, &t.EDL_fcpOriginValue})
    EXPECT_EQ(*number, 0.0);
}

TEST(TitleSettingsClass, CloneIsAnEqualIndependentRecord) {
  TitleSettingsClass src;
  src.bold = true;
  src.font = "Helvetica";
  src.size = 11;
  src.shadow = true;
  src.italic = true;
  // The two lines are parted by a carriage return alone, and the copy must keep it unchanged.
  src.text = "Line 1\rLine 2";
  src.bcolor = platform::RGB(1, 2, 3);
  src.fcolor = platform::RGB(4, 5, 6);
  src.bgrad = true;
  src.titlelen = 6.5;
  src.show = true;
  src.fadein = 20;
  src.fadeout = 20;
  src.leadin = 1;
  src.leadout = 2;
  src.stylenum = 2;
  src.optiondbl1 = 1.5;
  src.editmode = 1;
  src.transparent = true;
  src.limittoclip = false;
  src.alignment = 3;
  src.EDL_fcpOriginValue = -0.25;

  const TitleSettingsClassPtr c = src.clone();
  EXPECT_EQ(c->bold, true);
  EXPECT_EQ(c->font, "Helvetica");
  EXPECT_EQ(c->size, 11);
  EXPECT_EQ(c->shadow, true);
  EXPECT_EQ(c->italic, true);
  EXPECT_EQ(c->text, "Line 1\rLine 2");
  EXPECT_EQ(c->bcolor, platform::RGB(1, 2, 3));
  EXPECT_EQ(c->fcolor, platform::RGB(4, 5, 6));
  EXPECT_EQ(c->bgrad, true);
  EXPECT_EQ(c->titlelen, 6.5);
  EXPECT_EQ(c->show, true);
  EXPECT_EQ(c->fadein, 20);
  EXPECT_EQ(c->fadeout, 20);
  EXPECT_EQ(c->leadin, 1);
  EXPECT_EQ(c->leadout, 2);
  EXPECT_EQ(c->stylenum, 2);
  EXPECT_EQ(c->optiondbl1, 1.5);
  EXPECT_EQ(c->editmode, 1);
  EXPECT_EQ(c->transparent, true);
  EXPECT_EQ(c->limittoclip, false);
  EXPECT_EQ(c->alignment, 3);
  EXPECT_EQ(c->EDL_fcpOriginValue, -0.25);

  // One flag, one string and one number are changed in the copy to show that the source keeps its
  // own values.
  c->bold = false;
  c->text = "Other";
  c->optiondbl1 = 0;
  EXPECT_TRUE(src.bold);
  EXPECT_EQ(src.text, "Line 1\rLine 2");
  EXPECT_EQ(src.optiondbl1, 1.5);
}

TEST(TitleSettingsClass, DurationAddsEndFreezeForAnimatedStylesOnly) {
  const struct {
    int32_t stylenum;
    double freeze, duration;
  } cases[] = {{0, 0, 7}, {1, 0, 7}, {2, 3, 10}, {3, 3, 10}, {4, 0, 7}, {-1, 0, 7}};
  // Lead-in 1, title 4 and lead-out 2 make 7. Styles 2 and 3 add the 3 held in optiondbl1 and
  // reach 10; for other styles endfreeze is 0 even though optiondbl1 is set. Adding the two fades
  // of 20 would show at once as a far larger total.
  for (const auto& c : cases) {
    TitleSettingsClass t;
    t.leadin = 1;
    t.titlelen = 4;
    t.leadout = 2;
    t.optiondbl1 = 3;
    t.fadein = t.fadeout = 20;  // fades lie inside the card's time
    t.stylenum = c.stylenum;
    EXPECT_EQ(t.endfreeze(), c.freeze) << "style " << c.stylenum;
    EXPECT_EQ(t.geteffectiveduration(), c.duration) << "style " << c.stylenum;
  }
}

TEST(TitleSettingsClass, FontPointSizeGrowsWithEverySizeChoice) {
  const struct {
    int32_t size;
    double points;  // for a 480 pixel high picture
  } cases[] = {{-1, 0},        {0, 24},   {1, 20},         {2, 480.0 / 18}, {3, 480.0 / 14},
               {4, 48},        {5, 80},   {6, 120},        {7, 160},        {8, 240},
               {9, 480 / 1.7}, {10, 320}, {11, 480 / 1.3}, {12, 400},       {13, 0}};
  // Each size divides the picture height by its own number: size 1 by 24, size 4 by 10, size 12 by
  // 1.2. Size 0 divides by 20 and so gives 24 points, more than size 1. Sizes -1 and 13 give 0,
  // which means no visible text.
  for (const auto& c : cases) {
    TitleSettingsClass t;
    t.size = c.size;
    EXPECT_DOUBLE_EQ(t.fontpointsize(480), c.points) << "size " << c.size;
  }
  // A new title has size 3, so this is 480 / 14.
  EXPECT_NEAR(TitleSettingsClass().fontpointsize(480), 34.285714, 1e-6);

  // The title editor's twelve choices, Small 1 to Large 4, each give a larger, visible text.
  double previous = 0;
  // Starts at 1 because size 0 is out of order: its 24 points are more than the 20 of size 1. With
  // previous at 0, the first pass also proves that size 1 is above zero.
  for (int32_t size = 1; size <= 12; ++size) {
    TitleSettingsClass t;
    t.size = size;
    EXPECT_GT(t.fontpointsize(480), previous) << "size " << size;
    previous = t.fontpointsize(480);
  }
}

TEST(TitleSettingsClass, StyleNamesAndParameterIdentifiers) {
  using Getter = std::string (TitleSettingsClass::*)() const;
  const struct {
    Getter get;
    const char *s0, *s1, *s2, *s3;
  } cases[] = {
      {&TitleSettingsClass::getFCPStyleName, "Text", "Lower 3rd", "Scrolling Text", "Typewriter"},
      {&TitleSettingsClass::getTextParameterId, "str", "str", "s", "s"},
      {&TitleSettingsClass::getFontParameterId, "fontname", "fontname", "font", "font"},
      {&TitleSettingsClass::getFontSizeParameterId, "fontsize", "fontsize", "size", "size"},
      {&TitleSettingsClass::getFontStyleParameterId, "fontstyle", "fontstyle", "style", "style"},
      {&TitleSettingsClass::getAlignParameterID, "fontalign", "fontalign", "align", "align"},
      {&TitleSettingsClass::getFontColorParameterId, "fontcolor", "fontcolor", "col", "col"},
  };
  for (const auto& c : cases) {
    // The array lets the style number pick its expected text. Styles 0 and 1 share their parameter
    // identifiers, as do 2 and 3, but each of the four has its own style name.
    const char* expected[] = {c.s0, c.s1, c.s2, c.s3};
    TitleSettingsClass t;
    for (int32_t style = 0; style < 4; ++style) {
      t.stylenum = style;
      // The brackets around t.*c.get are needed, since a call binds more tightly than the member
      // pointer operator.
      EXPECT_EQ((t.*c.get)(), expected[style]) << "style " << style << " " << c.s0;
    }
    // Just below, just above and far above the known styles: each getter answers with an empty
    // string.
    for (int32_t style : {-1, 4, 99}) {
      t.stylenum = style;
      EXPECT_EQ((t.*c.get)(), "") << "style " << style << " " << c.s0;
    }
  }
}

}  // namespace

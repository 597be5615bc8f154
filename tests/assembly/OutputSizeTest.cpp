// The output size and shape of a project from its clip list and settings.
#include <gtest/gtest.h>

#include "model/ClipListFixture.h"
#include "platform/core/Picture.h"

namespace {

class OutputSize : public mdltest::ClipListFixture {
 protected:
  SpotClassPtr Sized(int32_t width, int32_t height, int32_t kind = SpotClass::kMovie, bool show = true) {
    SpotClassPtr clip = AddClip(std::to_string(++next), kind, show);
    clip->width = width;
    clip->height = height;
    return clip;
  }
  int next = 0;
};

TEST_F(OutputSize, Table) {
  const struct {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> clips;
    bool asked;
    std::string setting;
    double aspect;
    int32_t width, height, index;
    double aspectAfter;
  } cases[] = {
      {"empty project", {}, false, "640", 1.33, 0, 0, 0, 1.33},
      {"one size", {{720, 480}, {720, 480}}, false, "640", 1.33, 720, 480, 2, 1.5},
      {"two sizes, 640", {{1280, 720}, {640, 480}}, false, "640", 1.33, 640, 481, 0, 1.33},
      {"two sizes, largest", {{1280, 720}, {640, 480}}, false, "Largest", 1.33, 1280, 962, 0, 1.33},
      {"asked, 1080", {{640, 480}}, true, "1080", 1.33, 1080, 812, 0, 1.33},
      {"asked, 320", {{640, 480}}, true, "320", 1.33, 320, 240, 0, 1.33},
      {"asked, 640 wide", {{640, 480}}, true, "640", 1.78, 640, 359, 1, 1.78},
      {"112 x 200", {{112, 200}}, false, "640", 1.33, 112, 199, 2, 112.0 / 200.0},
      {"zero width setting", {{640, 480}}, true, "0", 1.33, 0, 0, 0, 1.33},
  };
  for (const auto& c : cases) {
    w->spots->Clear();
    list->DeleteAllRows();
    w->outwidth = w->outheight = 0;
    for (const auto& [width, height] : c.clips) Sized(width, height);
    w->AskedAspect = c.asked;
    w->PreferredDisplayWidthSetting = c.setting;
    w->aspectratio = c.aspect;
    w->ResetViewerSize = false;
    w->CalcOutputDimensions();
    EXPECT_EQ(w->outwidth, c.width) << c.what;
    EXPECT_EQ(w->outheight, c.height) << c.what;
    EXPECT_EQ(w->AspectFittingIndex, c.index) << c.what;
    EXPECT_DOUBLE_EQ(w->aspectratio, c.aspectAfter) << c.what;
    EXPECT_EQ(w->ResetViewerSize, c.width != 0) << c.what;
    // The same again changes nothing (a size the shape does not give back is computed anew from
    // the clips each time, so it counts as a change every time).
    w->ResetViewerSize = false;
    w->CalcOutputDimensions();
    EXPECT_EQ(w->ResetViewerSize, c.clips.size() == 1 && c.clips[0].first == 112) << c.what;
  }
}

TEST_F(OutputSize, ScansCountTheirOwnRows) {
  Sized(640, 480);
  SpotClassPtr big = Sized(1280, 720, SpotClass::kMovie, false);
  EXPECT_FALSE(w->IsMultiSize(true));
  EXPECT_TRUE(w->IsMultiSize(false));
  w->CalcOutputDimensions();
  EXPECT_EQ(w->outwidth, 640);
  EXPECT_EQ(w->outheight, 480);

  // The buffer clip counts for IsMultiSize but not for MaxMinSpotDimensions.
  big->show = true;
  big->useasbufer = true;
  int32_t width = 0, height = 0;
  w->MaxMinSpotDimensions(list, false, width, height);
  EXPECT_EQ(width, 640);
  EXPECT_TRUE(w->IsMultiSize(true));

  // Width and height are taken on their own.
  w->spots->Clear();
  list->DeleteAllRows();
  Sized(720, 480);
  Sized(640, 576);
  Sized(0, 0, SpotClass::kTitle);
  w->MaxMinSpotDimensions(list, false, width, height);
  EXPECT_EQ(width, 720);
  EXPECT_EQ(height, 576);
  w->MaxMinSpotDimensions(list, true, width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);

  // A movie without a picture makes the sizes differ once a reference is set.
  w->spots->Clear();
  list->DeleteAllRows();
  Sized(640, 480);
  Sized(0, 0);
  EXPECT_TRUE(w->IsMultiSize(false));
}

TEST_F(OutputSize, AcceptableAspect) {
  w->outwidth = 640;
  w->outheight = 480;
  EXPECT_FALSE(w->acceptableAspect(1.5));
  EXPECT_TRUE(w->acceptableAspect(1.25));
  EXPECT_FALSE(w->acceptableAspect(0.75));
  w->outwidth = 480;
  w->outheight = 640;
  EXPECT_TRUE(w->acceptableAspect(4.0 / 3.0));
  w->outheight = 0;
  EXPECT_FALSE(w->acceptableAspect(4.0 / 3.0));
  // Not set yet: computed, and accepted.
  w->outwidth = 0;
  Sized(720, 576);
  EXPECT_TRUE(w->acceptableAspect(9.0));
  EXPECT_EQ(w->outwidth, 720);
  EXPECT_FALSE(w->IsMultiAspect(true));
  Sized(480, 640);
  EXPECT_TRUE(w->IsMultiAspect(true));

  // The picture form compares with aspectratio.
  w->aspectratio = 1.33;
  EXPECT_TRUE(w->acceptableAspect(platform::NewPicture(64, 48)));
  EXPECT_FALSE(w->acceptableAspect(platform::NewPicture(64, 36)));
  w->outwidth = 0;
  w->outheight = 100;
  EXPECT_TRUE(w->acceptableAspect(platform::NewPicture(64, 32)));
  EXPECT_EQ(w->outwidth, 200);
}

}  // namespace

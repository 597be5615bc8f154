// The output frame of a project: its size and shape, derived from the checked clips until the
// clips differ in size or the user has chosen settings, then from the chosen width and shape.
// Every scan reads the row count afresh before each row and yields once per row.
#include <algorithm>
#include <cmath>

#include "model/SpotClass.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Language.h"

void wndProject::MaxMinSpotDimensions(const platform::ListBox* list, bool smallest, int32_t& width,
                                      int32_t& height) {
  int32_t w = 0, h = 0;
  for (int32_t row = 0; list && row < list->ListCount(); ++row) {
    SpotClassPtr clip = lb2spot(list, row);
    if (clip && clip->show && clip->width > 0 && clip->height > 0 && !clip->useasbufer) {
      w = w == 0 ? clip->width : (smallest ? std::min(w, clip->width) : std::max(w, clip->width));
      h = h == 0 ? clip->height : (smallest ? std::min(h, clip->height) : std::max(h, clip->height));
    }
    platform::YieldToEventLoop();
  }
  width = w;
  height = h;
}

bool wndProject::IsMultiSize(bool onlyShown) {
  int32_t refWidth = 0, refHeight = 0;
  for (int32_t row = 0; lbLibSpots && row < lbLibSpots->ListCount(); ++row) {
    SpotClassPtr clip = lb2spot(lbLibSpots.get(), row);
    if (clip && (clip->mediatype == SpotClass::kMovie || clip->mediatype == SpotClass::kPicture) &&
        (!onlyShown || clip->show)) {
      if (refHeight == 0) {
        refHeight = clip->height;
        refWidth = clip->width;
      } else if (clip->width != refWidth || clip->height != refHeight) {
        return true;
      }
    }
    platform::YieldToEventLoop();
  }
  return false;
}

bool wndProject::IsMultiAspect(bool onlyShown) {
  for (int32_t row = 0; lbLibSpots && row < lbLibSpots->ListCount(); ++row) {
    SpotClassPtr clip = lb2spot(lbLibSpots.get(), row);
    if (clip && clip->mediatype == SpotClass::kMovie && (!onlyShown || clip->show) &&
        !acceptableAspect(static_cast<double>(clip->width) / static_cast<double>(clip->height)))
      return true;
    platform::YieldToEventLoop();
  }
  return false;
}

bool wndProject::acceptableAspect(double aspect) {
  if (outwidth == 0) {
    CalcOutputDimensions();
    return true;
  }
  const double shape =
      static_cast<double>(std::max(outwidth, outheight)) / static_cast<double>(std::min(outwidth, outheight));
  // A shorter side of 0 gives no finite shape, and no shape is then acceptable.
  return std::fabs(shape - aspect) < 0.1;
}

bool wndProject::acceptableAspect(const std::shared_ptr<platform::Picture>& picture) {
  if (!picture) return false;
  const double r = static_cast<double>(std::max(picture->Width(), picture->Height())) /
                   static_cast<double>(std::min(picture->Width(), picture->Height()));
  if (outwidth == 0) {
    outwidth = platform::ToInt32(outheight * r);
    return true;
  }
  return std::fabs(r - aspectratio) < 0.1;
}

void wndProject::CalcOutputDimensions() {
  int32_t w = 0, h = 0;
  if (!IsMultiSize(true) && !AskedAspect) {
    // Follow the clips.
    MaxMinSpotDimensions(lbLibSpots.get(), true, w, h);
    if (w != outwidth || h != outheight) ResetViewerSize = true;
    outwidth = w;
    outheight = h;
    // With no counting clip the shape keeps its value: 0 / 0 is no shape.
    if (h > 0) aspectratio = static_cast<double>(w) / static_cast<double>(h);
  } else if (PreferredDisplayWidthSetting == Language::LNG_LARGEST()) {
    MaxMinSpotDimensions(lbLibSpots.get(), false, w, h);
  } else if (PreferredDisplayWidthSetting == Language::LNG_SMALLEST()) {
    MaxMinSpotDimensions(lbLibSpots.get(), true, w, h);
  } else {
    w = platform::ToInt32(platform::Val(PreferredDisplayWidthSetting));
  }
  if (w > 0) {
    h = platform::ToInt32(std::floor(static_cast<double>(w) / aspectratio));
    if (w != outwidth || h != outheight) ResetViewerSize = true;
    outwidth = w;
    outheight = h;
  }
  AspectFittingIndex = aspectratio == 1.33 ? 0 : (aspectratio == 1.78 ? 1 : 2);
}

void wndProject::PeekOutputDimensions(int32_t& width, int32_t& height) {
  // Worked out by the one rule, then put back: looking changes nothing that is saved or shown.
  const int32_t savedWidth = outwidth, savedHeight = outheight, savedIndex = AspectFittingIndex;
  const double savedRatio = aspectratio;
  const bool savedReset = ResetViewerSize;
  CalcOutputDimensions();
  width = outwidth;
  height = outheight;
  outwidth = savedWidth;
  outheight = savedHeight;
  AspectFittingIndex = savedIndex;
  aspectratio = savedRatio;
  ResetViewerSize = savedReset;
}

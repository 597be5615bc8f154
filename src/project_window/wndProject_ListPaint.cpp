// Painting of the clip list's rows. Until rows are drawn from their clips, the list draws its own
// cells (selection highlight, check box, empty text).
#include "project_window/wndProject.h"

bool wndProject::lbLibSpots_CellBackgroundPaint(platform::Graphics& /*g*/, int32_t /*row*/,
                                                int32_t /*column*/) {
  return false;
}

bool wndProject::lbLibSpots_CellTextPaint(platform::Graphics& /*g*/, int32_t /*row*/, int32_t /*column*/,
                                          int32_t /*x*/, int32_t /*y*/) {
  return false;
}

// Mouse handling of the clip list. The clip editor, which a double click and the edit mark of a
// row open, does not exist yet: clicks only select rows and toggle check boxes.
#include "project_window/wndProject.h"

void wndProject::lbLibSpots_DoubleClick() {}

bool wndProject::lbLibSpots_CellClick(int32_t /*row*/, int32_t /*column*/, int32_t /*x*/, int32_t /*y*/) {
  return false;
}

void wndProject::lbLibSpots_MouseMove(int32_t /*x*/, int32_t /*y*/) {}

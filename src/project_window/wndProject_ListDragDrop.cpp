// Drag and drop on the clip list. Importing dropped files and clips from other project windows
// comes with the clip intake; until then a drop changes nothing and says so with a beep, no row is
// dragged out, and a drag reorder is refused (it would change the program without an undo step).
#include "platform/core/System.h"
#include "project_window/wndProject.h"

void wndProject::lbLibSpots_DropObject(platform::DragItem& /*item*/, int32_t /*action*/) {
  platform::Beep();
}

bool wndProject::lbLibSpots_DragRow(platform::DragItem& /*drag*/, int32_t /*row*/) {
  return false;
}

bool wndProject::lbLibSpots_DragReorderRows(int32_t /*newPosition*/, int32_t /*parentRow*/) {
  return true;
}

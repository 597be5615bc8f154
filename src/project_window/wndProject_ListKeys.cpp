// Keys and check boxes of the clip list. The keyed commands (delete, duplicate, show toggle, reveal,
// edit, add to reel, row swap) come with the editing commands; until then the list handles only its
// own keys (arrows move the selection).
#include "model/SpotClass.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

bool wndProject::lbLibSpots_KeyDown(const std::string& /*key*/) {
  return false;
}

// The user changed a row's check box: the clip follows it, so the list and the clips never
// disagree, and the program's totals are refreshed. (The undo step of this change comes with the
// clip list's editing commands.)
void wndProject::lbLibSpots_CellAction(int32_t row, int32_t /*column*/) {
  SpotClassPtr clip = lb2spot(lbLibSpots.get(), row);
  if (!clip || row < 0) return;
  clip->show = lbLibSpots->CellCheck(row, 0);
  SetProjectDirty(true);
  SetViewerDirty(true);
  GetLibTotalTime();
}

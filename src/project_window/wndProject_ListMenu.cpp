// Focus, selection and menus of the clip list.
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

// The edit commands act on the list that last had the keyboard focus.
void wndProject::lbLibSpots_GotFocus() {
  focuscontrol = lbLibSpots.get();
}

// A new selection ends the editing of this project's clip editors and narration.
void wndProject::lbLibSpots_Change() {
  CloseOpenEditors();
  CloseOpenNarrationWindows();
}

// The clip list's own enabling of the edit commands comes with those commands.
void wndProject::lbLibSpots_EnableMenuItems() {}

// No contextual menu yet: nothing is added, so none shows.
bool wndProject::lbLibSpots_ConstructContextualMenu(platform::MenuItem& /*base*/, int32_t /*x*/,
                                                    int32_t /*y*/) {
  return false;
}

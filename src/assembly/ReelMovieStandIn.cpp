// Stands in for the program build until it is merged: no program movie can be made yet.
#include "project_window/wndProject.h"

std::shared_ptr<platform::EditableMovie> wndProject::MakeReelMovie(bool, const platform::FolderItemPtr&, bool,
                                                                   bool, int32_t) {
  return nullptr;
}

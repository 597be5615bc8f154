/*
 * Ties a menu entry to an open project window by position, looked up afresh on each enabling pass
 * and each click.
 */
#include "app/WindowMenuItem.h"

#include <memory>

#include "project_window/wndProject.h"
#include "services/Globals.h"

namespace {

// An index below 0 or past the end gives nullptr, so callers test the result.
wndProject* ProjectAt(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Globals::OpenProjects.size())) return nullptr;
  return Globals::OpenProjects[static_cast<size_t>(index)].get();
}

}  // namespace

void WindowMenuItem::Event_EnableMenu() {
  Enable();
  if (wndProject* project = ProjectAt(Index())) {
    const std::string title = project->Title();
    // Skipped when the title already stands there as literal text.
    if (!LiteralText() || Text() != title) SetLiteralText(title);
  }
  platform::MenuItem::Event_EnableMenu();
}

bool WindowMenuItem::Event_Action() {
  if (wndProject* project = ProjectAt(Index())) {
    project->Show();
    project->Activate();
  }
  return false;
}

// Module state, the list of open projects and the Window menu.
#include <memory>
#include <string>

#include "app/WindowMenuItem.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuBar.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

namespace Globals {

// The order here is the order of the Window menu, and myindex in each project mirrors its
// position. Code that changes the list has to call UpdateOpenWindowMenu, or both go stale.
std::vector<std::shared_ptr<wndProject>> OpenProjects;
std::vector<std::shared_ptr<SpotClass>> SpotClipBoard;
platform::Control* glb_dragsource = nullptr;
std::vector<std::string> TrackNames;
platform::Color DarkGrey;
platform::Color White;
platform::Color Black;
double DefaultSlideDuration = 4.0;
int32_t defaultFPS = 30;
int32_t outFPS = 30;
bool DisplayTimeInFrames = false;
int32_t kTitleFadeDuration = 20;
int32_t untitled_suffix = 0;
int32_t AnimSeqFileSuffix = 0;
std::string glbIndent;
std::function<void()> OnOpenProjectsChanged;

namespace {

// Only the first nine projects get Command+digit; the characters after "9" make no useful keys.
constexpr int32_t kWindowShortcuts = 9;

platform::MenuItemPtr WindowMenu() {
  platform::MenuBar* bar = platform::App().MenuBar();
  return bar ? bar->FindItem("mnuWindow") : nullptr;
}

}  // namespace

// Builds the menu anew and renumbers the projects. Without a menu bar the numbering and the
// callback still happen, so callers need not check for one.
void UpdateOpenWindowMenu() {
  platform::MenuItemPtr menu = WindowMenu();
  if (menu) {
    // Backwards, because removing an item shifts those after it.
    for (int32_t i = menu->Count() - 1; i >= 0; --i) menu->Remove(i);
  }
  for (size_t i = 0; i < OpenProjects.size(); ++i) {
    const std::shared_ptr<wndProject>& project = OpenProjects[i];
    // An empty slot gets no item but keeps its number: with slot 1 empty, slots 0 and 2 get the
    // keys 1 and 3.
    if (!project) continue;
    const int32_t position = static_cast<int32_t>(i);
    project->myindex = position;
    if (!menu) continue;
    auto item = std::make_shared<WindowMenuItem>();
    item->SetName("mnuWindowItem");
    item->SetLiteralText(project->Title());
    item->SetIndex(position);
    item->SetAutoEnable(true);
    // Position 0 gives "1" and position 8 gives "9".
    if (position < kWindowShortcuts) item->SetCommandKey(std::string(1, static_cast<char>('1' + position)));
    menu->Append(item);
  }
  if (OnOpenProjectsChanged) OnOpenProjectsChanged();
}

void RemoveProject(int32_t index) {
  if (index < 0 || OpenProjects.empty() || index >= static_cast<int32_t>(OpenProjects.size())) return;
  // A window that leaves the list has no position any more: a second close cannot remove another.
  if (const std::shared_ptr<wndProject>& leaving = OpenProjects[static_cast<size_t>(index)])
    leaving->myindex = -1;
  // Closes the gap by moving later entries down: removing 1 from A, B, C puts C at 1, and pop_back
  // drops the spare last slot.
  for (size_t i = static_cast<size_t>(index); i + 1 < OpenProjects.size(); ++i) {
    OpenProjects[i] = OpenProjects[i + 1];
    if (OpenProjects[i]) OpenProjects[i]->myindex = static_cast<int32_t>(i);
  }
  OpenProjects.pop_back();
  UpdateOpenWindowMenu();
}

// Searches the application's windows, not OpenProjects, so a project window outside the list is
// found too.
std::shared_ptr<wndProject> Handle2Project(int32_t handle) {
  platform::Application& app = platform::App();
  for (int32_t i = 0; i < app.WindowCount(); ++i) {
    std::shared_ptr<wndProject> project = std::dynamic_pointer_cast<wndProject>(app.WindowAt(i));
    if (project && project->Handle() == handle) return project;
  }
  return nullptr;
}

// Compares save info as exact text. Projects without any are skipped, so an unsaved project cannot
// match; -1 means not open.
int32_t GetOpenProjectIndexFromFile(const std::shared_ptr<platform::FolderItem>& file) {
  if (!file) return -1;
  const std::string saveInfo = file->GetSaveInfo();
  for (size_t i = 0; i < OpenProjects.size(); ++i) {
    const std::shared_ptr<wndProject>& project = OpenProjects[i];
    if (!project || project->projectsaveinfo.empty()) continue;
    if (project->projectsaveinfo == saveInfo) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace Globals

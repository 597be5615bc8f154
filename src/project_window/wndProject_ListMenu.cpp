// Focus, selection, menu enabling and the contextual menu of the clip list.
#include <memory>
#include <string>

#include "app/MenuBar1.h"
#include "model/SpotClass.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuItem.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"

namespace {

platform::MenuItemPtr BarItem(const std::string& name) {
  return MenuBar1::Instance().FindItem(name);
}

// A contextual-menu item that runs the same handler as the menu bar's item of that name: the same
// name, text, shortcut, index and enabled state, and the same submenu.
platform::MenuItemPtr CopyOfBarItem(const platform::MenuItem& item) {
  auto copy = std::make_shared<platform::MenuItem>(item.Name(), item.Text(), item.KeyboardShortcut());
  copy->SetIndex(item.Index());
  copy->SetEnabled(item.Enabled());
  for (int32_t i = 0; i < item.Count(); ++i)
    if (platform::MenuItemPtr child = item.Item(i)) copy->Append(CopyOfBarItem(*child));
  return copy;
}

void AppendBarItem(platform::MenuItem& base, const std::string& name) {
  if (platform::MenuItemPtr item = BarItem(name)) base.Append(CopyOfBarItem(*item));
}

void EnableBarItem(const std::string& name, bool enabled) {
  if (platform::MenuItemPtr item = BarItem(name)) item->SetEnabled(enabled);
}

}  // namespace

// The edit commands act on the list that last had the keyboard focus.
void wndProject::lbLibSpots_GotFocus() {
  focuscontrol = lbLibSpots.get();
}

// The user's own new selection ends the editing of this project's clip editors and narration. A
// selection made by code (the viewer following its playhead, an import or a paste selecting its
// rows) leaves them open.
void wndProject::lbLibSpots_Change() {
  if (!lbLibSpots->ChangeFromUser()) return;
  CloseOpenEditors();
  CloseOpenNarrationWindows();
}

void wndProject::lbLibSpots_EnableMenuItems() {
  const bool selected = lbLibSpots->SelCount() > 0;
  // While another command changes the project, the commands that would change it wait.
  const bool free = !platform::BusyGuard::ChangeRunning(*this);
  EnableBarItem("mnuEditCopy", selected);
  EnableBarItem("mnuEditDuplicate", selected && free);
  EnableBarItem("mnuEditCut", selected && free);
  EnableBarItem("mnuEditPaste", !Globals::SpotClipBoard.empty() && free);
}

bool wndProject::lbLibSpots_ConstructContextualMenu(platform::MenuItem& base, int32_t /*x*/, int32_t /*y*/) {
  platform::ListBox& list = *lbLibSpots;
  lbLibSpots_EnableMenuItems();
  AppendBarItem(base, "mnuEditCopy");
  AppendBarItem(base, "mnuEditCut");
  AppendBarItem(base, "mnuEditDuplicate");
  AppendBarItem(base, "mnuInsertSilence");
  SpotClassPtr clip = lb2spot(&list, list.ListIndex());
  if (clip && !clip->moviespecs.empty()) AppendBarItem(base, "mnuExtractAudio");
  if (clip) {
    auto replace = std::make_shared<platform::MenuItem>("mnuLB_ReplaceMedia", Language::LNG_REPLACEMEDIA());
    replace->SetEnabled(true);
    base.Append(replace);
    auto reveal =
        std::make_shared<platform::MenuItem>("mnuLB_RevealInFinder", Language::LNG_REVEALINFINDER());
    reveal->SetCommandKey("R");
    reveal->SetEnabled(list.SelCount() == 1);
    base.Append(reveal);
  }
  return false;
}

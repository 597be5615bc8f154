// Drag and drop on the clip list: rows dragged within the list (the list moves them), rows dragged
// onto another project window's list (copies arrive there under the private flavour "lvpd"), and
// files and folders dropped from outside (imported at the drop place).
//
// An "lvpd" item holds the source window's handle in decimal, a tab, and the clip ID; one item per
// dragged row, top row first. Globals::glb_dragsource names the list a row drag started from, so
// that the drop of a drag on its own list is left to the list's reordering; it is cleared when the
// drag ends, wherever it ends.
#include <string>
#include <vector>

#include "commands/CommandSupport.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/Dictionary.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Keyboard.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/Timer.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/ListboxExtensions.h"
#include "services/Prefs.h"
#include "services/wndProgress.h"

namespace {

constexpr const char* kFlavour = "lvpd";

struct ClipReference {
  int32_t handle = 0;
  std::string id;
};

// Field 1 up to the first tab, as a number; field 2 up to the next tab or the end.
ClipReference ParseReference(const std::string& data) {
  ClipReference ref;
  const size_t tab = data.find('\t');
  ref.handle = platform::ToInt32(platform::Val(data.substr(0, tab)));
  if (tab != std::string::npos) {
    const size_t next = data.find('\t', tab + 1);
    ref.id = data.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
  }
  return ref;
}

}  // namespace

bool wndProject::lbLibSpots_DragRow(platform::DragItem& drag, int32_t /*row*/) {
  platform::ListBox& list = *lbLibSpots;
  const bool option = platform::Keyboard::OptionKey();
  const std::string handle = platform::Str(static_cast<int64_t>(Handle()));
  int32_t counter = 0;
  for (int32_t row = 0; row < list.ListCount(); ++row) {
    if (!list.Selected(row)) continue;
    if (counter > 0) drag.AddItem(0, 0, 0, 0);
    ++counter;
    const std::string id = list.CellTag(row, 0).StringValue();
    drag.SetPrivateRawData(kFlavour, handle + "\t" + id);
    drag.SetMouseCursor(platform::MouseCursor::Hand);
    if (option) {
      SpotClassPtr clip = ID2Spot(id);
      if (platform::FolderItemPtr file = clip ? clip->mediafile() : nullptr) drag.SetFolderItem(file);
    }
  }
  Globals::glb_dragsource = &list;
  // Starting a drag changes nothing: the reorder or the drop that follows marks what it changes.
  return true;
}

void wndProject::lbLibSpots_DragEnd() {
  if (Globals::glb_dragsource == lbLibSpots.get()) Globals::glb_dragsource = nullptr;
  // The rows the list moved are the library's order from now on, so a refill (a search term
  // typed next) cannot bring the old order back.
  if (RowsReordered) {
    RowsReordered = false;
    FlushLibSpotList();
  }
}

void wndProject::lbLibSpots_DropObject(platform::DragItem& obj, int32_t /*action*/) {
  platform::ListBox& list = *lbLibSpots;
  if (Globals::glb_dragsource == &list) {
    Globals::glb_dragsource = nullptr;
    return;
  }
  if (!SearchTerm.empty()) {
    platform::MsgBox(Language::LNG_SEARCHTERMCLEAR());
    return;
  }
  if (commands::RefusedWhileChanging(*this)) return;
  platform::BusyGuard changing(*this, platform::BusyGuard::Marks::ChangesContent);
  platform::CancelScope cancelScope;
  int32_t dropRow = -1;
  if (platform::Keyboard::AsyncOptionKey()) dropRow = list.RowFromXY(obj.DropLeft(), obj.DropTop());
  ListboxExtensions::clearselection(list);
  // The undo step is kept only when the drop added a clip.
  const std::shared_ptr<UndoableEventClass> step = UndoSaveFull(Language::LNG_IMPORTING(), false);
  const int32_t clipsBefore = spots->Count();

  std::shared_ptr<class wndProgress> progress;
  if (obj.RawDataAvailable(kFlavour)) {
    bool copied = false;
    do {
      const std::string data = obj.RawData(kFlavour);
      if (data.empty()) continue;
      const ClipReference ref = ParseReference(data);
      std::shared_ptr<wndProject> source = Globals::Handle2Project(ref.handle);
      if (!source) continue;
      SpotClassPtr original = source->ID2Spot(ref.id);
      if (!original) continue;
      SpotClassPtr copy = original->clone();
      copy->ID = GetNewSpotID();
      // A copy is never the buffer clip: this project has its own, or none.
      copy->useasbufer = false;
      spots->SetValue(copy->ID, copy);
      if (dropRow > -1 && dropRow < list.ListCount())
        list.InsertRow(dropRow, "", 0);
      else
        list.AddRow("");
      const int32_t row = list.LastIndex();
      list.SetSelected(row, true);
      list.SetCellTag(row, 0, copy->ID);
      list.SetCellCheck(row, 0, copy->show);
      list.InvalidateCell(row, -1);
      copied = true;
      platform::YieldToEventLoop();
    } while (!platform::UserCancelled() && obj.NextItem());
    // The program now holds clips the preview has not seen.
    if (copied) SetViewerDirty(true);
  } else if (obj.FolderItemAvailable()) {
    progress = platform::NewWindow<class wndProgress>();
    progress->Show();
    std::vector<platform::FolderItemPtr> files;
    do {
      if (platform::FolderItemPtr file = obj.FolderItem()) files.push_back(file);
      platform::YieldToEventLoop();
    } while (!platform::UserCancelled() && obj.NextItem());
    ImportFolderitemArray(ExpandFolderItemArray(files, Prefs::GetAppPrefInt(24, 2)), dropRow, progress);
  }
  if (spots->Count() > clipsBefore) {
    if (undo) undo->appendevent(step);
    SetProjectDirty(true);
  }

  Globals::glb_dragsource = nullptr;
  if (progress) progress->progclose();
  FlushLibSpotList();
  GetLibTotalTime();
  if (IsMultiSize(false) && !AskedAspect) GetUserAspectSettings();
  platform::EnableMenuItems();
  list.SetFocus();
}

bool wndProject::lbLibSpots_DragReorderRows(int32_t /*newPosition*/, int32_t /*parentRow*/) {
  if (!SearchTerm.empty()) {
    platform::MsgBox("Please clear search term");
    return true;
  }
  if (commands::RefusedWhileChanging(*this)) return true;
  UndoSaveList(Language::LNG_REORDER());
  SetProjectDirty(true);
  SetViewerDirty(true);
  Globals::glb_dragsource = lbLibSpots.get();
  RowsReordered = true;
  ReorderRowTimer->SetRunMode(platform::Timer::Mode::Single);
  return false;
}

// The clip clipboard (shared by every project window, never saved), duplicate, delete, the show
// toggle and the Edit menu's selection commands. Copies of clips are never buffer clips: a project
// has one buffer clip, the one the user marked.
#include <string>
#include <vector>

#include "app/MenuBar1.h"
#include "commands/CommandSupport.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/Dictionary.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Keyboard.h"
#include "platform/core/System.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuItem.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"

namespace {

platform::ListBox* FocusList(const wndProject& w) {
  return dynamic_cast<platform::ListBox*>(w.focuscontrol);
}

bool FocusIsClipList(const wndProject& w) {
  return w.focuscontrol != nullptr && w.focuscontrol == w.lbLibSpots.get();
}

// A copy of the clip under a new ID of this window, never marked as buffer clip.
SpotClassPtr CopyUnderNewID(wndProject& w, const SpotClass& source) {
  SpotClassPtr copy = source.clone();
  copy->ID = w.GetNewSpotID();
  copy->useasbufer = false;
  w.spots->SetValue(copy->ID, copy);
  return copy;
}

}  // namespace

bool wndProject::_mnuEditCopy_Action() {
  if (Editing) return false;
  Globals::SpotClipBoard.clear();
  platform::ListBox* list = FocusList(*this);
  if (!list) return false;
  for (int32_t row : commands::SelectedRows(*list)) {
    SpotClassPtr spot = ID2Spot(list->CellTag(row, 0).StringValue());
    if (spot) Globals::SpotClipBoard.push_back(spot->clone());
  }
  return false;
}

bool wndProject::_mnuEditCut_Action() {
  if (Editing) return false;
  if (platform::ListBox* list = FocusList(*this)) DeleteSelectedSpots(list, platform::Keyboard::OptionKey());
  return false;
}

bool wndProject::_mnuEditPaste_Action() {
  if (Editing || !FocusIsClipList(*this)) return false;
  platform::ListBox& list = *lbLibSpots;
  const std::vector<SpotClassPtr> board = Globals::SpotClipBoard;  // a paste may not change it
  const int32_t r = list.ListIndex();
  UndoSaveFull(Language::LNG_PASTE(), true);
  const int32_t n = static_cast<int32_t>(board.size());
  for (int32_t i = 0; i < n; ++i) {
    if (r == -1)
      list.AddRow("");
    else
      list.InsertRow(r, "");
  }
  int32_t row = r == -1 ? list.ListCount() - 1 : r + n - 1;
  for (int32_t i = n - 1; i >= 0; --i, --row) {
    if (!board[static_cast<size_t>(i)]) continue;
    SpotClassPtr copy = CopyUnderNewID(*this, *board[static_cast<size_t>(i)]);
    list.SetCellTag(row, 0, copy->ID);
    list.SetCellCheck(row, 0, copy->show);
  }
  FlushLibSpotList();
  SetProjectDirty(true);
  SetViewerDirty(true);
  list.InvalidateCell(-1, -1);
  GetLibTotalTime();
  return false;
}

bool wndProject::_mnuEditDuplicate_Action() {
  if (Editing || !FocusIsClipList(*this)) return false;
  ClipDuplicate(lbLibSpots.get());
  return false;
}

void wndProject::ClipDuplicate(platform::ListBox* list) {
  if (!list) return;
  const int32_t r = list->ListIndex();
  if (r == -1) return;
  SpotClassPtr source = lb2spot(list, r);
  if (!source) return;
  UndoSaveFull(Language::LNG_DUPLICATE(), true);
  SpotClassPtr copy = CopyUnderNewID(*this, *source);
  list->InsertRow(r, "");
  list->SetCellTag(r, 0, copy->ID);
  list->SetCellCheck(r, 0, copy->show);
  // The library takes the new row's place at the write-back; under a search term the write-back
  // keeps hidden clips where they are.
  FlushLibSpotList();
  GetLibTotalTime();
  SetViewerDirty(true);
  SetProjectDirty(true);
}

void wndProject::DeleteSelectedSpots(platform::ListBox* list, bool deleteMedia) {
  if (!list) return;
  // A long delete yields: nothing else changes the project meanwhile.
  platform::BusyGuard changing(*this, platform::BusyGuard::Marks::ChangesContent);
  const std::vector<int32_t> selected = commands::SelectedRows(*list);

  if (deleteMedia) {
    std::string files;
    for (int32_t row : selected) {
      SpotClassPtr spot = lb2spot(list, row);
      if (!spot || spot->mediatype > SpotClass::kSound) continue;
      platform::FolderItemPtr file = id2file(spot->ID);
      if (commands::IsRegularFile(file)) files += "\n" + file->AbsolutePath();
    }
    const int32_t answer =
        Globals::UserChoice(1, Language::LNG_DELETEMEDIA(),
                            Language::LNG_DELETEMEDIAEXPLAIN() + (files.empty() ? "" : "\n" + files),
                            Language::LNG_OK(), "", true, nullptr);
    if (answer != 1) return;  // declined: the clipboard and the project stay as they were
  }

  Globals::SpotClipBoard.clear();
  auto event = std::make_shared<UndoableEventClass>();
  event->type = UndoableEventClass::kClipDelete;
  event->tag = Language::LNG_DELETE();
  event->appendparam(static_cast<int32_t>(selected.size()));
  // Recorded before the rows go, so the engine notes the library's order as it was: under a search
  // term that is what puts the clips back among the hidden ones. The pairs are filled in below.
  if (!selected.empty() && undo) undo->appendevent(event);

  std::vector<SpotClassPtr> removed;  // bottom row first
  commands::RowLoopYield yield;
  int32_t lowest = -1;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    const int32_t row = *it;
    const std::string id = list->CellTag(row, 0).StringValue();
    lowest = row;
    SpotClassPtr spot = ID2Spot(id);
    if (spot) {
      if (deleteMedia) {
        if (spot->mediatype <= SpotClass::kSound) {
          platform::FolderItemPtr file = id2file(id);
          // The undo step keeps the clip as it now is: its file gone to the Trash, so it comes back
          // offline and Reconnect can find it again.
          if (commands::IsRegularFile(file) && file->MoveToTrash()) spot->offline = true;
        }
      } else {
        removed.push_back(spot->clone());
      }
      event->appendparam(row, spot->clone());
    } else {
      // A row without a clip is removed all the same; its pair restores an empty clip under its ID.
      auto empty = std::make_shared<SpotClass>();
      empty->ID = id;
      event->appendparam(row, empty);
    }
    Globals::SafeRemove(spots, id);
    list->RemoveRow(row);
    yield();
  }
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) Globals::SpotClipBoard.push_back(*it);

  if (lowest >= 0) {
    const int32_t count = list->ListCount();
    if (count == 0)
      list->SetListIndex(-1);
    else
      list->SetListIndex(lowest < count ? lowest : count - 1);
  }
  FlushLibSpotList();
  SetProjectDirty(true);
  SetViewerDirty(true);
  GetLibTotalTime();
}

void wndProject::SpotToggleShow(platform::ListBox* list) {
  if (!list) return;
  const std::vector<int32_t> selected = commands::SelectedRows(*list);
  if (selected.empty()) return;
  UndoSaveSelectedClipEdits(Language::LNG_EDIT());
  bool decided = false;
  bool value = false;
  for (int32_t row : selected) {
    SpotClassPtr spot = lb2spot(list, row);
    if (!spot) continue;
    if (!decided) {
      value = !spot->show;
      decided = true;
    }
    spot->show = value;
    list->SetCellCheck(row, 0, value);
  }
  SetProjectDirty(true);
  SetViewerDirty(true);
  GetLibTotalTime();
}

bool wndProject::_mnuEditSelectChecked_Action() {
  platform::ListBox* list = FocusList(*this);
  if (!list) return false;
  const int32_t count = list->ListCount();
  for (int32_t row = 0; row < count; ++row) list->SetSelected(row, list->CellCheck(row, 0));
  return true;
}

bool wndProject::_mnuEditInvertSelection_Action() {
  platform::ListBox& list = *lbLibSpots;
  const int32_t count = list.ListCount();
  for (int32_t row = 0; row < count; ++row) list.SetSelected(row, !list.Selected(row));
  return false;
}

bool wndProject::_mnuEditCheckSelected_Action() {
  platform::ListBox& list = *lbLibSpots;
  // One list step, so the check marks this changes can be taken back.
  std::string tag = Language::LNG_CHECKONLYSELECTED();
  if (platform::MenuItemPtr item = MenuBar1::Instance().FindItem("mnuEditCheckSelected")) tag = item->Text();
  UndoSaveList(tag);
  const int32_t count = list.ListCount();
  for (int32_t row = 0; row < count; ++row) {
    const bool selected = list.Selected(row);
    SpotClassPtr spot = ID2Spot(list.CellTag(row, 0).StringValue());
    if (!spot) continue;
    spot->show = selected;
    list.SetCellCheck(row, 0, selected);
    list.InvalidateCell(row, 0);
  }
  SetProjectDirty(true);
  SetViewerDirty(true);
  GetLibTotalTime();
  return false;
}

bool wndProject::_mnuBufferSet_Action() {
  SpotClassPtr spot = lb2spot(lbLibSpots.get(), lbLibSpots->ListIndex());
  if (spot && !spot->IsAudio())
    SetBufferMovie(spot->ID, true);
  else
    platform::Beep();
  return false;
}

bool wndProject::_mnuBufferClear_Action() {
  ClearBufferMovie();
  return false;
}

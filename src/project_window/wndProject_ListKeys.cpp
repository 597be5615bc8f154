// Keys and check boxes of the clip list. The key handler refuses every key while a search term
// filters the list, and otherwise hands the key to one of the window's commands or swaps two rows;
// the check box switches a clip in or out of the program with an undo step, and with Option makes
// it the only checked clip.
#include <string>

#include "commands/CommandSupport.h"
#include "editors/wndViewer.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/Keyboard.h"
#include "platform/core/Variant.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Language.h"

bool wndProject::lbLibSpots_KeyDown(const std::string& key) {
  platform::ListBox& list = *lbLibSpots;
  const int32_t row = list.ListIndex();
  if (row == -1) return false;
  if (!SearchTerm.empty()) {
    platform::MsgBox(Language::LNG_SEARCHTERMCLEAR());
    return true;
  }
  const std::string id = list.CellTag(row, 0).StringValue();
  const int code = key.size() == 1 ? static_cast<unsigned char>(key[0]) : -1;
  const bool option = platform::Keyboard::OptionKey();
  const bool command = platform::Keyboard::CommandKey();
  // Keys that change the project or open its editor wait while another command changes it. A
  // Command key that reaches the list then is a menu shortcut that was refused (its item is
  // disabled meanwhile); Cmd+R (reveal), Cmd+A and Cmd+C change nothing.
  const bool changes = code == 8 || code == 127 || code == 13 || code == 29 ||
                       ((code == 30 || code == 31) && option) || ((key == "S" || key == "s") && !command) ||
                       (command && key != "r" && key != "a" && key != "A" && key != "c");
  if (changes && commands::RefusedWhileChanging(*this)) return true;

  if (code == 8 || code == 127) {
    DeleteSelectedSpots(&list, option);
  } else if (code == 13) {
    EditMovie(ID2Spot(id), row, 0.0);
  } else if (code == 29) {
    ReelAddSpot();
  } else if (code == 30 && option && row > 0) {
    SwapRows(row, row - 1);
  } else if (code == 31 && option && row < list.ListCount() - 1) {
    SwapRows(row, row + 1);
  } else if (code == 32) {
    if (PreviewMovie) wndViewer()->togglePlay();
  } else if ((key == "S" || key == "s") && !command) {
    SpotToggleShow(&list);
    list.InvalidateCell(row, -1);
  } else if (key == "d" && command) {
    ClipDuplicate(&list);
  } else if (key == "r" && command) {
    lbRevealInFinder(&list);
  }
  GetLibTotalTime();
  return false;
}

// Swaps the current row with its neighbour, whole rows (clip ID and check box) so that every check
// box keeps showing its own clip, as one undoable list step; the project and the preview are marked
// changed and the library takes the new order at once, so closing the window does not lose it
// unasked. The list's own handling of the arrow key then moves the selection along.
void wndProject::SwapRows(int32_t row, int32_t neighbour) {
  platform::ListBox& list = *lbLibSpots;
  UndoSaveList(Language::LNG_REORDER());
  const platform::Variant tag = list.CellTag(row, 0);
  const bool check = list.CellCheck(row, 0);
  list.SetCellTag(row, 0, list.CellTag(neighbour, 0));
  list.SetCellCheck(row, 0, list.CellCheck(neighbour, 0));
  list.SetCellTag(neighbour, 0, tag);
  list.SetCellCheck(neighbour, 0, check);
  list.InvalidateCell(neighbour, -1);
  list.InvalidateCell(row, -1);
  FlushLibSpotList();
  SetProjectDirty(true);
  SetViewerDirty(true);
}

void wndProject::lbLibSpots_CellAction(int32_t row, int32_t /*column*/) {
  platform::ListBox& list = *lbLibSpots;
  if (row < 0 || row >= list.ListCount()) return;
  if (commands::RefusedWhileChanging(*this)) {
    // The box goes back to what it showed: the project is not changed meanwhile.
    list.SetCellCheck(row, 0, !list.CellCheck(row, 0));
    return;
  }
  if (!platform::Keyboard::OptionKey()) {
    SpotClassPtr clip = ID2Spot(list.CellTag(row, 0).StringValue());
    // A row without a clip has nothing to switch: its box goes back to what it showed.
    if (!clip) {
      list.SetCellCheck(row, 0, !list.CellCheck(row, 0));
      return;
    }
    // The clip-edit layout of one row: the row, then the clip as it was.
    auto step = std::make_shared<UndoableEventClass>();
    step->type = UndoableEventClass::kClipEdit;
    step->tag = Language::LNG_EDIT();
    step->appendparam(row);
    step->appendparam(clip->clone());
    if (undo) undo->appendevent(step);
    clip->show = list.CellCheck(row, 0);
  } else {
    // The click has already switched the box: the step records the list as it was before it.
    list.SetCellCheck(row, 0, !list.CellCheck(row, 0));
    UndoSaveList(Language::LNG_EDIT());
    const int32_t count = list.ListCount();
    for (int32_t i = 0; i < count && i < list.ListCount(); ++i) {
      list.SetCellCheck(i, 0, i == row);
      list.SetSelected(i, i == row);
      if (SpotClassPtr clip = lb2spot(&list, i)) clip->show = list.CellCheck(i, 0);
      platform::YieldToEventLoop();
    }
  }
  SetProjectDirty(true);
  SetViewerDirty(true);
  GetLibTotalTime();
}

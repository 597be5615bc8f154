// The replays of the undo engine, one per event type. Each exchanges the state its event holds with
// the project's current state, so the same event serves undo and redo. The values are read in the
// order the recorders of wndProject_Undo.cpp wrote them.
//
// A replay first reads and checks its whole event against the project, and changes nothing unless
// the project is in the state the event expects: a change that recorded no event, or a list
// filtered by a search term other than the one in force when the event was recorded, would
// otherwise make the list and the libraries lose or duplicate clips. A replay that refuses beeps.
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "platform/core/Dictionary.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

namespace {

bool Refuse() {
  platform::Beep();
  return false;
}

bool HasProject(const wndProject* w) {
  return w && w->spots && w->lbLibSpots;
}

// Types 0, 2 and 4 rebuild rows of the list and write them back into the library; the rows they
// hold are those shown under the search term of their recording.
bool SameSearch(const wndProject& w, const UndoableEventClass& event) {
  return platform::TextEquals(w.SearchTerm, event.searchterm);
}

// The values not yet read.
int64_t Remaining(const UndoableEventClass& event) {
  return static_cast<int64_t>(event.data.size()) - 1 - event.mpos;
}

// Reads a count stored as its upper bound (count - 1); -1 when the value is no number or the
// count cannot fit in what is left (each element takes `valuesEach` values).
int64_t ReadBoundCount(UndoableEventClass& event, int64_t valuesEach) {
  const platform::Variant bound = event.getparam();
  if (!bound.IsNumeric()) return -1;
  const int64_t count = bound.Int64Value() + 1;
  if (count < 0 || count * valuesEach > Remaining(event)) return -1;
  return count;
}

SpotClassPtr ClipOf(const platform::Variant& value) {
  return value.ObjectValue<SpotClass>();
}

// A row index and a clip, as types 1 and 4 store them.
struct RowClip {
  int32_t row = 0;
  SpotClassPtr clip;
};

bool ReadRowClip(UndoableEventClass& event, RowClip& pair) {
  const platform::Variant row = event.getparam();
  const platform::Variant clip = event.getparam();
  if (!row.IsNumeric()) return false;
  pair.row = row.IntegerValue();
  pair.clip = ClipOf(clip);
  return pair.clip != nullptr;
}

std::string RowID(const platform::ListBox& list, int32_t row) {
  return list.CellTag(row, 0).StringValue();
}

// Under a search term the write-back of the rows can only keep the hidden clips of the library
// somewhere; undoing puts the library back in the order noted when the event was recorded. A clip
// of that order that is gone is left out, and a clip of the library that the order does not know
// stays, at the end: no clip ever leaves its library here.
void RestoreLibraryOrder(wndProject& w, const UndoableEventClass& event) {
  if (w.SearchTerm.empty()) return;
  const ReelClassPtr library = w.ID2Lib(w.CurLibID);
  if (!library) return;
  const std::unordered_set<std::string> noted(event.libraryorder.begin(), event.libraryorder.end());
  std::vector<std::string> order;
  order.reserve(event.libraryorder.size() + library->spotid.size());
  for (const std::string& id : event.libraryorder)
    if (w.ID2Spot(id)) order.push_back(id);
  for (const std::string& id : library->spotid)
    if (noted.count(id) == 0 && w.ID2Spot(id)) order.push_back(id);
  library->spotid = std::move(order);
}

}  // namespace

bool UndoEngineClass::DoFull(const UndoableEventClassPtr& event) {
  if (!event || !HasProject(b)) return Refuse();
  wndProject& w = *b;
  if (!SameSearch(w, *event)) return Refuse();

  // Clips, then rows with their selection.
  event->Setpos(-1);
  const int64_t clipCount = ReadBoundCount(*event, 1);
  if (clipCount < 0) return Refuse();
  std::vector<SpotClassPtr> clips;
  clips.reserve(static_cast<size_t>(clipCount));
  for (int64_t i = 0; i < clipCount; ++i) clips.push_back(ClipOf(event->getparam()));
  const int64_t rowCount = ReadBoundCount(*event, 2);
  if (rowCount < 0 || Remaining(*event) != 2 * rowCount) return Refuse();
  std::vector<std::pair<std::string, bool>> rows;
  rows.reserve(static_cast<size_t>(rowCount));
  for (int64_t i = 0; i < rowCount; ++i) {
    std::string id = event->getparam().StringValue();
    const bool selected = event->getparam().BooleanValue();
    rows.emplace_back(std::move(id), selected);
  }

  // The state this replay replaces, to run back the other way next time.
  UndoableEventClassPtr replacement = w.UndoSaveFull(event->tag, false);
  StampView(*replacement);

  // The event is discarded, so its own clones become the project's clips.
  w.spots->Clear();
  for (const SpotClassPtr& clip : clips)
    if (clip) w.spots->SetValue(clip->ID, clip);

  platform::ListBox& list = *w.lbLibSpots;
  list.DeleteAllRows();
  for (const auto& [id, selected] : rows) {
    list.AddRow("");
    const int32_t row = list.LastIndex();
    list.SetCellTag(row, 0, id);
    const SpotClassPtr clip = w.ID2Spot(id);
    list.SetCellCheck(row, 0, clip && clip->show);
    list.SetSelected(row, selected);
  }
  w.FlushLibSpotList();
  RestoreLibraryOrder(w, *event);
  w.GetLibTotalTime();

  for (UndoableEventClassPtr& held : events)
    if (held == event) held = replacement;
  return true;
}

bool UndoEngineClass::DoClipEdit(const UndoableEventClassPtr& event) {
  if (!event || !HasProject(b)) return Refuse();
  wndProject& w = *b;

  // Pairs up to the last value; each stored clip must still be a clip of the project.
  event->Setpos(-1);
  if (event->data.size() % 2 != 0) return Refuse();
  std::vector<RowClip> pairs;
  while (Remaining(*event) > 0) {
    RowClip pair;
    if (!ReadRowClip(*event, pair) || !w.ID2Spot(pair.clip->ID)) return Refuse();
    pairs.push_back(std::move(pair));
  }
  if (pairs.empty()) return true;

  platform::ListBox& list = *w.lbLibSpots;
  event->Setpos(-1);
  for (const RowClip& pair : pairs) {
    event->getparam();
    event->getparam();
    const std::string& id = pair.clip->ID;
    const SpotClassPtr current = w.ID2Spot(id);
    event->setcurparam(current ? platform::Variant(current->clone()) : platform::Variant());
    w.spots->SetValue(id, pair.clip->clone());
    // The clip's row: the stored one, unless the rows have moved since (then the row that shows
    // the clip, if any).
    int32_t row = pair.row;
    if (row < 0 || row >= list.ListCount() || RowID(list, row) != id) row = w.ID2LbIndex(&list, id);
    if (row >= 0) {
      list.SetCellCheck(row, 0, pair.clip->show);
      list.InvalidateCell(row, -1);
    }
  }
  // A restored clip may have another length, speed or check mark: the totals follow it.
  w.GetLibTotalTime();
  return true;
}

bool UndoEngineClass::DoList(const UndoableEventClassPtr& event) {
  if (!event || !HasProject(b)) return Refuse();
  wndProject& w = *b;
  if (!SameSearch(w, *event)) return Refuse();
  platform::ListBox& list = *w.lbLibSpots;

  std::vector<std::string> ids;
  std::vector<bool> selected;
  std::vector<bool> checked;
  w.GetListBoxIdArray(&list, ids);
  w.GetListBoxSelArray(&list, selected);
  w.GetListBoxShowArray(&list, checked);

  // The stored rows must be the current rows in another order: the same clips, as many.
  event->Setpos(-1);
  const int64_t rowCount = ReadBoundCount(*event, 3);
  if (rowCount < 0 || rowCount != static_cast<int64_t>(ids.size())) return Refuse();
  std::vector<std::string> storedIds;
  storedIds.reserve(static_cast<size_t>(rowCount));
  for (int64_t i = 0; i < rowCount; ++i) {
    storedIds.push_back(event->getparam().StringValue());
    event->getparam();
    event->getparam();
  }
  std::vector<std::string> sortedStored = storedIds;
  std::vector<std::string> sortedCurrent = ids;
  std::sort(sortedStored.begin(), sortedStored.end());
  std::sort(sortedCurrent.begin(), sortedCurrent.end());
  if (sortedStored != sortedCurrent) return Refuse();

  list.DeleteAllRows();
  event->Setpos(0);  // on the count, which stays
  for (int64_t i = 0; i < rowCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    list.AddRow("");
    const int32_t row = list.LastIndex();

    const std::string id = event->getparam().StringValue();
    event->setcurparam(ids[at]);
    list.SetCellTag(row, 0, id);

    const bool select = event->getparam().BooleanValue();
    event->setcurparam(static_cast<bool>(selected[at]));
    list.SetSelected(row, select);

    const bool check = event->getparam().BooleanValue();
    event->setcurparam(static_cast<bool>(checked[at]));
    list.SetCellCheck(row, 0, check);
    // The check box shows the clip's `show`: the clip follows its restored check mark.
    if (const SpotClassPtr clip = w.ID2Spot(id)) clip->show = check;
  }
  w.FlushLibSpotList();
  // Check marks changed, so may the program's running time and the video-over marks.
  w.GetLibTotalTime();
  return true;
}

bool UndoEngineClass::DoClipDelete(const UndoableEventClassPtr& event) {
  if (!event || !HasProject(b)) return Refuse();
  wndProject& w = *b;
  if (!SameSearch(w, *event)) return Refuse();
  platform::ListBox& list = *w.lbLibSpots;

  // The count itself, then the pairs from the highest row down.
  event->Setpos(-1);
  const platform::Variant countValue = event->getparam();
  if (!countValue.IsNumeric()) return Refuse();
  const int64_t count = countValue.Int64Value();
  if (count < 0 || 2 * count != Remaining(*event)) return Refuse();
  std::vector<RowClip> pairs(static_cast<size_t>(count));
  for (RowClip& pair : pairs)
    if (!ReadRowClip(*event, pair)) return Refuse();

  // Play the rows through first, on the IDs alone, so that a replay that cannot finish never
  // starts.
  std::vector<std::string> rows;
  w.GetListBoxIdArray(&list, rows);
  if (!isredo) {
    for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) {
      const std::string& id = pair->clip->ID;
      if (w.spots->HasKey(id) || std::find(rows.begin(), rows.end(), id) != rows.end()) return Refuse();
      if (pair->row < 0 || pair->row > static_cast<int32_t>(rows.size())) return Refuse();
      rows.insert(rows.begin() + pair->row, id);
    }
    for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) {
      list.InsertRow(pair->row, "");
      const int32_t row = list.LastIndex();
      list.SetCellTag(row, 0, pair->clip->ID);
      list.SetCellCheck(row, 0, pair->clip->show);
      w.spots->SetValue(pair->clip->ID, pair->clip->clone());
    }
  } else {
    for (const RowClip& pair : pairs) {
      const std::string& id = pair.clip->ID;
      if (!w.spots->HasKey(id)) return Refuse();
      if (pair.row < 0 || pair.row >= static_cast<int32_t>(rows.size()) ||
          rows[static_cast<size_t>(pair.row)] != id)
        return Refuse();
      rows.erase(rows.begin() + pair.row);
    }
    for (const RowClip& pair : pairs) {
      w.spots->Remove(pair.clip->ID);
      list.RemoveRow(pair.row);
    }
  }
  w.FlushLibSpotList();
  if (!isredo) RestoreLibraryOrder(w, *event);
  w.GetLibTotalTime();
  return true;
}

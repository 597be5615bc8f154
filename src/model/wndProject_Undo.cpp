// The project's undo snapshots: what each recorder stores, value by value, before a command
// changes the project. The replays in UndoEngineClass_Replays.cpp read the values back in this
// order; change both together.
//
//   type 0 (full):      clips - 1, one clone per clip of `spots` in dictionary order, rows - 1,
//                       then per row: clip ID (text), selected (boolean)
//   type 1 (clip edit): per selected row, lowest first: row (integer), clone of its clip
//   type 2 (list):      rows - 1, then per row: clip ID, selected, check mark; then ListIndex
//   type 4 (delete):    count, then per deleted row, highest first: row, clone of its clip
//                       (recorded by the delete command)
#include <string>
#include <vector>

#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/Dictionary.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

namespace {

UndoableEventClassPtr NewEvent(int32_t type, const std::string& tag) {
  auto event = std::make_shared<UndoableEventClass>();
  event->type = type;
  event->tag = tag;
  return event;
}

}  // namespace

std::shared_ptr<UndoableEventClass> wndProject::UndoSaveFull(const std::string& tag, bool push) {
  UndoableEventClassPtr event = NewEvent(UndoableEventClass::kFull, tag);
  const int32_t clipCount = spots ? spots->Count() : 0;
  event->data.reserve(static_cast<size_t>(clipCount) + 2 +
                      2 * static_cast<size_t>(lbLibSpots ? lbLibSpots->ListCount() : 0));
  event->appendparam(clipCount - 1);
  if (spots) {
    for (const platform::Variant& value : spots->Values()) {
      const SpotClassPtr spot = value.ObjectValue<SpotClass>();
      // A key without a clip keeps its place in the count as an empty value, which the replay
      // passes over, so the values still line up.
      event->appendparam(spot ? platform::Variant(spot->clone()) : platform::Variant());
    }
  }
  const int32_t rowCount = lbLibSpots ? lbLibSpots->ListCount() : 0;
  event->appendparam(rowCount - 1);
  for (int32_t row = 0; row < rowCount; ++row) {
    event->appendparam(lbLibSpots->CellTag(row, 0).StringValue());
    event->appendparam(lbLibSpots->Selected(row));
  }
  if (push && undo) undo->appendevent(event);
  return event;
}

void wndProject::UndoSaveSelectedClipEdits(const std::string& tag) {
  UndoableEventClassPtr event = NewEvent(UndoableEventClass::kClipEdit, tag);
  const int32_t rowCount = lbLibSpots ? lbLibSpots->ListCount() : 0;
  for (int32_t row = 0; row < rowCount; ++row) {
    if (!lbLibSpots->Selected(row)) continue;
    // A row whose clip is missing has nothing an edit could change.
    const SpotClassPtr spot = lb2spot(lbLibSpots.get(), row);
    if (!spot) continue;
    event->appendparam(row);
    event->appendparam(spot->clone());
  }
  if (undo) undo->appendevent(event);
}

void wndProject::UndoSaveList(const std::string& tag) {
  UndoableEventClassPtr event = NewEvent(UndoableEventClass::kList, tag);
  const int32_t rowCount = lbLibSpots ? lbLibSpots->ListCount() : 0;
  event->appendparam(rowCount - 1);
  for (int32_t row = 0; row < rowCount; ++row) {
    event->appendparam(lbLibSpots->CellTag(row, 0).StringValue());
    event->appendparam(lbLibSpots->Selected(row));
    event->appendparam(lbLibSpots->CellCheck(row, 0));
  }
  event->appendparam(lbLibSpots ? lbLibSpots->ListIndex() : -1);
  if (undo) undo->appendevent(event);
}

void wndProject::GetListBoxIdArray(const platform::ListBox* list, std::vector<std::string>& ids) const {
  if (!list) return;
  for (int32_t row = 0; row < list->ListCount(); ++row) ids.push_back(list->CellTag(row, 0).StringValue());
}

void wndProject::GetListBoxSelArray(const platform::ListBox* list, std::vector<bool>& selected) const {
  if (!list) return;
  for (int32_t row = 0; row < list->ListCount(); ++row) selected.push_back(list->Selected(row));
}

void wndProject::GetListBoxShowArray(const platform::ListBox* list, std::vector<bool>& checked) const {
  if (!list) return;
  for (int32_t row = 0; row < list->ListCount(); ++row) checked.push_back(list->CellCheck(row, 0));
}

#pragma once
// One undoable step of a project: a type that selects its replay, the values that capture the part
// of the project the step covers (in recording order), a read cursor over them, and the tag the
// Edit menu shows after "Undo" and "Redo". The recorder creates it, sets `type` and `tag`, appends
// the values one by one and hands it to the project's UndoEngineClass, which then owns it. The
// values of each type, and their order, are laid down by the recorders and replays in
// wndProject_Undo.cpp and UndoEngineClass_Replays.cpp: change both together.
//
// Values are Variants: integers, texts, booleans and clip records (a shared SpotClass; the clips an
// event holds are clones no other part of the project shares).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Variant.h"

class UndoableEventClass;
using UndoableEventClassPtr = std::shared_ptr<UndoableEventClass>;

class UndoableEventClass : public platform::Object {
 public:
  // Event types: which part of the project the event covers.
  static constexpr int32_t kFull = 0;        // every clip, and the list's rows, order and selection
  static constexpr int32_t kClipEdit = 1;    // single clips, each with its row
  static constexpr int32_t kList = 2;        // the rows' order, selection and check marks
  static constexpr int32_t kClipDelete = 4;  // clips deleted from the list

  int32_t type = 0;
  std::vector<platform::Variant> data;
  int32_t mpos = -1;  // the index of the value last read; -1 before the first
  bool eof = false;
  std::string tag;
  // The project's search term when the event was recorded (the engine stamps it). The list then
  // showed only the matching clips, so the replays that rebuild the list run only under the same
  // term.
  std::string searchterm;
  // While a search term was set: the current library's clip order when the event was recorded, so
  // that undoing puts the clips the list did not show back in their places.
  std::vector<std::string> libraryorder;

  UndoableEventClass();

  // Reads forwards: the value after the cursor (the cursor moves onto it), or nil past the last
  // value (the cursor stays). Then eof tells whether the cursor stands on the last value.
  platform::Variant getparam();
  // Reads backwards: the value before the cursor (the cursor moves onto it), or nil from index 0
  // or below (the cursor stays). Then eof tells whether the cursor stands on index 0.
  platform::Variant popparam();
  int32_t pos() const { return mpos; }
  // Puts the cursor on `index` and clears eof.
  void Setpos(int32_t index);
  // Appends the values in their order; the cursor then stands on the last value.
  template <class... Values>
  void appendparam(Values&&... values) {
    (data.emplace_back(std::forward<Values>(values)), ...);
    mpos = static_cast<int32_t>(data.size()) - 1;
  }
  // Replaces the value last read; the cursor does not move. Nothing happens outside `data`.
  void setcurparam(const platform::Variant& value);
  // Appends every value after the cursor to `values`; the cursor moves onto the first one copied.
  void readparamarray(std::vector<platform::Variant>& values);
  // Overwrites the values from the cursor onwards with `values`; the cursor does not move. Values
  // that would land outside `data` are dropped.
  void setparamarray(const std::vector<platform::Variant>& values);
  // Empties `data` (an ordinary operation; releasing the event does not call it).
  void destuctor();
};

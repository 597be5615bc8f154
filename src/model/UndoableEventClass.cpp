/*
 * Keeps one cursor over an event's values, shared by reading and writing: a replay calls getparam,
 * then setcurparam swaps the project's current state into the slot just read. Setpos(-1) rewinds
 * for the next pass.
 */
#include "model/UndoableEventClass.h"

UndoableEventClass::UndoableEventClass() : mpos(-1) {}

platform::Variant UndoableEventClass::getparam() {
  const int32_t last = static_cast<int32_t>(data.size()) - 1;
  platform::Variant value;
  if (mpos < last) {
    ++mpos;
    value = data[static_cast<size_t>(mpos)];
  }
  // With no values, last is -1, so a cursor at -1 reports eof at once.
  eof = mpos == last;
  return value;
}

platform::Variant UndoableEventClass::popparam() {
  const int32_t last = static_cast<int32_t>(data.size()) - 1;
  platform::Variant value;
  // The cursor may have been put past the end with Setpos; reading back never leaves `data`.
  if (mpos > 0 && mpos - 1 <= last) {
    --mpos;
    value = data[static_cast<size_t>(mpos)];
  }
  eof = mpos == 0;
  return value;
}

void UndoableEventClass::Setpos(int32_t index) {
  mpos = index;
  eof = false;
}

void UndoableEventClass::setcurparam(const platform::Variant& value) {
  if (mpos < 0 || mpos >= static_cast<int32_t>(data.size())) return;
  data[static_cast<size_t>(mpos)] = value;
}

void UndoableEventClass::readparamarray(std::vector<platform::Variant>& values) {
  const int32_t last = static_cast<int32_t>(data.size()) - 1;
  if (mpos >= last) return;
  const int32_t first = mpos < -1 ? 0 : mpos + 1;
  // With five values and the cursor at 1, this copies indices 2 to 4 and leaves the cursor at 2.
  mpos = first;
  for (int32_t i = first; i <= last; ++i) values.push_back(data[static_cast<size_t>(i)]);
}

void UndoableEventClass::setparamarray(const std::vector<platform::Variant>& values) {
  const int64_t size = static_cast<int64_t>(data.size());
  for (size_t i = 0; i < values.size(); ++i) {
    // The first value lands on the cursor's own slot; from -1 it is dropped and the second lands
    // at index 0.
    const int64_t at = static_cast<int64_t>(mpos) + static_cast<int64_t>(i);
    if (at >= 0 && at < size) data[static_cast<size_t>(at)] = values[i];
  }
}

void UndoableEventClass::destuctor() {
  data.clear();
}

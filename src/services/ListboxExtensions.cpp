/*
 * Answers questions about a list's or popup's rows by scanning them by index, and changes
 * selections only on request. IsSelContiguous builds on GetSelectionBoundries and then checks just
 * the rows between the two bounds.
 */
#include "services/ListboxExtensions.h"

#include "platform/core/Text.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PopupMenu.h"

namespace ListboxExtensions {

void GetSelectionBoundries(const platform::ListBox& list, int32_t& first, int32_t& last) {
  first = -1;
  const int32_t count = list.ListCount();
  for (int32_t row = 0; row < count; ++row) {
    if (!list.Selected(row)) continue;
    // Only the first hit sets first, while each hit moves last: rows 2, 3 and 5 selected give 2
    // and 5.
    if (first == -1) first = row;
    last = row;
  }
}

bool IsSelContiguous(const platform::ListBox& list) {
  int32_t first = 0;
  int32_t last = 0;
  GetSelectionBoundries(list, first, last);
  if (first < 0) return false;  // nothing selected is no block
  // Row first is known to be selected. With bounds 2 and 5, an unselected row 4 ends the scan with
  // false.
  for (int32_t row = first + 1; row <= last; ++row) {
    if (!list.Selected(row)) return false;
  }
  return true;
}

int32_t TextFind(platform::PopupMenu& popup, const std::string& text, bool select) {
  const std::string wanted = platform::Trim(text);
  if (wanted.empty()) return 0;
  const int32_t count = popup.ListCount();
  for (int32_t row = 0; row < count; ++row) {
    if (platform::TextEquals(platform::Trim(popup.List(row)), wanted)) {
      if (select) popup.SetListIndex(row);
      return row;
    }
  }
  // Row 0 is also a valid match, so the result alone cannot tell a caller that nothing was found.
  return 0;
}

int32_t checkedcount(const platform::ListBox* list) {
  return list == nullptr ? 0 : checkedcount(*list);
}

int32_t checkedcount(const platform::ListBox& list) {
  int32_t checked = 0;
  const int32_t count = list.ListCount();
  for (int32_t row = 0; row < count; ++row) {
    if (list.CellCheck(row, 0)) ++checked;
  }
  return checked;
}

void clearselection(platform::ListBox& list) {
  const int32_t count = list.ListCount();
  for (int32_t row = 0; row < count; ++row) list.SetSelected(row, false);
}

}  // namespace ListboxExtensions

#pragma once
// Helpers that extend list boxes and popup menus: selection bounds, whether the selection is one
// block, finding a popup row by its text, counting checked rows, clearing the selection. Stateless;
// each takes the extended control first.
#include <cstdint>
#include <string>

namespace platform {
class ListBox;
class PopupMenu;
}  // namespace platform

namespace ListboxExtensions {

// first = the first selected row, last = the last one. With no selected row first is -1 and last
// keeps the value the caller gave it.
void GetSelectionBoundries(const platform::ListBox& list, int32_t& first, int32_t& last);
// True when the selected rows form one unbroken block (one selected row is one block); false when
// no row is selected.
bool IsSelContiguous(const platform::ListBox& list);
// The first row whose trimmed text equals the trimmed text (ignoring case), made the popup's chosen
// row when `select`; 0 when none matches or the text is blank (the popup then stays as it was).
int32_t TextFind(platform::PopupMenu& popup, const std::string& text, bool select);
// The number of rows whose check box in column 0 is set; 0 for no list.
int32_t checkedcount(const platform::ListBox* list);
int32_t checkedcount(const platform::ListBox& list);
// Deselects every row.
void clearselection(platform::ListBox& list);

}  // namespace ListboxExtensions

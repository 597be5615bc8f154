#pragma once
// Drives a ListBox in tests as the user and the desktop would: mouse presses, moves and releases at
// list coordinates, keys, drops arriving through the desktop's drag and drop (from this process,
// from another copy of the program, from a file manager), and a picture of the list as shown.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/ListBox.h"

namespace tessatest {

// Modifier keys held during a mouse or key event (or-ed together).
enum ListModifier : int32_t { kNoModifier = 0, kCommand = 1, kShift = 2, kOption = 4 };

void ListPress(platform::ListBox& list, int32_t x, int32_t y, int32_t modifiers = kNoModifier,
               bool rightButton = false);
// Moves the mouse, with the left button held when `buttonDown`.
void ListMove(platform::ListBox& list, int32_t x, int32_t y, bool buttonDown);
void ListRelease(platform::ListBox& list, int32_t x, int32_t y, int32_t modifiers = kNoModifier);
// Press and release; with `doubleClick` the second click of a double click.
void ListClick(platform::ListBox& list, int32_t x, int32_t y, int32_t modifiers = kNoModifier,
               bool doubleClick = false);
// A right click: the button goes down, then the desktop asks for the contextual menu.
void ListContextClick(platform::ListBox& list, int32_t x, int32_t y);
// A point inside a row (a few pixels right of the left edge of `column`, in the row's middle), in
// list coordinates; the row must be scrolled into view.
void ListCellPoint(platform::ListBox& list, int32_t row, int32_t column, int32_t& x, int32_t& y);

enum class ListKey { Up, Down, Left, Right, Return, Space, Home, End, Character };
// Types a key into the list (`character` for ListKey::Character).
void ListType(platform::ListBox& list, ListKey key, char character = 0, int32_t modifiers = kNoModifier);

// The list as it is drawn now.
platform::PicturePtr GrabList(platform::ListBox& list);

// Drops `item` on the list at (x, y) through the desktop's drag and drop events, encoded as this
// process encodes it, or, with `fromOtherProcess`, as another running copy of the program would.
// Returns whether the list accepted the drop.
bool DesktopDrop(platform::ListBox& list, const platform::DragItem& item, int32_t x, int32_t y,
                 bool fromOtherProcess = false);
// Drops files (and optionally a text) as a file manager would: file URLs and plain text only,
// offering a copy or a move (or, with `moveOnly`, only a move).
bool FileManagerDrop(platform::ListBox& list, const std::vector<std::string>& paths, int32_t x, int32_t y,
                     const std::string& text = std::string(), bool moveOnly = false);

}  // namespace tessatest

#pragma once
// Native side of drag and drop: the contents of a DragItem, its encoding for the desktop's drag and
// drop (QMimeData), and the start of a drag. Only the platform UI library and test support use it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/ui/DragItem.h"

class QMimeData;
class QWidget;

namespace platform {

struct DragRawEntry {
  std::string flavour;
  std::string data;
  bool isPrivate = false;
};

struct DragEntry {
  FolderItemPtr file;
  bool hasText = false;
  std::string text;
  std::vector<DragRawEntry> raw;
  int32_t left = 0, top = 0, width = 0, height = 0;
};

struct DragItem::Impl {
  std::vector<DragEntry> items;
  size_t current = 0;
  platform::MouseCursor cursor = platform::MouseCursor::Arrow;
  int32_t dropLeft = 0, dropTop = 0;
  // The control of this process that started the drag (its drag source serial), 0 for none.
  uint64_t sourceId = 0;

  DragEntry& Current() { return items[current]; }
  const DragEntry& Current() const { return items[current]; }
};

namespace detail {

// The MIME type that carries a DragItem between copies of the program.
inline constexpr const char* kDragItemMimeType = "application/x-tessaplay-dragitem";

// A random identifier of this process, made once.
const std::string& DragProcessToken();

// The desktop form of a drag: every item with the process token, plus file URLs and plain text for
// other applications. `token` is this process's unless a test imitates another process.
QMimeData* EncodeDragItem(const DragItem& item, const std::string& token = DragProcessToken());
// What arrived in a drop. Data from this process comes back whole; from another copy of the
// program, without private raw data and without its source; from another application, one item
// per local file (the first also holding the text, if any), or one text item.
DragItem DecodeDragItem(const QMimeData& data);

// Starts the drag of `item` from `source` (the test performer gets it instead, when one is set).
void PerformDrag(QWidget* source, DragItem& item);

}  // namespace detail
}  // namespace platform

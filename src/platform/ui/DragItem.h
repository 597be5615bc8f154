#pragma once
// What a drag carries, as the framework's DragItem: one or more items, each holding a file, a text
// and raw data under four-character flavours (any mix). One item is current: the getters and
// setters act on it, AddItem appends a new item and makes it current, NextItem moves on to the next.
// A DragItem made by the platform for a drop starts at its first item.
//
// Private raw data (SetPrivateRawData) is for this application only: other applications are not
// offered it, and a drop that comes from another process (another running copy of the program)
// arrives without it. Plain raw data (SetRawData) is offered to other copies of the program too.
// Files are offered to every application as a list of file URLs, texts as plain text.
//
// A DragItem is a value: copies are independent.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Application.h"

namespace platform {

class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;

class DragItem {
 public:
  // The action of a drop (DropObject's `action`).
  static constexpr int32_t DragActionDefault = 0;
  static constexpr int32_t DragActionCopy = 1;
  static constexpr int32_t DragActionMove = 2;
  static constexpr int32_t DragActionLink = 3;

  // One empty item, current; the rectangle is where the dragged thing is drawn (source coordinates).
  DragItem();
  DragItem(int32_t left, int32_t top, int32_t width, int32_t height);
  DragItem(const DragItem& other);
  DragItem& operator=(const DragItem& other);
  DragItem(DragItem&& other) noexcept;
  DragItem& operator=(DragItem&& other) noexcept;
  ~DragItem();

  // --- the items
  int32_t ItemCount() const;
  // Index of the current item (0-based).
  int32_t ItemIndex() const;
  // Appends an empty item with its rectangle and makes it current.
  void AddItem(int32_t left, int32_t top, int32_t width, int32_t height);
  // Moves to the next item; false (staying on the last) when there is none.
  bool NextItem();
  // Makes the first item current again.
  void Rewind();

  // --- the current item
  FolderItemPtr FolderItem() const;
  void SetFolderItem(const FolderItemPtr& item);
  bool FolderItemAvailable() const;

  std::string Text() const;
  void SetText(const std::string& text);
  bool TextAvailable() const;

  // The bytes stored under `flavour` (plain or private); empty when there are none.
  std::string RawData(const std::string& flavour) const;
  void SetRawData(const std::string& flavour, const std::string& data);
  void SetPrivateRawData(const std::string& flavour, const std::string& data);
  bool RawDataAvailable(const std::string& flavour) const;

  int32_t Left() const;
  int32_t Top() const;
  int32_t Width() const;
  int32_t Height() const;

  // --- the drag as a whole
  // Cursor shown while dragging.
  platform::MouseCursor MouseCursor() const;
  void SetMouseCursor(platform::MouseCursor cursor);
  // Where the drop landed, in the receiving control's coordinates (0, 0 before a drop).
  int32_t DropLeft() const;
  int32_t DropTop() const;

  struct Impl;
  Impl& Private() const;

 private:
  std::unique_ptr<Impl> impl_;
};

// Tests: drags that controls start (a list's rows) are handed to `performer` instead of the
// desktop's drag and drop, which needs a real mouse; the performer typically passes the item on to a
// control's SimulateDrop. nullptr restores the desktop's drag.
void SetDragPerformerForTesting(std::function<void(DragItem& item)> performer);

}  // namespace platform

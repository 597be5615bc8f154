#pragma once
// The accepting side of drag and drop, for any control that takes drops (the list box derives from
// it): which files, raw-data flavours and texts the control accepts, and the DropObject event that
// delivers an accepted drop.
//
// A drop is accepted when at least one of its items holds a file of an accepted file type, a text
// while texts are accepted, or raw data of an accepted flavour. File types are named as the
// framework names them: "special/any" takes every file and folder, "special/folder" every folder;
// any other name takes the files with an extension of the file type registered under that name
// (FileType.h), and the files whose FolderItem::Type() is that name (ignoring case). Several names
// may be given at once, separated by ";".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class DragItem;

class DropTarget {
 public:
  DropTarget();
  virtual ~DropTarget();
  DropTarget(const DropTarget&) = delete;
  DropTarget& operator=(const DropTarget&) = delete;

  void AcceptFileDrop(const std::string& fileType);
  void AcceptRawDataDrop(const std::string& flavour);
  void AcceptTextDrop();
  // Forgets every acceptance.
  void NoDrops();

  // Whether a drop of `item` would be accepted (see above). Leaves the current item as it was.
  bool AcceptsDrop(const DragItem& item) const;

  // Raised with the item positioned at its first item. `action` is a DragItem::DragAction value.
  virtual void Event_DropObject(DragItem& item, int32_t action);
  std::function<void(DragItem& item, int32_t action)> OnDropObject;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

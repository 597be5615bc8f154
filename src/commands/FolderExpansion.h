#pragma once
// One expansion of a list of files and folders into the visible files reached from it, as File >
// Import and a drop of files need it (wndProject::ExpandFolderItemArray and CountFiles run it).
//
// The walk keeps an explicit stack instead of recursing, so a deep tree costs no call depth: the
// given entries are taken in their order, but inside a folder its entries are taken from the last
// listed to the first, and a subfolder is finished before the folder's earlier entries (a folder
// listing a, b, c, with b listing x, y, gives c, y, x, a). Hidden files are dropped; hidden folders
// are walked. Links are followed; a folder reached again through a link inside itself lists as
// empty (FolderItem's guard), so a loop of links ends. The keys of the sort are gathered during the
// walk and the list is sorted once, stably, at the end: entries with equal keys keep the walk order.
// The walk yields to the event loop after every entry pushed or handled.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FolderItem.h"

class FolderExpansion {
 public:
  // Orders of the preference SortImports; any other value keeps the walk order.
  static constexpr int32_t kNone = 0;
  static constexpr int32_t kName = 1;  // display name, the platform's case-insensitive comparison
  static constexpr int32_t kDate = 2;  // creation date when above 0, else modification; oldest first
  static constexpr int32_t kSize = 3;  // length in bytes; smallest first

  explicit FolderExpansion(int32_t mode) : mode_(mode) {}

  // Walks the items (absent entries are passed over) and returns the ordered visible files.
  std::vector<platform::FolderItemPtr> Run(const std::vector<platform::FolderItemPtr>& items);
  // The files, hidden ones too, that the last Run reached.
  int32_t FilesReached() const { return filesReached_; }

 private:
  void Take(const platform::FolderItemPtr& item);
  void Sort();

  int32_t mode_;
  std::vector<platform::FolderItemPtr> stack_;
  std::vector<platform::FolderItemPtr> result_;
  std::vector<std::string> textKeys_;
  std::vector<double> numberKeys_;
  int32_t filesReached_ = 0;
};

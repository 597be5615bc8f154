/*
 * Flattens files and folders into one list of visible files. Run empties the stack through Take,
 * which pushes a folder's children or records a file with its sort key, and Sort then orders the
 * result by those keys.
 */
#include "commands/FolderExpansion.h"

#include <algorithm>
#include <numeric>

#include "platform/core/Text.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Application.h"

std::vector<platform::FolderItemPtr> FolderExpansion::Run(const std::vector<platform::FolderItemPtr>& items) {
  stack_.clear();
  result_.clear();
  textKeys_.clear();
  numberKeys_.clear();
  filesReached_ = 0;
  for (const platform::FolderItemPtr& entry : items) {
    if (entry) stack_.push_back(entry);
    // The stack is emptied before the next given entry is pushed, which keeps the given entries in
    // their order.
    while (!stack_.empty()) {
      platform::FolderItemPtr item = stack_.back();
      stack_.pop_back();
      Take(item);
      platform::YieldToEventLoop();
    }
    platform::YieldToEventLoop();
  }
  Sort();
  return std::move(result_);
}

void FolderExpansion::Take(const platform::FolderItemPtr& item) {
  if (item->Directory()) {
    const int32_t count = item->Count();
    // Item counts from 1, so the last index is count itself.
    for (int32_t i = 1; i <= count; ++i) {
      if (platform::FolderItemPtr child = item->Item(i)) stack_.push_back(child);
      platform::YieldToEventLoop();
    }
    return;
  }
  // Counted before the visibility test, so hidden files are included.
  ++filesReached_;
  if (!item->Visible()) return;
  result_.push_back(item);
  // Each kept file adds exactly one key in a sorting mode, so keys and files share an index.
  switch (mode_) {
    case kName:
      textKeys_.push_back(item->DisplayName());
      break;
    case kDate: {
      const double created = platform::CreationDateMBS(item);
      numberKeys_.push_back(created > 0 ? created : platform::ModificationDateMBS(item));
      break;
    }
    case kSize:
      numberKeys_.push_back(static_cast<double>(item->Length()));
      break;
    default:
      break;
  }
}

void FolderExpansion::Sort() {
  if (mode_ != kName && mode_ != kDate && mode_ != kSize) return;
  // Sorts indexes, because files and keys lie in separate lists: sizes 30, 10, 20 give the order
  // 1, 2, 0.
  std::vector<size_t> order(result_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  if (mode_ == kName) {
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
      return platform::CompareText(textKeys_[a], textKeys_[b]) < 0;
    });
  } else {
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return numberKeys_[a] < numberKeys_[b]; });
  }
  std::vector<platform::FolderItemPtr> sorted;
  sorted.reserve(order.size());
  for (size_t i : order) sorted.push_back(result_[i]);
  result_ = std::move(sorted);
}

#pragma once
// One entry of the recent-file list (Globals::RecentFiles): the file's save information, the name
// the Open Recent submenu shows for it, and an index no one reads. A plain record: change it freely,
// but SaveInfo and DisplayName are what the preferences file keeps.
#include <cstdint>
#include <memory>
#include <string>

class RecentFileWrapper {
 public:
  std::string SaveInfo;
  std::string DisplayName;
  int32_t index = 0;
};

using RecentFileWrapperPtr = std::shared_ptr<RecentFileWrapper>;

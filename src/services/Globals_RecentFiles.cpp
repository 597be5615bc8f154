// The recent-file list and its Open Recent submenu. The list lives in the preferences file
// (Prefs::SavePrefFile writes it, Prefs::OpenAppPrefFile reads it back through AddRecentFile).
#include <algorithm>

#include "app/RecentFileItem.h"
#include "platform/ui/MenuItem.h"
#include "services/Globals.h"

namespace Globals {

std::vector<RecentFileWrapperPtr> RecentFiles;
std::shared_ptr<platform::MenuItem> mnuFIleRecent;

namespace {

constexpr size_t kMaxRecentFiles = 11;

// Makes the recent items of the submenu anew from the list; the separator and the Clear item stay.
// The items act by position, so this follows every change of the list that the menu shows.
void RebuildRecentMenu() {
  if (!mnuFIleRecent) return;
  for (int32_t i = mnuFIleRecent->Count() - 1; i >= 0; --i) {
    const platform::MenuItemPtr item = mnuFIleRecent->Item(i);
    if (std::dynamic_pointer_cast<RecentFileItem>(item) && item->Name() != "mnuClearRecentFile") {
      mnuFIleRecent->Remove(i);
    }
  }
  for (size_t i = 0; i < RecentFiles.size(); ++i) {
    auto item = std::make_shared<RecentFileItem>();
    item->SetAutoEnable(true);
    item->SetIndex(static_cast<int32_t>(i));
    // A file name is shown as it is: "R&D.tpj" keeps its ampersand.
    item->SetLiteralText(RecentFiles[i] ? RecentFiles[i]->DisplayName : std::string());
    mnuFIleRecent->Insert(static_cast<int32_t>(i), item);
  }
}

}  // namespace

void AddRecentFile(const std::string& displayName, const std::string& saveInfo, bool rebuildMenu) {
  if (!saveInfo.empty()) {
    // The save info names the file; two files may share a display name and both stay listed.
    std::erase_if(RecentFiles,
                  [&](const RecentFileWrapperPtr& entry) { return entry && entry->SaveInfo == saveInfo; });
    auto entry = std::make_shared<RecentFileWrapper>();
    entry->DisplayName = displayName;
    entry->SaveInfo = saveInfo;
    RecentFiles.insert(RecentFiles.begin(), entry);
    if (RecentFiles.size() > kMaxRecentFiles) RecentFiles.resize(kMaxRecentFiles);
  }
  if (rebuildMenu) RebuildRecentMenu();
}

}  // namespace Globals

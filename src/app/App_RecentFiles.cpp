// Opening an entry of the recent-file list.
#include "app/App.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Dialogs.h"
#include "services/Globals.h"
#include "services/Language.h"

void App::OpenRecentFile(int32_t index) {
  // On an empty list even index 0 stops here, so the start-up action that asks for the newest file
  // opens nothing when no file has been remembered; with three entries, 0 to 2 pass.
  if (index < 0 || index >= static_cast<int32_t>(Globals::RecentFiles.size())) return;
  const RecentFileWrapperPtr& entry = Globals::RecentFiles[static_cast<size_t>(index)];
  if (!entry) return;
  platform::FolderItemPtr file = platform::GetFolderItem(entry->SaveInfo, 0);
  if (!file || file->Length() <= 0) {
    platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK() + "\n\n" + Language::LNG_FILENOTFOUND());
    return;
  }
  platform::App().OpenDocument(file);
}

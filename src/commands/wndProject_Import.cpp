// File > Import and the two steps every import of files takes: expanding folders into the files
// they hold, and making a clip of each file under a progress window.
#include <memory>
#include <string>
#include <vector>

#include "commands/FolderExpansion.h"
#include "commands/MediaImport.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/SpecialFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "services/wndProgress.h"

namespace {

constexpr int32_t kPrefSortImports = 24;
constexpr int32_t kDefaultSortImports = 2;

}  // namespace

bool wndProject::_FileImport_Action() {
  platform::BusyGuard guard(*this, "FileImport");
  if (!guard) return false;
  // The target row is the one selected before the dialog opens.
  const int32_t row = lbLibSpots ? lbLibSpots->ListIndex() : -1;

  platform::OpenDialog dialog;
  dialog.SetShowHiddenFiles(false);
  dialog.SetPromptText(Language::LNG_SELECTONEORMOREFILES());
  dialog.SetMultipleSelection(true);
  dialog.SetActionButtonLabel(Language::LNG_IMPORT());
  dialog.SetTitle(Language::LNG_IMPORT());
  dialog.SetInitialDirectory(platform::DocumentsFolder());
  dialog.ShowModal();
  if (dialog.FileCount() == 0) return false;

  // Only Esc or Ctrl+. pressed from here on stops the import (not the one that closed the dialog).
  platform::CancelScope cancelScope;
  platform::BusyGuard changing(*this, platform::BusyGuard::Marks::ChangesContent);
  // One undo step takes the whole import back; it is kept only when a clip was added, so an import
  // that gave nothing leaves no step whose undo would mark the unchanged project modified.
  const std::shared_ptr<UndoableEventClass> step = UndoSaveFull(Language::LNG_IMPORTING(), false);
  const int32_t clipsBefore = spots ? spots->Count() : 0;
  std::shared_ptr<class wndProgress> progress = platform::NewWindow<class wndProgress>();
  progress->Show();
  std::vector<platform::FolderItemPtr> items;
  for (const platform::FolderItemPtr& file : dialog.Files()) {
    items.push_back(file);
    platform::YieldToEventLoop();
  }
  const int32_t mode = Prefs::GetAppPrefInt(kPrefSortImports, kDefaultSortImports);
  ImportFolderitemArray(ExpandFolderItemArray(items, mode), row, progress);
  progress->progclose();
  if (undo && spots && spots->Count() > clipsBefore) undo->appendevent(step);
  GetLibTotalTime();
  return false;
}

std::vector<platform::FolderItemPtr> wndProject::ExpandFolderItemArray(
    const std::vector<platform::FolderItemPtr>& items, int32_t mode) {
  FolderExpansion expansion(mode);
  return expansion.Run(items);
}

void wndProject::ImportFolderitemArray(const std::vector<platform::FolderItemPtr>& items, int32_t row,
                                       const std::shared_ptr<class wndProgress>& progress) {
  MediaImport import(*this, items, row, progress);
  import.Run();
}

int32_t wndProject::CountFiles(const std::vector<platform::FolderItemPtr>& items) {
  FolderExpansion expansion(FolderExpansion::kNone);
  expansion.Run(items);
  return expansion.FilesReached();
}

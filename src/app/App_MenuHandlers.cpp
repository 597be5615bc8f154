// The application's menu commands that need no project window: new project, open project, clear
// the recent-file list; and their binding to item names.
// The Viewer options, preferences, about box, help and object list bind here when they exist.
#include <memory>

#include "app/App.h"
#include "model/FileTypes.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Dialogs.h"
#include "project_window/wndProject.h"
#include "services/Prefs.h"

void _ApplicationAddMenuHandlers(App& app) {
  app.AddMenuHandler("FileOpen", [&app] { return app._FileOpen_Action(); });
  app.AddMenuHandler("FileNew", [&app] { return app._FileNew_Action(); });
  app.AddMenuHandler("mnuClearRecentFile", [&app] { return app._mnuClearRecentFile_Action(); });
}

bool App::_FileOpen_Action() {
  // A project chosen here opens in a new window even when it is open already; the open-document
  // path (Open Recent, the file manager) brings the existing window forward instead.
  platform::FolderItemPtr file = platform::GetOpenFolderItem(
      FileTypes::Join(FileTypes::LumavineProject(), FileTypes::TessaplayProject()));
  if (!file) return false;
  std::shared_ptr<wndProject> window = wndProject::NewProjectWindow();
  window->OpenProject(file);
  return false;
}

bool App::_FileNew_Action() {
  std::shared_ptr<wndProject> window = wndProject::NewProjectWindow();
  window->OpenProject(nullptr);
  return false;
}

bool App::_mnuClearRecentFile_Action() {
  Prefs::ClearRecentFiles();
  return false;
}

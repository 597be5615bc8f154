// The application's File commands (new project, open project, clear the recent-file list) and the
// binding of every application command to its item name, in the order of the binding table.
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
  app.AddMenuHandler("mnuToolsDump", [&app] { return app._mnuToolsDump_Action(); });
  app.AddMenuHandler("mnuPreferences", [&app] { return app._mnuPreferences_Action(); });
  app.AddMenuHandler("mnuAbout", [&app] { return app._mnuAbout_Action(); });
  app.AddMenuHandler("mnuViewerLoop", [&app] { return app._mnuViewerLoop_Action(); });
  app.AddMenuHandler("mnuViewerStartAtBegining", [&app] { return app._mnuViewerStartAtBegining_Action(); });
  app.AddMenuHandler("mnuViewerAutoPlay", [&app] { return app._mnuViewerAutoPlay_Action(); });
  app.AddMenuHandler("mnuViewerLocate", [&app] { return app._mnuViewerLocate_Action(); });
  app.AddMenuHandler("mnuHelpHelp", [&app] { return app._mnuHelpHelp_Action(); });
  // Select All and Clear act on a focused text field (the enabling pass disables them otherwise).
  app.AddMenuHandler("EditSelectAll", [&app] { return app.EditSelectAll_Action(); });
  app.AddMenuHandler("EditClear", [&app] { return app.EditClear_Action(); });
}

bool App::_FileOpen_Action() {
  platform::FolderItemPtr file = platform::GetOpenFolderItem(
      FileTypes::Join(FileTypes::LumavineProject(), FileTypes::TessaplayProject()));
  if (!file) return false;
  // As the open-document path: a project open in a window already comes forward and nothing is
  // read. Two windows on one file would each save over the other's edits.
  Event_OpenDocument(file);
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

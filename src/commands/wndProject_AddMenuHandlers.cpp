// The project window's menu commands: their binding to item names and the window's part of the
// enabling pass. The commands subsystem binds its further commands here, beside these, as each
// one is built, and adds their enabling rules to the pass.
#include "model/UndoEngineClass.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"
#include "project_window/wndProject.h"

void wndProject::AddMenuHandlers() {
  AddMenuHandler("FileSave", [this] { return _FileSave_Action(); });
  AddMenuHandler("FileSaveAs", [this] { return _FileSaveAs_Action(); });
  AddMenuHandler("FileImport", [this] { return _FileImport_Action(); });
  AddMenuHandler("EditUndo", [this] { return _EditUndo_Action(); });
  AddMenuHandler("EditRedo", [this] { return _EditRedo_Action(); });
  AddMovieMenuHandlers();
}

void wndProject::Event_EnableMenuItems() {
  platform::MenuBar* bar = platform::MenuBarOf(*this);
  if (bar) {
    if (platform::MenuItemPtr save = bar->FindItem("FileSave")) save->SetEnabled(ProjectDirty && !Editing);
    if (platform::MenuItemPtr item = bar->FindItem("EditUndo")) {
      item->SetText(undo ? undo->undomenutext() : UndoEngineClass::LNG_CANTUNDO());
      item->SetEnabled(undo && undo->undoavailable());
    }
    if (platform::MenuItemPtr item = bar->FindItem("EditRedo")) {
      item->SetText(undo ? undo->redomenutext() : UndoEngineClass::LNG_CANTREDO());
      item->SetEnabled(undo && undo->redoavailable());
    }
  }
  platform::Window::Event_EnableMenuItems();
}

// The project window's menu commands: their binding to item names and the window's part of the
// enabling pass. An item is bound only when its command is part of the program; an unbound item is
// disabled by the menu bar, and this pass never enables one.
#include <string>

#include "app/Toolbar1.h"
#include "commands/CommandSupport.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Toolbar.h"
#include "project_window/wndProject.h"

void wndProject::AddMenuHandlers() {
  AddMenuHandler("FileSave", [this] { return _FileSave_Action(); });
  AddMenuHandler("FileSaveAs", [this] { return _FileSaveAs_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuFileReconnect", [this] { return _mnuFileReconnect_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuEditDuplicate", [this] { return _mnuEditDuplicate_Action(); });
  AddMenuHandler("mnuEditCopy", [this] { return _mnuEditCopy_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuEditCut", [this] { return _mnuEditCut_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuEditPaste", [this] { return _mnuEditPaste_Action(); });
  AddMenuHandler("mnuEditSelectChecked", [this] { return _mnuEditSelectChecked_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuLB_ReplaceMedia",
                                   [this] { return _mnuLB_ReplaceMedia_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuLB_FitSelectionToAudio",
                                   [this] { return _mnuLB_FitSelectionToAudio_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuToolsFitSlideshowToAudio",
                                   [this] { return _mnuToolsFitSlideshowToAudio_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuEditModeNormal",
                                   [this] { return _mnuEditModeNormal_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuEditModeVideoOver",
                                   [this] { return _mnuEditModeVideoOver_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuRotateCW", [this] { return _mnuRotateCW_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuRotateCCW", [this] { return _mnuRotateCCW_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuRotate180", [this] { return _mnuRotate180_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuToolsRejoin", [this] { return _mnuToolsRejoin_Action(); });
  commands::AddChangingMenuHandler(*this, "EditUndo", [this] { return _EditUndo_Action(); });
  commands::AddChangingMenuHandler(*this, "EditRedo", [this] { return _EditRedo_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuTrackSilence",
                                   [this](int32_t index) { return _mnuTrackSilence_Action(index); });
  commands::AddChangingMenuHandler(*this, "mnuBufferSet", [this] { return _mnuBufferSet_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuBufferClear", [this] { return _mnuBufferClear_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuSortChoice",
                                   [this](int32_t index) { return _mnuSortChoice_Action(index); });
  commands::AddChangingMenuHandler(*this, "mnuInsertTitle", [this] { return _mnuInsertTitle_Action(); });
  AddMenuHandler("mnuLB_RevealInFinder", [this] { return _mnuLB_RevealInFinder_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuClearChapters", [this] { return _mnuClearChapters_Action(); });
  commands::AddChangingMenuHandler(*this, "FileImport", [this] { return _FileImport_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuSpeed", [this] { return _mnuSpeed_Action(); });
  AddMenuHandler("mnuEditInvertSelection", [this] { return _mnuEditInvertSelection_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuEditCheckSelected",
                                   [this] { return _mnuEditCheckSelected_Action(); });
  // The movie's commands: preview, export, settings, sound extraction.
  AddMovieMenuHandlers();
  commands::AddChangingMenuHandler(*this, "mnuTrim", [this] { return _mnuTrim_Action(); });
  // Interchange XML export.
  AddMenuHandler("mnuExportXML", [this] { return _mnuExportXML_Action(); });
  // The title windows.
  commands::AddChangingMenuHandler(*this, "mnuAutoTitle", [this] { return _mnuAutoTitle_Action(); });
  AddMenuHandler("mnuMenuText", [this] { return _mnuMenuText_Action(); });
  // The capture window.
  AddMenuHandler("mnuFileCapture", [this] {
    ShowCaptureWindow();
    return true;
  });
  // Narration.
  commands::AddChangingMenuHandler(*this, "mnuRecordNarration",
                                   [this] { return _mnuRecordNarration_Action(); });
  // Animation sequences, shown in viewers of their own.
  AddMenuHandler("mnuCreateAnimationSequence", [this] { return _mnuCreateAnimationSequence_Action(); });
}

void wndProject::Event_EnableMenuItems() {
  platform::MenuBar* bar = platform::MenuBarOf(*this);
  platform::ListBox& list = *lbLibSpots;
  const int32_t selCount = list.SelCount();
  const int32_t selMediaType = lb2mediatype(&list, -1);
  // An item is enabled only when bound; `when` is its rule.
  auto set = [&](const std::string& name, bool when) {
    if (!bar) return;
    if (platform::MenuItemPtr item = bar->FindItem(name)) item->SetEnabled(when && HasMenuHandler(name));
  };
  if (bar) {
    set("FileSave", ProjectDirty && !Editing);
    set("mnuFileReconnect", OfflineSpotCount() > 0);
    set("mnuExtractAudio", ExtractAudioAvailable());
    set("mnuToolsFitSlideshowToAudio", SelectionOKForFitSelectionToAudio(&list));
    // A submenu: usable while every selected row is a still picture.
    if (platform::MenuItemPtr item = bar->FindItem("mnuRotate"))
      item->SetEnabled(selMediaType == SpotClass::kPicture);
    set("mnuBufferSet", selCount == 1 && selMediaType == SpotClass::kMovie);
    set("mnuClearChapters", selCount > 0);
    set("mnuSpeed", selCount > 0);
    set("mnuEditInvertSelection", selCount > 0 && !Editing);
    if (platform::MenuItemPtr item = bar->FindItem("EditUndo")) {
      item->SetText(undo ? undo->undomenutext() : UndoEngineClass::LNG_CANTUNDO());
      item->SetEnabled(undo && undo->undoavailable());
    }
    if (platform::MenuItemPtr item = bar->FindItem("EditRedo")) {
      item->SetText(undo ? undo->redomenutext() : UndoEngineClass::LNG_CANTREDO());
      item->SetEnabled(undo && undo->redoavailable());
    }
    // The title windows.
    set("mnuAutoTitle", !AudioOnlyMode);
    // Interchange XML export: always available.
    set("mnuExportXML", true);
    set("mnuMenuText", true);
    // The capture window.
    set("mnuFileCapture", true);
    set("mnuRecordNarration", true);
    // While a command changes the project in its yields, no other command may change it.
    if (platform::BusyGuard::ChangeRunning(*this))
      for (const std::string& name : commands::ChangingMenuItemNames())
        for (const platform::MenuItemPtr& item : bar->FindItems(name)) item->SetEnabled(false);
  }
  if (Toolbar11) {
    // Buttons whose command is not part of the program yet stay disabled.
    // The button follows the rows shown, so a search that hides every clip disables it; the menu
    // item stays enabled and its preview reports that no clip is checked.
    if (Toolbar11->toolPreview) Toolbar11->toolPreview->SetEnabled(list.ListCount() > 0);
    if (Toolbar11->toolExport) Toolbar11->toolExport->SetEnabled(true);
    if (Toolbar11->toolCapture) Toolbar11->toolCapture->SetEnabled(true);
    if (Toolbar11->toolVO) Toolbar11->toolVO->SetEnabled(true);
    if (Toolbar11->toolTitles) Toolbar11->toolTitles->SetEnabled(true);
    if (Toolbar11->toolSave) Toolbar11->toolSave->SetEnabled(ProjectDirty);
    if (Toolbar11->toolMixer) Toolbar11->toolMixer->SetEnabled(!AudioOnlyMode);
  }
  platform::Window::Event_EnableMenuItems();
}

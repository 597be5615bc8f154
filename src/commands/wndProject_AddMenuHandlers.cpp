// The project window's menu commands: their binding to item names and the window's part of the
// enabling pass. An item is bound only when its command is part of the program; an unbound item is
// disabled by the menu bar, and this pass never enables one.
#include <string>

#include "app/Toolbar1.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Toolbar.h"
#include "project_window/wndProject.h"

void wndProject::AddMenuHandlers() {
  AddMenuHandler("FileSave", [this] { return _FileSave_Action(); });
  AddMenuHandler("FileSaveAs", [this] { return _FileSaveAs_Action(); });
  AddMenuHandler("mnuFileReconnect", [this] { return _mnuFileReconnect_Action(); });
  AddMenuHandler("mnuEditDuplicate", [this] { return _mnuEditDuplicate_Action(); });
  AddMenuHandler("mnuEditCopy", [this] { return _mnuEditCopy_Action(); });
  AddMenuHandler("mnuEditCut", [this] { return _mnuEditCut_Action(); });
  AddMenuHandler("mnuEditPaste", [this] { return _mnuEditPaste_Action(); });
  AddMenuHandler("mnuEditSelectChecked", [this] { return _mnuEditSelectChecked_Action(); });
  AddMenuHandler("mnuLB_ReplaceMedia", [this] { return _mnuLB_ReplaceMedia_Action(); });
  AddMenuHandler("mnuLB_FitSelectionToAudio", [this] { return _mnuLB_FitSelectionToAudio_Action(); });
  AddMenuHandler("mnuToolsFitSlideshowToAudio", [this] { return _mnuToolsFitSlideshowToAudio_Action(); });
  AddMenuHandler("mnuEditModeNormal", [this] { return _mnuEditModeNormal_Action(); });
  AddMenuHandler("mnuEditModeVideoOver", [this] { return _mnuEditModeVideoOver_Action(); });
  AddMenuHandler("mnuRotateCW", [this] { return _mnuRotateCW_Action(); });
  AddMenuHandler("mnuRotateCCW", [this] { return _mnuRotateCCW_Action(); });
  AddMenuHandler("mnuRotate180", [this] { return _mnuRotate180_Action(); });
  AddMenuHandler("mnuToolsRejoin", [this] { return _mnuToolsRejoin_Action(); });
  AddMenuHandler("EditUndo", [this] { return _EditUndo_Action(); });
  AddMenuHandler("EditRedo", [this] { return _EditRedo_Action(); });
  AddMenuHandler("mnuTrackSilence", [this](int32_t index) { return _mnuTrackSilence_Action(index); });
  AddMenuHandler("mnuBufferSet", [this] { return _mnuBufferSet_Action(); });
  AddMenuHandler("mnuBufferClear", [this] { return _mnuBufferClear_Action(); });
  AddMenuHandler("mnuSortChoice", [this](int32_t index) { return _mnuSortChoice_Action(index); });
  AddMenuHandler("mnuInsertTitle", [this] { return _mnuInsertTitle_Action(); });
  AddMenuHandler("mnuLB_RevealInFinder", [this] { return _mnuLB_RevealInFinder_Action(); });
  AddMenuHandler("mnuClearChapters", [this] { return _mnuClearChapters_Action(); });
  AddMenuHandler("FileImport", [this] { return _FileImport_Action(); });
  AddMenuHandler("mnuSpeed", [this] { return _mnuSpeed_Action(); });
  AddMenuHandler("mnuEditInvertSelection", [this] { return _mnuEditInvertSelection_Action(); });
  AddMenuHandler("mnuEditCheckSelected", [this] { return _mnuEditCheckSelected_Action(); });
  // The movie's commands: preview, export, settings, sound extraction.
  AddMovieMenuHandlers();
  AddMenuHandler("mnuTrim", [this] { return _mnuTrim_Action(); });
  // Interchange XML export.
  AddMenuHandler("mnuExportXML", [this] { return _mnuExportXML_Action(); });
  // The title windows.
  AddMenuHandler("mnuAutoTitle", [this] { return _mnuAutoTitle_Action(); });
  AddMenuHandler("mnuMenuText", [this] { return _mnuMenuText_Action(); });
  // The capture window.
  AddMenuHandler("mnuFileCapture", [this] {
    ShowCaptureWindow();
    return true;
  });
  // Narration.
  AddMenuHandler("mnuRecordNarration", [this] { return _mnuRecordNarration_Action(); });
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

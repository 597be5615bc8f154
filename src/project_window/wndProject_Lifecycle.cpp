// The project window's life: it opens as an empty project, answers the keys it owns, asks to save a
// changed project when it is closed, and releases the project once it has closed.
#include <string>

#include "app/Toolbar1.h"
#include "capture/wndVO.h"
#include "model/TitleSettingsClass.h"
#include "model/UndoEngineClass.h"
#include "platform/core/Dictionary.h"
#include "platform/core/Keyboard.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Separator.h"
#include "platform/ui/StaticText.h"
#include "project_window/wndProject.h"
#include "services/CarbonDeclares.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {

// Preference 10: whether project windows show their toolbar.
constexpr int32_t kPrefShowToolbar = 10;

// The captions and help tags the toolbar's buttons take when the window opens; the other buttons
// keep what the toolbar built them with.
void LocaliseToolbar(platform::Toolbar& bar) {
  for (int32_t i = 0; i < bar.Count(); ++i) {
    platform::ToolButtonPtr item = bar.Item(i);
    if (!item || item->IsSeparator()) continue;
    const std::string name = item->Name();
    if (name == "toolCapture") {
      item->SetCaption(Language::LNG_CAPTURE());
      item->SetHelpTag(Language::LNG_OPENCAPTUREWINDOW());
    } else if (name == "toolTitles") {
      item->SetCaption(Language::LNG_TITLES());
      item->SetHelpTag(Language::LNG_INSERTTITLE());
    } else if (name == "toolMixer") {
      item->SetCaption(Language::LNG_MIXER());
      item->SetHelpTag(Language::LNG_SHOWAUDIOMIXER());
    } else if (name == "toolVO") {
      item->SetCaption(Language::LNG_NARRATION());
      item->SetHelpTag(Language::LNG_RECORDNARRATION());
    } else if (name == "toolPreview") {
      item->SetCaption(Language::LNG_PREVIEW());
      item->SetHelpTag(Language::LNG_PREVIEWMOVIE());
    } else if (name == "toolExport") {
      item->SetCaption(Language::LNG_EXPORT());
    }
  }
}

}  // namespace

void wndProject::Event_Open() {
  spots = std::make_shared<platform::Dictionary>();
  lbLibSpots->AcceptFileDrop("All");
  lbLibSpots->AcceptTextDrop();
  undo = std::make_shared<UndoEngineClass>();
  undo->b = this;
  Toolbar11->SetVisible(Prefs::GetAppPrefBool(kPrefShowToolbar, true));
  LocaliseToolbar(*Toolbar11);

  // The library/reel two-list layout stays hidden: the clip list alone fills the window.
  statLib->SetVisible(false);
  lbLibSpots->SetHasHeading(false);
  PopLibs->SetVisible(false);
  Separator1->SetVisible(false);
  lbReelSpots->SetVisible(false);
  popReels->SetVisible(false);
  statReel->SetVisible(false);
  bvlAdd->SetVisible(false);
  bvlInsert->SetVisible(false);

  SetWidth(385);
  SetMinWidth(270);
  lbLibSpots->SetLeft(0);
  lbLibSpots->SetTop(-1);
  lbLibSpots->SetWidth(Width());
  lbLibSpots->SetHeight(Height() - 80);
  butExport->SetVisible(false);
  butView->SetVisible(false);

  // The starting levels, and the sliders placed where those levels stand (a track slider at -900
  // would stand for 460, not 400).
  for (int32_t i = 0; i <= 3; ++i) TrackVolume[i] = 400;
  PlaceMixerSliders();

  lbLibSpots->SetColumnType(0, platform::ListBox::TypeCheckbox);
  PreferredDisplayWidthSetting = "640";
  AutoTitleSettings = std::make_shared<TitleSettingsClass>();
  LastTitleSettings = std::make_shared<TitleSettingsClass>();
  SetProjectDirty(false);
  Resize();
  Show();
}

bool wndProject::Event_CancelClose(bool /*appQuitting*/) {
  // Their choices belong in the project and in the save asked about below.
  CloseOpenAutoTitleWindows();
  if (!ProjectDirty) return false;
  const int32_t answer =
      Globals::UserChoice(3, Language::LNG_SAVEDIRTYPROJECT1(), Language::LNG_SAVEDIRTYPROJECT2(),
                          Language::LNG_SAVE(), Language::LNG_DONTSAVE(), true, this);
  switch (answer) {
    case 1:
      // A save that was cancelled or failed leaves the changes unsaved: the window stays open so
      // they are not lost.
      return !SaveProject(false);
    case -1:
      return false;
    default:
      return true;
  }
}

void wndProject::Event_Close() {
  focuscontrol = nullptr;
  CloseOpenViewers();
  CloseOpenTrimWindows();
  CloseOpenCaptureWindows();
  if (Globals::glb_dragsource != nullptr && Globals::glb_dragsource == lbLibSpots.get())
    Globals::glb_dragsource = nullptr;
  CurLibID.clear();
  CurReelID.clear();
  OFNewLib = nullptr;
  OFNewReel = nullptr;
  OFNewSpot = nullptr;
  libs.clear();
  reels.clear();
  PreviewSoundTrack.clear();
  ClearPreview();
  if (spots) spots->Clear();
  spots = nullptr;
  Globals::RemoveProject(myindex);
}

void wndProject::Event_Activate() {}

void wndProject::Event_Resized() {
  Resize();
}

void wndProject::Event_Resizing() {
  Resize();
}

bool wndProject::Event_KeyDown(const std::string& key) {
  // While this project's narration window is open, the keys log its takes.
  if (OpenNarWIndow) {
    if (platform::TextEquals(key, "i") || platform::TextEquals(key, "s")) {
      OpenNarWIndow->DoTakeIn();
    } else if (platform::TextEquals(key, "o") || platform::TextEquals(key, "g")) {
      OpenNarWIndow->DoTakeOut();
    } else if (key == " ") {
      if (OpenNarWIndow->ccNarrationWindow1) OpenNarWIndow->ccNarrationWindow1->stoprecord();
    }
    return true;
  }
  if (platform::TextEquals(key, "w") && platform::Keyboard::CommandKey()) {
    Close();
    return false;
  }
  if (platform::TextEquals(key, "t")) {
    if (auto* list = dynamic_cast<platform::ListBox*>(focuscontrol)) {
      DoTrim(list);
      return true;
    }
  }
  return false;
}

void wndProject::SetProjectDirty(bool dirty) {
  ProjectDirty = dirty;
  CarbonDeclares::SetWindowDirty(*this, dirty);
  platform::EnableMenuItems();
}

void wndProject::UpdateReelSpotList() {}

void wndProject::UpdateReelPopup() {}

void wndProject::UpdateLibPopup() {}

void wndProject::PopLibs_Open() {}
void wndProject::PopLibs_Change() {}
void wndProject::popReels_Change() {}
void wndProject::lbReelSpots_Open() {}
bool wndProject::lbReelSpots_CellTextPaint(platform::Graphics&, int32_t, int32_t, int32_t, int32_t) {
  return false;
}
bool wndProject::lbReelSpots_KeyDown(const std::string&) {
  return false;
}
bool wndProject::lbReelSpots_DragReorderRows(int32_t, int32_t) {
  return false;
}
bool wndProject::lbReelSpots_CellBackgroundPaint(platform::Graphics&, int32_t, int32_t) {
  return false;
}
bool wndProject::lbReelSpots_CellClick(int32_t, int32_t, int32_t, int32_t) {
  return false;
}
void wndProject::bvlAdd_Action() {}
void wndProject::bvlInsert_Action() {}
void wndProject::butExport_Action() {}

void wndProject::butView_Action() {
  ShowPreview(0.0);
}

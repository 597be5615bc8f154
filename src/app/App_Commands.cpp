// The application's commands beside the File ones: the object-list census, the preferences window,
// the about box, the four Viewer options, the user's guide, and Select All and Clear on a focused
// text field.
#include <memory>
#include <string>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/wndAbout.h"
#include "app/wndObjects.h"
#include "app/wndPrefs.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Launch.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/EditField.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Window.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {

// The front window's focused text field, or nullptr.
platform::EditField* FocusedTextField() {
  platform::WindowPtr front = platform::App().FrontWindow();
  if (!front) return nullptr;
  return dynamic_cast<platform::EditField*>(front->Focus());
}

// Inverts the item's check mark and stores the new state under the preference key.
void ToggleViewerOption(const platform::MenuItemPtr& item, int32_t key) {
  if (!item) return;
  item->SetChecked(!item->Checked());
  Prefs::SaveAppPref(key, item->Checked());
}

}  // namespace

bool App::_mnuToolsDump_Action() {
  wndObjects()->update();
  return false;
}

bool App::_mnuPreferences_Action() {
  const int32_t rateBefore = Globals::outFPS;
  auto window = platform::NewWindow<wndPrefs>();
  window->ShowModal();
  // Whatever closed the window, the frame settings follow the store as the window left it. Both
  // rates follow the timebase, so time displays and built movies never count differently.
  const int32_t rate = Prefs::GetAppPrefBool(Prefs::kPrefTimeBase25, false) ? 25 : 30;
  Globals::outFPS = rate;
  Globals::defaultFPS = rate;
  Globals::DisplayTimeInFrames = Prefs::GetAppPrefBool(Prefs::kPrefTimeDisplayFrames, false);
  if (rate != rateBefore) {
    // Title cards and picture tracks of a preview built at the old rate are out of date.
    for (const std::shared_ptr<wndProject>& project : Globals::OpenProjects)
      if (project) project->SetViewerDirty(true);
  }
  return false;
}

bool App::_mnuAbout_Action() {
  auto window = platform::NewWindow<wndAbout>();
  window->ShowModal();
  return false;
}

bool App::_mnuViewerLoop_Action() {
  ToggleViewerOption(mnuViewerLoop(), 1);
  return false;
}

bool App::_mnuViewerStartAtBegining_Action() {
  ToggleViewerOption(mnuViewerStartAtBegining(), 13);
  return false;
}

bool App::_mnuViewerAutoPlay_Action() {
  ToggleViewerOption(mnuViewerAutoPlay(), 0);
  return false;
}

bool App::_mnuViewerLocate_Action() {
  ToggleViewerOption(mnuViewerLocate(), 11);
  return false;
}

bool App::_mnuHelpHelp_Action() {
  platform::FolderItemPtr folder = platform::SpecialFolder::ApplicationFolder();
  platform::FolderItemPtr guide = folder ? folder->Child(Language::LNG_HELPFILE()) : nullptr;
  if (guide && guide->Exists() && !guide->Directory()) platform::LaunchDocument(*guide, true);
  return false;
}

bool App::EditSelectAll_Action() {
  platform::EditField* field = FocusedTextField();
  if (!field) return false;
  field->SetSelStart(0);
  field->SetSelLength(platform::Len(field->Text()));
  return true;
}

bool App::EditClear_Action() {
  platform::EditField* field = FocusedTextField();
  if (!field || field->ReadOnly()) return false;
  field->SetSelText("");
  return true;
}

void App::Event_EnableMenuItems() {
  // Select All and Clear serve only a focused text field; otherwise they stay disabled, so that
  // their keys reach the control in front. A window may still enable them for itself afterwards.
  platform::MenuBar* bar = MenuBar();
  if (bar) {
    platform::EditField* field = FocusedTextField();
    if (platform::MenuItemPtr item = bar->FindItem("EditSelectAll")) item->SetEnabled(field != nullptr);
    if (platform::MenuItemPtr item = bar->FindItem("EditClear"))
      item->SetEnabled(field != nullptr && !field->ReadOnly());
  }
  platform::Application::Event_EnableMenuItems();
}

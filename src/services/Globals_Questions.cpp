// Questions to the user, the user agreement and showing a file in the file manager.
#include <cstdlib>

#include "app/ProjectPictures.h"
#include "app/wndTextDisplay.h"
#include "platform/core/FileManager.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace Globals {

namespace {

// Index of the preference in which ShowEULA records the accepted version. A new number would
// orphan the values already stored.
constexpr int32_t kPrefEULAVersion = 20;
constexpr int32_t kPrefRevealFilesInFinder = 29;

}  // namespace

// Returns 1 for the action button, -1 for the alternate one and 0 for anything else, so a caller
// must treat 0 as "do nothing".
int32_t UserChoice(int32_t icon, const std::string& message, const std::string& explanation,
                   const std::string& actionCaption, const std::string& alternateCaption, bool showCancel,
                   platform::Window* parent) {
  platform::MessageDialog dialog;
  dialog.SetIcon(icon);
  dialog.SetMessage(message);
  dialog.SetExplanation(explanation);
  dialog.ActionButton().SetCaption(actionCaption);
  dialog.CancelButton().SetVisible(showCancel);
  dialog.AlternateActionButton().SetCaption(alternateCaption);
  // An empty caption removes the second answer, so -1 cannot come back from a visible choice.
  dialog.AlternateActionButton().SetVisible(!alternateCaption.empty());

  platform::MessageDialogButton* pressed = parent ? dialog.ShowModalWithin(*parent) : dialog.ShowModal();
  // The buttons are told apart by address, not caption, so translated or equal captions do no
  // harm.
  if (pressed == &dialog.ActionButton()) return 1;
  if (pressed == &dialog.AlternateActionButton()) return -1;
  return 0;
}

void ShowEULA(bool mustAccept) {
  const bool accepted = wndTextDisplay()->init(LicenseAgreement(), Language::LNG_LICENSEAGREEMENT(),
                                               mustAccept ? Language::LNG_ACCEPT() : Language::LNG_OK(),
                                               mustAccept ? Language::LNG_DECLINE() : std::string());
  if (!mustAccept) return;
  if (!accepted) {
    // Declining ends the program; a quit that a window refuses must not leave it running.
    if (!platform::App().Quit()) std::exit(0);
    return;
  }
  // Two digits per part: version 2.5 is stored as "0205".
  const platform::Application& app = platform::App();
  Prefs::SaveAppPref(kPrefEULAVersion, Format(app.MajorVersion(), "00") + Format(app.MinorVersion(), "00"));
  // Written at once, so the acceptance does not depend on a later save.
  Prefs::SavePrefFile();
}

// False when the preference is off (it counts as on until set) or the file is null; force skips
// the preference but not the null check.
bool RevealInFinder(const std::shared_ptr<platform::FolderItem>& file, bool force) {
  if (!force && !Prefs::GetAppPrefBool(kPrefRevealFilesInFinder, true)) return false;
  if (!file) return false;
  return platform::ShowInFileManager(*file);
}

}  // namespace Globals

// The menu commands and tool buttons of the movie: preview, export, movie settings, the buffer
// clip and the extraction of a clip's sound.
#include "commands/CommandSupport.h"
#include "model/SpotClass.h"
#include "platform/core/System.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Language.h"

void wndProject::AddMovieMenuHandlers() {
  AddMenuHandler("mnuPreview", [this] { return _mnuPreview_Action(); });
  AddMenuHandler("mnuFileExport", [this] { return _mnuFileExport_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuMovieSettings", [this] { return _mnuMovieSettings_Action(); });
  commands::AddChangingMenuHandler(*this, "mnuExtractAudio", [this] { return _mnuExtractAudio_Action(); });
}

bool wndProject::_mnuPreview_Action() {
  ShowPreview(0.0);
  return true;
}

bool wndProject::_mnuFileExport_Action() {
  ExportMovie();
  return true;
}

bool wndProject::_mnuMovieSettings_Action() {
  GetUserAspectSettings();
  return true;
}

bool wndProject::_mnuExtractAudio_Action() {
  const int32_t row = lbLibSpots->ListIndex();
  platform::FolderItemPtr file = lb2file(lbLibSpots.get(), row);
  if (!file) {
    // A silence or a title card has no sound to extract, and a moved file none to read.
    SpotClassPtr spot = lb2spot(lbLibSpots.get(), row);
    if (row >= 0 && spot && spot->mediatype != SpotClass::kPicture)
      platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK());
    return true;
  }
  UndoSaveFull(Language::LNG_EXTRACTAUDIO(), true);
  // Nothing written (a cancelled save, a failure already reported) imports nothing.
  if (platform::FolderItemPtr sound = ExportSoundToAIFF(file, true)) ImportSpot(sound, row, nullptr, {});
  return true;
}

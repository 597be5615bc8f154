/*
 * Runs one narration session from start to end. OpenNarWIndow holds the window while init shows
 * it, which lets StopNarration close it meanwhile, and RecordNarration then closes only a window
 * that is still open.
 */
#include "capture/wndVO.h"
#include "platform/core/SpecialFolder.h"
#include "platform/media/Movie.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Prefs.h"

namespace {
constexpr int32_t kPrefLiveLogging = 32;
}

// The program movie is built without becoming the project's preview, so the project's preview and
// viewer stay as they were.
void wndProject::RecordNarration() {
  const bool livelogging = Prefs::GetAppPrefBool(kPrefLiveLogging, false);
  auto window = platform::NewWindow<wndVO>();
  OpenNarWIndow = window;
  if (!AudioOnlyMode) {
    platform::FolderItemPtr temp = platform::GetTemporaryFolderItem();
    if (temp) {
      std::shared_ptr<platform::Movie> movie;
      // Live logging passes no movie, so init hides the player, but the temporary item still goes
      // to the window.
      if (!livelogging) movie = MakeReelMovie(false, temp, false, false, lbLibSpots->ListIndex());
      platform::BusyGuard busy(*this);
      window->init(this, temp, movie, livelogging);
    }
  } else {
    platform::BusyGuard busy(*this);
    window->init(this, nullptr, nullptr, livelogging);
  }
  OpenNarWIndow.reset();
  if (!window->IsClosed()) window->Close();
}

void wndProject::StopNarration() {
  if (!OpenNarWIndow) return;
  // The local copy keeps the window alive after the member is reset, and resetting first makes a
  // repeated call return at once.
  std::shared_ptr<wndVO> window = OpenNarWIndow;
  OpenNarWIndow.reset();
  window->Close();
}

bool wndProject::_mnuRecordNarration_Action() {
  RecordNarration();
  return false;
}

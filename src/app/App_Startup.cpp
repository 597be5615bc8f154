// The program's start and end: the start-up routines run by main, the Open event that completes
// the menu bar and performs the user's start-up action, the open-document event and the Close
// event that keeps the preferences.
#include <memory>
#include <string>

#include "TessaplayVersion.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/ProjectPictures.h"
#include "app/RecentFileItem.h"
#include "model/FileTypes.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/MenuItem.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {

// Preference keys read here.
constexpr int32_t kPrefViewerAutoplay = 0;
constexpr int32_t kPrefViewerLooping = 1;
constexpr int32_t kPrefViewerLocate = 11;
constexpr int32_t kPrefViewerStartAtBeginning = 13;
constexpr int32_t kPrefEULAVersion = 20;

constexpr const char* kOpenRecentName = "mnuFIleRecent";

// Set when the user declined the agreement at this start: the quit then writes nothing.
bool agreementDeclined = false;

// The agreement's version text: major and minor version, two digits each at least ("0105").
std::string AgreementVersion(const platform::Application& app) {
  return Globals::Format(app.MajorVersion(), "00") + Globals::Format(app.MinorVersion(), "00");
}

// The Open Recent submenu: made once behind New and Open, holding a separator and "Clear"; the
// recent entries go in ahead of those two. A second start of the application object in the same
// process finds it in the menu bar and takes it up again rather than adding another. True when the
// menu bar was not completed before.
bool MakeOpenRecentMenu(platform::MenuBar& bar) {
  platform::MenuItemPtr fileMenu = bar.FindItem("FileMenu");
  if (!fileMenu) return false;
  if (platform::MenuItemPtr existing = fileMenu->Child(kOpenRecentName)) {
    Globals::mnuFIleRecent = existing;
    return false;
  }
  auto recent = std::make_shared<platform::MenuItem>(kOpenRecentName, "Open Recent");
  recent->SetAutoEnable(true);
  recent->Append(std::make_shared<platform::MenuItem>("-"));
  auto clear = std::make_shared<RecentFileItem>("mnuClearRecentFile", Language::LNG_CLEAR());
  clear->SetAutoEnable(true);
  recent->Append(clear);
  fileMenu->Insert(2, recent);
  Globals::mnuFIleRecent = recent;
  return true;
}

// The texts that start-up completes. The ellipses are appended only to a menu bar not completed
// before, so a menu bar taken up again keeps its "..." single.
void CompleteMenuTexts(platform::MenuBar& bar, bool fresh) {
  if (fresh) {
    for (const char* name :
         {"mnuMovieSettings", "mnuRecordNarration", "mnuCreateAnimationSequence", "mnuSpeed"}) {
      if (platform::MenuItemPtr item = bar.FindItem(name)) Globals::addelipses(*item);
    }
  }
  if (platform::MenuItemPtr about = bar.FindItem("mnuAbout"))
    about->SetText(Language::LNG_ABOUT() + " Tessaplay...");

  // The insert-silence submenu: one member per extra sound track, its index the track.
  platform::MenuItemPtr first = bar.FindItem("mnuTrackSilence", 0);
  if (!first) return;
  for (int32_t i = 0; i <= 3; ++i) {
    platform::MenuItemPtr member = bar.FindItem("mnuTrackSilence", i);
    if (!member) {
      // Made on the application's menu bar, which is `bar` during start-up.
      if (platform::App().MenuBar() != &bar) return;
      member = mnuTrackSilence::Make();
      if (!member) return;
    }
    member->SetText(Globals::TrackNames[static_cast<size_t>(i)]);
  }
}

void SetCheck(platform::MenuBar& bar, const char* name, bool checked) {
  if (platform::MenuItemPtr item = bar.FindItem(name)) item->SetChecked(checked);
}

// A new untitled project in a new window, brought to the front.
void OpenUntitledProject() {
  std::shared_ptr<wndProject> window = wndProject::NewProjectWindow();
  window->OpenProject(nullptr);
  window->Show();
}

}  // namespace

void _InitFileTypes() {
  FileTypes::_Initialize();
}

std::unique_ptr<App> _NewAppInstance(int& argc, char** argv) {
  auto app = std::make_unique<App>(argc, argv);
  ApplyBuildVersion(*app);
  app->SetMenuBar(&MenuBar1::Instance());
  return app;
}

void ApplyBuildVersion(App& app) {
  app.SetVersion(TessaplayVersion::kMajorVersion, TessaplayVersion::kMinorVersion,
                 TessaplayVersion::kBugVersion, platform::Stage::Development,
                 TessaplayVersion::kNonReleaseVersion);
  app.SetShortVersion(TessaplayVersion::kShortVersion);
}

void _ReleaseAppState() {
  Globals::OpenProjects.clear();
  Globals::RecentFiles.clear();
  Globals::mnuFIleRecent = nullptr;
  Prefs::apppref = nullptr;
  MenuBar1::ReleaseInstance();
  FileTypes::_Finalize();
  ReleaseProjectPictures();
}

void App::Event_Open() {
  // The movie engine is linked into the program, so there is no media framework to look for.
  Globals::DarkGrey = platform::Color{100, 100, 100};
  Globals::White = platform::Color{255, 255, 255};
  Globals::Black = platform::Color{0, 0, 0};
  Globals::TrackNames = {Language::LNG_TRACK_MUSIC(), Language::LNG_TRACK_NARRATION(),
                         Language::LNG_TRACK_SFX1(), Language::LNG_TRACK_SFX2()};

  platform::MenuBar* bar = MenuBar();
  if (!bar) {
    SetMenuBar(&MenuBar1::Instance());
    bar = MenuBar();
  }
  // Before the preferences: reading them puts the saved recent files into this submenu.
  const bool fresh = MakeOpenRecentMenu(*bar);
  CompleteMenuTexts(*bar, fresh);

  agreementDeclined = false;
  Prefs::OpenAppPrefFile();
  if (Prefs::GetAppPrefStr(kPrefEULAVersion, "0000") != AgreementVersion(*this)) {
    Globals::ShowEULA(true);
    if (Quitting()) {
      // Declined: the preferences file stays exactly as it was (and none is made on a first run).
      agreementDeclined = true;
      return;
    }
  }

  SetCheck(*bar, "mnuViewerAutoPlay", Prefs::GetAppPrefBool(kPrefViewerAutoplay, true));
  SetCheck(*bar, "mnuViewerLocate", Prefs::GetAppPrefBool(kPrefViewerLocate, true));
  SetCheck(*bar, "mnuViewerLoop", Prefs::GetAppPrefBool(kPrefViewerLooping, false));
  SetCheck(*bar, "mnuViewerStartAtBegining", Prefs::GetAppPrefBool(kPrefViewerStartAtBeginning, true));

  Prefs::ReadUserColorPrefs();

  switch (Prefs::GetAppPrefInt(Prefs::kPrefStartupProject, Prefs::kDefaultStartupProject)) {
    case 1:
      OpenUntitledProject();
      break;
    case 2:
      OpenRecentFile(0);
      break;
    default:
      break;
  }
}

void App::Event_OpenDocument(platform::FolderItemPtr item) {
  if (!item) return;
  const int32_t index = Globals::GetOpenProjectIndexFromFile(item);
  if (index >= 0 && index < static_cast<int32_t>(Globals::OpenProjects.size()) &&
      Globals::OpenProjects[static_cast<size_t>(index)]) {
    Globals::OpenProjects[static_cast<size_t>(index)]->Show();
    return;
  }
  std::shared_ptr<wndProject> window = wndProject::NewProjectWindow();
  window->OpenProject(item);
}

void App::Event_Close() {
  // A quit before the preferences were read, or because the agreement was declined, stores nothing.
  if (!Prefs::apppref || agreementDeclined) return;
  Prefs::SaveUserColorPrefs();
  Prefs::SavePrefFile();
}

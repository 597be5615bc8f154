/*
 * Edits the application's preferences in a window of three pages. Event_Open copies the stored
 * values into the controls and remembers the shared colours; the ordinary settings then stay in
 * their controls until Event_Close stores them or, after Cancel, drops them. Colours take another
 * path: a tile, an in-use box or Reset changes Globals at once, and colorthepatches copies that
 * state back to the controls. Edits are kept or undone only on closing, and the canceled flag, set
 * before Close(), decides which.
 */
#include "app/wndPrefs.h"

#include <string>

#include "platform/core/Keyboard.h"
#include "platform/core/Text.h"
#include "platform/ui/Dialogs.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {

// Keys edited here besides the shared ones of Prefs.h.
constexpr int32_t kPrefShowToolbar = 10;
// These numbers are the keys the values are stored under. Event_Open and Event_Close must use the
// same one, and a changed number no longer finds what was saved under the old one.
constexpr int32_t kPrefAutoChapters = 19;
constexpr int32_t kPrefThumbnailOffset = 22;
constexpr int32_t kPrefSortImports = 24;
constexpr int32_t kPrefShowOriginalFilename = 25;
constexpr int32_t kPrefEditInDrawer = 26;
constexpr int32_t kPrefRevealFilesInFinder = 29;
constexpr int32_t kPrefLiveLogging = 32;

// The sort row shown for a stored value outside the popup's rows: "Date", the import's default.
constexpr int32_t kDefaultSortImports = 2;

// The tab panel's origin in the window: the pages place their controls relative to it.
constexpr int32_t kPageLeft = 20;
constexpr int32_t kPageTop = 14;

// Returns a page of the panel, first adding pages with blank captions until the index exists.
// Starting from an empty panel, a call for page 1 adds pages 0 and 1. TabPanel1_Open gives them
// their captions later.
platform::ContainerControl& Page(platform::TabPanel& panel, int32_t index) {
  // The pages exist before the controls on them are made.
  while (panel.PanelCount() <= index) panel.Append("");
  return panel.Panel(index);
}

// Window coordinates of the layout table turned into page coordinates.
void PlaceOnPage(platform::Control& control, int32_t left, int32_t top, int32_t width, int32_t height) {
  // With the origin at 20, 14, a control listed at 51, 58 lands at 31, 44 on its page; the size is
  // unchanged.
  control.SetBounds(left - kPageLeft, top - kPageTop, width, height);
}

// Gives a reference to the shared colour itself, so assigning to the result changes it for the
// whole program. Any n other than 0 or 1 selects the third colour.
platform::Color& UserColor(int32_t n) {
  return n == 0 ? Globals::usercolor0 : n == 1 ? Globals::usercolor1 : Globals::usercolor2;
}

}  // namespace

// The two boxes share one name and differ by index, which the handlers use to find the box and its
// flag.
wndPrefs::chkUsercolor::chkUsercolor(platform::ContainerControl& page, int32_t index)
    : platform::CheckBox(page) {
  SetName("chkUsercolor");
  SetIndex(index);
}

// Members are built in the order the class declares them, not in the order of this list. TabPanel1
// must stay declared before the controls, because Page() already uses it while they are being
// built.
wndPrefs::wndPrefs()
    : TabPanel1(*this),
      chkShowToolbar(Page(TabPanel1, 1)),
      chkNewProject(Page(TabPanel1, 0)),
      chkLastProject(Page(TabPanel1, 0)),
      StaticText1(Page(TabPanel1, 1)),
      chkUsercolor1(Page(TabPanel1, 1), 1),
      chkUsercolor2(Page(TabPanel1, 1), 2),
      Rectangle1(Page(TabPanel1, 1)),
      Rectangle2(Page(TabPanel1, 1)),
      Rectangle3(Page(TabPanel1, 1)),
      PushButton1(Page(TabPanel1, 1)),
      StaticText2(Page(TabPanel1, 1)),
      Separator1(Page(TabPanel1, 1)),
      StaticText3(Page(TabPanel1, 1)),
      chkAutoChapters(Page(TabPanel1, 2)),
      chkTrimExtensions(Page(TabPanel1, 2)),
      StaticText4(Page(TabPanel1, 2)),
      efThumnailOffset(Page(TabPanel1, 2)),
      StaticText5(Page(TabPanel1, 2)),
      StaticText6(Page(TabPanel1, 2)),
      popImportSort(Page(TabPanel1, 2)),
      Separator2(Page(TabPanel1, 2)),
      Separator3(Page(TabPanel1, 2)),
      chkShowOrigFilename(Page(TabPanel1, 1)),
      chkEditWindowDrawer(Page(TabPanel1, 1)),
      chkRevealSavedFiles(Page(TabPanel1, 0)),
      chkTimeDisplayFrames(Page(TabPanel1, 0)),
      chkTimebase25(Page(TabPanel1, 0)),
      chkNarLiveLogging(Page(TabPanel1, 0)),
      OKCancelButtonGroup1(*this) {
  // Layout
  SetTitle(Language::LNG_PREFERENCES());
  SetBounds(Left(), Top(), 550, 290);
  SetResizable(false);
  SetCloseButton(true);
  SetMinimizeButton(true);
  SetMaximizeButton(false);

  TabPanel1.SetName("TabPanel1");
  // The same constants that PlaceOnPage subtracts, so the panel and its controls move together
  // when the origin changes.
  TabPanel1.SetBounds(kPageLeft, kPageTop, 510, 227);
  TabPanel1.OnOpen = [this] { TabPanel1_Open(); };

  chkNewProject.SetName("chkNewProject");
  PlaceOnPage(chkNewProject, 51, 58, 448, 18);
  chkNewProject.SetCaption(Language::LNG_PREF_NEWPROJECT());
  chkNewProject.OnAction = [this] { chkNewProject_Action(); };
  chkLastProject.SetName("chkLastProject");
  PlaceOnPage(chkLastProject, 51, 86, 448, 18);
  chkLastProject.SetCaption(Language::LNG_PREF_LASTPROJECT());
  chkLastProject.OnAction = [this] { chkLastProject_Action(); };
  chkRevealSavedFiles.SetName("chkRevealSavedFiles");
  PlaceOnPage(chkRevealSavedFiles, 51, 114, 448, 18);
  chkRevealSavedFiles.SetCaption(Language::LNG_REVEALSAVEDFILESINFINDER());
  chkTimeDisplayFrames.SetName("chkTimeDisplayFrames");
  PlaceOnPage(chkTimeDisplayFrames, 51, 142, 448, 18);
  chkTimeDisplayFrames.SetCaption(Language::LNG_PREF_DISPLAYTIMEFRAMES());
  chkTimebase25.SetName("chkTimebase25");
  PlaceOnPage(chkTimebase25, 51, 170, 448, 18);
  chkTimebase25.SetCaption(Language::LNG_PREF_25FPS());
  chkNarLiveLogging.SetName("chkNarLiveLogging");
  PlaceOnPage(chkNarLiveLogging, 51, 199, 447, 18);
  chkNarLiveLogging.SetCaption(Language::LNG_PREF_USELIVELOGGING());
  // Hidden, but still loaded on opening and stored on closing, so the saved value passes through
  // unchanged. The same holds for chkEditWindowDrawer.
  chkNarLiveLogging.SetVisible(false);

  chkShowToolbar.SetName("chkShowToolbar");
  PlaceOnPage(chkShowToolbar, 51, 83, 232, 21);
  chkShowToolbar.SetCaption(Language::LNG_SHOWTOOLBAR());
  chkShowOrigFilename.SetName("chkShowOrigFilename");
  PlaceOnPage(chkShowOrigFilename, 51, 115, 232, 21);
  chkShowOrigFilename.SetCaption(Language::LNG_SHOWORIGINALFILENAME());
  chkEditWindowDrawer.SetName("chkEditWindowDrawer");
  PlaceOnPage(chkEditWindowDrawer, 51, 146, 232, 21);
  chkEditWindowDrawer.SetCaption(Language::LNG_EDITWINDOWDRAWER());
  chkEditWindowDrawer.SetVisible(false);
  Separator1.SetName("Separator1");
  PlaceOnPage(Separator1, 297, 56, 17, 163);
  StaticText2.SetName("StaticText2");
  PlaceOnPage(StaticText2, 343, 56, 174, 20);
  StaticText2.SetText(Language::LNG_BACKGROUNDCOLORS());
  StaticText3.SetName("StaticText3");
  // Lowered below the heading's line, which it touched in our fonts.
  PlaceOnPage(StaticText3, 343, 73, 174, 20);
  StaticText3.SetText(Language::LNG_CLICKCOLORTILESTOCHANGE());
  StaticText3.SetTextSize(10);
  StaticText1.SetName("StaticText1");
  PlaceOnPage(StaticText1, 376, 96, 58, 20);
  StaticText1.OnOpen = [this] { StaticText1_Open(); };
  PlaceOnPage(chkUsercolor1, 358, 128, 74, 20);
  PlaceOnPage(chkUsercolor2, 358, 157, 74, 20);
  // The handlers capture the index by value, since the loop variable is gone by the time they run.
  for (chkUsercolor* box : {&chkUsercolor1, &chkUsercolor2}) {
    const int32_t index = box->Index();
    box->OnOpen = [this, index] { chkUsercolor_Open(index); };
    box->OnAction = [this, index] { chkUsercolor_Action(index); };
  }
  // One row for each colour tile: the control, its name, its top edge in window coordinates and
  // the method that handles a click on it.
  struct Tile {
    platform::Rectangle* tile;
    const char* name;
    int32_t top;
    bool (wndPrefs::*handler)(int32_t, int32_t);
  };
  for (const Tile& t : {Tile{&Rectangle1, "Rectangle1", 92, &wndPrefs::Rectangle1_MouseDown},
                        Tile{&Rectangle2, "Rectangle2", 124, &wndPrefs::Rectangle2_MouseDown},
                        Tile{&Rectangle3, "Rectangle3", 157, &wndPrefs::Rectangle3_MouseDown}}) {
    t.tile->SetName(t.name);
    PlaceOnPage(*t.tile, 444, t.top, 26, 26);
    t.tile->SetBorderColor(platform::RGB(0, 0, 0));
    t.tile->SetBorderWidth(1);
    // The method pointer is copied into the lambda as h, because the table ends with the loop
    // while the handler lives on.
    t.tile->OnMouseDown = [this, h = t.handler](int32_t x, int32_t y) { return (this->*h)(x, y); };
  }
  PushButton1.SetName("PushButton1");
  PlaceOnPage(PushButton1, 411, 205, 59, 14);
  PushButton1.SetCaption(Language::LNG_RESET());
  PushButton1.SetTextSize(10);
  PushButton1.OnAction = [this] { PushButton1_Action(); };

  chkAutoChapters.SetName("chkAutoChapters");
  PlaceOnPage(chkAutoChapters, 126, 69, 392, 21);
  chkAutoChapters.SetCaption(Language::LNG_PREF_AUTOCHAPTERS());
  chkTrimExtensions.SetName("chkTrimExtensions");
  PlaceOnPage(chkTrimExtensions, 154, 89, 364, 21);
  chkTrimExtensions.SetCaption(Language::LNG_PREF_AUTOCHAP_TRIMEXTENSIONS());
  Separator2.SetName("Separator2");
  PlaceOnPage(Separator2, 48, 113, 454, 20);
  StaticText6.SetName("StaticText6");
  PlaceOnPage(StaticText6, 39, 137, 239, 20);
  StaticText6.SetText(Language::LNG_SORTIMPORTEDCLIPSBY());
  StaticText6.SetAlignment(platform::TextAlignment::Right);
  StaticText6.SetTextFont("Lucida Grande");
  StaticText6.SetTextSize(10);
  popImportSort.SetName("popImportSort");
  PlaceOnPage(popImportSort, 290, 138, 136, 20);
  // The row number is what gets stored: 0 none, 1 file name, 2 date, 3 file size. Reordering the
  // rows would change the meaning of saved preferences, and of kDefaultSortImports.
  popImportSort.AddRows(
      {Language::LNG_NONE(), Language::LNG_FILENAME(), Language::LNG_DATE(), Language::LNG_FILESIZE()});
  Separator3.SetName("Separator3");
  PlaceOnPage(Separator3, 48, 163, 454, 20);
  StaticText4.SetName("StaticText4");
  PlaceOnPage(StaticText4, 32, 194, 207, 20);
  StaticText4.SetText(Language::LNG_PREF_OFFSETTHUMBNAILSBY());
  StaticText4.SetAlignment(platform::TextAlignment::Right);
  efThumnailOffset.SetName("efThumnailOffset");
  PlaceOnPage(efThumnailOffset, 251, 195, 40, 22);
  efThumnailOffset.SetMask("99.99");
  StaticText5.SetName("StaticText5");
  PlaceOnPage(StaticText5, 300, 194, 101, 20);
  StaticText5.SetText(Language::LNG_SECONDS());

  OKCancelButtonGroup1.SetName("OKCancelButtonGroup1");
  OKCancelButtonGroup1.SetBounds(351, 253, 179, 22);
  // Both buttons simply close the window; the Cancel handler also sets the flag that Event_Close
  // looks at.
  OKCancelButtonGroup1.OnOKButonPressed = [this] { OKCancelButtonGroup1_OKButonPressed(); };
  OKCancelButtonGroup1.OnCancelButtonPressed = [this] { OKCancelButtonGroup1_CancelButtonPressed(); };
}

wndPrefs::~wndPrefs() = default;

// Any index other than 1 yields the second box, so callers check the range themselves where it
// matters.
wndPrefs::chkUsercolor& wndPrefs::UsercolorBox(int32_t index) {
  return index == 1 ? chkUsercolor1 : chkUsercolor2;
}

void wndPrefs::TabPanel1_Open() {
  TabPanel1.SetCaption(0, Language::LNG_APPLICATION());
  TabPanel1.SetCaption(1, Language::LNG_PROJECTWINDOW());
  TabPanel1.SetCaption(2, Language::LNG_IMPORT());
  TabPanel1.SetValue(0);
}

void wndPrefs::StaticText1_Open() {
  StaticText1.SetText(Language::LNG_COLOR() + " 1");
}

// Colours are numbered from 1 on screen but from 0 in Globals, so box 1 is labelled with the
// number 2 and box 2 with 3.
void wndPrefs::chkUsercolor_Open(int32_t index) {
  UsercolorBox(index).SetCaption(Language::LNG_COLOR() + " " + platform::Str(index + 1));
}

// The two startup choices exclude each other: ticking one clears the other. Clearing a box does
// nothing more, so both may be off, which is stored as 0.
void wndPrefs::chkNewProject_Action() {
  if (chkNewProject.Value()) chkLastProject.SetValue(false);
}

void wndPrefs::chkLastProject_Action() {
  if (chkLastProject.Value()) chkNewProject.SetValue(false);
}

// Only flags 1 and 2 have a box here; the first colour has none, so index 0 is ignored like any
// other outside the range. The flag has to be set before the array is rebuilt from the shared
// state.
void wndPrefs::chkUsercolor_Action(int32_t index) {
  if (index < 1 || index > 2) return;
  Globals::usercolorchecked[static_cast<size_t>(index)] = UsercolorBox(index).Value();
  Globals::BuildGoodUserColorArray();
}

bool wndPrefs::EditUserColor(int32_t n) {
  // The picker works on a copy, and the shared colour is replaced only if SelectColor reports
  // success. A dismissed picker leaves it as it was; rebuilding and repainting then just repeat
  // the present state.
  platform::Color chosen = UserColor(n);
  if (platform::SelectColor(chosen, "")) UserColor(n) = chosen;
  Globals::BuildGoodUserColorArray();
  colorthepatches();
  return false;
}

// Tiles are numbered from 1 and colours from 0, so Rectangle1 edits colour 0 and Rectangle3 colour
// 2.
bool wndPrefs::Rectangle1_MouseDown(int32_t /*x*/, int32_t /*y*/) {
  return EditUserColor(0);
}
bool wndPrefs::Rectangle2_MouseDown(int32_t /*x*/, int32_t /*y*/) {
  return EditUserColor(1);
}
bool wndPrefs::Rectangle3_MouseDown(int32_t /*x*/, int32_t /*y*/) {
  return EditUserColor(2);
}

// Reset works on the shared colours directly, so the tiles have to be refreshed afterwards. Cancel
// can still take it back, since the colours found on opening are kept until the window closes.
void wndPrefs::PushButton1_Action() {
  Globals::SetDefaultUserColors();
  colorthepatches();
}

// Copies in one direction, from Globals to the controls, so call it after the shared state has
// changed. The first colour has a tile but no box.
void wndPrefs::colorthepatches() {
  Rectangle1.SetFillColor(Globals::usercolor0);
  Rectangle2.SetFillColor(Globals::usercolor1);
  Rectangle3.SetFillColor(Globals::usercolor2);
  chkUsercolor1.SetValue(Globals::usercolorchecked[1]);
  chkUsercolor2.SetValue(Globals::usercolorchecked[2]);
}

void wndPrefs::OKCancelButtonGroup1_OKButonPressed() {
  // The canceled flag stays false, so Event_Close stores the settings.
  Close();
}

void wndPrefs::OKCancelButtonGroup1_CancelButtonPressed() {
  canceled = true;
  Close();
}

bool wndPrefs::Event_KeyDown(const std::string& key) {
  // Lowering the case lets the shortcut work with Shift or Caps Lock too. It closes without
  // setting canceled, so the settings are saved as with OK.
  if (platform::LowerText(key) == "w" && platform::Keyboard::CommandKey()) Close();
  return false;
}

void wndPrefs::Event_Open() {
  // Taken before anything can be edited, because colour changes reach Globals at once and Cancel
  // has no other record of the earlier state.
  openedColors_ = {Globals::usercolor0, Globals::usercolor1, Globals::usercolor2};
  openedChecked_ = Globals::usercolorchecked;

  chkShowToolbar.SetValue(Prefs::GetAppPrefBool(kPrefShowToolbar, true));
  chkAutoChapters.SetValue(Prefs::GetAppPrefBool(kPrefAutoChapters, false));
  chkTrimExtensions.SetValue(
      Prefs::GetAppPrefBool(Prefs::kPrefAutoChapterTrimExtensions, Prefs::kDefaultAutoChapterTrimExtensions));
  efThumnailOffset.SetText(Prefs::GetAppPrefStr(kPrefThumbnailOffset, "0"));
  const int32_t sort = Prefs::GetAppPrefInt(kPrefSortImports, kDefaultSortImports);
  // The popup has rows 0 to 3. A stored 7 or -1 would match none of them, so row 2 is selected
  // instead.
  popImportSort.SetListIndex(sort >= 0 && sort <= 3 ? sort : kDefaultSortImports);
  chkUsercolor1.SetValue(Globals::usercolorchecked[1]);
  chkUsercolor2.SetValue(Globals::usercolorchecked[2]);
  // 1 ticks the new-project box and 2 the last-project box; any other number leaves both clear.
  // Event_Close writes the same code.
  const int32_t startup = Prefs::GetAppPrefInt(Prefs::kPrefStartupProject, Prefs::kDefaultStartupProject);
  chkNewProject.SetValue(startup == 1);
  chkLastProject.SetValue(startup == 2);
  chkShowOrigFilename.SetValue(Prefs::GetAppPrefBool(kPrefShowOriginalFilename, true));
  chkRevealSavedFiles.SetValue(Prefs::GetAppPrefBool(kPrefRevealFilesInFinder, true));
  chkEditWindowDrawer.SetValue(Prefs::GetAppPrefBool(kPrefEditInDrawer, true));
  chkTimeDisplayFrames.SetValue(Prefs::GetAppPrefBool(Prefs::kPrefTimeDisplayFrames, false));
  chkTimebase25.SetValue(Prefs::GetAppPrefBool(Prefs::kPrefTimeBase25, false));
  chkNarLiveLogging.SetValue(Prefs::GetAppPrefBool(kPrefLiveLogging, false));
  colorthepatches();
  // Runs last, so the controls already hold the stored values when the base class handles the
  // opening.
  platform::Window::Event_Open();
}

void wndPrefs::Event_Close() {
  // The other settings need no undoing: they have lived only in the controls, and returning early
  // leaves the store untouched.
  if (canceled) {
    // Cancel also takes back the colour edits made in the window.
    Globals::usercolor0 = openedColors_[0];
    Globals::usercolor1 = openedColors_[1];
    Globals::usercolor2 = openedColors_[2];
    Globals::usercolorchecked = openedChecked_;
    // Must follow the restored colours and flags, or the array would still reflect the cancelled
    // edits.
    Globals::BuildGoodUserColorArray();
    platform::Window::Event_Close();
    return;
  }
  Prefs::SaveAppPref(kPrefShowToolbar, chkShowToolbar.Value());
  Prefs::SaveAppPref(kPrefAutoChapters, chkAutoChapters.Value());
  Prefs::SaveAppPref(Prefs::kPrefAutoChapterTrimExtensions, chkTrimExtensions.Value());
  Prefs::SaveAppPref(kPrefThumbnailOffset, efThumnailOffset.Text());
  Prefs::SaveAppPref(kPrefSortImports, popImportSort.ListIndex());
  // Packs two boxes into one number: new project alone gives 1 + 0 = 1, last project alone 0 + 2 =
  // 2, neither 0. The action handlers keep both from being ticked by hand, which would give 3.
  Prefs::SaveAppPref(Prefs::kPrefStartupProject, Globals::bool2num(chkNewProject.Value()) +
                                                     2 * Globals::bool2num(chkLastProject.Value()));
  Prefs::SaveAppPref(kPrefShowOriginalFilename, chkShowOrigFilename.Value());
  Prefs::SaveAppPref(kPrefEditInDrawer, chkEditWindowDrawer.Value());
  Prefs::SaveAppPref(kPrefRevealFilesInFinder, chkRevealSavedFiles.Value());
  Prefs::SaveAppPref(Prefs::kPrefTimeDisplayFrames, chkTimeDisplayFrames.Value());
  Prefs::SaveAppPref(Prefs::kPrefTimeBase25, chkTimebase25.Value());
  Prefs::SaveAppPref(kPrefLiveLogging, chkNarLiveLogging.Value());
  // Comes after all the SaveAppPref calls so that the file receives every value set above.
  Prefs::SavePrefFile();
  platform::Window::Event_Close();
}

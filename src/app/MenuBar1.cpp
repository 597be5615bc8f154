/*
 * Builds the application's tree of menu items in the constructor, one top-level menu after
 * another, and finds single items again by name for the rest of the program. The building methods
 * share one helper, which hands back each new item so that a submenu can be filled or a setting
 * changed afterwards. The accessors do not read the instance kept here: they ask the application
 * for its current menu bar. Building and lookup therefore meet only in the item names, which have
 * to agree on both sides.
 */
#include "app/MenuBar1.h"

#include <string>

#include "app/WindowMenuItem.h"
#include "platform/ui/Application.h"
#include "services/Language.h"

// Empty until Instance() is first called, and empty again after ReleaseInstance().
std::shared_ptr<MenuBar1> MenuBar1::_implicitInstance;

namespace {

using platform::MenuItem;
using platform::MenuItemPtr;

// Makes an item of kind T with the building order of the menu bar: name, auto-enable, index (group
// members only), text, shortcut; then appends it to `parent`.
template <class T = MenuItem>
MenuItemPtr Add(MenuItem& parent, const std::string& name, const std::string& text,
                const std::string& shortcut = "", int32_t index = -1) {
  // The item is created as a T but returned as a plain MenuItemPtr, so code that needs the derived
  // type has to cast, as mnuAbout() does.
  auto item = std::make_shared<T>();
  item->SetName(name);
  item->SetAutoEnable(true);
  // The default of -1 means "not in a group" and sets no index. 0 is a real index: the first
  // mnuTrackSilence gets 0, the sort choices get 1 to 5.
  if (index >= 0) item->SetIndex(index);
  item->SetText(text);
  item->SetKeyboardShortcut(shortcut);
  // Appended last, so the parent receives an item whose settings are already complete.
  parent.Append(item);
  return item;
}

}  // namespace

// Each call appends one top-level menu to this bar, so the order of the calls is the order of the
// menus. Calling a building method a second time would append its menu again.
MenuBar1::MenuBar1() {
  Untitled0();
  Untitled1();
  Untitled2();
  Untitled3();
  Untitled4();
  Untitled5();
}

MenuBar1::~MenuBar1() = default;

// The reference returned does not keep the bar alive, so it should not be held across
// ReleaseInstance(). A call after the release builds a new bar, without any state the old items
// had gathered.
MenuBar1& MenuBar1::Instance() {
  if (!_implicitInstance) _implicitInstance = std::make_shared<MenuBar1>();
  return *_implicitInstance;
}

// Gives up only this class's share: the bar itself lives on while another shared pointer holds it.
void MenuBar1::ReleaseInstance() {
  _implicitInstance = nullptr;
}

// The items with the text "-" divide the menu into groups. Each has a different name, also across
// the menus, so a lookup by name stays unambiguous.
void MenuBar1::Untitled0() {
  MenuItemPtr file = Add(*this, "FileMenu", "&File");
  Add(*file, "FileNew", Language::LNG_NEWWINDOW(), "Cmd+N");
  Add(*file, "FileOpen", Language::LNG_OPENPROJECT(), "Cmd+O");
  Add(*file, "UntitledSeparator4", "-");
  Add(*file, "FileSave", Language::LNG_SAVEPROJECT(), "Cmd+S");
  Add(*file, "FileSaveAs", Language::LNG_SAVEPROJECTAS(), "Cmd+Shift+ S");
  Add(*file, "UntitledItem", "-");
  Add(*file, "FileImport", "Import...", "Cmd+I");
  Add(*file, "mnuFileCapture", "Capture...", "Cmd+K");
  Add(*file, "mnuRecordNarration", Language::LNG_RECORDNARRATION());
  Add(*file, "mnuFileReconnect", "Reconnect...");
  Add(*file, "UntitledSeparator8", "-");
  Add(*file, "mnuCreateAnimationSequence", Language::LNG_CREATEANIMATION());
  Add(*file, "UntitledSeparator6", "-");
  Add(*file, "mnuPreview", Language::LNG_PREVIEWMOVIE(), "Cmd+P");
  Add(*file, "UntitledSeparator", "-");
  Add(*file, "mnuFileExport", Language::LNG_MNU_EXPORT());
  Add(*file, "UntitledSeparator10", "-");
  Add(*file, "mnuExportXML", Language::LNG_EXPORT_FOR_FCP());
  Add(*file, "UntitledSeparator0", "-");
  Add<platform::QuitMenuItem>(*file, "FileQuit", "Quit", "Cmd+Q");
}

void MenuBar1::Untitled1() {
  MenuItemPtr edit = Add(*this, "EditMenu", "&Edit");
  Add(*edit, "EditUndo", Language::LNG_UNDO(), "Cmd+Z");
  Add(*edit, "EditRedo", Language::LNG_REDO(), "Cmd+Shift+Z");
  Add(*edit, "UntitledMenu1", "-");
  Add(*edit, "mnuEditCut", Language::LNG_CUT(), "Cmd+X");
  Add(*edit, "mnuEditCopy", Language::LNG_COPY(), "Cmd+C");
  Add(*edit, "mnuEditPaste", Language::LNG_PASTE(), "Cmd+V");
  Add(*edit, "mnuEditDuplicate", Language::LNG_DUPLICATE(), "Cmd+D");
  // Select All and Clear act on the focused text field, also in a modal window's fields.
  Add(*edit, "EditClear", "Clear")->SetServesModalWindows(true);
  Add(*edit, "mnuTrim", Language::LNG_TRIM(), "Cmd+T");
  Add(*edit, "UntitledSeparator9", "-");
  Add(*edit, "mnuInsertTitle", Language::LNG_INSERTTITLE());
  // Kept in a variable because it is a submenu: the group of track entries hangs below it.
  MenuItemPtr silence = Add(*edit, "mnuInsertSilence", Language::LNG_INSERTSILENCE());
  // The group's first member, with index 0. Later members come from mnuTrackSilence::Make().
  Add(*silence, "mnuTrackSilence", "Untitled", "", 0);
  Add(*edit, "UntitledMenu0", "-");
  MenuItemPtr mode = Add(*edit, "mnuEditMode", Language::LNG_PLAYMODE());
  Add(*mode, "mnuEditModeNormal", Language::LNG_NORMAL_AV());
  Add(*mode, "mnuEditModeVideoOver", Language::LNG_VIDEOOVERLAY_V());
  // Add() turns auto-enable on for every item; this is the one item that has it turned off again
  // afterwards.
  Add(*edit, "mnuSpeed", Language::LNG_SPEED())->SetAutoEnable(false);
  Add(*edit, "UntitledSeparator2", "-");
  Add(*edit, "EditSelectAll", Language::LNG_SELECTALL(), "Cmd+A")->SetServesModalWindows(true);
  Add(*edit, "mnuEditSelectChecked", Language::LNG_SELECT_CHECKED(), "Cmd+Option+A");
  Add(*edit, "mnuEditCheckSelected", Language::LNG_CHECKONLYSELECTED(), "Cmd+Shift+A");
  Add(*edit, "mnuEditInvertSelection", Language::LNG_INVERTSELECTION(), "Shift+I");
}

void MenuBar1::Untitled2() {
  MenuItemPtr tools = Add(*this, "mnuAssistants", "Tools");
  Add(*tools, "mnuExtractAudio", Language::LNG_EXTRACTAUDIO());
  Add(*tools, "mnuToolsFitSlideshowToAudio", Language::LNG_FITSLIDESHOWTOAUDIO());
  Add(*tools, "mnuToolsRejoin", Language::LNG_REJOINCLIPS());
  MenuItemPtr rotate = Add(*tools, "mnuRotate", Language::LNG_ROTATE());
  Add(*rotate, "mnuRotateCW", "90° CW");
  Add(*rotate, "mnuRotateCCW", "90° CCW");
  Add(*rotate, "mnuRotate180", "180°");
  MenuItemPtr buffer = Add(*tools, "mnuBuffer", Language::LNG_BUFFER());
  Add(*buffer, "mnuBufferSet", "Set to current clip");
  Add(*buffer, "mnuBufferClear", Language::LNG_CLEAR());
  MenuItemPtr sort = Add(*tools, "mnuSort", Language::LNG_SORTBY());
  // The five choices share one name, so only the index tells them apart. The texts come from
  // Language and cannot serve for that. When the lines are reordered, each choice has to keep its
  // number.
  Add(*sort, "mnuSortChoice", Language::LNG_LABEL(), "", 1);
  Add(*sort, "mnuSortChoice", Language::LNG_FILESIZE(), "", 2);
  Add(*sort, "mnuSortChoice", Language::LNG_DATE(), "", 3);
  Add(*sort, "mnuSortChoice", Language::LNG_CHAPTERMARKER(), "", 4);
  Add(*sort, "mnuSortChoice", Language::LNG_FILENAME(), "", 5);
  Add(*tools, "UntitledSeparator1", "-");
  Add(*tools, "mnuClearChapters", Language::LNG_CLEARCHAPTERS());
  Add(*tools, "mnuAutoTitle", Language::LNG_AUTOTITLES());
  Add(*tools, "mnuMenuText", Language::LNG_MENUTEXT());
  Add(*tools, "UntitledSeparator5", "-");
  Add(*tools, "mnuMovieSettings", Language::LNG_MOVIESETTINGS());
  Add(*tools, "UntitledSeparator7", "-");
  Add<platform::PrefsMenuItem>(*tools, "mnuPreferences", Language::LNG_PREFERENCES());
}

void MenuBar1::Untitled3() {
  MenuItemPtr viewer = Add(*this, "mnuViewer", Language::LNG_VIEWER());
  Add(*viewer, "mnuViewerAutoPlay", Language::LNG_AUTOPLAY());
  Add(*viewer, "mnuViewerActualSize", Language::LNG_ACTUALSIZE());
  Add(*viewer, "mnuViewerLocate", Language::LNG_LOCATE());
  Add(*viewer, "mnuViewerLoop", Language::LNG_LOOP());
  Add(*viewer, "mnuViewerStartAtBegining", Language::LNG_STARTATBEGINING());
}

void MenuBar1::Untitled4() {
  MenuItemPtr window = Add(*this, "mnuWindow", Language::LNG_WINDOW());
  // No index is given here. The text is a placeholder that stands until an enabling pass finds an
  // open window for the entry and puts that window's title in its place.
  Add<WindowMenuItem>(*window, "mnuWindowItem", "None Open");
}

void MenuBar1::Untitled5() {
  MenuItemPtr help = Add(*this, "mnuHelp", Language::LNG_HELP());
  // Has to be built as an AppleMenuItem, or the cast in mnuAbout() would give nullptr.
  Add<platform::AppleMenuItem>(*help, "mnuAbout", Language::LNG_ABOUT());
  Add(*help, "mnuHelpHelp", "Help", "Cmd+/");
}

// ---- Module accessors of the menu bar's items ----

namespace {

// Keeps nothing between calls, so a change of menu bar takes effect at the next lookup. The names
// are plain strings: renaming an item in its building method but not in its accessor still
// compiles, and the accessor then finds nothing.
MenuItemPtr Lookup(const std::string& name) {
  platform::MenuBar* bar = platform::App().MenuBar();
  return bar ? bar->FindItem(name) : nullptr;
}

}  // namespace

MenuItemPtr FileMenu() {
  return Lookup("FileMenu");
}
MenuItemPtr mnuRecordNarration() {
  return Lookup("mnuRecordNarration");
}
MenuItemPtr mnuCreateAnimationSequence() {
  return Lookup("mnuCreateAnimationSequence");
}
MenuItemPtr mnuEditCut() {
  return Lookup("mnuEditCut");
}
MenuItemPtr mnuEditCopy() {
  return Lookup("mnuEditCopy");
}
MenuItemPtr mnuEditPaste() {
  return Lookup("mnuEditPaste");
}
MenuItemPtr mnuEditDuplicate() {
  return Lookup("mnuEditDuplicate");
}
// Goes to the bar itself because Lookup() takes no index. Index 0 is the member built with the
// Edit menu, and 1 is the first one added by Make().
MenuItemPtr mnuTrackSilence(int32_t index) {
  platform::MenuBar* bar = platform::App().MenuBar();
  return bar ? bar->FindItem("mnuTrackSilence", index) : nullptr;
}
MenuItemPtr mnuSpeed() {
  return Lookup("mnuSpeed");
}
MenuItemPtr mnuMovieSettings() {
  return Lookup("mnuMovieSettings");
}
MenuItemPtr mnuViewerAutoPlay() {
  return Lookup("mnuViewerAutoPlay");
}
MenuItemPtr mnuViewerLocate() {
  return Lookup("mnuViewerLocate");
}
MenuItemPtr mnuViewerLoop() {
  return Lookup("mnuViewerLoop");
}
MenuItemPtr mnuViewerStartAtBegining() {
  return Lookup("mnuViewerStartAtBegining");
}
MenuItemPtr mnuWindow() {
  return Lookup("mnuWindow");
}
std::shared_ptr<platform::AppleMenuItem> mnuAbout() {
  // The cast gives nullptr both when the item is not found and when the item of that name has
  // another type.
  return std::dynamic_pointer_cast<platform::AppleMenuItem>(Lookup("mnuAbout"));
}
MenuItemPtr mnuHelp() {
  return Lookup("mnuHelp");
}

// Repeats the values that Untitled1() gives the first member, so the two places have to be changed
// together. The index 0 is only a start value, as installing the member gives it the next free
// one.
mnuTrackSilence::mnuTrackSilence() {
  SetName("mnuTrackSilence");
  SetAutoEnable(true);
  SetIndex(0);
  SetText("Untitled");
}

std::shared_ptr<class mnuTrackSilence> mnuTrackSilence::Make() {
  // A constructor cannot hand itself to the menu bar as a shared item, so the maker installs it.
  auto member = std::make_shared<class mnuTrackSilence>();
  platform::MenuBar* bar = platform::App().MenuBar();
  // When there is no bar or no group, the local pointer is the new member's only owner, so the
  // member is destroyed on return.
  if (!bar || !bar->InstallClone(member)) return nullptr;
  return member;
}

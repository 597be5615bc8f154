/*
 * Checks how menu items, menu bars and the windows showing them behave, from parsing shortcut
 * texts up to clicks, keys and popup menus. The first tests use bare items and bars. The fixture
 * tests install a bar built by MakeBar as the application's bar and open real windows on it. They
 * change the model or register handlers, then compare what a window displays, which handlers ran
 * and in which order. Handlers mostly append to a local log, so a wrong route shows up as a wrong
 * sequence. The fixture's bar, windows and application handlers are shared state that TearDown has
 * to undo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/EditField.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "support/MenuDriver.h"
#include "support/UiScript.h"

namespace {

using platform::App;
using platform::MenuBar;
using platform::MenuItem;
using platform::MenuItemPtr;
using platform::MenuShortcut;
using platform::WindowPtr;

// ---------------------------------------------------------------------------------------------
// Shortcut texts

TEST(MenuShortcutTest, ParsesShortcutTexts) {
  // An expectation row: key is compared for all rows, the four flags only where a shortcut was
  // recognised. Rows that fail to parse therefore only promise an empty result.
  struct Case {
    const char* text;
    bool command, shift, option, control;
    const char* key;  // "" = no shortcut
  };
  const Case cases[] = {
      {"Cmd+N", true, false, false, false, "N"},
      {"Cmd+Shift+Z", true, true, false, false, "Z"},
      {"Cmd+Shift+ S", true, true, false, false, "S"},  // the stray blank of the File menu
      {" cmd + shift + s ", true, true, false, false, "S"},
      {"Cmd+Option+A", true, false, true, false, "A"},
      {"Shift+I", false, true, false, false, "I"},  // no Command at all
      {"Cmd+/", true, false, false, false, "/"},
      {"Cmd++", true, false, false, false, "+"},
      {"Alt+F4", false, false, true, false, "F4"},
      {"Ctrl+Left", false, false, false, true, "Left"},
      {"Command+pgdn", true, false, false, false, "PageDown"},
      {"F5", false, false, false, false, "F5"},
      {"", false, false, false, false, ""},
      {"Cmd+", false, false, false, false, ""},
      {"Cmd+Foo", false, false, false, false, ""},  // unknown key word
      {"Hyper+S", false, false, false, false, ""},  // unknown modifier
      {"Cmd+F99", false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const MenuShortcut s = MenuShortcut::Parse(c.text);
    EXPECT_EQ(s.Key, c.key);
    // An unknown modifier or key rejects the whole text: "Hyper+S" yields no shortcut rather than
    // a plain S. The flags of an empty shortcut are left unspecified here.
    if (s.Empty()) continue;
    EXPECT_EQ(s.Command, c.command);
    EXPECT_EQ(s.Shift, c.shift);
    EXPECT_EQ(s.Option, c.option);
    EXPECT_EQ(s.Control, c.control);
    // ToString must give a text that parses back to an equal shortcut, whatever spelling came in.
    // For example " cmd + shift + s " becomes "Cmd+Shift+S", which parses to the same key and
    // modifiers.
    EXPECT_EQ(MenuShortcut::Parse(s.ToString()), s);
  }
}

TEST(MenuShortcutTest, CommandKeyIsCommandWithTheKeyAndKeyboardShortcutWins) {
  MenuItem item("mnuLB_RevealInFinder", "Reveal In Finder");
  item.SetCommandKey("r");
  EXPECT_EQ(item.Shortcut().ToString(), "Cmd+R");
  item.SetKeyboardShortcut("Cmd+Shift+ S");
  EXPECT_EQ(item.Shortcut().ToString(), "Cmd+Shift+S");
  // The keyboard shortcut is emptied first, so the next expectation can only be met by the command
  // key: "1" gives "Cmd+1".
  item.SetKeyboardShortcut("");
  item.SetCommandKey("1");
  EXPECT_EQ(item.Shortcut().ToString(), "Cmd+1");
}

// ---------------------------------------------------------------------------------------------
// The model

MenuItemPtr Item(const std::string& name, const std::string& text, const std::string& keys = "") {
  return std::make_shared<MenuItem>(name, text, keys);
}

// Group members share one name, so the index is what tells them apart in FindItem(name, index).
MenuItemPtr GroupMember(const std::string& name, int32_t index, const std::string& text) {
  MenuItemPtr item = Item(name, text);
  item->SetIndex(index);
  return item;
}

// A small copy of the program's menu bar.
std::shared_ptr<MenuBar> MakeBar() {
  // The tests look items up by the names given here and rely on the order of the top-level menus,
  // so renaming or moving an entry breaks expectations further down.
  auto bar = std::make_shared<MenuBar>();
  MenuItemPtr file = Item("FileMenu", "&File");
  bar->Append(file);
  file->Append(Item("FileNew", "New Project", "Cmd+N"));
  file->Append(Item("FileSave", "Save Project", "Cmd+S"));
  file->Append(Item("FileSaveAs", "Save Project As...", "Cmd+Shift+ S"));
  file->Append(Item("UntitledSeparator", "-"));
  file->Append(std::make_shared<platform::QuitMenuItem>("FileQuit", "Quit", "Cmd+Q"));
  MenuItemPtr edit = Item("EditMenu", "&Edit");
  bar->Append(edit);
  edit->Append(Item("EditUndo", "&Undo", "Cmd+Z"));
  edit->Append(Item("mnuEditCopy", "Copy", "Cmd+C"));
  MenuItemPtr silence = Item("mnuInsertSilence", "Insert Silence");
  edit->Append(silence);
  // The group starts with a single member at index 0. Installed clones are placed behind it and
  // numbered from 1.
  silence->Append(GroupMember("mnuTrackSilence", 0, "Untitled"));
  MenuItemPtr speed = Item("mnuSpeed", "Speed");
  // Without automatic enabling, having items or a handler does not matter: the item stays disabled
  // until an enabling event calls Enable on it.
  speed->SetAutoEnable(false);
  edit->Append(speed);
  edit->Append(Item("mnuEditInvertSelection", "Invert Selection", "Shift+I"));
  MenuItemPtr tools = Item("mnuAssistants", "Tools");
  bar->Append(tools);
  MenuItemPtr rotate = Item("mnuRotate", "Rotate");
  tools->Append(rotate);
  rotate->Append(Item("mnuRotateCW", "90° CW", "Cmd+R"));
  MenuItemPtr sort = Item("mnuSort", "Sort By");
  tools->Append(sort);
  const char* sortTexts[] = {"Label", "File Size", "Date", "Chapter Marker", "File Name"};
  // This group counts from 1 while the array counts from 0: i = 1 takes "Label" and i = 5 takes
  // "File Name". No member has index 0, which the lookup test depends on.
  for (int32_t i = 1; i <= 5; ++i) sort->Append(GroupMember("mnuSortChoice", i, sortTexts[i - 1]));
  tools->Append(Item("mnuMovieSettings", "Movie Settings"));
  MenuItemPtr viewer = Item("mnuViewer", "Viewer");
  bar->Append(viewer);
  viewer->Append(Item("mnuViewerLoop", "Loop"));
  MenuItemPtr window = Item("mnuWindow", "Window");
  bar->Append(window);
  window->Append(Item("mnuWindowItem", "None Open"));
  return bar;
}

// FindItem searches the whole tree and returns null for an unknown name or index. Root climbs from
// a nested item back to the bar itself.
TEST(MenuModelTest, FindsItemsByNameAtAnyDepthAndGroupMembersByIndex) {
  auto bar = MakeBar();
  EXPECT_EQ(bar->FindItem("mnuRotateCW")->Text(), "90° CW");
  EXPECT_EQ(bar->Child("mnuRotateCW"), nullptr);  // Child looks one level down only
  EXPECT_EQ(bar->Child("mnuAssistants")->Child("mnuRotate")->Child("mnuRotateCW"),
            bar->FindItem("mnuRotateCW"));
  EXPECT_EQ(bar->FindItem("mnuSortChoice", 1)->Text(), "Label");
  EXPECT_EQ(bar->FindItem("mnuSortChoice", 5)->Text(), "File Name");
  EXPECT_EQ(bar->FindItem("mnuSortChoice", 0), nullptr);
  EXPECT_EQ(bar->FindItems("mnuSortChoice").size(), 5u);
  EXPECT_EQ(bar->FindItem("nothing"), nullptr);
  EXPECT_EQ(&bar->FindItem("mnuSortChoice", 3)->Root(), bar.get());
}

// The menu starts with member 0 and then gets "after". Three clones go in between, so the count is
// 1 + 3 + 1 = 5 and the members are numbered 0 to 3.
TEST(MenuModelTest, InstalledClonesJoinTheGroupBehindItsMembersWithTheNextIndexes) {
  auto bar = MakeBar();
  MenuItemPtr silence = bar->FindItem("mnuInsertSilence");
  // Something after the group in the same menu: the members still go right behind the last one.
  silence->Append(Item("after", "After"));
  for (const char* text : {"Narration", "Effects 1", "Effects 2"}) {
    MenuItemPtr member = Item("mnuTrackSilence", text);
    // All three clones arrive with the index already used by the first member, so InstallClone has
    // to replace it with the next free one instead of keeping a duplicate.
    member->SetIndex(0);  // as the member's own construction sets it
    ASSERT_TRUE(bar->InstallClone(member));
  }
  ASSERT_EQ(silence->Count(), 5);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(silence->Item(i)->Name(), "mnuTrackSilence");
    EXPECT_EQ(silence->Item(i)->Index(), i);
  }
  EXPECT_EQ(silence->Item(4)->Name(), "after");
  EXPECT_EQ(bar->FindItem("mnuTrackSilence", 2)->Text(), "Effects 1");
  // A clone needs an existing member of its name to tell it where to go; without one the
  // installation is refused.
  EXPECT_FALSE(bar->InstallClone(Item("noSuchGroup", "x")));
}

TEST(MenuModelTest, TextsSeparatorsAndChildren) {
  struct Case {
    const char* text;
    bool literal;
    const char* shown;
    bool separator;
  };
  // In ordinary text a single "&" is dropped from the display, "&&" shows as one "&", and a lone
  // "-" makes a separator. Literal text switches off all three rules. Text() returns the string as
  // it was set in both cases.
  const Case cases[] = {{"&File", false, "File", false}, {"R&&D", false, "R&D", false},
                        {"R&D", true, "R&D", false},     {"-", false, "-", true},
                        {"-", true, "-", false},         {"Play &Mode", false, "Play Mode", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MenuItem item;
    if (c.literal)
      item.SetLiteralText(c.text);
    else
      item.SetText(c.text);
    EXPECT_EQ(item.Text(), c.text);
    EXPECT_EQ(item.DisplayText(), c.shown);
    EXPECT_EQ(item.IsSeparator(), c.separator);
  }

  MenuItem menu;
  MenuItemPtr a = Item("a", "A"), b = Item("b", "B"), c = Item("c", "C");
  menu.Append(b);
  menu.Insert(-5, a);  // clamped to the front
  menu.Insert(99, c);  // clamped to the end
  ASSERT_EQ(menu.Count(), 3);
  EXPECT_EQ(menu.Item(0), a);
  EXPECT_EQ(menu.Item(2), c);
  EXPECT_EQ(menu.Item(3), nullptr);
  EXPECT_EQ(b->Parent(), &menu);
  // Index 7 lies past the three entries, so this removes nothing. The next line takes out b, which
  // leaves two and clears b's parent.
  menu.Remove(7);
  menu.Remove(b);
  EXPECT_EQ(menu.Count(), 2);
  EXPECT_EQ(b->Parent(), nullptr);
  menu.Append(std::shared_ptr<MenuItem>());  // nil is ignored
  EXPECT_EQ(menu.Count(), 2);
  // No menu ends up inside itself, also not through an item shown in a second menu.
  auto outer = std::make_shared<MenuItem>("outer", "Outer");
  auto shared = std::make_shared<MenuItem>("shared", "Shared");
  a->Append(shared);
  outer->Append(shared);
  // The item was appended to a first, so its parent is a and stays a although outer shows it too.
  // Following parents upward from shared never meets outer, so the loop outer > shared > outer can
  // only be noticed through the children.
  shared->Append(outer);
  c->Append(c);
  EXPECT_EQ(shared->Count(), 0);
  EXPECT_EQ(c->Count(), 0);
  EXPECT_EQ(shared->Parent(), a.get());
  // Removing the items also clears their parent pointers, which matters because a is still held by
  // the test and outlives its place in the menu.
  menu.RemoveAll();
  EXPECT_EQ(menu.Count(), 0);
  EXPECT_EQ(a->Parent(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Windows showing the model

class MenuWindowTest : public testing::Test {
 protected:
  // The application receives a plain pointer; bar_ stays the owner and must live for as long as
  // the bar is meant to be shown.
  void SetUp() override {
    bar_ = MakeBar();
    App().SetMenuBar(bar_.get());
  }
  // Windows go first, then the application lets go of the bar, and the bar itself is released
  // last. Application handlers must be removed because they would carry over into the next test
  // with references to locals that no longer exist. Some tests close a window or remove a handler
  // themselves, so both calls have to tolerate being repeated.
  void TearDown() override {
    for (const WindowPtr& w : windows_) w->Close();
    windows_.clear();
    App().SetMenuBar(nullptr);
    for (const std::string& name : appHandlers_) App().RemoveMenuHandler(name);
    bar_.reset();
  }

  // The 400 by 300 size is what later tests compare against. Storing the window in windows_ keeps
  // it alive until TearDown closes it, even when the test drops its own pointer.
  WindowPtr NewShownWindow(platform::WindowKind kind = platform::WindowKind::Document) {
    WindowPtr w = platform::NewWindow<platform::Window>(kind);
    w->SetBounds(100, 100, 400, 300);
    w->Show();
    windows_.push_back(w);
    return w;
  }

  // Recording the name is what gets the handler removed in TearDown. This takes handlers without
  // an argument; one that receives an index has to be added to App() directly and its name
  // recorded by hand.
  void AddAppHandler(const std::string& name, std::function<bool()> handler) {
    App().AddMenuHandler(name, std::move(handler));
    appHandlers_.push_back(name);
  }

  // Gives null for an unknown name, and most callers dereference the result at once.
  MenuItemPtr Find(const std::string& name) { return bar_->FindItem(name); }

  std::shared_ptr<MenuBar> bar_;
  std::vector<WindowPtr> windows_;
  std::vector<std::string> appHandlers_;
};

TEST_F(MenuWindowTest, EveryWindowShowsTheOneModel) {
  WindowPtr first = NewShownWindow();
  WindowPtr second = NewShownWindow();
  const std::vector<std::string> titles = {"File", "Edit", "Tools", "Viewer", "Window"};
  EXPECT_EQ(tessatest::MenuBarTitles(*first), titles);
  EXPECT_EQ(tessatest::MenuBarTitles(*second), titles);

  // These changes are made after both windows are on screen, so the displayed bars have to follow
  // the model without being set again.
  MenuItemPtr loop = Find("mnuViewerLoop");
  loop->SetChecked(true);
  Find("EditUndo")->SetText("&Undo Clear Chapter Markers");
  // A text made from a file or window name shows literally.
  Find("mnuWindowItem")->SetLiteralText("R&D");
  for (const WindowPtr& w : {first, second}) {
    EXPECT_TRUE(tessatest::ShownInMenuBar(*w, *loop).Checked);
    EXPECT_EQ(tessatest::ShownInMenuBar(*w, *Find("EditUndo")).Text, "Undo Clear Chapter Markers");
    EXPECT_EQ(tessatest::ShownInMenuBar(*w, *Find("mnuWindowItem")).Text, "R&D");
    // The window displays the Command modifier as Ctrl and normalises the text: "Cmd+Shift+ S" in
    // the model appears as "Ctrl+Shift+S".
    EXPECT_EQ(tessatest::ShownInMenuBar(*w, *Find("FileSaveAs")).Shortcut, "Ctrl+Shift+S");
    EXPECT_EQ(tessatest::ShownInMenuBar(*w, *Find("mnuEditInvertSelection")).Shortcut, "Shift+I");
    EXPECT_TRUE(tessatest::ShownInMenuBar(*w, *Find("UntitledSeparator")).Separator);
    EXPECT_TRUE(tessatest::ShownInMenuBar(*w, *Find("mnuInsertSilence")).Submenu);
  }
  loop->SetChecked(false);
  EXPECT_FALSE(tessatest::ShownInMenuBar(*first, *loop).Checked);
  EXPECT_FALSE(tessatest::ShownInMenuBar(*second, *loop).Checked);

  // The Window menu emptied and refilled, as its rebuild does, and a clone installed later.
  MenuItemPtr windowMenu = Find("mnuWindow");
  windowMenu->RemoveAll();
  EXPECT_EQ(tessatest::MenuBarTitles(*first), titles);  // an empty menu stays in the bar
  MenuItemPtr entry = Item("mnuWindowItem", "");
  entry->SetLiteralText("Untitled 1");
  windowMenu->Append(entry);
  MenuItemPtr narration = Item("mnuTrackSilence", "Narration");
  ASSERT_TRUE(bar_->InstallClone(narration));
  for (const WindowPtr& w : {first, second}) {
    EXPECT_EQ(tessatest::ShownInMenuBar(*w, *entry).Text, "Untitled 1");
    EXPECT_TRUE(tessatest::ShownInMenuBar(*w, *narration).Shown);
  }
}

// The bounds describe the content area. The strip with the menu bar is added to it, so a window
// set to 400 by 300 still reports that size with a bar above.
TEST_F(MenuWindowTest, TheContentKeepsItsSizeUnderTheMenuBar) {
  WindowPtr w = NewShownWindow();
  EXPECT_EQ(w->Width(), 400);
  EXPECT_EQ(w->Height(), 300);
  EXPECT_GT(tessatest::TopStripHeight(*w), 0);
  // A dialog shows no menu bar.
  WindowPtr dialog = NewShownWindow(platform::WindowKind::MovableModal);
  EXPECT_TRUE(tessatest::MenuBarTitles(*dialog).empty());
  EXPECT_EQ(tessatest::TopStripHeight(*dialog), 0);
}

TEST_F(MenuWindowTest, EnablingPassFollowsHandlersAndEnablingEvents) {
  WindowPtr served = NewShownWindow();
  WindowPtr plain = NewShownWindow();
  served->AddMenuHandler("FileSave", [] { return true; });
  // The handler returns false, yet the item is enabled for the plain window: the pass asks whether
  // a handler exists, not what it would answer.
  AddAppHandler("FileNew", [] { return false; });
  std::vector<std::string> order;
  // An item that decides for itself, as the recent-file items do.
  auto recent = std::make_shared<MenuItem>("mnuRecent", "project.tpj");
  // The raw pointer avoids a cycle: a shared pointer captured here would make the item own itself
  // through its own handler and never be freed.
  recent->OnEnableMenu = [&order, raw = recent.get()] {
    order.push_back("item");
    raw->Enable();
  };
  Find("FileMenu")->Append(recent);
  // The window's event comes after the automatic enabling, so its decisions stand. FileNew has an
  // application handler and still ends up disabled.
  served->OnEnableMenuItems = [&] {
    order.push_back("window");
    Find("mnuSpeed")->Enable();
    Find("mnuRotate")->Disable();
    Find("FileNew")->Disable();
  };

  struct Expect {
    const char* name;
    bool servedWindow;  // enabled with `served` in front
    bool plainWindow;   // enabled with `plain` in front
  };
  const Expect expectations[] = {
      {"FileSave", true, false},        // only the front window's handler counts
      {"FileNew", false, true},         // served by the application, disabled by the window's event
      {"mnuRecent", true, true},        // enables itself
      {"FileQuit", true, true},         // acts by itself
      {"mnuSpeed", true, false},        // AutoEnable off: only an enabling event enables it
      {"mnuRotate", false, true},       // a menu with items
      {"mnuViewerLoop", false, false},  // nobody serves it
      {"UntitledSeparator", false, false},
  };
  // The order matters. The first pass leaves mnuSpeed enabled and mnuRotate disabled; the pass for
  // the plain window must bring both back, which shows that nothing is carried over from the
  // earlier front window.
  for (const WindowPtr& front : {served, plain}) {
    order.clear();
    bar_->UpdateEnabling(front.get());
    for (const Expect& e : expectations) {
      SCOPED_TRACE(std::string(e.name) + (front == served ? " / served" : " / plain"));
      const bool expected = front == served ? e.servedWindow : e.plainWindow;
      EXPECT_EQ(Find(e.name)->Enabled(), expected);
      EXPECT_EQ(tessatest::ShownInMenuBar(*front, *Find(e.name)).Enabled, expected);
    }
    // Item events run before the window's event. The plain window has no event, so only the item's
    // entry is logged.
    const std::vector<std::string> expectedOrder =
        front == served ? std::vector<std::string>{"item", "window"} : std::vector<std::string>{"item"};
    EXPECT_EQ(order, expectedOrder);
  }
}

// No handler serves Copy, so its state comes from the two events alone. With the list focused the
// window disables it and the list then enables it; the opposite order would leave it disabled.
// With the edit field focused the list's event does not run and the window's decision stands.
TEST_F(MenuWindowTest, TheFocusedListEnablesItsItemsAfterTheWindow) {
  WindowPtr w = NewShownWindow();
  platform::ListBox list(*w);
  list.SetBounds(10, 10, 200, 100);
  platform::EditField field(*w);
  field.SetBounds(10, 120, 200, 24);
  std::vector<std::string> order;
  w->OnEnableMenuItems = [&] {
    order.push_back("window");
    Find("mnuEditCopy")->Disable();
  };
  list.OnEnableMenuItems = [&] {
    order.push_back("list");
    Find("mnuEditCopy")->Enable();
  };
  list.SetFocus();
  bar_->UpdateEnabling(w.get());
  EXPECT_EQ(order, (std::vector<std::string>{"window", "list"}));
  EXPECT_TRUE(Find("mnuEditCopy")->Enabled());
  order.clear();
  field.SetFocus();
  bar_->UpdateEnabling(w.get());
  EXPECT_EQ(order, (std::vector<std::string>{"window"}));
  EXPECT_FALSE(Find("mnuEditCopy")->Enabled());
}

TEST_F(MenuWindowTest, OpeningAMenuRunsThePassForItsWindow) {
  WindowPtr w = NewShownWindow();
  int32_t passes = 0;
  w->OnEnableMenuItems = [&] { ++passes; };
  w->AddMenuHandler("mnuMovieSettings", [] { return true; });
  // Disabled by hand so that the click can succeed only if a pass ran first and enabled the item
  // on account of the window's handler.
  Find("mnuMovieSettings")->Disable();
  // The click opens Tools first: the pass enables the item before it is chosen.
  EXPECT_TRUE(tessatest::ClickMenuItem(*w, *Find("mnuMovieSettings")));
  // A lower bound, because one click may lead to more than one pass.
  EXPECT_GE(passes, 1);
  // An item inside a menu that the window disabled cannot be reached.
  w->OnEnableMenuItems = [&] { Find("mnuRotate")->Disable(); };
  bool rotated = false;
  // The item has a handler of its own, so the disabled parent menu is what blocks it, both for a
  // direct Choose and for its shortcut key.
  w->AddMenuHandler("mnuRotateCW", [&] { return rotated = true; });
  EXPECT_FALSE(Find("mnuRotateCW")->Choose(w.get()));
  tessatest::PressKeys(*w, "Cmd+R");
  EXPECT_FALSE(rotated);
}

TEST_F(MenuWindowTest, AChoiceGoesToTheItemThenTheFrontWindowThenTheApplication) {
  // None registers no window handler at all, while Declines registers one that returns false. Both
  // let the choice go on to the application, but only Declines leaves a "window" entry in the log.
  enum class Handler { None, Handles, Declines, Throws };
  struct Case {
    const char* label;
    bool itemHandles;
    Handler window;
    bool appHandler;
    std::vector<std::string> expected;
  };
  // A handler that returns true ends the route. One that throws ends it as well: in the last row
  // "app" is missing although the application has a handler.
  const Case cases[] = {
      {"item acts", true, Handler::Handles, true, {"item"}},
      {"window handles", false, Handler::Handles, true, {"item", "window"}},
      {"window declines", false, Handler::Declines, true, {"item", "window", "app"}},
      {"no window handler", false, Handler::None, true, {"item", "app"}},
      {"window fails", false, Handler::Throws, true, {"item", "window"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tessatest::DialogScript script;
    WindowPtr w = NewShownWindow();
    std::vector<std::string> log;
    MenuItemPtr item = Find("mnuMovieSettings");
    item->OnAction = [&] {
      log.push_back("item");
      return c.itemHandles;
    };
    if (c.window != Handler::None)
      w->AddMenuHandler("mnuMovieSettings", [&log, kind = c.window]() -> bool {
        log.push_back("window");
        if (kind == Handler::Throws) throw std::runtime_error("disk full");
        return kind == Handler::Handles;
      });
    if (c.appHandler)
      AddAppHandler("mnuMovieSettings", [&] {
        log.push_back("app");
        return false;
      });
    // The answer must be queued before the click, because the handler throws while the click is
    // still being processed.
    if (c.window == Handler::Throws)
      platform::Interaction::AnswerMessage(platform::DialogButton::Action, "disk full");
    // True here says that the item could be clicked, not that a handler accepted it: in two rows
    // the last handler to run is the application's, which returns false.
    EXPECT_TRUE(tessatest::ClickMenuItem(*w, *item));
    EXPECT_EQ(log, c.expected);
    // The item and the application outlive this round of the loop, while their handlers refer to
    // its local log. Both are cleared before the log goes, and the next case starts without
    // leftovers.
    item->OnAction = nullptr;
    App().RemoveMenuHandler("mnuMovieSettings");
    w->Close();
  }
}

TEST_F(MenuWindowTest, AModalWindowTakesOnlyItsOwnCommandsAndASheetBlocksOnlyItsParent) {
  std::vector<std::string> log;
  WindowPtr parent = NewShownWindow();
  WindowPtr other = NewShownWindow();
  for (const auto& [w, who] : {std::pair{parent, "parent"}, std::pair{other, "other"}})
    w->AddMenuHandler("FileSave", [&log, who = std::string(who)] {
      log.push_back(who + " saves");
      return true;
    });
  AddAppHandler("FileNew", [&] {
    log.push_back("new window");
    return true;
  });
  // The Edit item for text fields keeps working in a modal window's fields.
  Find("EditUndo")->SetServesModalWindows(true);
  AddAppHandler("EditUndo", [&] {
    log.push_back("undo typing");
    return true;
  });
  struct Case {
    const char* what;
    platform::WindowKind kind;
    bool sheet;
    std::vector<std::string> expected;
  };
  // The same six choices are made in both cases. An application-modal window lets through its own
  // Copy and the flagged Undo. The drawer blocks its parent alone, so the save in the other window
  // is logged as well.
  const std::vector<Case> cases = {
      {"application-modal", platform::WindowKind::Document, false, {"own copy", "undo typing"}},
      {"drawer of the parent",
       platform::WindowKind::Drawer,
       true,
       {"own copy", "undo typing", "other saves"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    auto modal = platform::NewWindow<platform::Window>(c.kind);
    modal->AddMenuHandler("mnuEditCopy", [&] {
      log.push_back("own copy");
      return true;
    });
    // Showing a window modally does not return until it closes, so the user's actions have to come
    // from a timer that fires once while it is up.
    platform::Timer user;
    user.SetPeriod(10);
    user.SetRunMode(platform::Timer::Mode::Single);
    user.OnAction = [&] {
      Find("mnuEditCopy")->Choose(modal.get());
      Find("EditUndo")->Choose(modal.get());
      // The modal window has no handler for FileSave, and FileNew is served by the application
      // without being flagged for modal windows, so neither choice nor the Cmd+N key adds to the
      // log.
      Find("FileSave")->Choose(modal.get());
      Find("FileNew")->Choose(modal.get());
      tessatest::PressKeys(*modal, "Cmd+N");
      Find("FileSave")->Choose(parent.get());
      Find("FileSave")->Choose(other.get());
      // The enabling pass has to agree with the routing: FileNew is disabled despite its
      // application handler, and Copy is enabled by the modal window's own.
      platform::EnableMenuItems(bar_.get(), modal.get());
      EXPECT_FALSE(Find("FileNew")->Enabled());
      EXPECT_TRUE(Find("mnuEditCopy")->Enabled());
      // Without this the modal call below would not return and the test would hang.
      modal->Close();
    };
    if (c.sheet)
      modal->ShowModalWithin(*parent);
    else
      modal->ShowModal();
    EXPECT_EQ(log, c.expected);
  }
  // With the modal window gone, every window's commands run again.
  log.clear();
  EXPECT_TRUE(Find("FileSave")->Choose(parent.get()));
  EXPECT_TRUE(Find("FileNew")->Choose(parent.get()));
  EXPECT_EQ(log, (std::vector<std::string>{"parent saves", "new window"}));
}

TEST_F(MenuWindowTest, GroupHandlersReceiveTheChosenMembersIndex) {
  WindowPtr w = NewShownWindow();
  std::vector<int32_t> sorted;
  w->AddMenuHandler("mnuSortChoice", [&](int32_t index) {
    sorted.push_back(index);
    return true;
  });
  // The bar already holds member 0, so the clones become 1 and 2, and index 2 below is "Effects
  // 1".
  for (const char* text : {"Narration", "Effects 1"})
    ASSERT_TRUE(bar_->InstallClone(Item("mnuTrackSilence", text)));
  std::vector<int32_t> tracks;
  App().AddMenuHandler("mnuTrackSilence", [&](int32_t index) {
    tracks.push_back(index);
    return false;
  });
  // Registered directly because the handler takes an index, so the name is noted here for TearDown
  // to remove.
  appHandlers_.push_back("mnuTrackSilence");
  EXPECT_TRUE(tessatest::ClickMenuItem(*w, *bar_->FindItem("mnuSortChoice", 1)));
  EXPECT_TRUE(tessatest::ClickMenuItem(*w, *bar_->FindItem("mnuSortChoice", 5)));
  // The application's handlers decline, as the program's do: the choice reports no handler took it.
  EXPECT_FALSE(bar_->FindItem("mnuTrackSilence", 2)->Choose(w.get()));
  EXPECT_EQ(sorted, (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(tracks, (std::vector<int32_t>{2}));
}

TEST_F(MenuWindowTest, ShortcutKeysChooseEnabledItemsAndOtherwiseReachTheWindow) {
  WindowPtr w = NewShownWindow();
  std::vector<std::string> log;
  std::vector<std::string> keys;
  bool saveEnabled = true;
  w->AddMenuHandler("FileSave", [&] {
    log.push_back("save");
    return true;
  });
  w->AddMenuHandler("FileSaveAs", [&] {
    log.push_back("saveAs");
    return true;
  });
  w->AddMenuHandler("mnuEditInvertSelection", [&] {
    log.push_back("invert");
    return true;
  });
  // The flag is captured by reference and read during each pass, so changing it below takes effect
  // at the next key press.
  w->OnEnableMenuItems = [&] { Find("FileSave")->SetEnabled(saveEnabled); };
  w->OnKeyDown = [&](const std::string& key) {
    keys.push_back(key);
    return true;
  };

  // Two shortcuts here differ by Shift alone, so the log also proves that modifiers are matched
  // exactly. OnKeyDown must not see keys that chose an item.
  tessatest::PressKeys(*w, "Cmd+S");
  tessatest::PressKeys(*w, "Cmd+Shift+S");
  tessatest::PressKeys(*w, "Shift+I");
  EXPECT_EQ(log, (std::vector<std::string>{"save", "saveAs", "invert"}));
  EXPECT_TRUE(keys.empty());

  // The pass runs before the key: the window's enabling event disables Save, so the key is the
  // window's own.
  saveEnabled = false;
  tessatest::PressKeys(*w, "Cmd+S");
  // Nobody serves Copy: its key is the window's too.
  tessatest::PressKeys(*w, "Cmd+C");
  // The log keeps its three earlier entries, and the two keys recorded are the presses of Cmd+S
  // and Cmd+C.
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(keys.size(), 2u);
}

TEST_F(MenuWindowTest, ATextFieldKeepsTypingAndItsOwnEditingKeys) {
  WindowPtr w = NewShownWindow();
  bool inverted = false;
  bool copied = false;
  w->AddMenuHandler("mnuEditInvertSelection", [&] { return inverted = true; });
  w->AddMenuHandler("mnuEditCopy", [&] { return copied = true; });
  platform::EditField field(*w);
  field.SetBounds(10, 10, 200, 24);
  field.SetFocus();
  tessatest::PressKeys(*w, "Shift+I");
  tessatest::PressKeys(*w, "Cmd+C");
  EXPECT_FALSE(inverted);
  EXPECT_FALSE(copied);
  EXPECT_EQ(field.Text(), "I");
  // Keys a text field has no use for still reach the menus.
  bool saved = false;
  w->AddMenuHandler("FileSave", [&] { return saved = true; });
  tessatest::PressKeys(*w, "Cmd+S");
  EXPECT_TRUE(saved);
}

TEST_F(MenuWindowTest, ContextualMenuOfMenuBarItemsAndItsOwn) {
  WindowPtr w = NewShownWindow();
  // The clone follows member 0 and gets index 1, which is the number in the "silence 1" entry
  // expected below.
  ASSERT_TRUE(bar_->InstallClone(Item("mnuTrackSilence", "Narration")));
  std::vector<std::string> log;
  w->AddMenuHandler("mnuEditCopy", [&] {
    log.push_back("copy");
    return true;
  });
  w->AddMenuHandler("mnuTrackSilence", [&](int32_t index) {
    log.push_back("silence " + std::to_string(index));
    return true;
  });
  w->AddMenuHandler("mnuLB_RevealInFinder", [&] {
    log.push_back("reveal");
    return true;
  });
  w->AddMenuHandler("mnuLB_ReplaceMedia", [&] {
    log.push_back("replace");
    return true;
  });

  // Builds a fresh menu for each popup. Copy and Insert Silence are the menu bar's own items,
  // while the other two are created anew each time.
  auto makeMenu = [&] {
    auto base = std::make_shared<MenuItem>();
    base->Append(Find("mnuEditCopy"));
    base->Append(Find("mnuInsertSilence"));
    base->Append(Item("mnuLB_ReplaceMedia", "Replace Media"));
    MenuItemPtr reveal = Item("mnuLB_RevealInFinder", "Reveal In Finder");
    reveal->SetCommandKey("R");
    // The window has a handler for this item, yet it has to stay disabled: popping up the menu
    // must not enable it again.
    reveal->SetEnabled(false);  // more than one row selected
    base->Append(reveal);
    return base;
  };

  tessatest::DialogScript script;
  // Answers are used up in order, one per popup, so they are queued in the sequence of the PopUp
  // calls below. An item in a submenu is named by its path.
  platform::Interaction::AnswerMenu("Insert Silence > Narration");
  platform::Interaction::AnswerMenu("Copy");
  platform::Interaction::AnswerMenu("Reveal In Finder");
  platform::Interaction::AnswerMenu("Replace Media");
  platform::Interaction::AnswerMenu("");
  // PopUp returns the chosen item itself, so bar items can be compared by identity. Replace Media
  // belongs to a menu built on the spot, which is why that call is only checked for a result.
  EXPECT_EQ(makeMenu()->PopUp(w.get()), bar_->FindItem("mnuTrackSilence", 1));
  EXPECT_EQ(makeMenu()->PopUp(w.get()), Find("mnuEditCopy"));
  EXPECT_EQ(makeMenu()->PopUp(w.get()), nullptr);  // disabled: nothing happens
  EXPECT_NE(makeMenu()->PopUp(w.get()), nullptr);
  EXPECT_EQ(makeMenu()->PopUp(w.get()), nullptr);  // dismissed
  EXPECT_EQ(log, (std::vector<std::string>{"silence 1", "copy", "replace"}));

  const std::vector<platform::DialogRequest> history = platform::Interaction::History();
  ASSERT_FALSE(history.empty());
  // The request lists the items that can be chosen, with submenus flattened into paths. The
  // disabled Reveal In Finder is included.
  EXPECT_EQ(history[0].Items,
            (std::vector<std::string>{"Copy", "Insert Silence > Untitled", "Insert Silence > Narration",
                                      "Replace Media", "Reveal In Finder"}));
  // The menu-bar items shown in the contextual menus are still the menu bar's.
  EXPECT_EQ(Find("mnuEditCopy")->Parent(), Find("EditMenu").get());
  EXPECT_TRUE(tessatest::ShownInMenuBar(*w, *Find("mnuEditCopy")).Shown);
  EXPECT_TRUE(tessatest::ShownInMenuBar(*w, *Find("mnuInsertSilence")).Submenu);
}

TEST_F(MenuWindowTest, AMenuBarThatGoesIsShownNoMore) {
  WindowPtr w = NewShownWindow();
  auto own = MakeBar();
  WindowPtr other = NewShownWindow();
  other->SetMenuBar(own.get());
  // Both bars contain an item of this name, but they are separate models: checking it in one must
  // not show in the window using the other.
  own->FindItem("mnuViewerLoop")->SetChecked(true);
  EXPECT_TRUE(tessatest::ShownInMenuBar(*other, *own->FindItem("mnuViewerLoop")).Checked);
  EXPECT_FALSE(tessatest::ShownInMenuBar(*w, *Find("mnuViewerLoop")).Checked);
  // This was the bar's only owner, so the bar is destroyed while a window still shows it. The
  // window has to forget its pointer by itself.
  own.reset();
  // Without a bar of its own, the document window shows the application's again.
  EXPECT_EQ(other->MenuBar(), nullptr);
  EXPECT_EQ(tessatest::MenuBarTitles(*other), tessatest::MenuBarTitles(*w));
  EXPECT_TRUE(tessatest::ShownInMenuBar(*other, *Find("mnuViewerLoop")).Shown);
  // The same for the application's bar, with both windows now showing it. TearDown later finds
  // bar_ already empty, which its calls accept.
  bar_.reset();
  EXPECT_EQ(App().MenuBar(), nullptr);
  for (const WindowPtr& shown : {w, other}) {
    EXPECT_TRUE(tessatest::MenuBarTitles(*shown).empty());
    EXPECT_EQ(tessatest::TopStripHeight(*shown), 0);
    // Losing the strip must not change the content: the height stays at the 300 set when the
    // window was made.
    EXPECT_EQ(shown->Height(), 300);
  }
}

}  // namespace

// The clip list's contextual menu, its enabling of the edit items, focus and selection changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MenuBar1.h"
#include "capture/wndVO.h"
#include "model/SpotClass.h"
#include "platform/ui/MenuItem.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Globals.h"
#include "support/ListBoxDriver.h"
#include "support/UiScript.h"

namespace {

// Checks the clip list's menu handlers against rows selected in a real list and against the
// application's menu bar. A test adds clips through the fixture, refills the list so that the
// clips get rows, sets the selection and then calls a handler. Menu() collects the contextual menu
// as names with matching enabled flags, while BarEnabled() reads the shared menu bar. The last
// test compares a selection made by code with a click, to see which viewer windows close.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

using Names = std::vector<std::string>;

class ClipListMenuTest : public pwtest::ProjectWindowFixture {
 protected:
  void TearDown() override {
    // The clipboard is a static that outlives the window, so a clip left here would carry over
    // into the next test.
    Globals::SpotClipBoard.clear();
    ProjectWindowFixture::TearDown();
  }
  Names Menu(std::vector<bool>* enabled = nullptr) {
    // A fresh base item for each call, so items from an earlier call cannot mix with the new ones.
    platform::MenuItem base;
    EXPECT_FALSE(w->lbLibSpots_ConstructContextualMenu(base, 0, 0));
    Names names;
    for (int32_t i = 0; i < base.Count(); ++i) {
      names.push_back(base.Item(i)->Name());
      if (enabled) enabled->push_back(base.Item(i)->Enabled());
    }
    return names;
  }
  bool BarEnabled(const std::string& name) { return MenuBar1::Instance().FindItem(name)->Enabled(); }
};

TEST_F(ClipListMenuTest, ContextualMenuBySituation) {
  auto movie = NewClip("m");
  movie->moviespecs = "H.264 320x240";
  NewClip("t", SpotClass::kTitle);
  NewClip("s", SpotClass::kSilence);
  w->UpdateSpotLibraryListbox();
  const Names base{"mnuEditCopy", "mnuEditCut", "mnuEditDuplicate", "mnuInsertSilence"};
  const Names own{"mnuLB_ReplaceMedia", "mnuLB_RevealInFinder"};

  struct Case {
    std::string what;
    std::vector<int32_t> selected;  // the first is the current row
    Names items;
    bool revealEnabled;
  };
  Names withClip = base, withSpecs = base;
  withClip.insert(withClip.end(), own.begin(), own.end());
  // Item order matters in the comparison: Extract Audio comes between the common items and the two
  // media items.
  withSpecs.push_back("mnuExtractAudio");
  withSpecs.insert(withSpecs.end(), own.begin(), own.end());
  const std::vector<Case> cases = {
      {"no current row", {}, base, false},
      {"a title card", {1}, withClip, true},
      {"a silence", {2}, withClip, true},
      {"a movie with details, one row", {0}, withSpecs, true},
      {"a movie with details, two rows", {0, 2}, withSpecs, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetSelected adds to the selection, so the previous case's rows have to be dropped first.
    list->SetListIndex(-1);
    for (int32_t r : c.selected) list->SetSelected(r, true);
    std::vector<bool> enabled;
    EXPECT_EQ(Menu(&enabled), c.items);
    // Reveal In Finder is the last item when the media items are present; with only the base items
    // there is nothing to compare.
    if (c.items.size() > base.size()) EXPECT_EQ(enabled.back(), c.revealEnabled) << "Reveal In Finder";
    // Copy, Cut and Duplicate follow the selection.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(enabled[i], !c.selected.empty()) << base[i];
  }
  // The silence submenu comes along with its track items.
  platform::MenuItem menu;
  w->lbLibSpots_ConstructContextualMenu(menu, 0, 0);
  // Index 3 is mnuInsertSilence, the fourth base item.
  EXPECT_EQ(menu.Item(3)->Count(), MenuBar1::Instance().FindItem("mnuInsertSilence")->Count());
}

TEST_F(ClipListMenuTest, EditItemsFollowSelectionAndClipboard) {
  NewClip("a");
  w->UpdateSpotLibraryListbox();
  struct Case {
    std::string what;
    int32_t current;
    bool clipboard;
  };
  for (const Case& c : std::vector<Case>{
           {"nothing", -1, false}, {"a row", 0, false}, {"clipboard only", -1, true}, {"both", 0, true}}) {
    SCOPED_TRACE(c.what);
    list->SetListIndex(c.current);
    Globals::SpotClipBoard.clear();
    // An empty clip is enough, because Paste is expected to follow whether the clipboard holds
    // anything, not the current row.
    if (c.clipboard) Globals::SpotClipBoard.push_back(std::make_shared<SpotClass>());
    w->lbLibSpots_EnableMenuItems();
    for (const char* name : {"mnuEditCopy", "mnuEditDuplicate", "mnuEditCut"})
      EXPECT_EQ(BarEnabled(name), c.current >= 0) << name;
    EXPECT_EQ(BarEnabled("mnuEditPaste"), c.clipboard);
  }
}

TEST_F(ClipListMenuTest, FocusAndTheUsersSelectionCloseOnlyThisProjectsWindows) {
  NewClip("a");
  NewClip("b");
  w->UpdateSpotLibraryListbox();
  w->lbLibSpots_GotFocus();
  EXPECT_EQ(w->focuscontrol, list);

  auto other = wndProject::NewProjectWindow();
  auto mine = platform::NewWindow<wndVO>();
  mine->src = w.get();
  auto theirs = platform::NewWindow<wndVO>();
  // The src pointer ties a viewer to its project, which is how the two viewers differ here.
  theirs->src = other.get();

  list->SetListIndex(1);  // code: the viewer following its playhead, an import selecting its rows
  EXPECT_FALSE(mine->IsClosed());
  int32_t x = 0, y = 0;
  tessatest::ListCellPoint(*list, 0, 0, x, y);
  // Row 1 is current by now, so clicking row 0 really changes the selection.
  tessatest::ListClick(*list, x + 40, y);
  EXPECT_TRUE(mine->IsClosed());
  EXPECT_FALSE(theirs->IsClosed());
  theirs->Close();
  other->Close();
}

}  // namespace

// Building the project window: its frame and controls as created, what opening changes, the layout
// for the window's size and the mixer, the toolbar and the reorder timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MenuBar1.h"
#include "app/Toolbar1.h"
#include "model/TitleSettingsClass.h"
#include "model/UndoEngineClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/System.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/EditField.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Rectangle.h"
#include "platform/ui/Separator.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Timer.h"
#include "project_window/ccSearch.h"
#include "project_window/wndProject.h"
#include "services/Language.h"
#include "services/LittleVSlider.h"
#include "services/PillTextDisplay.h"
#include "support/FileTestHelpers.h"
#include "support/MenuDriver.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

// The initialiser runs before main for its effect alone. Being in the unnamed namespace, the name
// does not clash with the same constant in the other test files.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

struct Bounds {
  int32_t left, top, width, height;
  // The defaulted comparison checks all four fields, so one EXPECT_EQ can compare a whole
  // rectangle.
  bool operator==(const Bounds&) const = default;
};

Bounds BoundsOf(const platform::Control& c) {
  return {c.Left(), c.Top(), c.Width(), c.Height()};
}

// GoogleTest finds this operator through the namespace of Bounds and uses it to print a failed
// comparison. Without it, the message would show only raw bytes.
std::ostream& operator<<(std::ostream& os, const Bounds& b) {
  return os << "(" << b.left << ", " << b.top << ", " << b.width << " x " << b.height << ")";
}

TEST(ProjectWindowConstruction, FrameAndControlsAsCreated) {
  // Not opened: the design values, before the Open event moves things.
  auto w = platform::NewWindow<wndProject>();
  // The window is made here without being opened, so these are the values before the project is
  // set up. Opening it through NewProjectWindow, as later tests do, changes the width from 852 to
  // 385 and the minimum width from 64 to 270.
  EXPECT_EQ(w->Title(), "Untitled");
  EXPECT_EQ(w->Width(), 852);
  EXPECT_EQ(w->Height(), 587);
  EXPECT_EQ(w->MinWidth(), 64);
  EXPECT_EQ(w->MinHeight(), 64);
  EXPECT_EQ(w->MaxWidth(), 32000);
  EXPECT_TRUE(w->Resizable());
  // The addresses are compared: the window has to use the one shared menu bar, not a copy of it.
  EXPECT_EQ(w->MenuBar(), &MenuBar1::Instance());
  EXPECT_FALSE(w->Visible());

  // Name, index, bounds (relative to the mixer group for its members) and visibility, in the order
  // of creation.
  struct Row {
    platform::Control* control;
    std::string name;
    int32_t index;
    Bounds bounds;
    bool visible;
  };
  // The order of the rows matters twice: it is checked against the order of creation, and the test
  // for mixer membership below goes by row position. Note that slider 1 is created after sliders
  // 0, 2 and 3.
  const std::vector<Row> rows = {
      {w->lbLibSpots.get(), "lbLibSpots", -1, {30, 85, 351, 336}, true},
      {w->statDragPrompt[0].get(), "statDragPrompt", 0, {49, 121, 313, 75}, true},
      {w->statDragPrompt[1].get(), "statDragPrompt", 1, {52, 183, 313, 75}, true},
      {w->statDragPrompt[2].get(), "statDragPrompt", 2, {58, 245, 313, 75}, true},
      {w->ccSearch1.get(), "ccSearch1", -1, {229, 433, 129, 25}, true},
      {w->mixgroup.get(), "mixgroup", -1, {134, 472, 161, 98}, false},
      {w->lvTrackVol[0].get(), "lvTrackVol", 0, {44, 25, 16, 40}, true},
      {w->lvTrackVol[2].get(), "lvTrackVol", 2, {104, 25, 16, 40}, true},
      {w->lvTrackVol[3].get(), "lvTrackVol", 3, {135, 25, 16, 40}, true},
      {w->Canvas2.get(), "Canvas2", -1, {67, 68, 26, 26}, true},
      {w->Canvas1.get(), "Canvas1", -1, {6, 69, 24, 24}, true},
      {w->lvTrackVol[1].get(), "lvTrackVol", 1, {74, 25, 16, 40}, true},
      {w->Canvas3.get(), "Canvas3", -1, {36, 69, 24, 24}, true},
      {w->Canvas4.get(), "Canvas4", -1, {99, 68, 26, 26}, true},
      {w->Canvas5.get(), "Canvas5", -1, {130, 67, 26, 26}, true},
      {w->StaticText2.get(), "StaticText2", -1, {137, 69, 11, 16}, true},
      {w->sliLive.get(), "sliLive", -1, {10, 25, 27, 40}, true},
      {w->StaticText1.get(), "StaticText1", -1, {106, 67, 11, 20}, true},
      {w->lbReelSpots.get(), "lbReelSpots", -1, {481, 85, 351, 412}, true},
      {w->ptdLibTotalTime.get(), "ptdLibTotalTime", -1, {28, 433, 183, 22}, true},
  };
  const std::vector<platform::Control*> all = w->AllControls();
  size_t position = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name + " " + std::to_string(row.index));
    platform::Control* c = row.control;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), row.name);
    EXPECT_EQ(c->Index(), row.index);
    EXPECT_EQ(BoundsOf(*c), row.bounds);
    // A control inside the mixer group reports true although the group itself is hidden, so
    // Visible gives the control's own setting and not whether it can be seen.
    EXPECT_EQ(c->Visible(), row.visible);
    // Rows 6 to 17 are the twelve controls inside the mixer group. The addresses can be compared
    // because each row is a reference into the vector's continuous storage. Adding or moving a row
    // before or within that range means changing these two numbers.
    const bool inMixer = &row >= &rows[6] && &row <= &rows[17];
    EXPECT_EQ(c->Parent(), inMixer ? static_cast<platform::ContainerControl*>(w->mixgroup.get()) : nullptr);
    // Each search starts where the previous control was found, so a control created too early is
    // missed and fails the assertion. Controls not in the table may lie in between, which lets the
    // hidden two-list controls go unmentioned here.
    auto it = std::find(all.begin() + static_cast<std::ptrdiff_t>(position), all.end(), c);
    ASSERT_NE(it, all.end()) << "out of creation order";
    position = static_cast<size_t>(it - all.begin());
  }
  EXPECT_EQ(w->FindControl("lvTrackVol", 2), w->lvTrackVol[2].get());

  EXPECT_EQ(w->mixgroup->Caption(), "Mixer");
  EXPECT_EQ(w->statDragPrompt[1]->Text(), Language::LNG_DRAGPROMPT1());
  EXPECT_EQ(w->statDragPrompt[0]->Alignment(), platform::TextAlignment::Center);
  // The extra parentheses keep the commas inside the braces from being taken as separators between
  // the macro's arguments.
  EXPECT_EQ(w->statDragPrompt[0]->TextColor(), (platform::Color{148, 148, 148}));
  EXPECT_EQ(w->StaticText1->Text(), "1");
  EXPECT_EQ(w->StaticText2->Text(), "2");
  EXPECT_EQ(w->StaticText2->TextSize(), 9);
  for (LittleVSlider* s : {w->lvTrackVol[0].get(), w->lvTrackVol[1].get(), w->lvTrackVol[2].get(),
                           w->lvTrackVol[3].get(), w->sliLive.get()}) {
    EXPECT_EQ(s->Minimum(), -1000);
    EXPECT_EQ(s->Maximum(), 0);
    // This is only the value the sliders are created with. Opening the project moves them to match
    // its levels: -781 for the four tracks and -1000 for the live slider.
    EXPECT_EQ(s->Value(), -900);
    EXPECT_EQ(s->LineStep(), 1);
    EXPECT_EQ(s->PageStep(), 20);
    EXPECT_TRUE(s->LiveScroll());
  }
  EXPECT_EQ(w->lbLibSpots->SelectionType(), platform::ListBox::SelectionMultiple);
  EXPECT_TRUE(w->lbLibSpots->EnableDrag());
  EXPECT_TRUE(w->lbLibSpots->EnableDragReorder());
  EXPECT_EQ(w->lbReelSpots->SelectionType(), platform::ListBox::SelectionSingle);
  EXPECT_FALSE(w->lbReelSpots->EnableDrag());
  EXPECT_TRUE(w->lbReelSpots->LockRight());
  EXPECT_EQ(w->ptdLibTotalTime->backcolor, (platform::Color{195, 205, 148}));
  EXPECT_EQ(w->ptdLibTotalTime->textsize, 10);
  EXPECT_FALSE(w->ptdLibTotalTime->rounded);
  // A single-shot timer of 50 is what the timer test at the end relies on when it advances the
  // clock by 49 and then by 1.
  EXPECT_EQ(w->ReorderRowTimer->RunMode(), platform::Timer::Mode::Single);
  EXPECT_EQ(w->ReorderRowTimer->Period(), 50);
  w->Close();
}

// The rest of the library/reel two-list layout: made with the window, hidden by its opening, and
// its handlers do nothing, except the preview button's.
TEST(ProjectWindowConstruction, TwoListLayoutIsMadeAndKeptHidden) {
  // This first window is never opened, so it shows the controls as designed. A second, opened one
  // is made further down to show that opening hides them.
  auto designed = platform::NewWindow<wndProject>();
  struct Row {
    platform::Control* control;
    std::string name;
    std::string caption;
  };
  const std::vector<Row> rows = {
      {designed->statLib.get(), "statLib", "Library"},
      {designed->PopLibs.get(), "PopLibs", ""},
      {designed->Separator1.get(), "Separator1", ""},
      {designed->popReels.get(), "popReels", ""},
      {designed->statReel.get(), "statReel", "Reel"},
      {designed->bvlAdd.get(), "bvlAdd", "Add>"},
      {designed->bvlInsert.get(), "bvlInsert", "Insert>"},
      {designed->butExport.get(), "butExport", "Export Quicktime"},
      {designed->butView.get(), "butView", "Preview"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.control, nullptr);
    EXPECT_EQ(designed->FindControl(row.name), row.control);
    EXPECT_TRUE(row.control->Visible()) << "shown as designed until the window opens";
  }
  EXPECT_EQ(designed->statLib->Text(), "Library");
  EXPECT_EQ(designed->statReel->Text(), "Reel");
  EXPECT_EQ(designed->bvlAdd->Caption(), "Add>");
  EXPECT_EQ(designed->bvlInsert->Caption(), "Insert>");
  EXPECT_EQ(designed->butExport->Caption(), "Export Quicktime");
  EXPECT_EQ(designed->butView->Caption(), "Preview");
  designed->Close();

  // No answer is queued, since neither opening an empty project nor the handlers that do nothing
  // should bring up a dialog.
  tessatest::DialogScript script;
  auto w = wndProject::NewProjectWindow();
  for (platform::Control* c : std::vector<platform::Control*>{
           w->statLib.get(), w->PopLibs.get(), w->Separator1.get(), w->lbReelSpots.get(), w->popReels.get(),
           w->statReel.get(), w->bvlAdd.get(), w->bvlInsert.get(), w->butExport.get(), w->butView.get()}) {
    SCOPED_TRACE(c->Name());
    EXPECT_FALSE(c->Visible());
  }

  // The handlers that do nothing leave the project as it was and answer false.
  platform::ResetBeepCountForTesting();
  w->bvlAdd->Push();
  w->bvlInsert->Push();
  w->butExport->Push();
  // The popup and list handlers are called directly, while the three buttons above go through Push
  // as a click would.
  w->PopLibs_Change();
  w->popReels_Change();
  EXPECT_FALSE(w->lbReelSpots_KeyDown("a"));
  EXPECT_FALSE(w->lbReelSpots_DragReorderRows(0, -1));
  EXPECT_FALSE(w->lbReelSpots_CellClick(0, 0, 1, 1));
  // Three button presses, two popup changes and three list events have passed by now, and none of
  // them may have marked the project as changed.
  EXPECT_FALSE(w->ProjectDirty);
  EXPECT_EQ(platform::BeepCount(), 0);
  EXPECT_TRUE(w->Visible());
  // The preview button runs the preview, as the toolbar's Preview does: with no clip checked it says so.
  {
    tessatest::DialogScript script;
    // The new project has no clips at all, so none can be checked, and the preview ends in this
    // message instead of a movie.
    platform::Interaction::AnswerMessage(platform::DialogButton::Action, "No clips checked");
    w->butView->Push();
    script.Verify();
  }
  EXPECT_EQ(platform::BeepCount(), 0);
  EXPECT_FALSE(w->ProjectDirty);
  w->Close();
}

TEST(ProjectWindowConstruction, OpeningSetsUpAnEmptyProject) {
  // NewProjectWindow both makes and opens the window, so every check below describes a project
  // that is ready for use.
  auto w = wndProject::NewProjectWindow();
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(w->Width(), 385);
  EXPECT_EQ(w->Height(), 587);
  EXPECT_EQ(w->MinWidth(), 270);
  ASSERT_NE(w->spots, nullptr);
  EXPECT_EQ(w->spots->Count(), 0);
  ASSERT_NE(w->undo, nullptr);
  EXPECT_EQ(w->undo->b, w.get());
  ASSERT_NE(w->AutoTitleSettings, nullptr);
  ASSERT_NE(w->LastTitleSettings, nullptr);
  // The two settings have to be separate objects. If they shared one, a change made to either
  // would show up in the other.
  EXPECT_NE(w->AutoTitleSettings, w->LastTitleSettings);
  EXPECT_EQ(w->PreferredDisplayWidthSetting, "640");
  EXPECT_FALSE(w->ProjectDirty);
  EXPECT_FALSE(w->Modified());

  platform::ListBox& list = *w->lbLibSpots;
  EXPECT_FALSE(list.HasHeading());
  EXPECT_EQ(list.ColumnType(0), platform::ListBox::TypeCheckbox);
  EXPECT_EQ(list.DefaultRowHeight(), 60);
  EXPECT_EQ(list.TextSize(), 10);
  // The list starts one pixel above the window's top and takes its full width. It ends at 536 of
  // 587, which leaves a strip at the bottom for the total-time display and the search field.
  EXPECT_EQ(BoundsOf(list), (Bounds{0, -1, 385, 537}));
  EXPECT_FALSE(w->lbReelSpots->Visible());
  for (const auto& prompt : w->statDragPrompt) EXPECT_TRUE(prompt->Visible());

  // The mixer's sliders stand where the starting levels put them; the levels are not disturbed.
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(w->TrackVolume[i], 400);
    // 400 / 512 x 1000 is 781.25, rounded to position -781. Read back through the slider that
    // would be 399, so the level staying at 400 shows that opening places the sliders without
    // converting back.
    EXPECT_EQ(w->lvTrackVol[i]->Value(), -781);
  }
  EXPECT_EQ(w->LiveTrackMixerVol, 1.0);
  // The live level is a fraction, so 1.0 is full travel and puts the slider at its minimum of
  // -1000.
  EXPECT_EQ(w->sliLive->Value(), -1000);

  // The toolbar: shown (the preference's default), captions and help tags by item name.
  struct Tool {
    std::string name, caption, help;
  };
  // Most of these texts come from Language and are set by opening the window. As built, toolVO is
  // still called "Untitled" and toolTitles "Add Titles", and no item has a help tag.
  const std::vector<Tool> tools = {
      {"toolSave", "Save", ""},
      {"toolCapture", Language::LNG_CAPTURE(), Language::LNG_OPENCAPTUREWINDOW()},
      {"toolTitles", Language::LNG_TITLES(), Language::LNG_INSERTTITLE()},
      {"toolVO", Language::LNG_NARRATION(), Language::LNG_RECORDNARRATION()},
      {"toolMixer", Language::LNG_MIXER(), Language::LNG_SHOWAUDIOMIXER()},
      {"toolPreview", Language::LNG_PREVIEW(), Language::LNG_PREVIEWMOVIE()},
      {"toolExport", Language::LNG_EXPORT(), ""},
  };
  EXPECT_TRUE(w->Toolbar11->Visible());
  for (const Tool& t : tools) {
    SCOPED_TRACE(t.name);
    platform::ToolButtonPtr item = w->Toolbar11->Child(t.name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption(), t.caption);
    EXPECT_EQ(item->HelpTag(), t.help);
  }
  w->Close();
}

// The clip list takes dropped files of any type, clip rows from other project windows and texts;
// a drop of anything else is refused.
TEST(ProjectWindowConstruction, ClipListAcceptsItsDrops) {
  // The window is new and its list empty, so the row and undo counts after the drop below start
  // from zero.
  auto w = wndProject::NewProjectWindow();
  const std::string folder = tessatest::MakeTempFolder("pw-drop");
  // The extension and the content are deliberately nothing a movie or picture would have. The file
  // is offered first as a question and is then really dropped.
  tessatest::WriteFileBytes(folder + "/notes.xyz", "x");
  struct Case {
    std::string what;
    platform::DragItem item;
    bool accepted;
  };
  std::vector<Case> cases(4);
  cases[0].what = "a file of an unknown type";
  cases[0].item.SetFolderItem(platform::FolderItem::FromPath(folder + "/notes.xyz"));
  cases[0].accepted = true;
  cases[1].what = "a folder";
  cases[1].item.SetFolderItem(platform::FolderItem::FromPath(folder));
  cases[1].accepted = true;
  cases[2].what = "clip rows of another project window";
  cases[2].item.SetRawData("lvpd", "1");
  cases[2].accepted = true;
  cases[3].what = "raw data of another flavour";
  cases[3].item.SetRawData("other", "1");
  cases[3].accepted = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This only asks whether the list would take the item; nothing is dropped. The answer goes by
    // the kind of item, so even a file that can give no clip is accepted.
    EXPECT_EQ(w->lbLibSpots->AcceptsDrop(c.item), c.accepted);
  }
  platform::DragItem text;
  text.SetText("hello");
  EXPECT_TRUE(w->lbLibSpots->AcceptsDrop(text));
  // A file that is no media gives no clip; the drop then leaves no undo step and no mark.
  w->SetProjectDirty(false);
  // The drop returns true although no row is added, so true means the drop was taken and not that
  // a clip came of it.
  EXPECT_TRUE(w->lbLibSpots->SimulateDrop(cases[0].item, 10, 10));
  EXPECT_EQ(w->lbLibSpots->ListCount(), 0);
  EXPECT_EQ(w->undo->undocount(), 0);
  EXPECT_FALSE(w->ProjectDirty);
  w->SetProjectDirty(false);
  w->Close();
}

TEST(ProjectWindowConstruction, ToolbarItemsAsBuilt) {
  // The toolbar is built on a plain window, so the project window's opening code cannot replace
  // the captions. What is checked is the bar's own starting state.
  auto owner = platform::NewWindow<platform::Window>();
  Toolbar1 bar(*owner);
  const std::vector<std::string> names = {"toolSave",  "ToolItem3", "toolCapture", "toolTitles", "toolVO",
                                          "toolMixer", "ToolItem1", "toolPreview", "toolExport"};
  const std::vector<std::string> captions = {"Save",  "Untitled", "Capture", "Add Titles", "Untitled",
                                             "Mixer", "Untitled", "Preview", "Export"};
  ASSERT_EQ(bar.Count(), 9);
  for (int32_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(names[i]);
    platform::ToolButtonPtr item = bar.Item(i);
    EXPECT_EQ(item->Name(), names[i]);
    EXPECT_EQ(item->Caption(), captions[i]);
    // Items 1 and 6 are the separators, and they count as items. That is why the bar has nine
    // entries for seven buttons.
    EXPECT_EQ(item->IsSeparator(), i == 1 || i == 6);
    EXPECT_TRUE(item->Enabled());
    EXPECT_EQ(item->HelpTag(), "");
  }
  // The named member and the item at position 5 have to be the same object, so that a change made
  // through either is seen on the bar.
  EXPECT_EQ(bar.toolMixer, bar.Item(5));
  owner->Close();
}

TEST(ProjectWindowConstruction, OneMenuBarForEveryWindow) {
  auto a = wndProject::NewProjectWindow();
  auto b = wndProject::NewProjectWindow();
  // Both windows point to the same object, so the state of its menu items is shared between them
  // and not kept for each window.
  EXPECT_EQ(a->MenuBar(), b->MenuBar());
  MenuBar1& bar = MenuBar1::Instance();
  EXPECT_EQ(tessatest::MenuBarTitles(*a),
            (std::vector<std::string>{"File", "Edit", "Tools", "Viewer", "Window", "Help"}));
  std::vector<platform::MenuItemPtr> sort = bar.FindItems("mnuSortChoice");
  ASSERT_EQ(sort.size(), 5u);
  // The sort choices are numbered from 1, while the vector counts from 0: sort[0] has index 1 and
  // sort[4] has index 5. The track item looked up below uses index 0 instead.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(sort[i]->Index(), i + 1);
  EXPECT_FALSE(bar.FindItem("mnuSpeed")->AutoEnable());
  EXPECT_EQ(bar.FindItem("mnuTrackSilence", 0)->Text(), "Untitled");
  a->Close();
  b->Close();
}

// Resize for the window's size and the mixer: the list, the total-time display, the search field,
// the mixer group and the drag prompts.
TEST(ProjectWindowLayout, PositionsForSizeAndMixer) {
  struct Case {
    int32_t width;
    bool mixer;
    Bounds list, total, search;
    int32_t mixLeft, mixTop;
  };
  // Halves are rounded down. The total and the search field are each half the width less 10, so
  // 385 gives 192 - 10 = 182, and the search starts at 192 + 5 = 197. The 161-wide mixer group is
  // centred: (385 - 161) / 2 = 112. Widths 270 and 271 both give 125 for the fields, but 54 and 55
  // for the group. Showing the mixer raises everything below the list by 100.
  const std::vector<Case> cases = {
      {385, false, {0, -1, 385, 537}, {4, 543, 182, 22}, {197, 540, 182, 25}, 112, 575},
      {385, true, {0, -1, 385, 437}, {4, 443, 182, 22}, {197, 440, 182, 25}, 112, 475},
      {270, false, {0, -1, 270, 537}, {4, 543, 125, 22}, {140, 540, 125, 25}, 54, 575},
      {271, true, {0, -1, 271, 437}, {4, 443, 125, 22}, {140, 440, 125, 25}, 55, 475},
  };
  auto w = wndProject::NewProjectWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.mixer ? " with mixer" : ""));
    w->HasMixer = c.mixer;
    w->SetWidth(c.width);
    // HasMixer is set directly here, without the toolbar button, so the layout is asked for
    // explicitly to take it into account.
    w->Resize();
    EXPECT_EQ(BoundsOf(*w->lbLibSpots), c.list);
    EXPECT_EQ(BoundsOf(*w->ptdLibTotalTime), c.total);
    EXPECT_EQ(BoundsOf(*w->ccSearch1), c.search);
    EXPECT_EQ(w->mixgroup->Visible(), c.mixer);
    // The group is given its place even while it is hidden, so its position is checked in every
    // case.
    EXPECT_EQ(w->mixgroup->Left(), c.mixLeft);
    EXPECT_EQ(w->mixgroup->Top(), c.mixTop);
    for (int32_t i = 0; i < 3; ++i) {
      // The prompts start at 70, 130 and 190, with a margin of 5 on each side, so at width 385
      // they are 375 wide. Being 75 high at steps of 60, each overlaps the next by 15 pixels.
      EXPECT_EQ(BoundsOf(*w->statDragPrompt[i]), (Bounds{5, 60 * (i + 1) + 10, c.width - 10, 75}));
    }
  }
  // The window cannot be made narrower than 270 pixels.
  w->SetWidth(100);
  EXPECT_EQ(w->Width(), 270);
  w->Close();
}

TEST(ProjectWindowLayout, MixerButtonShowsAndHidesTheMixer) {
  auto w = wndProject::NewProjectWindow();
  // The click goes through the toolbar, so this covers the path from the button to the new layout,
  // which the layout test above bypasses by setting HasMixer itself.
  ASSERT_TRUE(tessatest::ClickToolButton(*w->Toolbar11, *w->Toolbar11->toolMixer));
  EXPECT_TRUE(w->HasMixer);
  EXPECT_TRUE(w->mixgroup->Visible());
  // The sliders are checked only once the group is on show, after the new layout has been applied
  // to them.
  for (const auto& slider : w->lvTrackVol) EXPECT_TRUE(slider->IsVertical());
  EXPECT_TRUE(w->sliLive->IsVertical());
  EXPECT_EQ(w->lbLibSpots->Height(), 437);
  // Showing the mixer counts as a change to the project. The mark therefore has to be cleared
  // before the window closes at the end, or the save question would come up.
  EXPECT_TRUE(w->ProjectDirty);
  ASSERT_TRUE(tessatest::ClickToolButton(*w->Toolbar11, *w->Toolbar11->toolMixer));
  EXPECT_FALSE(w->HasMixer);
  EXPECT_FALSE(w->mixgroup->Visible());
  // The second click gives back the full 100 pixels, so showing and hiding the mixer leaves the
  // list as it was.
  EXPECT_EQ(w->lbLibSpots->Height(), 537);
  w->SetProjectDirty(false);
  w->Close();
}

// Every tool button has its command, so on a new project the enabling pass leaves all of them on
// but Save (nothing to save) and Preview (no clip to show).
TEST(ProjectWindowLayout, EveryToolButtonHasItsCommand) {
  auto w = wndProject::NewProjectWindow();
  Toolbar1& bar = *w->Toolbar11;
  // The general pass runs first and the window's own event after it, so the button states below
  // are the outcome of both.
  platform::EnableMenuItems(nullptr, w.get());
  w->Event_EnableMenuItems();
  for (const platform::ToolButtonPtr& button :
       {bar.toolCapture, bar.toolVO, bar.toolTitles, bar.toolExport, bar.toolMixer})
    EXPECT_TRUE(button->Enabled()) << button->Name();
  EXPECT_FALSE(bar.toolSave->Enabled()) << "nothing to save";
  EXPECT_FALSE(bar.toolPreview->Enabled()) << "nothing to preview";
  // Working out which commands are available must not itself count as a change. Otherwise Save
  // would become available without the user having done anything.
  EXPECT_FALSE(w->ProjectDirty);
  w->Close();
}

TEST(ProjectWindowLayout, SearchFieldFitsItsWidth) {
  auto w = wndProject::NewProjectWindow();
  ccSearch& search = *w->ccSearch1;
  struct Case {
    int32_t width, frame, clearLeft, field;
  };
  // The frame is the width less 2, the clear button starts at the width less 20 and the field is
  // the width less 46. For 129 that gives 127, 109 and 83. The field starts at 26, and 26 + 83 =
  // 109, so it ends exactly where the clear button begins. 129 is the width as created; 182 and
  // 125 come from the window layouts above.
  for (const Case& c : {Case{129, 127, 109, 83}, Case{182, 180, 162, 136}, Case{125, 123, 105, 79}}) {
    SCOPED_TRACE(c.width);
    search.SetWidth(c.width);
    // The event is called by hand after the width is set, so the check does not depend on when the
    // control would be told of its new size.
    search.Event_Resized();
    EXPECT_EQ(search.RoundRectangle1->Width(), c.frame);
    EXPECT_EQ(search.cnvClear->Left(), c.clearLeft);
    EXPECT_EQ(search.EditField1->Width(), c.field);
    EXPECT_EQ(search.EditField1->Left(), 26) << "the field keeps its left edge";
  }
  w->Close();
}

TEST(ProjectWindowTimer, FiresOnceAfterTheWindowIsBuilt) {
  // The test clock has to be in place before the window exists, so that the window's timer runs on
  // it from the start and no real waiting is needed.
  platform::TimerClockForTesting::Install();
  auto w = wndProject::NewProjectWindow();
  EXPECT_EQ(w->ptdLibTotalTime->text(), "");
  platform::TimerClockForTesting::Advance(49);
  EXPECT_EQ(w->ptdLibTotalTime->text(), "");
  // 49 + 1 reaches the period of 50 exactly. The display was still empty one step earlier, so the
  // timer fires neither early nor late.
  platform::TimerClockForTesting::Advance(1);
  EXPECT_EQ(w->ptdLibTotalTime->text(), "0 clips, 0.0sec") << "the totals were recounted";
  // The text is emptied by hand so that a second firing would be noticed, since it would write the
  // same totals again.
  w->ptdLibTotalTime->Settext("");
  // 500 is ten full periods, long enough for a repeating timer to have shown itself.
  platform::TimerClockForTesting::Advance(500);
  EXPECT_EQ(w->ptdLibTotalTime->text(), "") << "fires once only";
  w->Close();
  // The clock is shared by the whole program, so it is removed after the window has closed, and
  // later tests get the normal one back.
  platform::TimerClockForTesting::Uninstall();
}

}  // namespace

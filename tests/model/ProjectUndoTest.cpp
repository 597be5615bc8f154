// The project's undo snapshots and their replays, on a real project window: each kind of event is
// recorded before a change made the way the commands make it, then undone and redone with the
// whole project checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/Picture.h"
#include "platform/core/System.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "project_window/ccSearch.h"
#include "project_window/wndProject.h"
#include "services/Language.h"
#include "services/PillTextDisplay.h"
#include "support/UiScript.h"
#include "support/app/ProjectSnapshot.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

class ProjectUndo : public ::testing::Test {
 public:
  void SetUp() override {
    w = wndProject::NewProjectWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->undo, nullptr);
    list = w->lbLibSpots.get();
    library = w->GetDefaultLib();
    w->libs.push_back(library);
    w->CurLibID = library->id;
    poster = std::make_shared<platform::Picture>(84, 63);
    poster->SetPixel(3, 4, platform::Color{200, 10, 40});
  }

  void TearDown() override {
    if (w && !w->IsClosed()) {
      w->SetProjectDirty(false);
      w->Close();
    }
  }

  // A clip in `spots` and at the end of the current library; `kind` picks a set of field values.
  SpotClassPtr AddClip(const std::string& id, int32_t mediatype = SpotClass::kMovie, bool show = true) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = id;
    clip->mediatype = mediatype;
    clip->show = show;
    clip->spottitle = "clip " + id;
    clip->keywords = id == "103" || id == "105" ? "beach" : "city";
    clip->path = "/media/" + id + ".mov";
    clip->filename = id + ".mov";
    clip->length = 2.5 + static_cast<double>(library->spotid.size());
    clip->intime = 0.25;
    switch (mediatype) {
      case SpotClass::kMovie:
        clip->width = 320;
        clip->height = 240;
        clip->posterpic = poster;
        break;
      case SpotClass::kPicture:
        clip->width = 640;
        clip->height = 480;
        clip->posterpic = poster;
        break;
      case SpotClass::kTitle:
        clip->titles = std::make_shared<TitleSettingsClass>();
        clip->titles->text = "Title " + id;
        break;
      default:
        break;
    }
    w->spots->SetValue(id, clip);
    library->spotid.push_back(id);
    return clip;
  }

  // Seven clips of every kind, listed, rows 1 and 4 unchecked.
  void SevenClips() {
    const int32_t kinds[] = {SpotClass::kMovie, SpotClass::kPicture, SpotClass::kSound, SpotClass::kMovie,
                             SpotClass::kTitle, SpotClass::kSilence, SpotClass::kMovie};
    for (int32_t i = 0; i < 7; ++i) AddClip(std::to_string(100 + i), kinds[i], i != 1 && i != 4);
    w->UpdateSpotLibraryListbox();
  }

  void Select(const std::vector<int32_t>& rows) {
    for (int32_t row = 0; row < list->ListCount(); ++row)
      list->SetSelected(row, std::find(rows.begin(), rows.end(), row) != rows.end());
  }

  SpotClassPtr Clip(const std::string& id) { return w->ID2Spot(id); }

  // Everything the project holds and shows, optionally with the clip dictionary's order and the
  // list's selection (the full and list replays restore the selection; the others leave it).
  std::string State(bool dictionaryOrder = true, bool selection = true) const {
    tessatest::ProjectSnapshotOptions options;
    options.computed = true;
    std::string state = tessatest::DescribeProject(*w, options);
    state += "total " + w->ptdLibTotalTime->text() + "\n";
    if (selection) {
      state += "selected";
      for (int32_t row = 0; row < list->ListCount(); ++row)
        if (list->Selected(row)) state += " " + std::to_string(row);
      state += "\n";
    }
    if (dictionaryOrder) {
      state += "dictionary";
      for (const auto& key : w->spots->Keys()) state += " " + key.StringValue();
      state += "\n";
    }
    return state;
  }

  // ---- Changes made as the commands make them: the snapshot, the change, the write-back ----------

  // A command that adds, removes and reworks clips (paste, import, sort ...): a full snapshot.
  void AddAndRemoveClips() {
    w->UndoSaveFull("Paste", true);
    auto added = std::make_shared<SpotClass>();
    added->ID = "200";
    added->spottitle = "pasted";
    added->show = false;
    added->posterpic = poster;
    w->spots->SetValue(added->ID, added);
    list->InsertRow(1, "");
    list->SetCellTag(1, 0, added->ID);
    list->SetCellCheck(1, 0, added->show);
    const int32_t last = list->ListCount() - 1;
    w->spots->Remove(list->CellTag(last, 0).StringValue());
    list->RemoveRow(last);
    Clip(list->CellTag(0, 0).StringValue())->speed = 2.0;
    Select({0, 1});
    w->FlushLibSpotList();
    w->GetLibTotalTime();
  }

  // A clip command on the selected rows (speed, label, check box ...): the clips' edits.
  void EditSelectedClips(const std::vector<int32_t>& rows) {
    Select(rows);
    w->UndoSaveSelectedClipEdits("Speed");
    for (int32_t row : rows) {
      SpotClassPtr clip = w->lb2spot(list, row);
      clip->speed = 0.5;
      clip->spottitle += " edited";
      clip->show = !clip->show;
      if (clip->titles) clip->titles->text = "changed";
      list->SetCellCheck(row, 0, clip->show);
    }
    w->GetLibTotalTime();
  }

  // Rows moved by dragging, or the solo click on a check box: the list's order and check marks.
  void ReorderRows() {
    w->UndoSaveList(Language::LNG_REORDER());
    const std::string first = list->CellTag(0, 0).StringValue();
    const bool firstChecked = list->CellCheck(0, 0);
    list->RemoveRow(0);
    list->AddRow("");
    list->SetCellTag(list->LastIndex(), 0, first);
    list->SetCellCheck(list->LastIndex(), 0, firstChecked);
    // The solo click: only the last row stays checked.
    for (int32_t row = 0; row < list->ListCount(); ++row) {
      const bool checked = row == list->ListCount() - 1;
      list->SetCellCheck(row, 0, checked);
      w->lb2spot(list, row)->show = checked;
    }
    Select({2});
    w->FlushLibSpotList();
    w->GetLibTotalTime();
  }

  // The delete command: the selected rows' clips, highest row first, then the deletion.
  UndoableEventClassPtr DeleteRows(const std::vector<int32_t>& rows) {
    Select(rows);
    auto event = std::make_shared<UndoableEventClass>();
    event->type = UndoableEventClass::kClipDelete;
    event->tag = Language::LNG_DELETE();
    event->appendparam(static_cast<int32_t>(rows.size()));
    std::vector<int32_t> down = rows;
    std::sort(down.rbegin(), down.rend());
    for (int32_t row : down) {
      event->appendparam(row);
      event->appendparam(w->lb2spot(list, row)->clone());
    }
    w->undo->appendevent(event);
    for (int32_t row : down) {
      w->spots->Remove(list->CellTag(row, 0).StringValue());
      list->RemoveRow(row);
    }
    w->FlushLibSpotList();
    w->GetLibTotalTime();
    return event;
  }

  std::shared_ptr<wndProject> w;
  platform::ListBox* list = nullptr;
  ReelClassPtr library;
  platform::PicturePtr poster;
};

std::vector<std::string> IDsOf(const UndoableEventClass& event) {
  std::vector<std::string> out;
  for (const auto& v : event.data) {
    if (auto clip = v.ObjectValue<SpotClass>())
      out.push_back("clip " + clip->ID);
    else
      out.push_back(v.StringValue());
  }
  return out;
}

// ---- What each snapshot holds ----------------------------------------------------------------------

TEST_F(ProjectUndo, FullSnapshotHoldsClonesOfEveryClipAndTheRows) {
  AddClip("1");
  AddClip("2", SpotClass::kTitle, false);
  AddClip("3");
  w->UpdateSpotLibraryListbox();
  Select({1});

  UndoableEventClassPtr event = w->UndoSaveFull("Sort", false);
  EXPECT_TRUE(w->undo->events.empty());  // not recorded
  EXPECT_EQ(event->type, 0);
  EXPECT_EQ(event->tag, "Sort");
  EXPECT_EQ(IDsOf(*event), (std::vector<std::string>{"2", "clip 1", "clip 2", "clip 3", "2", "1", "False",
                                                     "2", "True", "3", "False"}));
  for (int32_t i = 1; i <= 3; ++i) {
    SpotClassPtr stored = event->data[static_cast<size_t>(i)].ObjectValue<SpotClass>();
    SpotClassPtr clip = Clip(stored->ID);
    EXPECT_NE(stored, clip);                        // a clone ...
    EXPECT_EQ(stored->posterpic, clip->posterpic);  // ... sharing its poster
    if (clip->titles) {
      EXPECT_NE(stored->titles, clip->titles);
    }
  }

  w->UndoSaveFull("Sort", true);
  ASSERT_EQ(w->undo->events.size(), 1u);
  EXPECT_EQ(w->undo->undomenutext(), "&Undo Sort");
}

TEST_F(ProjectUndo, ClipEditAndListSnapshots) {
  for (const char* id : {"1", "2", "3", "4"}) AddClip(id);
  w->UpdateSpotLibraryListbox();

  Select({1, 3});
  w->UndoSaveSelectedClipEdits("Edit");
  const UndoableEventClass& edits = *w->undo->events.back();
  EXPECT_EQ(edits.type, 1);
  EXPECT_EQ(IDsOf(edits), (std::vector<std::string>{"1", "clip 2", "3", "clip 4"}));
  EXPECT_NE(edits.data[1].ObjectValue<SpotClass>(), Clip("2"));

  Select({});
  w->UndoSaveSelectedClipEdits("Edit");
  EXPECT_TRUE(w->undo->events.back()->data.empty());

  list->RemoveRow(3);
  list->RemoveRow(2);
  Select({1});
  list->SetCellCheck(0, 0, false);
  w->UndoSaveList("Re-Order");
  const UndoableEventClass& rows = *w->undo->events.back();
  EXPECT_EQ(rows.type, 2);
  EXPECT_EQ(IDsOf(rows), (std::vector<std::string>{"1", "1", "False", "False", "2", "True", "True", "1"}));
}

// ---- Undo and redo of each kind of event ---------------------------------------------------------

TEST_F(ProjectUndo, EachKindOfEventRoundTripsTheWholeProject) {
  // A deletion brings its clips back at the end of the clip dictionary (nothing reads that order
  // but the order of clip atoms in the project file), and without their selection.
  const struct {
    const char* name;
    std::vector<int32_t> selected;  // by the user, before the command
    std::function<void(ProjectUndo&)> change;
    bool restoresOrderAndSelection;
  } commands[] = {
      {"full", {3}, [](ProjectUndo& t) { t.AddAndRemoveClips(); }, true},
      {"clip edits",
       {0, 2, 4},
       [](ProjectUndo& t) {
         t.EditSelectedClips({0, 2, 4});
       },
       true},
      {"list", {3}, [](ProjectUndo& t) { t.ReorderRows(); }, true},
      {"delete",
       {2, 5},
       [](ProjectUndo& t) {
         t.DeleteRows({2, 5});
       },
       false},
      {"delete at the end",
       {5, 6},
       [](ProjectUndo& t) {
         t.DeleteRows({5, 6});
       },
       false},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    TearDown();  // a fresh project for each kind
    SetUp();
    SevenClips();
    Select(command.selected);
    const bool exact = command.restoresOrderAndSelection;
    const std::string before = State(exact, exact);
    command.change(*this);
    const std::string after = State(exact, exact);
    ASSERT_NE(before, after);
    ASSERT_EQ(w->undo->pos, 0);

    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(w->undo->undoexecute());
      tessatest::ExpectSameProject(before, State(exact, exact));
      EXPECT_EQ(w->undo->pos, -1);
      ASSERT_TRUE(w->undo->redoexecute());
      tessatest::ExpectSameProject(after, State(exact, exact));
      EXPECT_EQ(w->undo->pos, 0);
    }
    // Neither direction marks the project changed: the menu commands do (below).
    EXPECT_FALSE(w->ProjectDirty);

    // An event and the project never share a clip record.
    ASSERT_TRUE(w->undo->undoexecute());
    for (const auto& v : w->undo->events[0]->data)
      if (auto clip = v.ObjectValue<SpotClass>()) {
        EXPECT_NE(Clip(clip->ID), clip) << clip->ID;
      }
  }
}

TEST_F(ProjectUndo, AHistoryOfEveryKindUndoesAndRedoesStepByStep) {
  SevenClips();
  std::vector<std::string> states{State(false, false)};
  const std::vector<std::function<void()>> commands = {
      [&] { AddAndRemoveClips(); }, [&] { EditSelectedClips({1, 3}); }, [&] { ReorderRows(); },
      [&] { DeleteRows({0, 4}); },  [&] { EditSelectedClips({0}); },    [&] { AddAndRemoveClips(); },
      [&] { ReorderRows(); },       [&] { DeleteRows({1}); },
  };
  for (const auto& command : commands) {
    command();
    states.push_back(State(false, false));
  }
  const int32_t last = static_cast<int32_t>(commands.size()) - 1;
  ASSERT_EQ(w->undo->pos, last);

  for (int32_t step = last; step >= 0; --step) {
    SCOPED_TRACE("undo to " + std::to_string(step));
    ASSERT_TRUE(w->undo->undoexecute());
    tessatest::ExpectSameProject(states[static_cast<size_t>(step)], State(false, false));
  }
  EXPECT_FALSE(w->undo->undoexecute());
  for (int32_t step = 0; step <= last; ++step) {
    SCOPED_TRACE("redo to " + std::to_string(step + 1));
    ASSERT_TRUE(w->undo->redoexecute());
    tessatest::ExpectSameProject(states[static_cast<size_t>(step) + 1], State(false, false));
  }
  EXPECT_FALSE(w->undo->redoexecute());

  // Undo halfway, then a new command: the undone steps are gone, the earlier ones still undo.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(w->undo->undoexecute());
  tessatest::ExpectSameProject(states[4], State(false, false));
  EditSelectedClips({2});
  EXPECT_EQ(w->undo->redocount(), 0);
  ASSERT_TRUE(w->undo->undoexecute());
  tessatest::ExpectSameProject(states[4], State(false, false));
  ASSERT_TRUE(w->undo->undoexecute());
  tessatest::ExpectSameProject(states[3], State(false, false));
}

TEST_F(ProjectUndo, ReplaysExchangeTheStateTheEventHolds) {
  SevenClips();

  // Full: the replayed event is replaced, in its place, by the state it replaced.
  AddAndRemoveClips();
  UndoableEventClassPtr full = w->undo->events[0];
  ASSERT_TRUE(w->undo->undoexecute());
  ASSERT_EQ(w->undo->events.size(), 1u);
  EXPECT_NE(w->undo->events[0], full);
  EXPECT_EQ(w->undo->events[0]->type, 0);
  EXPECT_EQ(w->undo->events[0]->tag, "Paste");
  EXPECT_EQ(w->undo->redomenutext(), "&Redo Paste");
  ASSERT_TRUE(w->undo->redoexecute());

  // Clip edits: the event then holds a copy of the clip as it was before the undo.
  const std::string id = list->CellTag(1, 0).StringValue();
  const std::string label = Clip(id)->spottitle;
  EditSelectedClips({1});
  const SpotClassPtr edited = Clip(id);
  UndoableEventClassPtr edits = w->undo->events.back();
  const SpotClassPtr stored = edits->data[1].ObjectValue<SpotClass>();
  ASSERT_TRUE(w->undo->undoexecute());
  EXPECT_NE(Clip(id), stored);  // equal to the stored clip, but another record
  EXPECT_EQ(Clip(id)->spottitle, label);
  const SpotClassPtr held = edits->data[1].ObjectValue<SpotClass>();
  EXPECT_NE(held, edited);
  EXPECT_EQ(held->spottitle, label + " edited");
  EXPECT_EQ(held->speed, 0.5);
  EXPECT_EQ(edits->data[0].IntegerValue(), 1);
  ASSERT_TRUE(w->undo->redoexecute());

  // List: the stored rows become those before the replay; the count and ListIndex stay.
  ReorderRows();
  UndoableEventClassPtr order = w->undo->events.back();
  const std::vector<std::string> recorded = IDsOf(*order);
  const std::string listIndexBefore = recorded.back();
  std::vector<std::string> rowsNow;
  w->GetListBoxIdArray(list, rowsNow);
  ASSERT_TRUE(w->undo->undoexecute());
  const std::vector<std::string> exchanged = IDsOf(*order);
  EXPECT_EQ(exchanged.front(), recorded.front());
  EXPECT_EQ(exchanged.back(), listIndexBefore);
  for (size_t i = 0; i < rowsNow.size(); ++i) EXPECT_EQ(exchanged[1 + 3 * i], rowsNow[i]);

  // Delete: the event never changes.
  const std::string row2 = list->CellTag(2, 0).StringValue();
  const std::string row5 = list->CellTag(5, 0).StringValue();
  UndoableEventClassPtr deletion = DeleteRows({2, 5});
  EXPECT_EQ(IDsOf(*deletion), (std::vector<std::string>{"2", "5", "clip " + row5, "2", "clip " + row2}));
  const std::vector<platform::Variant> values = deletion->data;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(w->undo->undoexecute());
    ASSERT_TRUE(w->undo->redoexecute());
  }
  ASSERT_EQ(deletion->data.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) EXPECT_TRUE(deletion->data[i] == values[i]) << i;
}

TEST_F(ProjectUndo, EmptyAndUnknownEventsChangeNothing) {
  SevenClips();
  const std::string before = State();
  Select({});
  w->UndoSaveSelectedClipEdits("Edit");  // nothing selected: no values
  auto other = std::make_shared<UndoableEventClass>();
  other->type = 3;
  other->appendparam(1, std::string("x"));
  w->undo->appendevent(other);
  const std::string selectedNone = State();
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(w->undo->undoexecute());
    ASSERT_TRUE(w->undo->undoexecute());
    tessatest::ExpectSameProject(selectedNone, State());
    EXPECT_EQ(w->undo->pos, -1);
    ASSERT_TRUE(w->undo->redoexecute());
    ASSERT_TRUE(w->undo->redoexecute());
    tessatest::ExpectSameProject(selectedNone, State());
  }
  (void)before;
}

TEST_F(ProjectUndo, ListReplaySetsEachClipsShowFromItsCheckBox) {
  SevenClips();
  ReorderRows();  // the solo click left one clip shown
  ASSERT_TRUE(w->undo->undoexecute());
  for (int32_t row = 0; row < list->ListCount(); ++row)
    EXPECT_EQ(w->lb2spot(list, row)->show, list->CellCheck(row, 0)) << row;
  EXPECT_FALSE(Clip("101")->show);
  EXPECT_TRUE(Clip("102")->show);
}

// ---- Refusals: the project is not in the state the event expects --------------------------------

TEST_F(ProjectUndo, AReplayThatCannotFinishRefusesAndChangesNothing) {
  const struct {
    const char* name;
    std::function<void(ProjectUndo&)> record;  // the command, recorded
    std::function<void(ProjectUndo&)> spoil;   // then a change that records nothing
    bool redo;                                 // undo first, spoil, then redo
  } cases[] = {
      {"list with a row fewer", [](ProjectUndo& t) { t.ReorderRows(); },
       [](ProjectUndo& t) { t.list->RemoveRow(0); }, false},
      {"list with another clip in a row", [](ProjectUndo& t) { t.ReorderRows(); },
       [](ProjectUndo& t) { t.list->SetCellTag(0, 0, std::string("999")); }, false},
      {"clip edit of a clip that is gone", [](ProjectUndo& t) { t.EditSelectedClips({1}); },
       [](ProjectUndo& t) {
         t.w->spots->Remove(std::string("101"));
         t.list->RemoveRow(1);
       },
       false},
      {"delete undone over a clip already back", [](ProjectUndo& t) { t.DeleteRows({2}); },
       [](ProjectUndo& t) { t.w->spots->SetValue(std::string("102"), std::make_shared<SpotClass>()); },
       false},
      {"delete redone when its row holds another clip", [](ProjectUndo& t) { t.DeleteRows({2}); },
       [](ProjectUndo& t) {
         t.list->InsertRow(0, "");
         t.list->SetCellTag(0, 0, std::string("106"));
       },
       true},
      {"full under another search term", [](ProjectUndo& t) { t.AddAndRemoveClips(); },
       [](ProjectUndo& t) { t.w->ccSearch1->Settext("beach"); }, false},
      {"list under another search term", [](ProjectUndo& t) { t.ReorderRows(); },
       [](ProjectUndo& t) { t.w->ccSearch1->Settext("city"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();  // a fresh project for each case
    SetUp();
    SevenClips();
    c.record(*this);
    if (c.redo) {
      ASSERT_TRUE(w->undo->undoexecute());
    }
    c.spoil(*this);
    const std::string spoiled = State();
    const int32_t pos = w->undo->pos;
    const int32_t beeps = platform::BeepCount();
    EXPECT_FALSE(c.redo ? w->undo->redoexecute() : w->undo->undoexecute());
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_EQ(w->undo->pos, pos);
    tessatest::ExpectSameProject(spoiled, State());
  }
}

TEST_F(ProjectUndo, UnderTheSameSearchTermTheLibraryComesBackExactly) {
  // The list shows only the clips that match; the library keeps the others in their places.
  const struct {
    const char* name;
    std::function<void(ProjectUndo&)> change;
  } commands[] = {
      {"full", [](ProjectUndo& t) { t.AddAndRemoveClips(); }},
      {"clip edits",
       [](ProjectUndo& t) {
         t.EditSelectedClips({1, 2});
       }},
      {"list", [](ProjectUndo& t) { t.ReorderRows(); }},
      {"delete", [](ProjectUndo& t) { t.DeleteRows({2}); }},
      {"delete at the end",
       [](ProjectUndo& t) {
         t.DeleteRows({3, 4});
       }},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    TearDown();
    SetUp();
    SevenClips();
    w->ccSearch1->Settext("city");  // 103 and 105 are hidden
    ASSERT_EQ(list->ListCount(), 5);
    const std::string before = State(false, false);
    command.change(*this);
    const std::string after = State(false, false);
    ASSERT_NE(before, after);
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(w->undo->undoexecute());
      tessatest::ExpectSameProject(before, State(false, false));
      ASSERT_TRUE(w->undo->redoexecute());
      tessatest::ExpectSameProject(after, State(false, false));
    }
  }
}

TEST_F(ProjectUndo, AnEventRecordedWithoutTheSearchTermWaitsUntilItIsCleared) {
  SevenClips();
  const std::string before = State(true, false);
  AddAndRemoveClips();
  const std::string after = State(true, false);
  // (Typing a search term refills the list, which drops its selection.)
  w->ccSearch1->Settext("city");
  EXPECT_FALSE(w->undo->undoexecute());
  w->ccSearch1->Settext("");
  tessatest::ExpectSameProject(after, State(true, false));
  EXPECT_TRUE(w->undo->undoexecute());
  tessatest::ExpectSameProject(before, State(true, false));
}

TEST_F(ProjectUndo, MalformedEventsAreRefusedWithoutACrash) {
  SevenClips();
  const std::string before = State();
  const struct {
    int32_t type;
    std::vector<platform::Variant> data;
  } cases[] = {
      {0, {}},
      {0, {std::string("two")}},
      {0, {1000000, 1}},                 // more clips than values
      {0, {-1, 3, std::string("100")}},  // rows cut short
      {1, {1}},                          // a row without its clip
      {1, {std::string("x"), std::make_shared<SpotClass>()}},
      {2, {6}},     // rows counted but missing
      {4, {2, 1}},  // pairs cut short
      {4, {-3}},
      {4, {1, 0, std::string("not a clip")}},
  };
  for (const auto& c : cases) {
    auto event = std::make_shared<UndoableEventClass>();
    event->type = c.type;
    event->data = c.data;
    w->undo->appendevent(event);
    EXPECT_FALSE(w->undo->undoexecute()) << c.type;
    tessatest::ExpectSameProject(before, State());
  }
}

// ---- The Edit menu's Undo and Redo -------------------------------------------------------------

TEST_F(ProjectUndo, MenuUndoAndRedoMarkTheProjectChanged) {
  SevenClips();
  EXPECT_FALSE(w->_EditUndo_Action());  // nothing to undo: still clean
  EXPECT_FALSE(w->ProjectDirty);

  EditSelectedClips({0});
  w->SetProjectDirty(false);  // as if just saved
  EXPECT_FALSE(w->_EditUndo_Action());
  EXPECT_TRUE(w->ProjectDirty);
  EXPECT_EQ(w->undo->pos, -1);

  w->SetProjectDirty(false);
  EXPECT_FALSE(w->_EditRedo_Action());
  EXPECT_TRUE(w->ProjectDirty);
  EXPECT_EQ(w->undo->pos, 0);

  // Closing after an undo asks to save; Cancel keeps the window open.
  w->_EditUndo_Action();
  {
    tessatest::DialogScript script;
    platform::Interaction::AnswerMessage(platform::DialogButton::Cancel);
    EXPECT_TRUE(w->Event_CancelClose(false));
  }
}

}  // namespace

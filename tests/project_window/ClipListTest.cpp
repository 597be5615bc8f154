// The clip list against the model: refilling from the current library and the search term, writing
// the rows back, the running total and clip count, the video-over marks, the drag prompts, the reel
// use counts and the window title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/GroupBox.h"
#include "platform/ui/StaticText.h"
#include "project_window/ProjectWindowFixture.h"
#include "project_window/ccSearch.h"
#include "services/Globals.h"
#include "services/PillTextDisplay.h"
#include "support/UiScript.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

using Ids = std::vector<std::string>;

class ClipListTest : public pwtest::ProjectWindowFixture {
 protected:
  bool PromptsVisible() const {
    bool all = true, none = true;
    for (const auto& p : w->statDragPrompt) {
      all = all && p->Visible();
      none = none && !p->Visible();
    }
    EXPECT_TRUE(all || none) << "the three prompts show together";
    return all;
  }
};

TEST_F(ClipListTest, RefillListsTheLibraryInOrderWithCheckBoxes) {
  NewClip("30", SpotClass::kMovie, 5, true);
  NewClip("10", SpotClass::kPicture, 5, false);
  NewClip("20", SpotClass::kSound, 5, true);
  w->UpdateSpotLibraryListbox();
  EXPECT_EQ(RowIDs(), (Ids{"30", "10", "20"}));
  EXPECT_EQ(RowChecks(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(list->ListIndex(), -1);

  // A refill drops the selection; a refill after a write-back shows the same order.
  list->SetSelected(1, true);
  w->FlushLibSpotList();
  EXPECT_EQ(library->spotid, (Ids{"30", "10", "20"}));
  w->UpdateSpotLibraryListbox();
  EXPECT_EQ(RowIDs(), (Ids{"30", "10", "20"}));
  EXPECT_EQ(list->SelCount(), 0);
}

TEST_F(ClipListTest, RefillSourcesAndMissingClips) {
  NewClip("1");
  NewClip("2");
  library->spotid.insert(library->spotid.begin() + 1, "gone");  // names no clip
  w->UpdateSpotLibraryListbox();
  EXPECT_EQ(RowIDs(), (Ids{"1", "2"})) << "an ID without a clip gets no row";

  // No library of that ID: nothing listed, and a write-back changes no library.
  w->CurLibID = "nonesuch";
  w->UpdateSpotLibraryListbox();
  EXPECT_EQ(list->ListCount(), 0);
  w->FlushLibSpotList();
  EXPECT_EQ(library->spotid, (Ids{"1", "gone", "2"}));
  EXPECT_TRUE(PromptsVisible()) << "the prompts follow the list even so";

  // No current library: every clip of the project, in the dictionary's order.
  w->CurLibID.clear();
  w->UpdateSpotLibraryListbox();
  EXPECT_EQ(RowIDs(), (Ids{"1", "2"}));
}

TEST_F(ClipListTest, SearchMatchesChapterLabelOrKeywordsIgnoringCase) {
  auto a = NewClip("a");
  a->spottitle = "Beach Walk";
  auto b = NewClip("b");
  b->chapmarker = "Chapter: Beach";
  auto c = NewClip("c");
  c->keywords = "sand, beach, sun";
  auto d = NewClip("d");
  d->filename = "beach.mov";
  d->comments = "beach";
  auto e = NewClip("e");
  e->spottitle = "Mountains";

  struct Case {
    std::string text;
    Ids rows;
    std::string term;
  };
  const std::vector<Case> cases = {
      {"", {"a", "b", "c", "d", "e"}, ""},
      {"beach", {"a", "b", "c"}, "beach"},  // not by file name or comments
      {"BEACH", {"a", "b", "c"}, "BEACH"},
      {"  sun  ", {"c"}, "sun"},               // blanks around the word are trimmed
      {"   ", {"a", "b", "c", "d", "e"}, ""},  // only blanks: no filter
      {"moun", {"e"}, "moun"},
      {"zebra", {}, "zebra"},
  };
  w->UpdateSpotLibraryListbox();
  for (const Case& k : cases) {
    SCOPED_TRACE("'" + k.text + "'");
    w->ccSearch1->Settext(k.text);
    EXPECT_EQ(w->SearchTerm, k.term);
    EXPECT_EQ(RowIDs(), k.rows);
  }
}

TEST_F(ClipListTest, SearchWhileReadingOnlyKeepsTheTerm) {
  NewClip("a")->spottitle = "one";
  NewClip("b")->spottitle = "two";
  w->UpdateSpotLibraryListbox();
  w->changing = true;
  w->ccSearch1->Settext(" two ");
  EXPECT_EQ(w->SearchTerm, "two");
  EXPECT_EQ(RowIDs(), (Ids{"a", "b"})) << "the reader refills once at its end";
  w->changing = false;
  w->UpdateSpotLibraryListbox();
  EXPECT_EQ(RowIDs(), (Ids{"b"}));
  EXPECT_FALSE(w->ProjectDirty) << "searching is no change of the project";
}

// Writing back while the search hides clips keeps the hidden clips in the library, in their places.
TEST_F(ClipListTest, WriteBackUnderSearchKeepsHiddenClips) {
  for (const char* id : {"h1", "v1", "h2", "v2", "v3", "h3"})
    NewClip(id)->keywords = id[0] == 'v' ? "visible" : "";
  w->ccSearch1->Settext("visible");
  ASSERT_EQ(RowIDs(), (Ids{"v1", "v2", "v3"}));

  struct Case {
    std::string what;
    Ids rows;      // the rows after some command changed them
    Ids deleted;   // clips the command took out of the project
    Ids expected;  // the library after the write-back
  };
  const std::vector<Case> cases = {
      {"unchanged", {"v1", "v2", "v3"}, {}, {"h1", "v1", "h2", "v2", "v3", "h3"}},
      {"reordered", {"v3", "v1", "v2"}, {}, {"h1", "v3", "h2", "v1", "v2", "h3"}},
      {"one deleted", {"v1", "v3"}, {"v2"}, {"h1", "v1", "h2", "v3", "h3"}},
      {"row gone, clip kept", {"v1", "v3"}, {}, {"h1", "v1", "h2", "v2", "v3", "h3"}},
      {"one added", {"v1", "new", "v2", "v3"}, {}, {"h1", "v1", "h2", "new", "v2", "h3", "v3"}},
      {"all deleted", {}, {"v1", "v2", "v3"}, {"h1", "h2", "h3"}},
  };
  NewClip("new")->keywords = "visible";
  library->spotid.pop_back();  // "new" is not in the library yet: a command added its row
  const Ids original = library->spotid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    library->spotid = original;
    std::vector<SpotClassPtr> removed;
    for (const std::string& id : c.deleted) {
      removed.push_back(w->ID2Spot(id));
      w->spots->Remove(id);
    }
    list->DeleteAllRows();
    for (const std::string& id : c.rows) {
      list->AddRow("");
      list->SetCellTag(list->LastIndex(), 0, id);
    }
    w->FlushLibSpotList();
    EXPECT_EQ(library->spotid, c.expected);
    for (const SpotClassPtr& clip : removed) w->spots->SetValue(clip->ID, clip);
  }
  // Cleared, the search lists the whole library again, hidden clips included.
  library->spotid = original;
  w->ccSearch1->Settext("");
  EXPECT_EQ(RowIDs(), original);
}

TEST_F(ClipListTest, WriteBackWithoutSearchIsTheRowsAndDropsDeletedClips) {
  NewClip("a");
  NewClip("b");
  NewClip("c");
  w->UpdateSpotLibraryListbox();
  list->RemoveRow(1);
  w->spots->Remove("b");
  list->AddRow("");
  list->SetCellTag(list->LastIndex(), 0, "b2");
  w->FlushLibSpotList();
  EXPECT_EQ(library->spotid, (Ids{"a", "c", "b2"}));
}

TEST_F(ClipListTest, ReelWriteBackAndUseCounts) {
  NewClip("a");
  NewClip("b");
  for (const char* id : {"a", "b", "a"}) {
    w->lbReelSpots->AddRow("");
    w->lbReelSpots->SetCellTag(w->lbReelSpots->LastIndex(), 0, std::string(id));
  }
  w->FlushReelSpotList();
  EXPECT_EQ(reel->spotid, (Ids{"a", "b", "a"}));
  w->UpdateReelUseCounts();
  EXPECT_EQ(w->ID2Spot("a")->usecount, 2);
  EXPECT_EQ(w->ID2Spot("b")->usecount, 1);
  w->CurReelID = "other";
  w->lbReelSpots->DeleteAllRows();
  w->FlushReelSpotList();
  EXPECT_EQ(reel->spotid, (Ids{"a", "b", "a"})) << "no current reel: nothing written";
}

// The running total and count, for the kinds of clip and the buffer clip.
TEST_F(ClipListTest, TotalsByKindOfClip) {
  struct Clip {
    int32_t mediatype;
    double length, speed;
    bool show, buffer;
    bool titles = false;
  };
  struct Case {
    std::string what;
    std::vector<Clip> clips;
    double total;
    int32_t count;
  };
  const int32_t M = SpotClass::kMovie, P = SpotClass::kPicture, S = SpotClass::kSound,
                Z = SpotClass::kSilence, T = SpotClass::kTitle;
  const std::vector<Case> cases = {
      {"movie at double speed plus a buffer clip", {{M, 10, 2, true, false}, {M, 4, 1, true, true}}, 9, 1},
      {"an unchecked buffer mark is no buffer clip", {{M, 10, 2, true, false}, {M, 4, 1, false, true}}, 5, 1},
      {"picture ignores speed", {{P, 5, 2, true, false}}, 5, 1},
      {"title card with settings", {{T, 4, 1, true, false, true}}, 6.5, 1},
      {"title card without settings", {{T, 4, 1, true, false, false}}, 0, 0},
      {"silence never counts", {{Z, 3, 1, true, false}, {M, 2, 1, true, false}}, 2, 1},
      {"sounds count only without pictures", {{S, 8, 2, true, false}, {S, 3, 1, true, false}}, 7, 2},
      {"one picture drops every sound", {{S, 8, 1, true, false}, {P, 5, 1, true, false}}, 5, 1},
      {"unchecked clips add nothing", {{M, 10, 1, false, false}, {P, 5, 1, false, false}}, 0, 0},
      {"a zero speed counts as normal speed", {{M, 10, 0, true, false}}, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->spots->Clear();
    library->spotid.clear();
    int n = 0;
    for (const Clip& k : c.clips) {
      auto clip = NewClip(std::to_string(++n), k.mediatype, k.length, k.show);
      clip->speed = k.speed;
      clip->useasbufer = k.buffer;
      if (k.titles) {
        clip->titles = std::make_shared<TitleSettingsClass>();
        clip->titles->leadin = 1.0;
        clip->titles->titlelen = 4.0;
        clip->titles->leadout = 1.5;
      }
    }
    w->UpdateSpotLibraryListbox();
    EXPECT_DOUBLE_EQ(w->GetLibTotalTime(), c.total);
    EXPECT_EQ(w->ptdLibTotalTime->text(),
              std::to_string(c.count) + " clips, " + Globals::FormatTotalTime(c.total, 3, false));
  }
}

TEST_F(ClipListTest, TotalTextReadsAsTheUserSeesIt) {
  NewClip("a", SpotClass::kMovie, 69.0);
  w->UpdateSpotLibraryListbox();
  EXPECT_EQ(w->ptdLibTotalTime->text(), "1 clips, 1min 9.0sec") << "the plural stands for every count";
}

// The video-over marks: 1 first clip of a run, 2 inside it, 3 first clip after it, 0 none.
TEST_F(ClipListTest, EditModeIndications) {
  struct Row {
    int32_t editmode;
    bool show;
  };
  struct Case {
    std::string what;
    std::vector<Row> rows;
    std::vector<int32_t> marks;
  };
  const std::vector<Case> cases = {
      {"normal, over, over, normal", {{0, true}, {1, true}, {1, true}, {0, true}}, {0, 1, 2, 3}},
      {"over in the first row", {{1, true}, {0, true}}, {1, 3}},
      {"unchecked between two overs", {{1, true}, {0, false}, {1, true}}, {1, 2, 2}},
      {"unchecked normal after a run, then normal", {{1, true}, {0, false}, {0, true}}, {1, 2, 3}},
      {"unchecked over starts nothing", {{1, false}, {0, true}}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->spots->Clear();
    library->spotid.clear();
    std::vector<SpotClassPtr> clips;
    for (const Row& r : c.rows) {
      clips.push_back(NewClip(std::to_string(clips.size()), SpotClass::kMovie, 5, r.show));
      clips.back()->editmode = r.editmode;
    }
    w->UpdateSpotLibraryListbox();
    for (size_t i = 0; i < clips.size(); ++i)
      EXPECT_EQ(clips[i]->EditModeIndication, c.marks[i]) << "row " << i;
  }
}

TEST_F(ClipListTest, DragPromptsAndTheAspectQuestion) {
  w->AskedAspect = true;
  w->MultiAspect = true;
  w->GetLibTotalTime();
  EXPECT_TRUE(PromptsVisible());
  EXPECT_FALSE(w->AskedAspect);
  EXPECT_FALSE(w->MultiAspect);

  NewClip("a")->spottitle = "alpha";
  w->UpdateSpotLibraryListbox();
  EXPECT_FALSE(PromptsVisible());

  // A search that matches nothing empties the list, but the totals keep the prompts hidden and the
  // question's state as it is; a write-back (which ignores the term) shows them.
  w->AskedAspect = true;
  w->ccSearch1->Settext("zzz");
  EXPECT_EQ(list->ListCount(), 0);
  EXPECT_FALSE(PromptsVisible());
  EXPECT_TRUE(w->AskedAspect);
  w->FlushLibSpotList();
  EXPECT_TRUE(PromptsVisible());
  EXPECT_EQ(library->spotid, (Ids{"a"})) << "the hidden clip stays in its library";
}

TEST_F(ClipListTest, TitleShowsAudioOnlyModeAndTakesTheMixerAway) {
  w->ProjName = "Holiday";
  auto song = NewClip("song", SpotClass::kSound, 30);
  auto film = NewClip("film", SpotClass::kMovie, 10, false);
  w->HasMixer = true;
  w->Resize();
  w->UpdateSpotLibraryListbox();
  EXPECT_EQ(w->Title(), "Holiday [Audio Only Mode]");
  EXPECT_TRUE(w->AudioOnlyMode);
  EXPECT_FALSE(w->HasMixer);
  EXPECT_FALSE(w->mixgroup->Visible());
  EXPECT_FALSE(w->mixgroup->Enabled());

  // Checking the film leaves audio-only mode; the mixer may be used again but stays hidden.
  list->SetCellCheck(1, 0, true);
  w->lbLibSpots_CellAction(1, 0);
  EXPECT_TRUE(film->show);
  EXPECT_EQ(w->Title(), "Holiday");
  EXPECT_FALSE(w->AudioOnlyMode);
  EXPECT_TRUE(w->mixgroup->Enabled());
  EXPECT_FALSE(w->HasMixer);
  EXPECT_FALSE(w->mixgroup->Visible());

  // Nothing checked is not audio-only.
  song->show = false;
  film->show = false;
  w->UpdateSpotLibraryListbox();
  EXPECT_EQ(w->Title(), "Holiday");
}

TEST_F(ClipListTest, RowsWithoutClipsAreTolerated) {
  NewClip("a", SpotClass::kMovie, 4);
  w->UpdateSpotLibraryListbox();
  list->AddRow("");
  list->SetCellTag(list->LastIndex(), 0, std::string("ghost"));
  list->SetCellCheck(list->LastIndex(), 0, true);
  EXPECT_DOUBLE_EQ(w->GetLibTotalTime(), 4.0);
  w->FlushLibSpotList();
  EXPECT_EQ(library->spotid, (Ids{"a", "ghost"})) << "without a search term the rows are written as they are";
  w->UpdateSpotLibraryListbox();
  EXPECT_EQ(RowIDs(), (Ids{"a"}));
}

}  // namespace

/*
 * Checks how a project window turns IDs and list rows into clips, libraries, reels and media
 * files, and how it hands out fresh IDs. The tests fill the fixture's window w and its list, then
 * mostly run a table of cases through one or more lookup methods. NewClip makes a clip that can be
 * found by ID, AddClip also gives it a list row, and AddRow makes a row whose tag may match no
 * clip. ClockSequence and Select set up the clock values and the selection, so they have to run
 * before the call that reads them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "model/ClipListFixture.h"
#include "model/ReelClass.h"
#include "platform/core/FolderItem.h"
#include "services/Globals.h"
#include "support/TestEnvironment.h"

namespace {

using Lookups = mdltest::ClipListFixture;

// The empty string needs its own test, because find_first_not_of also returns npos when there is
// nothing to search.
bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Serves for libraries as well as reels, since both collections hold ReelClass records. Fields
// other than the ID and the clip IDs keep their defaults.
ReelClassPtr Reel(const std::string& id, std::vector<std::string> spotid = {}) {
  auto r = std::make_shared<ReelClass>();
  r->id = id;
  r->spotid = std::move(spotid);
  return r;
}

TEST_F(Lookups, NewIDsAreClockDigitsUnusedInTheirOwnNameSpace) {
  // The clock keeps giving taken values; each maker draws again until the value is free in its own
  // collection only.
  NewClip("1000");
  NewClip("1001");
  // 1000 is taken in each of the three name spaces, while 1001, 1002 and 1003 are free in at least
  // one. In the first case the clip maker passes over 1000 twice and 1001 once, then accepts 1002
  // although a library has it.
  w->libs = {Reel("1000"), Reel("1002")};
  w->reels = {Reel("1000"), Reel("1001"), Reel("1003")};

  const struct {
    const char* what;
    std::vector<int64_t> clock;
    // A member pointer lets one loop drive the three makers.
    std::string (wndProject::*make)();
    const char* expected;
  } cases[] = {
      {"clip", {1000, 1000, 1001, 1002}, &wndProject::GetNewSpotID, "1002"},
      {"clip", {1003}, &wndProject::GetNewSpotID, "1003"},  // a library's ID is no clip's
      {"library", {1000, 1002, 1001}, &wndProject::GetNewLibID, "1001"},
      {"reel", {1000, 1001, 1000, 1003, 1002}, &wndProject::GetNewReelID, "1002"},
  };
  for (const auto& c : cases) {
    // The sequence is set anew for each case, so a case does not depend on how many values the one
    // before it used up.
    ClockSequence(c.clock);
    // The outer parentheses are required, because a call binds more tightly than ->*.
    EXPECT_EQ((w.get()->*c.make)(), c.expected) << c.what;
  }
}

// Without a scripted clock, 300 draws in a tight loop can meet the same reading more than once, so
// the maker has to avoid IDs that are already stored.
TEST_F(Lookups, IDsFromTheRealClockAreUnique) {
  std::set<std::string> seen;
  for (int i = 0; i < 300; ++i) {
    const std::string id = w->GetNewSpotID();
    ASSERT_TRUE(AllDigits(id)) << id;
    // The maker returns an ID without storing it. Storing is left to NewClip on the next line, and
    // the next draw has something to collide with only after that.
    ASSERT_FALSE(w->spots->HasKey(id));
    NewClip(id);
    seen.insert(id);
  }
  // A set drops duplicates, so 300 entries prove that the IDs all differ.
  EXPECT_EQ(seen.size(), 300u);
}

TEST_F(Lookups, DefaultLibraryAndReel) {
  w->libs.clear();
  w->reels.clear();
  w->libs = {Reel("500")};
  w->reels = {Reel("500")};
  // 500 is taken by the library added above, so the new library must get 501. The reel gets its
  // own sequence below and ends at 502 in the same way.
  ClockSequence({500, 501});
  // The two readings of Now enclose both creations, so the dates can be checked as a range without
  // knowing the exact time.
  const double before = Globals::Now();
  const ReelClassPtr lib = w->GetDefaultLib();
  ClockSequence({500, 502});
  const ReelClassPtr reel = w->GetDefaultReel();
  const double after = Globals::Now();

  const struct {
    ReelClassPtr record;
    const char *name, *id;
  } cases[] = {{lib, "Library 1", "501"}, {reel, "Reel1", "502"}};
  for (const auto& c : cases) {
    ASSERT_NE(c.record, nullptr);
    EXPECT_EQ(c.record->name, c.name);
    EXPECT_EQ(c.record->id, c.id);
    EXPECT_GE(c.record->creationdate, before);
    EXPECT_LE(c.record->creationdate, after);
    EXPECT_EQ(c.record->modifieddate, 0.0);
    EXPECT_TRUE(c.record->description.empty());
    EXPECT_TRUE(c.record->spotid.empty());
  }
  // The caller adds them.
  EXPECT_EQ(w->libs.size(), 1u);
  EXPECT_EQ(w->reels.size(), 1u);
}

TEST_F(Lookups, LibrariesAndReelsByID) {
  const ReelClassPtr a = Reel("1"), b = Reel("2"), b2 = Reel("2");
  // The null entry must be skipped but still counted, which puts "1" at index 1. Two records share
  // the ID "2", and the first one wins: index 2 and record b, not b2. The reels are in reverse
  // order, so an index taken from the wrong collection would show.
  w->libs = {nullptr, a, b, b2};
  w->reels = {b, a};
  const struct {
    const char* id;
    int32_t lib, reel;
    ReelClassPtr libRecord, reelRecord;
  } cases[] = {
      {"1", 1, 1, a, a}, {"2", 2, 0, b, b}, {"3", -1, -1, nullptr, nullptr}, {"", -1, -1, nullptr, nullptr}};
  for (const auto& c : cases) {
    EXPECT_EQ(w->FindLibID(c.id), c.lib) << c.id;
    EXPECT_EQ(w->FindReelID(c.id), c.reel) << c.id;
    EXPECT_EQ(w->ID2Lib(c.id), c.libRecord) << c.id;
    EXPECT_EQ(w->ID2Reel(c.id), c.reelRecord) << c.id;
  }
  // With no entries left, the same ID that was found above must give -1 and null.
  w->libs.clear();
  EXPECT_EQ(w->FindLibID("1"), -1);
  EXPECT_EQ(w->ID2Lib("1"), nullptr);
}

TEST_F(Lookups, ClipsByID) {
  const SpotClassPtr clip = NewClip("42");
  // A value of another type under a valid key must read as no clip, so the lookup has to check
  // what it finds and not just that the key exists.
  w->spots->SetValue("7", std::string("not a clip"));
  EXPECT_EQ(w->ID2Spot("42"), clip);
  EXPECT_EQ(w->ID2Spot("43"), nullptr);
  EXPECT_EQ(w->ID2Spot("7"), nullptr);
  EXPECT_EQ(w->ID2Spot(""), nullptr);
  w->spots = nullptr;  // a closed window
  EXPECT_EQ(w->ID2Spot("42"), nullptr);
  EXPECT_EQ(w->GetBufferMovieSpot(), nullptr);
  // Leaves the window with an empty dictionary instead of null for whatever runs after the test
  // body.
  w->spots = std::make_shared<platform::Dictionary>();
}

TEST_F(Lookups, ClipOfARow) {
  SpotClassPtr clips[3];
  for (int i = 0; i < 3; ++i) clips[i] = AddClip(std::to_string(10 + i));
  AddRow("999");  // row 3: its clip is missing
  const int32_t count = list->ListCount();

  // A negative row means the selection, and the first selected row counts: {1, 2} with row -1
  // gives clips[1]. A row of 0 or more ignores the selection, so {0} with row 1 also gives
  // clips[1]. The list has four rows, which makes count the first index past the end.
  const struct {
    std::vector<int32_t> selected;
    int32_t row;
    SpotClassPtr expected;
  } cases[] = {
      {{}, -1, nullptr},  {{2}, -5, clips[2]},    {{2}, -1, clips[2]},      {{}, 0, clips[0]},
      {{0}, 1, clips[1]}, {{}, count, nullptr},   {{}, count + 4, nullptr}, {{}, 3, nullptr},
      {{3}, -1, nullptr}, {{1, 2}, -1, clips[1]},
  };
  for (const auto& c : cases) {
    Select(c.selected);
    EXPECT_EQ(w->lb2spot(list, c.row), c.expected) << "row " << c.row;
  }
  EXPECT_EQ(w->lb2spot(nullptr, 0), nullptr);
}

TEST_F(Lookups, MediaFileOfARowOrID) {
  const std::string folder = tessatest::MakeTempFolder("lb2file");
  const auto make = [&](const std::string& name) {
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before GetFolderItem looks at it.
    std::ofstream(folder + "/" + name) << "data";
    return platform::GetFolderItem(folder + "/" + name)->GetSaveInfo();
  };
  AddClip("1", SpotClass::kMovie)->path = make("movie.mov");
  AddClip("2", SpotClass::kPicture)->path = make("still.png");
  AddClip("3", SpotClass::kSound)->path = make("sound.aif");
  // This file is not created, so the clip has a path that leads nowhere.
  AddClip("4", SpotClass::kMovie)->path = folder + "/moved-away.mov";
  AddClip("5", SpotClass::kSilence);
  AddRow("999");

  // Rows 1 and 3 to 5 fail for different reasons: a picture, a missing file, a silence without a
  // path and a row without a clip. Row 6 is past the end.
  const struct {
    int32_t row;
    const char* file;  // nullptr: no file
  } cases[] = {{0, "movie.mov"}, {1, nullptr}, {2, "sound.aif"}, {3, nullptr},
               {4, nullptr},     {5, nullptr}, {6, nullptr},     {-1, nullptr}};
  Select({0});  // a selected row does not stand in for row -1 here
  for (const auto& c : cases) {
    const platform::FolderItemPtr f = w->lb2file(list, c.row);
    if (!c.file) {
      EXPECT_EQ(f, nullptr) << "row " << c.row;
    } else {
      ASSERT_NE(f, nullptr) << "row " << c.row;
      EXPECT_EQ(f->Name(), c.file);
    }
  }
  EXPECT_EQ(w->lb2file(nullptr, 0), nullptr);

  ASSERT_NE(w->id2file("1"), nullptr);
  EXPECT_EQ(w->id2file("1")->Name(), "movie.mov");
  EXPECT_NE(w->id2file("2"), nullptr);  // pictures have files too
  EXPECT_EQ(w->id2file("4"), nullptr);
  EXPECT_EQ(w->id2file("5"), nullptr);
  EXPECT_EQ(w->id2file("999"), nullptr);
}

TEST_F(Lookups, MediaTypeOfRowsAndSelections) {
  AddClip("0", SpotClass::kMovie);
  AddClip("1", SpotClass::kMovie);
  AddClip("2", SpotClass::kPicture);
  AddClip("3", SpotClass::kMovie);
  AddRow("998");  // rows 4 and 5 lost their clips
  AddRow("999");
  AddClip("6", SpotClass::kTitle);

  // The expected numbers are media types: 0 for a movie, 1 for a picture, 4 for a title. Since 0
  // is a real answer, -1 has to stand for no single type.
  const struct {
    std::vector<int32_t> selected;
    int32_t row;
    int32_t expected;
  } cases[] = {
      {{1, 3}, -1, 0},     // several selected movies
      {{1, 2}, -1, -1},    // a movie and a picture
      {{2}, -1, 1},        // one selected row
      {{2}, -2, -1},       // another negative row with one selected row
      {{}, -1, -1},        // nothing selected
      {{0, 2}, 6, 4},      // an explicit row wins over the selection
      {{1, 4, 3}, -1, 0},  // a row without clip is passed over
      {{4, 5}, -1, -1},    // only rows without clips
      {{4}, -1, -1},       // one row without clip
      {{}, 7, -1},         // past the end
      {{2, 6}, -3, -1},    // any negative row reads the selection
  };
  for (const auto& c : cases) {
    Select(c.selected);
    EXPECT_EQ(w->lb2mediatype(list, c.row), c.expected) << "row " << c.row;
  }
  EXPECT_EQ(w->lb2mediatype(nullptr, 0), -1);
}

TEST_F(Lookups, RowOfAnID) {
  AddClip("5");
  AddClip("6");
  AddRow("5");  // a second row with the same tag
  // Rows 0 and 2 both carry the tag "5", and the search stops at the first.
  EXPECT_EQ(w->ID2LbIndex(list, "5"), 0);
  EXPECT_EQ(w->ID2LbIndex(list, "6"), 1);
  EXPECT_EQ(w->ID2LbIndex(list, "7"), -1);
  EXPECT_EQ(w->ID2LbIndex(list, ""), -1);
  EXPECT_EQ(w->ID2LbIndex(nullptr, "5"), -1);
}

TEST_F(Lookups, SelectedClipsByID) {
  const SpotClassPtr a = AddClip("1"), b = AddClip("2"), c = AddClip("3");
  AddRow("999");
  Select({0, 2, 3});
  const platform::DictionaryPtr selected = w->SelectedLibSpots();
  ASSERT_NE(selected, nullptr);
  // Three rows are selected, but row 3 has no clip and is left out, so two entries remain, keyed
  // by clip ID.
  ASSERT_EQ(selected->Count(), 2);
  EXPECT_EQ(selected->Key(0).StringValue(), "1");
  EXPECT_EQ(selected->Value("1").ObjectValue<SpotClass>(), a);
  EXPECT_EQ(selected->Value("3").ObjectValue<SpotClass>(), c);
  Select({});
  // An empty selection gives an empty dictionary and not null, so the result can be used without a
  // check.
  EXPECT_EQ(w->SelectedLibSpots()->Count(), 0);
}

TEST_F(Lookups, ClipInUseWhenBufferOrOnAReel) {
  NewClip("1")->useasbufer = true;
  NewClip("2");
  NewClip("3");
  w->reels = {Reel("r1"), Reel("r2", {"4", "2"})};
  // Clip 1 is in use through its buffer flag alone, clip 2 through the second reel, past an empty
  // first one. ID 4 stands on that reel too but has no clip, so it is not in use.
  const struct {
    const char* id;
    bool inUse;
  } cases[] = {{"1", true}, {"2", true}, {"3", false}, {"4", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(w->SpotIsInUse(c.id), c.inUse) << c.id;
}

TEST_F(Lookups, ShowCountCountsCheckedRows) {
  EXPECT_EQ(w->GetShowCount(), 0);
  AddClip("1", SpotClass::kMovie, true)->useasbufer = true;
  AddClip("2", SpotClass::kSound, true);
  AddClip("3", SpotClass::kMovie, false);
  AddRow("999", true);  // a checked row whose clip is missing still counts
  // Rows 0, 1 and 3 are checked and row 2 is not. The buffer flag on clip 1 does not take it out
  // of the count.
  EXPECT_EQ(w->GetShowCount(), 3);
}

TEST_F(Lookups, NoVideoSelected) {
  struct Clip {
    int32_t mediatype, width, height;
    bool show;
  };
  // A title card counts as video even at size 0 by 0. For a movie or picture, one side above zero
  // is enough, and sound and silence do not count.
  const struct {
    const char* what;
    std::vector<Clip> clips;
    bool noVideo;
  } cases[] = {
      {"empty list", {}, true},
      {"sound and silence", {{2, 0, 0, true}, {3, 0, 0, true}}, true},
      {"unchecked movie", {{2, 0, 0, true}, {0, 640, 480, false}}, true},
      {"shown movie", {{2, 0, 0, true}, {0, 640, 480, true}}, false},
      {"shown title card", {{4, 0, 0, true}}, false},
      {"width only", {{1, 1, 0, true}}, false},
      {"height only", {{0, 0, 1, true}}, false},
      {"movie without picture", {{0, 0, 0, true}}, true},
  };
  for (const auto& c : cases) {
    // Clip IDs start again from "0" in each case, so both the rows and the clips of the previous
    // case must go.
    list->DeleteAllRows();
    w->spots->Clear();
    int n = 0;
    for (const Clip& clip : c.clips) {
      const SpotClassPtr s = AddClip(std::to_string(n++), clip.mediatype, clip.show);
      s->width = clip.width;
      s->height = clip.height;
    }
    AddRow("999");  // a row without clip is passed over
    EXPECT_EQ(w->NoVideoSelected(), c.noVideo) << c.what;
  }
  // The clip's own flag decides, not the row's check box.
  list->DeleteAllRows();
  w->spots->Clear();
  const SpotClassPtr movie = AddClip("m", SpotClass::kMovie, false);
  movie->width = 640;
  // Now the box is checked while the clip's show flag is still false, so the two disagree and the
  // result tells which one was read.
  list->SetCellCheck(0, 0, true);
  EXPECT_TRUE(w->NoVideoSelected());
}

}  // namespace

// The menu text window on a real project window: which clips it lists and how, the clipboard's
// bytes, the stored choices and damaged ones, the row stripes, and the project's menu command.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/SpotClass.h"
#include "platform/core/Clipboard.h"
#include "platform/core/Picture.h"
#include "platform/ui/Interaction.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Globals.h"
#include "services/Prefs.h"
#include "support/ListBoxDriver.h"
#include "support/UiScript.h"
#include "support/WindowDriver.h"
#include "titles/wndMenuText.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

using platform::DialogRequest;
using platform::Interaction;

// The preference that holds the window's choices. SetUp blanks it, and the storage test reads it
// and fills it with damaged values.
constexpr int32_t kKey = 12;

// Clip adds clips to the project, Run opens the modal window on them and closes it, and Rows
// copies out what the list shows. Choices stored by one Run are what the next Run in the same test
// starts from.
class MenuTextTest : public pwtest::ProjectWindowFixture {
 protected:
  void SetUp() override {
    ProjectWindowFixture::SetUp();
    // An empty preference counts as a first use; without this, the choices of one test would
    // decide how the next one's window opens.
    Prefs::SaveAppPref(kKey, std::string());
    // The time display is a global that outlives the test, so its value is kept here and put back
    // in TearDown, which runs even after a failed assertion.
    savedFrames = Globals::DisplayTimeInFrames;
  }
  void TearDown() override {
    Globals::DisplayTimeInFrames = savedFrames;
    ProjectWindowFixture::TearDown();
  }

  // File name and keywords are built from the id, so the expected cells are known: "a" gives
  // "a.mov" and "kw a". A clip made without a chapter is one the chapter filter leaves out.
  SpotClassPtr Clip(const std::string& id, int32_t type, bool show, const std::string& label,
                    const std::string& chapter = "", double length = 5.0) {
    SpotClassPtr c = NewClip(id, type, length, show);
    c->spottitle = label;
    c->chapmarker = chapter;
    c->filename = id + ".mov";
    c->keywords = "kw " + id;
    return c;
  }

  // Runs the window through the project's menu command; `act` acts in its modal loop and closes it.
  void Run(const std::function<void(wndMenuText&)>& act) {
    // Clip changes fields after NewClip has added the clip, so the library list is refreshed
    // before the command runs.
    w->UpdateSpotLibraryListbox();
    Interaction::AnswerWindow([&](const DialogRequest& request) {
      auto* m = dynamic_cast<wndMenuText*>(request.ModalWindow);
      // A failed ASSERT leaves only this function, not the whole test.
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->getparent(), w.get());
      act(*m);
      // An act may have closed the window itself, as the window manager case does; otherwise this
      // button ends the modal loop, without which the menu command would not return.
      if (!m->IsClosed()) m->PushButton1_Action();
    });
    EXPECT_FALSE(w->_mnuMenuText_Action());
  }

  // Cell 0 is the row number and cells 1 to 4 are the chosen columns. The text is copied, so a
  // result stays valid when a filter refills the list.
  static std::vector<std::vector<std::string>> Rows(wndMenuText& m) {
    std::vector<std::vector<std::string>> rows;
    for (int32_t r = 0; r < m.lb.ListCount(); ++r) {
      std::vector<std::string> cells;
      for (int32_t c = 0; c < 5; ++c) cells.push_back(m.lb.Cell(r, c));
      rows.push_back(cells);
    }
    return rows;
  }

  tessatest::DialogScript script;
  bool savedFrames = false;
};

// The silence "s" and the title card "t" are shown and have chapters, yet no filter lists them.
// "d" is hidden in menus and is still listed.
TEST_F(MenuTextTest, FiltersNumbersAndCells) {
  Clip("a", SpotClass::kMovie, true, "Alpha", "Ch A");
  Clip("s", SpotClass::kSilence, true, "Quiet", "Ch S");
  Clip("b", SpotClass::kPicture, false, "Beta", "Ch B");
  Clip("t", SpotClass::kTitle, true, "Card", "Ch T");
  Clip("c", SpotClass::kMovie, true, "Gamma");
  SpotClassPtr hidden = Clip("d", SpotClass::kSound, true, "Delta", "Ch D");
  hidden->hideinmenus = true;
  // The tab, the carriage return and the line feed each become one space, which gives the two
  // spaces in "Tab here  line".
  Clip("e", SpotClass::kMovie, true, "Tab\there\r\nline", "Ch E");
  Run([&](wndMenuText& m) {
    EXPECT_EQ(m.popFilter.ListIndex(), 0) << "a first use starts on All Clips";
    EXPECT_TRUE(m.chkNum.Value());
    // Columns 1 to 4 start on rows 2 to 5: label, file name, duration and keywords. Row 0 is None
    // and row 1 the chapter marker.
    for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(m.Column(i).ListIndex(), i + 1);
    struct Case {
      int32_t filter;
      std::vector<std::string> labels;
    };
    // Filter 1 drops Beta, whose show is false. Filter 2 also drops Gamma, which has no chapter
    // marker.
    for (const Case& c : {Case{0, {"Alpha", "Beta", "Gamma", "Delta", "Tab here  line"}},
                          Case{1, {"Alpha", "Gamma", "Delta", "Tab here  line"}},
                          Case{2, {"Alpha", "Delta", "Tab here  line"}}}) {
      m.popFilter.SetListIndex(c.filter);
      std::vector<std::string> labels, numbers;
      for (const auto& row : Rows(m)) labels.push_back(row[1]), numbers.push_back(row[0]);
      EXPECT_EQ(labels, c.labels) << c.filter;
      // Numbers count the listed rows and not the clips: Delta is 4 under filter 0, 3 under filter
      // 1 and 2 under filter 2.
      for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], std::to_string(i + 1));
    }
    m.chkNum.SetValue(false);
    EXPECT_EQ(Rows(m)[0][0], "") << "column 0 stays, empty";
    EXPECT_EQ(Rows(m)[0][2], "a.mov");
    EXPECT_EQ(Rows(m)[0][3], "05.0s");
    EXPECT_EQ(Rows(m)[0][4], "kw a");
    m.Column(1).SetListIndex(1);
    EXPECT_EQ(Rows(m)[0][1], "Ch A");
  });
}

TEST_F(MenuTextTest, CopyPutsExactBytesOnTheClipboard) {
  Clip("a", SpotClass::kMovie, true, "Café", "One");
  Clip("b", SpotClass::kMovie, true, "Tab\tin", "Two");
  struct Case {
    std::string what;
    bool numbered;
    std::vector<int32_t> columns;
    std::string text;
  };
  // A column set to None goes together with its tab: {2, 0, 1, 0} gives "1, label, chapter" with
  // two tabs. Each row ends in a line feed, the last one too.
  const std::vector<Case> cases = {
      {"columns 1 and 3 chosen, 2 and 4 None", true, {2, 0, 1, 0}, "1\tCafé\tOne\n2\tTab in\tTwo\n"},
      {"no number", false, {2, 3, 0, 0}, "Café\ta.mov\nTab in\tb.mov\n"},
      {"everything None: empty lines", false, {0, 0, 0, 0}, "\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run([&](wndMenuText& m) {
      m.chkNum.SetValue(c.numbered);
      // Columns count from 1 and the vector from 0. All four are set in each case, so choices
      // stored by the case before have no effect.
      for (int32_t i = 1; i <= 4; ++i) m.Column(i).SetListIndex(c.columns[static_cast<size_t>(i - 1)]);
      m.PushButton2_Action();
      EXPECT_EQ(platform::Clipboard::Text(), c.text);
      EXPECT_TRUE(m.Visible()) << "the window stays open";
    });
  }
  // No listed rows: an empty text.
  for (const std::string& id : {"a", "b"}) w->ID2Spot(id)->show = false;
  // The old text shows that copying an empty list still writes to the clipboard.
  platform::Clipboard::SetText("old");
  Run([](wndMenuText& m) {
    // Filter 1 leaves out both clips just hidden, so there are no rows and not even a line feed.
    m.popFilter.SetListIndex(1);
    m.PushButton2_Action();
  });
  EXPECT_EQ(platform::Clipboard::Text(), "");
}

TEST_F(MenuTextTest, ChoicesAreStoredAndDamagedOnesReadAsFirstUse) {
  Run([](wndMenuText& m) {
    m.popFilter.SetListIndex(1);
    m.chkNum.SetValue(true);
    m.Column(1).SetListIndex(1);
    m.Column(2).SetListIndex(2);
    m.Column(3).SetListIndex(0);
    m.Column(4).SetListIndex(4);
  });
  // The order is filter, number switch, then columns 1 to 4.
  EXPECT_EQ(Prefs::GetAppPrefStr(kKey, ""), "1,1,1,2,0,4");
  // The window manager's close keeps the choices too.
  Run([](wndMenuText& m) {
    // Only the filter changes; the other five values come from the run before, so just the first
    // number of the stored text differs.
    m.popFilter.SetListIndex(2);
    tessatest::RequestCloseFromWindowManager(m);
  });
  EXPECT_EQ(Prefs::GetAppPrefStr(kKey, ""), "2,1,1,2,0,4");

  struct Case {
    std::string stored, read;
  };
  // Each value is judged alone and falls back to its own default from 0,1,2,3,4,5. In
  // "1,TRUE,1,-1,6,0" TRUE reads as 1, -1 becomes 3, 6 becomes 4 and the final 0 is valid. A
  // seventh value is dropped.
  for (const Case& c : {Case{"", "0,1,2,3,4,5"}, Case{"1,1", "1,1,2,3,4,5"},
                        Case{"x,1,2,3,4,5", "0,1,2,3,4,5"}, Case{"9,9,9,9,9,9", "0,1,2,3,4,5"},
                        Case{"2,0,5,4,3,2,7", "2,0,5,4,3,2"}, Case{"1,TRUE,1,-1,6,0", "1,1,1,3,4,0"}}) {
    Prefs::SaveAppPref(kKey, c.stored);
    Run([&](wndMenuText& m) { EXPECT_EQ(m.GetSettingString(), c.read) << c.stored; });
    // The run made no choice, so closing alone has replaced the damaged text with the mended one.
    EXPECT_EQ(Prefs::GetAppPrefStr(kKey, ""), c.read);
  }
}

// The Duration column gives the clip's length as stored, not divided by its speed.
TEST_F(MenuTextTest, DurationIsTheStoredLengthInSecondsOrFrames) {
  struct Case {
    double length, speed;
    std::string seconds, frames;
  };
  // 75.5 seconds at 30 frames a second is 1 minute, 15 seconds and 15 frames. Speed 2 gives the
  // same text, and speed 0 is no special case because nothing is divided. The space at the end of
  // the frame form belongs to the expected text.
  const std::vector<Case> cases = {
      {75.5, 1.0, "1m 15.5s", "01:15:15 "},
      {75.5, 2.0, "1m 15.5s", "01:15:15 "},
      {5.0, 0.5, "05.0s", "05:00 "},
      {5.0, 0.0, "05.0s", "05:00 "},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Clips are listed in the order they are added, so row i belongs to case i.
    SpotClassPtr clip = Clip("c" + std::to_string(i), SpotClass::kMovie, true, "", "", cases[i].length);
    clip->speed = cases[i].speed;
  }
  Globals::outFPS = 30;
  for (const bool frames : {false, true}) {
    Globals::DisplayTimeInFrames = frames;
    Run([&](wndMenuText& m) {
      ASSERT_EQ(m.lb.ListCount(), static_cast<int32_t>(cases.size()));
      for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(m.lb.Cell(static_cast<int32_t>(i), 3), frames ? cases[i].frames : cases[i].seconds)
            << "speed " << cases[i].speed;
    });
  }
}

TEST_F(MenuTextTest, OddRowsAreStriped) {
  for (const std::string& id : {"a", "b", "c"}) Clip(id, SpotClass::kMovie, true, id);
  Run([](wndMenuText& m) {
    platform::PicturePtr shot = tessatest::GrabList(m.lb);
    ASSERT_NE(shot, nullptr);
    int32_t x = 0, y0 = 0, y1 = 0;
    tessatest::ListCellPoint(m.lb, 0, 4, x, y0);
    tessatest::ListCellPoint(m.lb, 1, 4, x, y1);
    // Row 1, the second row, is tinted and row 0 stays white. The 60 pixels move the sample to the
    // right of short text such as "kw a".
    EXPECT_EQ(shot->Pixel(x + 60, y1), platform::RGB(230, 250, 250));
    EXPECT_EQ(shot->Pixel(x + 60, y0), platform::RGB(255, 255, 255));
  });
}

}  // namespace

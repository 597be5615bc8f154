// The trim window on a real project window: the steps and their limits as one table, Reset, the
// keys, the labels, OK read back with Undo and Redo, Cancel and zero offsets, and a project that
// closes while the window is up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/MenuBar1.h"
#include "editors/wndTrim.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/Keyboard.h"
#include "platform/core/Picture.h"
#include "platform/core/System.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/PillTextDisplay.h"
#include "support/ColourToneClips.h"
#include "support/ControlGrab.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"
#include "support/TextFit.h"
#include "support/UiScript.h"
#include "support/WindowDriver.h"
#include "support/app/ProjectSnapshot.h"

namespace {

// Only the initialiser's side effect matters: the check is in place before any test runs, and the
// media test below leans on it to catch a window that should not open.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

using platform::Keyboard;

// A test lays out the project with Clips, then hands Trim the actions to perform inside the
// window. Trim returns only when the window has ended, so code after it sees the committed or
// cancelled project.
class TrimTest : public pwtest::ProjectWindowFixture {
 protected:
  void SetUp() override {
    ProjectWindowFixture::SetUp();
    // Modifier state outlives a test, so it is cleared on both sides; a Shift left down would turn
    // a one-frame key step into ten frames.
    Keyboard::ReleaseAll();
    // At 25 frames per second one trim step is 0.04 s, the same as f and as one frame of the
    // numbered movie. TearDown puts the global back to 30.
    Globals::outFPS = 25;
  }
  void TearDown() override {
    Keyboard::ReleaseAll();
    Globals::outFPS = 30;
    ProjectWindowFixture::TearDown();
  }
  // Clip "a" then clip "b", both movies of the 10 s file.
  void Clips(double aIn, double aLen, double bIn, double bLen) {
    // The spot list and the library's id list are emptied together, so a later call in the same
    // test starts again with "a" in row 0 and "b" in row 1, the rows Trim selects.
    w->spots->Clear();
    library->spotid.clear();
    for (const auto& [id, in, len] :
         {std::tuple<const char*, double, double>{"a", aIn, aLen}, {"b", bIn, bLen}}) {
      SpotClassPtr clip = NewClip(id, SpotClass::kMovie, len);
      clip->intime = in;
      clip->path = movie;
    }
    w->UpdateSpotLibraryListbox();
    // Building the clips must not count as an edit: tests read the dirty flag and the undo count
    // as the effect of the trim alone.
    w->SetProjectDirty(false);
    w->undo->reset();
  }
  // Runs DoTrim on the two rows with `body` while the window is up.
  void Trim(const std::function<void(wndTrim&)>& body) {
    // SetListIndex selects the first row and SetSelected adds the second, so clip "a" is the
    // window's clip 1 and "b" its clip 2.
    list->SetListIndex(0);
    list->SetSelected(1, true);
    int32_t opened = 0;
    // The answer has to be registered before DoTrim, which does not return while the window is up.
    // The body must end the window itself, by a button or a close.
    platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
      auto* trim = dynamic_cast<wndTrim*>(request.ModalWindow);
      // A failed ASSERT leaves only this lambda, not the test; opened then stays 0 and the check
      // after DoTrim fails as well.
      ASSERT_NE(trim, nullptr);
      ++opened;
      body(*trim);
    });
    w->DoTrim(list);
    EXPECT_EQ(opened, 1);
  }
  // The frame number a poster of the frame-number movie shows.
  static int PosterFrame(const SpotClass& clip) {
    // No poster gives -1, which no real frame number equals, so a missing picture fails the
    // comparison instead of crashing.
    if (!clip.posterpic) return -1;
    const platform::Color c =
        clip.posterpic->Pixel(clip.posterpic->Width() / 2, clip.posterpic->Height() / 2);
    return tessatest::FrameNumberOf(c.Red, c.Green, c.Blue);
  }
  // The frame number the player shows (the trim players have no controller bar).
  static int ShownFrame(platform::MoviePlayer& p) {
    const platform::PicturePtr image = tessatest::GrabControl(p);
    if (!image) return -1;
    const platform::Color c = image->Pixel(image->Width() / 2, image->Height() / 2);
    return tessatest::FrameNumberOf(c.Red, c.Green, c.Blue);
  }
  // Length of one frame in seconds; it has to agree with the outFPS that SetUp sets.
  const double f = 1.0 / 25;
  std::string movie = tessatest::FrameNumberMovie(25, 10.0, 320, 240);
};

TEST_F(TrimTest, StepsLimitsAndLabels) {
  // One row of the table: the two clips in seconds, the Link setting, the action, and then what
  // the window must show afterwards.
  struct Case {
    std::string what;
    double aIn, aLen, bIn, bLen;
    bool link;
    std::function<void(wndTrim&)> act;
    // beeps counts only those made by the action. tail and head are the resulting frame offsets of
    // clip 1's out point and clip 2's in point.
    int32_t beeps, tail, head;
    bool limit1, limit2;
    // The signed frame count between label and unit. It equals tail minus head: a later out point
    // lengthens clip 1, a later in point shortens clip 2, so equal offsets give "0".
    std::string lengthChange;
  };
  // The movie lasts 10 s, so a clip from 7 with length 3 has no frame left after it, and a clip
  // from 0 has none before it. Refused steps leave both offsets as they were, even when only one
  // linked clip is at its limit.
  const std::vector<Case> cases = {
      {"clip 1 at its media's end: later refused", 7, 3, 2, 3, true, [](wndTrim& t) { t.M1Action(1); }, 1, 0,
       0, true, false, "0"},
      {"clip 1 at its media's end: earlier works", 7, 3, 2, 3, true, [](wndTrim& t) { t.M1Action(-1); }, 0,
       -1, -1, false, false, "0"},
      {"Link on: clip 2 later also tests clip 1", 7, 3, 2, 3, true, [](wndTrim& t) { t.M2Action(1); }, 1, 0,
       0, true, false, "0"},
      {"Reset, Link off: one beep, clip 1", 7, 3, 2, 3, false, [](wndTrim& t) { t.BevelButton1.Push(); }, 1,
       0, 0, true, false, "0"},
      {"Reset, Link on: two beeps, both", 7, 3, 2, 3, true, [](wndTrim& t) { t.BevelButton1.Push(); }, 2, 0,
       0, true, true, "0"},
      {"clip 2 from 0: earlier refused", 2, 3, 0, 3, false, [](wndTrim& t) { t.M2Action(-1); }, 1, 0, 0,
       false, true, "0"},
      {"2.5 frames: shortened once, not twice", 2, 3, 2, 2.5 / 25, false,
       [](wndTrim& t) {
         // 2.5 frames become 1.5 here. The next step would leave half a frame, so it is refused
         // with a beep and the head offset stays at 1.
         t.M2Action(1);
         t.M2Action(1);
       },
       1, 0, 1, false, true, "-1"},
      {"Link off: three later steps of clip 1", 2, 3, 2, 3, false,
       [](wndTrim& t) {
         for (int i = 0; i < 3; ++i) t.M1Action(1);
       },
       0, 3, 0, false, false, "+3"},
      {"Link off: three later steps of clip 2", 2, 3, 2, 3, false,
       [](wndTrim& t) {
         for (int i = 0; i < 3; ++i) t.M2Action(1);
       },
       0, 0, 3, false, false, "-3"},
      {"Link on: the length stays", 2, 3, 2, 3, true,
       [](wndTrim& t) {
         for (int i = 0; i < 5; ++i) t.M1Action(1);
       },
       0, 5, 5, false, false, "0"},
      {"Shift-right: ten frames", 2, 3, 2, 3, false,
       [](wndTrim& t) {
         // The arguments are Command, Option, Shift and then an optional Control, as the rows
         // using them show. Character 29 steps later and 28 earlier.
         Keyboard::SetModifierState(false, false, true);
         EXPECT_FALSE(t.Event_KeyDown(std::string(1, char(29))));
         Keyboard::ReleaseAll();
       },
       0, 10, 0, false, false, "+10"},
      {"Shift-right past the end: whole step refused", 9.9 - 0.5, 0.5, 2, 3, false,
       [](wndTrim& t) {
         // The out point is at 9.9 s, 2.5 frames before the end. Ten frames would reach 10.3 s,
         // and the step is dropped whole, not cut down to the two frames that would fit.
         Keyboard::SetModifierState(false, false, true);
         t.Event_KeyDown(std::string(1, char(29)));
         Keyboard::ReleaseAll();
       },
       1, 0, 0, true, false, "0"},
      {"Shift-left: ten frames earlier", 2, 3, 2, 3, false,
       [](wndTrim& t) {
         Keyboard::SetModifierState(false, false, true);
         t.Event_KeyDown(std::string(1, char(28)));
         Keyboard::ReleaseAll();
       },
       0, -10, 0, false, false, "-10"},
      {"Option-Shift-right: clip 2 ten frames later", 2, 3, 2, 3, false,
       [](wndTrim& t) {
         Keyboard::SetModifierState(false, true, true);
         t.Event_KeyDown(std::string(1, char(29)));
         Keyboard::ReleaseAll();
       },
       0, 0, 10, false, false, "-10"},
      {"Command and Control are not looked at", 2, 3, 2, 3, false,
       [](wndTrim& t) {
         Keyboard::SetModifierState(true, false, false, true);
         t.Event_KeyDown(std::string(1, char(29)));
         Keyboard::ReleaseAll();
       },
       0, 1, 0, false, false, "+1"},
      {"other keys do nothing", 2, 3, 2, 3, true,
       [](wndTrim& t) {
         for (const char* key : {"a", "T", "\x1e", "\x1f"}) EXPECT_FALSE(t.Event_KeyDown(key));
       },
       0, 0, 0, false, false, "0"},
      {"Reset after steps: all back, no beep", 2, 3, 2, 3, false,
       [](wndTrim& t) {
         t.M1Action(3);
         t.M2Action(-2);
         t.BevelButton1.Push();
         // Reset must restore the computed lengths too, not just the offsets; before it they were
         // 3.12 s and 3.08 s.
         EXPECT_NEAR(t.NewM1Length, 3, 1e-9);
         EXPECT_NEAR(t.NewM2Length, 3, 1e-9);
       },
       0, 0, 0, false, false, "0"},
      {"Option-left: clip 2 earlier", 2, 3, 2, 3, false,
       [](wndTrim& t) {
         Keyboard::SetModifierState(false, true, false);
         t.Event_KeyDown(std::string(1, char(28)));
         Keyboard::ReleaseAll();
       },
       0, 0, -1, false, false, "+1"},
      {"Space with Shift toggles Link", 2, 3, 2, 3, true,
       [](wndTrim& t) {
         Keyboard::SetModifierState(false, false, true);
         t.Event_KeyDown(" ");
         Keyboard::ReleaseAll();
         EXPECT_FALSE(t.chkLink.Value());
         // With Link now off, this step moves clip 1 alone, so the head offset stays 0 and the
         // total grows by one frame.
         t.M1Action(1);
       },
       0, 1, 0, false, false, "+1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets fresh clips, so no row depends on what an earlier one did.
    Clips(c.aIn, c.aLen, c.bIn, c.bLen);
    Trim([&](wndTrim& t) {
      EXPECT_EQ(t.statM1TailOffset.Text(), "0");
      t.chkLink.SetValue(c.link);
      // The beep count runs on through the whole process, so it is read just before the action and
      // compared as a difference.
      const int32_t beeps = platform::BeepCount();
      c.act(t);
      EXPECT_EQ(platform::BeepCount(), beeps + c.beeps);
      EXPECT_EQ(t.M1TailOffset, c.tail);
      EXPECT_EQ(t.M2HeadOffset, c.head);
      EXPECT_EQ(t.statLimit1.Visible(), c.limit1);
      EXPECT_EQ(t.statLinit2.Visible(), c.limit2);
      EXPECT_EQ(t.statM1TailOffset.Text(), wndTrim::SignedText(c.tail));
      EXPECT_EQ(t.statLenChange.Text(),
                Language::LNG_LENGTHCHANGE() + ": " + c.lengthChange + " " + Language::LNG_FRAMES());
      // Player 1 stands at the proposed out point: in point 2, length 3 and ten frames later give
      // 5.4 s. The cap at the movie's duration covers clips that end exactly with their media.
      EXPECT_NEAR(t.MoviePlayer1.Position(), std::min(c.aIn + c.aLen + c.tail * f, t.m1->Duration()), 0.002);
      // Cancel ends the window so that DoTrim returns and the next row can run.
      t.OKCancelButtonGroup1.CancelButton.Push();
    });
  }
}

// Every text of the window shows whole, its heading at the top included.
TEST_F(TrimTest, TextsShowWhole) {
  Clips(2, 3, 2, 3);
  Trim([](wndTrim& t) {
    for (const std::string& cut : tessatest::CutTexts(t)) ADD_FAILURE() << cut;
    t.OKCancelButtonGroup1.CancelButton.Push();
  });
}

TEST_F(TrimTest, OkWritesBothClipsAsOneUndoStep) {
  Clips(2, 3, 4, 3);
  // A full description of the project, taken before the trim, is what Undo has to reproduce.
  const std::string before = tessatest::DescribeProject(*w);
  Trim([&](wndTrim& t) {
    EXPECT_FALSE(tessatest::ShowsCloseBox(t));
    EXPECT_FALSE(t.Resizable());
    // Link must be off for the two clips to take different offsets, 2 and 3 frames.
    t.chkLink.SetValue(false);
    t.M1Action(2);
    t.M2Action(3);
    // At 25 frames per second 5 s is frame 125, plus 2 makes 127; for clip 2, 4 s is frame 100,
    // plus 3 makes 103.
    EXPECT_EQ(ShownFrame(t.MoviePlayer1), 127) << "clip 1's proposed out point, 5 s + 2 frames";
    EXPECT_EQ(ShownFrame(t.MoviePlayer2), 103) << "clip 2's proposed in point, 4 s + 3 frames";
    t.OKCancelButtonGroup1.OKButton.Push();
  });
  SpotClassPtr a = w->ID2Spot("a");
  SpotClassPtr b = w->ID2Spot("b");
  EXPECT_NEAR(a->length, 3 + 2 * f, 1e-9);
  EXPECT_EQ(a->intime, 2);
  // The in point moves to 4.12 s and the length drops to 2.88 s, so clip 2 still ends at 7 s.
  EXPECT_NEAR(b->intime, 4 + 3 * f, 1e-9);
  EXPECT_NEAR(b->length, 3 - 3 * f, 1e-9);
  EXPECT_NEAR(b->posterposition, b->intime, 1e-9);
  EXPECT_EQ(PosterFrame(*b), 103) << "the frame at the new in point, 4 s + 3 frames";
  EXPECT_EQ(a->posterposition, -1) << "clip 1 keeps its poster";
  EXPECT_TRUE(w->ProjectDirty);
  // Both clips changed, yet there is one event, so a single Undo restores them together.
  ASSERT_EQ(w->undo->undocount(), 1);
  EXPECT_EQ(w->undo->getevent(w->undo->pos)->tag, Language::LNG_TRIM());
  const std::string after = tessatest::DescribeProject(*w);
  ASSERT_TRUE(w->undo->undoexecute());
  tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
  ASSERT_TRUE(w->undo->redoexecute());
  tessatest::ExpectSameProject(after, tessatest::DescribeProject(*w));
}

// Opened by its key in the project window and ended by OK, the trim shows at once in the window's
// total, and Undo takes it back there too.
TEST_F(TrimTest, OkRefreshesTheProjectTotal) {
  Clips(2, 3, 4, 3);
  const auto total = [&] { return w->ptdLibTotalTime->text(); };
  EXPECT_EQ(total(), "2 clips, " + Globals::FormatTotalTime(6, 3, false));
  // The Cmd+T shortcut needs the application's real menu bar, so it is swapped in for the key
  // press and the previous one is kept for putting back.
  platform::MenuBar* previous = platform::App().MenuBar();
  platform::App().SetMenuBar(&MenuBar1::Instance());
  w->Show();
  list->SetListIndex(0);
  list->SetSelected(1, true);
  int32_t opened = 0;
  platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
    auto* trim = dynamic_cast<wndTrim*>(request.ModalWindow);
    ASSERT_NE(trim, nullptr);
    ++opened;
    trim->chkLink.SetValue(false);
    tessatest::PressKeys(*trim, "Shift+Right");  // clip 1 ten frames longer: 0.4 s
    trim->OKCancelButtonGroup1.OKButton.Push();
  });
  tessatest::PressKeys(*w, "Cmd+T");
  // Restored ahead of the ASSERT below, which would leave the test early and pass the wrong menu
  // bar on to later tests.
  platform::App().SetMenuBar(previous);
  ASSERT_EQ(opened, 1);
  EXPECT_NEAR(w->ID2Spot("a")->length, 3.4, 1e-9);
  EXPECT_EQ(total(), "2 clips, " + Globals::FormatTotalTime(6.4, 3, false));
  ASSERT_TRUE(w->undo->undoexecute());
  EXPECT_EQ(total(), "2 clips, " + Globals::FormatTotalTime(6, 3, false));
}

TEST_F(TrimTest, CancelAndZeroOffsetsChangeNothing) {
  Clips(2, 3, 4, 3);
  const std::string before = tessatest::DescribeProject(*w);
  // The clips are not rebuilt between the rounds, so a change, dirty flag or undo event left by
  // one way of closing would show up in the next too.
  for (const std::string how : {"Cancel", "OK at zero", "window manager's close"}) {
    SCOPED_TRACE(how);
    Trim([&](wndTrim& t) {
      EXPECT_FALSE(w->Resizable()) << "the project window's grow box is off while trim is up";
      EXPECT_EQ(t.getparent(), w.get());
      t.M1Action(1);
      if (how == "OK at zero") {
        // Reset takes back the step just made, so OK finds both offsets at zero and must add no
        // undo event.
        t.BevelButton1.Push();
        t.OKCancelButtonGroup1.OKButton.Push();
      } else if (how == "Cancel") {
        t.OKCancelButtonGroup1.CancelButton.Push();
      } else {
        tessatest::RequestCloseFromWindowManager(t);
      }
    });
    tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
    EXPECT_FALSE(w->ProjectDirty);
    EXPECT_EQ(w->undo->undocount(), 0);
    EXPECT_TRUE(w->Resizable());
  }
}

TEST_F(TrimTest, AProjectClosingWhileTrimIsUpCommitsNothingAndClosesAfterIt) {
  Clips(2, 3, 4, 3);
  // Fetched beforehand, because the project has closed by the time the length is read.
  SpotClassPtr a = w->ID2Spot("a");
  // Starts at the failing value, so the check below cannot pass if the window never opened.
  bool closedMeanwhile = true;
  Trim([&](wndTrim& t) {
    t.M1Action(2);
    w->SetProjectDirty(false);
    w->Close();  // waits for the trim window
    closedMeanwhile = w->IsClosed();
    // Ends the trim window without OK, so the two-frame step is discarded and the waiting close
    // can go ahead.
    w->CloseOpenTrimWindows();
  });
  EXPECT_FALSE(closedMeanwhile);
  EXPECT_EQ(a->length, 3);
  EXPECT_TRUE(w->IsClosed()) << "the deferred close runs once the trim window has ended";
}

// Media that do not open give a beep and no window; a movie without picture size leaves its player
// at the designed size.
TEST_F(TrimTest, MediaThatDoNotOpenAndMoviesWithoutPicture) {
  const std::string broken = tessatest::MediaFixtureFolder() + "/trim_broken.mov";
  // A file with a movie's name but plain text inside exists on disk, yet cannot be opened as
  // media.
  std::ofstream(broken) << "no movie at all";
  Clips(2, 3, 4, 3);
  w->ID2Spot("b")->path = broken;
  const int32_t beeps = platform::BeepCount();
  list->SetListIndex(0);
  list->SetSelected(1, true);
  w->DoTrim(list);  // no window may show: the unscripted-dialog check fails the test otherwise
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
  EXPECT_FALSE(w->ProjectDirty);

  Clips(2, 3, 0.5, 1);
  // A sound file has a duration to trim in but no picture size, so player 2 has nothing to fit its
  // shape to.
  w->ID2Spot("b")->path = tessatest::ToneSound(440, 3.0);
  Trim([&](wndTrim& t) {
    EXPECT_EQ(t.MoviePlayer2.Width(), 246);
    EXPECT_EQ(t.MoviePlayer2.Height(), 174);
    EXPECT_EQ(t.MoviePlayer1.Width(), 246);
    EXPECT_EQ(t.MoviePlayer1.Height(), 184) << "320 x 240 keeps the width: 246 x 0.75, fraction dropped";
    EXPECT_EQ(t.MoviePlayer1.Top(), 17) << "and the centre";
    t.OKCancelButtonGroup1.CancelButton.Push();
  });
}

// Quit while the trim window is up waits until it has ended and been committed, then asks its
// question. Quitting closes every window of the process, so it runs in a child process that
// reports by its exit code.
TEST_F(TrimTest, QuitWaitsForTheTrimWindow) {
  // This style starts the test program afresh for the child and runs this test again up to the
  // death check, instead of continuing in a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Clips(2, 3, 4, 3);
  SpotClassPtr a = w->ID2Spot("a");
  auto child = [&] {
    // Both flags start at their failing values: if the body never runs, the child exits with a
    // non-zero code.
    bool refused = false;
    bool quittingMeanwhile = true;
    Trim([&](wndTrim& t) {
      t.chkLink.SetValue(false);
      t.M1Action(2);
      refused = !platform::App().Quit();
      quittingMeanwhile = platform::App().Quitting() || w->IsClosed();
      // Answered in advance, since the save question comes up as soon as OK has ended the window
      // and the postponed quit goes on.
      platform::Interaction::AnswerMessage(platform::DialogButton::Alternate,
                                           Language::LNG_SAVEDIRTYPROJECT1());
      t.OKCancelButtonGroup1.OKButton.Push();
    });
    // Each failed check sets its own bit, so the exit code names them all: 5, for example, means
    // Quit was not refused and the new length was not committed.
    int code = 0;
    if (!refused) code |= 1;
    if (quittingMeanwhile) code |= 2;
    if (std::abs(a->length - (3 + 2 * f)) > 1e-9) code |= 4;
    if (!platform::App().Quitting() || !w->IsClosed()) code |= 8;
    // Leaves at once without running destructors or exit handlers, so only these bits decide the
    // exit code. Failures of EXPECT lines inside the child do not enter into it.
    std::_Exit(code);
  };
  EXPECT_EXIT(child(), testing::ExitedWithCode(0), "");
}

// The close asked for while the window is up comes after OK's commit, with the save question.
TEST_F(TrimTest, AProjectClosedDuringTrimClosesAfterTheCommit) {
  Clips(2, 3, 4, 3);
  SpotClassPtr a = w->ID2Spot("a");
  Trim([&](wndTrim& t) {
    t.chkLink.SetValue(false);
    t.M1Action(2);
    // Close reports false because it is only postponed; the project must stay open for OK to write
    // into.
    EXPECT_FALSE(w->Close());
    EXPECT_FALSE(w->IsClosed());
    platform::Interaction::AnswerMessage(platform::DialogButton::Alternate,
                                         Language::LNG_SAVEDIRTYPROJECT1());
    t.OKCancelButtonGroup1.OKButton.Push();
  });
  // Unlike the close without OK above, the step is kept: 3 s plus two frames is 3.08 s.
  EXPECT_NEAR(a->length, 3 + 2 * f, 1e-9);
  EXPECT_TRUE(w->IsClosed());
}

}  // namespace

// The viewer on a real project window, offscreen, with the player's test clock and silent output
// and the timers' test clock: init for its three uses, the resize rule, the timer and the locate
// link, the key table, the progress display of a real rebuild, replacing the movie, saving an
// animation sequence and the close question.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <algorithm>
#include <tuple>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "editors/wndEditor.h"
#include "editors/wndViewer.h"
#include "model/FileTypes.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "platform/core/FileManager.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Keyboard.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MoviePlaybackEngine.h"
#include "platform/media/SoundOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EditField.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "support/ColourToneClips.h"
#include "support/FileTestHelpers.h"
#include "support/MenuDriver.h"
#include "support/UiScript.h"

namespace {

namespace fs = std::filesystem;
using platform::DialogButton;
using platform::Interaction;
using platform::Keyboard;
using platform::TimerClockForTesting;

const bool installed = tessatest::InstallUnscriptedDialogCheck();

const std::string kLeft(1, char(28)), kRight(1, char(29)), kUp(1, char(30)), kDown(1, char(31)), kSpace(" ");

void Check(const std::string& item, bool on) {
  MenuBar1::Instance().FindItem(item)->SetChecked(on);
}

// Every open viewer, the shared one and the animation viewers.
std::vector<wndViewerPtr> OpenViewers() {
  std::vector<wndViewerPtr> viewers;
  for (int32_t i = 0; i < platform::App().WindowCount(); ++i)
    if (auto viewer = std::dynamic_pointer_cast<class wndViewer>(platform::App().WindowAt(i)))
      if (!viewer->IsClosed()) viewers.push_back(viewer);
  return viewers;
}

class ViewerTest : public pwtest::ProjectWindowFixture {
 protected:
  void SetUp() override {
    ProjectWindowFixture::SetUp();
    Keyboard::ReleaseAll();
    TimerClockForTesting::Install();
    Globals::defaultFPS = 30;
    Globals::outFPS = 30;
    Globals::DisplayTimeInFrames = false;
    Check("mnuViewerAutoPlay", false);
    Check("mnuViewerLoop", false);
    Check("mnuViewerLocate", true);
    Check("mnuViewerStartAtBegining", true);
    w->aspectratio = 4.0 / 3.0;
    dir = fs::temp_directory_path() / ("tp-viewer-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    for (const wndViewerPtr& viewer : OpenViewers()) {
      viewer->m_savefileonclose = false;
      viewer->Close();
    }
    platform::SetFileManagerHandler(nullptr);
    Globals::defaultFPS = 30;
    Globals::DisplayTimeInFrames = false;
    TimerClockForTesting::Uninstall();
    Keyboard::ReleaseAll();
    ProjectWindowFixture::TearDown();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  // A listed movie clip of one colour lasting `seconds`, checked unless told.
  SpotClassPtr Movie(const std::string& id, const std::string& colour, double seconds = 1.0,
                     bool show = true) {
    SpotClassPtr clip = NewClip(id, SpotClass::kMovie, seconds, show);
    clip->path = platform::FolderItem::FromPath(tessatest::ColourToneMovie(colour, 160, 120, seconds, 440))
                     ->GetSaveInfo();
    clip->filename = id + ".mov";
    clip->spottitle = id;
    clip->width = 160;
    clip->height = 120;
    w->UpdateSpotLibraryListbox();
    return clip;
  }

  // Red, green and blue clips of 1 s: program times 0-1, 1-2, 2-3.
  void ThreeClips() {
    Movie("r", "red");
    Movie("g", "green");
    Movie("b", "blue");
  }

  // The program preview built for real, with the viewer's player on the test clock.
  wndViewerPtr Preview() {
    w->ShowPreview(0);
    wndViewerPtr viewer = ExistingViewer();
    EXPECT_NE(viewer, nullptr);
    if (viewer) viewer->MoviePlayer1.Engine().UseTestTiming(clock);
    return viewer;
  }

  wndViewerPtr OneClip(int32_t row) {
    list->SetListIndex(row);
    w->PreviewOneClip(list);
    wndViewerPtr viewer = ExistingViewer();
    EXPECT_NE(viewer, nullptr);
    if (viewer) viewer->MoviePlayer1.Engine().UseTestTiming(clock);
    return viewer;
  }

  // An animation sequence of three picture clips (the only checked ones), in a viewer of its own.
  wndViewerPtr Animation() {
    for (const std::string& id : library->spotid)
      if (w->ID2Spot(id)->mediatype != SpotClass::kPicture) w->ID2Spot(id)->show = false;
    for (const char* colour : {"red", "green", "blue"}) {
      if (w->ID2Spot(std::string("p") + colour)) continue;
      SpotClassPtr clip = NewClip(std::string("p") + colour, SpotClass::kPicture, 4.0);
      clip->path = platform::FolderItem::FromPath(tessatest::ColourPicture(colour, 32, 24))->GetSaveInfo();
    }
    w->UpdateSpotLibraryListbox();
    const std::vector<wndViewerPtr> before = OpenViewers();
    EXPECT_TRUE(w->CreateAnimationSequence(64, 48, false, 1, 0, 0.1));
    for (const wndViewerPtr& viewer : OpenViewers())
      if (std::find(before.begin(), before.end(), viewer) == before.end()) {
        viewer->MoviePlayer1.Engine().UseTestTiming(clock);
        return viewer;
      }
    ADD_FAILURE() << "no new viewer";
    return nullptr;
  }

  // One firing of the viewer's timer, by its own period on the timers' clock.
  static void Fire(class wndViewer& viewer) { TimerClockForTesting::Advance(viewer.Timer1.Period()); }

  static void Key(class wndViewer& viewer, const std::string& key) {
    EXPECT_FALSE(viewer.Event_KeyDown(key));
  }

  std::shared_ptr<platform::TestClock> clock = std::make_shared<platform::TestClock>();
  fs::path dir;
};

// ---- init -----------------------------------------------------------------------------------------

TEST_F(ViewerTest, InitForTheProgramTakesTheStoredBoundsOntoTheScreen) {
  ThreeClips();
  // The first build sets the output size, which the first preview takes as its size.
  Preview()->Close();
  const int32_t screenLeft = platform::Screen::AvailableLeft();
  const int32_t screenTop = platform::Screen::AvailableTop();
  const int32_t screenWidth = platform::Screen::AvailableWidth();
  const int32_t screenHeight = platform::Screen::AvailableHeight();
  ASSERT_GT(screenHeight, 300);
  struct Case {
    std::string what;
    int32_t left, top, width;
    int32_t expectLeft, expectTop, expectWidth;
  };
  const std::vector<Case> cases = {
      {"stored bounds", screenLeft + 30, screenTop + 40, 240, screenLeft + 30, screenTop + 40, 240},
      {"off the right and above", screenLeft + screenWidth + 500, screenTop - 300, 240,
       screenLeft + screenWidth - 240, screenTop, 240},
      {"wider than the screen", screenLeft - 50, screenTop + 10, screenWidth + 400, screenLeft,
       screenTop + 10, screenWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs::SaveAppPref(2, c.left);
    Prefs::SaveAppPref(3, c.top);
    Prefs::SaveAppPref(4, c.width);
    Prefs::SaveAppPref(5, 100);
    wndViewerPtr viewer = Preview();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Left(), c.expectLeft);
    EXPECT_EQ(viewer->Top(), c.expectTop);
    if (c.expectWidth * 3 / 4 + 40 <= screenHeight) {
      EXPECT_EQ(viewer->Width(), c.expectWidth);
      EXPECT_EQ(viewer->Height(), c.expectWidth * 3 / 4 + 40) << "the height follows the aspect ratio";
    }
    EXPECT_EQ(viewer->getparent(), w.get());
    EXPECT_EQ(viewer->m_oneclipindex, -1);
    EXPECT_EQ(viewer->Title(), " Tessaplay " + Language::LNG_PREVIEW());
    EXPECT_TRUE(viewer->bvlEdit.Visible());
    EXPECT_FALSE(viewer->btnSave.Visible());
    EXPECT_FALSE(viewer->Modified());
    EXPECT_TRUE(viewer->lockaspect);
    EXPECT_TRUE(viewer->m_locate);
    EXPECT_TRUE(viewer->mEcho);
    ASSERT_NE(viewer->m_deletefile, nullptr);
    EXPECT_EQ(viewer->m_deletefile->AbsolutePath(), w->PreviewTempFile->AbsolutePath());
    EXPECT_EQ(viewer->PillTextDisplay1.text(), "3.0sec");
    // Moving the window (to a place on the screen: it never leaves it) stores its place.
    const int32_t movedLeft = std::min(screenLeft + 11, screenLeft + screenWidth - viewer->Width());
    viewer->SetBounds(movedLeft, screenTop + 9, viewer->Width(), viewer->Height());
    platform::YieldToEventLoop();
    EXPECT_EQ(viewer->Top(), screenTop + 9);
    EXPECT_EQ(Prefs::GetAppPrefInt(2, 0), viewer->Left());
    EXPECT_EQ(Prefs::GetAppPrefInt(3, 0), viewer->Top());
    viewer->Close();
  }
}

TEST_F(ViewerTest, InitTakesTheOutputSizeOnceAfterItChanged) {
  ThreeClips();
  Prefs::SaveAppPref(4, 200);
  Prefs::SaveAppPref(5, 100);
  // The first build sets the output size (160 x 120) and asks the viewer to take it.
  wndViewerPtr viewer = Preview();
  EXPECT_EQ(w->outwidth, 160);
  EXPECT_EQ(viewer->Width(), 160);
  EXPECT_EQ(viewer->Height(), 160);
  EXPECT_FALSE(w->ResetViewerSize);
  EXPECT_EQ(Prefs::GetAppPrefInt(4, 0), 160) << "the new size is stored";
  // The next preview reads the stored size again.
  Prefs::SaveAppPref(4, 200);
  viewer = Preview();
  EXPECT_EQ(viewer->Width(), 200);
  EXPECT_EQ(viewer->Height(), 190);
}

TEST_F(ViewerTest, InitForSoundOnlyIsTheControllerBar72High) {
  SpotClassPtr tone = NewClip("t", SpotClass::kSound, 1.0);
  tone->path = platform::FolderItem::FromPath(tessatest::ToneSound(440, 1.0))->GetSaveInfo();
  w->UpdateSpotLibraryListbox();
  Prefs::SaveAppPref(4, 300);
  Prefs::SaveAppPref(5, 250);
  wndViewerPtr viewer = Preview();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->AudioOnlyMode);
  EXPECT_FALSE(viewer->lockaspect);
  EXPECT_EQ(viewer->Height(), 72);
  EXPECT_EQ(viewer->MinHeight(), 72);
  EXPECT_EQ(viewer->MaxHeight(), 72);
  // The width stays free and is the only size stored; the height cannot change.
  Prefs::SaveAppPref(5, 250);
  viewer->SetBounds(viewer->Left(), viewer->Top(), 500, 300);
  EXPECT_EQ(viewer->Width(), 500);
  EXPECT_EQ(viewer->Height(), 72);
  EXPECT_EQ(Prefs::GetAppPrefInt(4, 0), 500);
  EXPECT_EQ(Prefs::GetAppPrefInt(5, 0), 250);
}

TEST_F(ViewerTest, InitForOneClipAndForAnAnimation) {
  ThreeClips();
  w->ID2Spot("g")->intime = 0.25;
  w->ID2Spot("g")->length = 0.5;
  wndViewerPtr viewer = OneClip(1);
  EXPECT_EQ(viewer->m_oneclipindex, 1);
  EXPECT_EQ(viewer->m_oneclipid, "g");
  EXPECT_EQ(viewer->Title(), " g");
  EXPECT_EQ(viewer->m_deletefile, nullptr);
  EXPECT_NEAR(viewer->MoviePlayer1.Position(), 0.25, 0.01);
  EXPECT_TRUE(viewer->bvlEdit.Visible());

  const int32_t suffix = Globals::AnimSeqFileSuffix;
  Prefs::SaveAppPref(4, 300);
  Prefs::SaveAppPref(5, 250);
  wndViewerPtr animation = Animation();
  EXPECT_EQ(Prefs::GetAppPrefInt(4, 0), 300) << "the preview's stored size stays";
  EXPECT_EQ(Prefs::GetAppPrefInt(5, 0), 250);
  ASSERT_NE(animation, nullptr);
  EXPECT_NE(animation, viewer) << "a window of its own";
  EXPECT_EQ(ExistingViewer(), viewer);
  EXPECT_EQ(animation->getparent(), nullptr);
  EXPECT_EQ(animation->m_oneclipindex, 0);
  EXPECT_EQ(animation->m_windowtitle, "AnimationSequence" + std::to_string(suffix + 1));
  EXPECT_EQ(animation->Title(), " AnimationSequence" + std::to_string(suffix + 1));
  EXPECT_TRUE(animation->m_savefileonclose);
  EXPECT_TRUE(animation->btnSave.Visible());
  EXPECT_TRUE(animation->btnSave.Enabled());
  EXPECT_FALSE(animation->bvlEdit.Visible());
  EXPECT_TRUE(animation->Modified());
  EXPECT_EQ(animation->Width(), 640) << "the designed size";
  EXPECT_EQ(animation->Height(), 522);
  ASSERT_NE(animation->m_deletefile, nullptr);
  EXPECT_TRUE(animation->m_deletefile->Exists());
  EXPECT_NEAR(animation->MoviePlayer1.Duration(), 0.3, 0.01);
}

// ---- Resize rule ----------------------------------------------------------------------------------

TEST_F(ViewerTest, ResizeKeepsTheAspectWithinTheScreenAndLaysOut) {
  ThreeClips();
  wndViewerPtr viewer = Preview();
  const int32_t available = platform::Screen::AvailableHeight();
  struct Case {
    std::string what;
    double aspect;
    int32_t width, height;
    int32_t expectWidth, expectHeight;
  };
  const int32_t tall = available - 80;
  const std::vector<Case> cases = {
      {"4:3", 4.0 / 3.0, 400, 100, 400, 340},
      {"16:9", 16.0 / 9.0, 640, 100, 640, 400},
      {"taller than the screen", 0.5, 400, 100, platform::ToInt32((tall - 40) * 0.5), tall},
      {"zero aspect", 0.0, 400, 123, 400, 123},
      {"negative aspect", -1.5, 400, 124, 400, 124},
      {"no number", std::nan(""), 400, 125, 400, 125},
      {"infinite", INFINITY, 400, 126, 400, 126},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->aspectratio = c.aspect;
    viewer->SetBounds(viewer->Left(), viewer->Top(), c.width, c.height);
    EXPECT_EQ(viewer->Width(), c.expectWidth);
    EXPECT_EQ(viewer->Height(), c.expectHeight);
    // A second pass (the window manager's echo) keeps the size.
    viewer->Event_Resized();
    EXPECT_EQ(viewer->Width(), c.expectWidth);
    EXPECT_EQ(viewer->Height(), c.expectHeight);
    const int32_t h = viewer->Height();
    EXPECT_EQ(viewer->bvlEdit.Top(), h - 42);
    EXPECT_EQ(viewer->bvlEdit.Left(), 20);
    EXPECT_EQ(viewer->PillTextDisplay1.Top(), h - 40);
    EXPECT_EQ(viewer->PillTextDisplay1.Left(), viewer->Width() / 2 - viewer->PillTextDisplay1.Width() / 2);
    EXPECT_EQ(viewer->ProgressBar1.Top(), h - 40);
    EXPECT_EQ(viewer->ProgressBar1.Width(), viewer->PillTextDisplay1.Width());
    EXPECT_EQ(viewer->ProgMsg.Top(), h - 40 + 18);
    EXPECT_EQ(viewer->MoviePlayer1.Width(), viewer->Width());
    EXPECT_EQ(viewer->MoviePlayer1.Height(), h - 50);
    EXPECT_EQ(Prefs::GetAppPrefInt(4, 0), viewer->Width());
    EXPECT_EQ(Prefs::GetAppPrefInt(5, 0), h);
  }
  // Actual Size: the movie's own width, the height by the aspect ratio.
  w->aspectratio = 4.0 / 3.0;
  EXPECT_FALSE(viewer->_mnuViewerActualSize_Action());
  EXPECT_EQ(viewer->Width(), 160);
  EXPECT_EQ(viewer->Height(), 160);
}

// ---- Timer ----------------------------------------------------------------------------------------

TEST_F(ViewerTest, TimerPeriodsFollowPlayback) {
  ThreeClips();
  for (bool frames : {false, true}) {
    SCOPED_TRACE(frames);
    Globals::DisplayTimeInFrames = frames;
    wndViewerPtr viewer = Preview();
    ASSERT_NE(viewer, nullptr);
    viewer->Close();
    viewer = Preview();  // a new window: the designed period until playback first starts
    EXPECT_EQ(viewer->Timer1.Period(), 100);
    EXPECT_TRUE(viewer->Timer1.Running());
    viewer->MoviePlayer1.Play();
    EXPECT_TRUE(viewer->Playing);
    EXPECT_EQ(viewer->Timer1.Period(), frames ? 30 : 100);
    viewer->MoviePlayer1.Stop();
    EXPECT_FALSE(viewer->Playing);
    EXPECT_EQ(viewer->Timer1.Period(), 250);
    // The end of the movie stops it as well.
    viewer->MoviePlayer1.Play();
    clock->Advance(5.0);
    viewer->MoviePlayer1.Tick();
    EXPECT_FALSE(viewer->Playing);
    EXPECT_EQ(viewer->Timer1.Period(), 250);
  }
}

// ---- Locate link and echo -------------------------------------------------------------------------

// Red, green, an unchecked clip and blue: program times 0-1, 1-2 and 2-3; the third row is not in
// the program.
class LocateTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    Movie("r", "red");
    Movie("g", "green");
    Movie("x", "yellow", 1.0, false);
    Movie("b", "blue");
  }
  // The clip list's selected row after the next firing of the timer.
  int32_t RowAfterFiring(class wndViewer& viewer) {
    Fire(viewer);
    return list->ListIndex();
  }
};

TEST_F(LocateTest, TheEchoRule) {
  wndViewerPtr viewer = Preview();
  ASSERT_NE(viewer, nullptr);
  platform::MoviePlayer& p = viewer->MoviePlayer1;
  ASSERT_EQ(w->proginpoints, (std::vector<double>{1.0, 2.0, -1.0, 3.0}));
  // Locate on at init: the first change of the stopped playhead is reported.
  list->SetListIndex(0);
  p.SetPosition(1.5);
  EXPECT_EQ(RowAfterFiring(*viewer), 1);
  // A click on another row moves the playhead to that clip's start without a report back.
  list->SetListIndex(0);
  w->lbLibSpots_CellClick(3, 0, 5, 5);
  EXPECT_NEAR(p.Position(), 2.0, 0.002);
  EXPECT_EQ(RowAfterFiring(*viewer), 0);
  // Nor is a later move of the stopped playhead, until the user presses the mouse in the viewer.
  p.SetPosition(1.5);
  EXPECT_EQ(RowAfterFiring(*viewer), 0);
  viewer->Event_MouseDown(5, 5);
  p.SetPosition(2.5);
  EXPECT_EQ(RowAfterFiring(*viewer), 3);
  // While playing every firing reports, echo or not.
  w->lbLibSpots_CellClick(0, 0, 5, 5);
  EXPECT_FALSE(viewer->mEcho);
  p.Play();
  clock->Advance(1.2);
  p.Tick();
  EXPECT_EQ(RowAfterFiring(*viewer), 1);
  clock->Advance(1.0);
  p.Tick();
  EXPECT_EQ(RowAfterFiring(*viewer), 3) << "the row out of the program is passed";
  p.Stop();
  EXPECT_EQ(viewer->PillTextDisplay1.text(), "2.2sec / 3.0sec");
  // A jump to a clip's start selects that clip, not the one ending there.
  list->SetListIndex(0);
  Key(*viewer, kUp);
  EXPECT_NEAR(p.Position(), 1.0, 0.002);
  EXPECT_EQ(RowAfterFiring(*viewer), 1);

  // Locate off (the menu item's handler, before the application toggles the check mark):
  // neither playing nor moving changes the selection.
  EXPECT_FALSE(viewer->_mnuViewerLocate_Action());
  EXPECT_FALSE(viewer->m_locate);
  list->SetListIndex(0);
  viewer->Event_MouseDown(5, 5);
  p.SetPosition(2.5);
  EXPECT_EQ(RowAfterFiring(*viewer), 0);
  p.SetPosition(0);
  p.Play();
  clock->Advance(1.5);
  p.Tick();
  EXPECT_EQ(RowAfterFiring(*viewer), 0);
  p.Stop();
  Check("mnuViewerLocate", false);
  EXPECT_FALSE(viewer->_mnuViewerLocate_Action());
  EXPECT_TRUE(viewer->m_locate) << "the item's new state";
  EXPECT_TRUE(viewer->HasMenuHandler("mnuViewerLocate"));
  EXPECT_TRUE(viewer->HasMenuHandler("mnuViewerActualSize"));
}

TEST_F(LocateTest, ViewerMenuItemsChosenWithTheViewerInFront) {
  wndViewerPtr viewer = Preview();
  App app;
  app.SetMenuBar(&MenuBar1::Instance());
  _ApplicationAddMenuHandlers(app);
  platform::MenuItemPtr locate = MenuBar1::Instance().FindItem("mnuViewerLocate");
  platform::MenuItemPtr actualSize = MenuBar1::Instance().FindItem("mnuViewerActualSize");
  // Locate: the viewer takes the item's new state, then the application toggles and stores it.
  for (bool before : {true, false}) {
    SCOPED_TRACE(before);
    ASSERT_EQ(locate->Checked(), before);
    locate->Choose(viewer.get());
    EXPECT_EQ(locate->Checked(), !before);
    EXPECT_EQ(viewer->m_locate, !before);
    EXPECT_EQ(Prefs::GetAppPrefBool(11, before), !before);
  }
  // Actual Size is the viewer's alone: the movie's width, the height by the aspect ratio.
  EXPECT_FALSE(actualSize->Choose(w.get())) << "nobody serves it with the project in front";
  actualSize->Choose(viewer.get());
  EXPECT_EQ(viewer->Width(), 160);
  EXPECT_EQ(viewer->Height(), 160);
}

TEST_F(LocateTest, TheOneClipViewerNeitherReportsNorGoesOutOfDate) {
  Preview();
  wndViewerPtr viewer = OneClip(1);
  list->SetListIndex(0);
  viewer->Event_MouseDown(5, 5);
  viewer->MoviePlayer1.SetPosition(0.5);
  EXPECT_EQ(RowAfterFiring(*viewer), 0);
  w->SetViewerDirty(true);
  EXPECT_TRUE(viewer->dirty);
  Fire(*viewer);
  EXPECT_EQ(viewer->PillTextDisplay1.text(), "0.5sec / 1.0sec") << "a one-clip viewer keeps the time";
}

TEST_F(LocateTest, AfterAnEditTheProgramIsOutOfDateUntilRebuilt) {
  wndViewerPtr viewer = Preview();
  Fire(*viewer);
  EXPECT_EQ(viewer->PillTextDisplay1.text(), "0.0sec / 3.0sec");
  w->SetViewerDirty(true);
  Fire(*viewer);
  EXPECT_EQ(viewer->PillTextDisplay1.text(), Language::LNG_MSG_DIRTYVIEWER());
  EXPECT_EQ(Preview(), viewer);
  EXPECT_FALSE(viewer->dirty);
  Fire(*viewer);
  EXPECT_EQ(viewer->PillTextDisplay1.text(), "0.0sec / 3.0sec");
  // While changing is set the timer does nothing; playback clears it.
  viewer->changing = true;
  viewer->MoviePlayer1.SetPosition(1.0);
  Fire(*viewer);
  EXPECT_EQ(viewer->PillTextDisplay1.text(), "0.0sec / 3.0sec");
  viewer->MoviePlayer1.Play();
  EXPECT_FALSE(viewer->changing);
}

// ---- Keys -----------------------------------------------------------------------------------------

TEST_F(LocateTest, KeyTableRatesReadBackFromThePlayer) {
  wndViewerPtr viewer = Preview();
  platform::MoviePlayer& p = viewer->MoviePlayer1;
  struct Step {
    std::string key;
    bool kHeld;
    double rate;
  };
  struct Case {
    std::string what;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"l three times, then a fourth", {{"l", false, 1}, {"l", false, 2}, {"l", false, 3}, {"l", false, 1}}},
      {"j from stopped", {{"j", false, -1}, {"j", false, -2}, {"j", false, -3}, {"j", false, -1}}},
      {"l while backward, j while forward",
       {{"j", false, -1}, {"l", false, 1}, {"l", false, 2}, {"j", false, -1}}},
      {"K held", {{"l", true, 0.333}, {"j", true, -0.333}, {"l", false, 1}}},
      {"upper case", {{"L", false, 1}, {"L", false, 2}, {"K", false, 0}, {"J", false, -1}}},
      {"space and k", {{" ", false, 1}, {" ", false, 0}, {"l", false, 1}, {"k", false, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p.Stop();
    p.SetPosition(1.5);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.key);
      Keyboard::SetKeyDown(platform::MacKey::K, step.kHeld);
      Key(*viewer, step.key);
      EXPECT_NEAR(p.Rate(), step.rate, 1e-9);
      EXPECT_EQ(viewer->Playing, step.rate != 0);
    }
    Keyboard::ReleaseAll();
  }
  p.Stop();

  // Steps of one frame at 30 fps, twenty with Option; Command to the ends, also while playing.
  struct Move {
    std::string key;
    bool command, option, playing;
    double from, to;
  };
  for (const Move& m :
       {Move{kRight, false, false, false, 1.0, 1.0 + 1.0 / 30},
        Move{kRight, false, true, false, 1.0, 1.0 + 20.0 / 30},
        Move{kLeft, false, false, false, 1.0, 1.0 - 1.0 / 30},
        Move{kLeft, false, true, false, 1.0, 1.0 - 20.0 / 30}, Move{kLeft, true, false, true, 1.5, 0.0},
        Move{kRight, true, false, true, 1.5, 3.0}, Move{kRight, true, false, false, 1.5, 3.0}}) {
    SCOPED_TRACE(std::to_string(m.from) + (m.command ? " command" : "") + (m.option ? " option" : ""));
    p.Stop();
    p.SetPosition(m.from);
    if (m.playing) p.Play();
    Keyboard::SetModifierState(m.command, m.option, false);
    Key(*viewer, m.key);
    Keyboard::ReleaseAll();
    EXPECT_NEAR(p.Position(), m.to, 0.002);
    EXPECT_EQ(viewer->Playing, m.playing) << "the keys do not stop playback";
  }
  p.Stop();
  Globals::defaultFPS = 25;
  p.SetPosition(1.0);
  Key(*viewer, kRight);
  EXPECT_NEAR(p.Position(), 1.04, 0.002);

  // Up and down jump between the program's clips, passing the row that is not in it; below the
  // first and past the last they go to the start.
  struct Jump {
    std::string key;
    double from, to;
  };
  for (const Jump& j :
       {Jump{kDown, 0.5, 1.0}, Jump{kDown, 1.0, 2.0}, Jump{kDown, 2.5, 0.0}, Jump{kUp, 2.0, 1.0},
        Jump{kUp, 2.5, 1.0}, Jump{kUp, 1.0, 0.0}, Jump{kUp, 1.5, 0.0}, Jump{kUp, 0.5, 0.0}}) {
    SCOPED_TRACE(std::to_string(j.from));
    p.SetPosition(j.from);
    Key(*viewer, j.key);
    EXPECT_NEAR(p.Position(), j.to, 0.002);
    EXPECT_TRUE(viewer->mEcho);
  }

  // A key typed into a field is the field's.
  platform::EditField field(*viewer);
  field.SetBounds(300, 5, 40, 20);
  platform::YieldToEventLoop();
  field.SetFocus();
  Key(*viewer, "l");
  EXPECT_EQ(p.Rate(), 0.0);
  viewer->MoviePlayer1.SetFocus();

  // Keys as the desktop delivers them: Alt is Option, Shift makes upper case, Ctrl (Cmd) is Command.
  p.SetPosition(1.0);
  tessatest::PressKeys(*viewer, "Alt+Right");
  EXPECT_NEAR(p.Position(), 1.0 + 20.0 / 25, 0.002);
  tessatest::PressKeys(*viewer, "Shift+L");
  EXPECT_NEAR(p.Rate(), 1.0, 1e-9);
  // Command-W stops and closes; the project's preview goes with the viewer.
  tessatest::PressKeys(*viewer, "Cmd+W");
  EXPECT_TRUE(viewer->IsClosed());
  EXPECT_FALSE(viewer->Playing);
  EXPECT_EQ(w->PreviewMovie, nullptr);
  EXPECT_EQ(ExistingViewer(), nullptr);
}

TEST_F(LocateTest, ArrowsDoNothingInTheOneClipAndAnimationViewers) {
  Preview();
  wndViewerPtr viewer = OneClip(1);
  viewer->MoviePlayer1.SetPosition(0.5);
  viewer->mEcho = false;
  Key(*viewer, kDown);
  Key(*viewer, kUp);
  EXPECT_NEAR(viewer->MoviePlayer1.Position(), 0.5, 0.002);
  EXPECT_FALSE(viewer->mEcho);
  wndViewerPtr animation = Animation();
  animation->MoviePlayer1.SetPosition(0.15);
  Key(*animation, kDown);
  Key(*animation, kUp);
  EXPECT_NEAR(animation->MoviePlayer1.Position(), 0.15, 0.002);
}

// ---- Progress display -----------------------------------------------------------------------------

TEST_F(LocateTest, ProgressDisplayDuringARealRebuild) {
  wndViewerPtr viewer = Preview();  // the first build reports in a progress window
  struct Paint {
    bool bar, message, time;
    int32_t maximum, value;
    std::string text;
  };
  std::vector<Paint> paints;
  platform::Canvas probe(*viewer);
  probe.SetBounds(0, 0, 4, 4);
  probe.OnPaint = [&](platform::Graphics&) {
    paints.push_back({viewer->ProgressBar1.Visible(), viewer->ProgMsg.Visible(),
                      viewer->PillTextDisplay1.Visible(), viewer->ProgressBar1.Maximum(),
                      viewer->ProgressBar1.Value(), viewer->ProgMsg.Text()});
  };
  platform::YieldToEventLoop();
  for (int32_t run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    paints.clear();
    EXPECT_EQ(Preview(), viewer);
    std::vector<Paint> shown;
    for (const Paint& paint : paints)
      if (paint.bar) shown.push_back(paint);
    ASSERT_GE(shown.size(), 2u) << "painted during the build";
    EXPECT_EQ(shown.front().value, 0) << "each rebuild starts its bar at 0";
    EXPECT_EQ(shown.front().maximum, 3) << "the checked rows";
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i].value, shown[i - 1].value + 1);
    EXPECT_EQ(shown.back().value, 3) << "the unchecked row does not count";
    for (const Paint& paint : shown) {
      EXPECT_TRUE(paint.message);
      EXPECT_FALSE(paint.time);
      EXPECT_EQ(paint.text, "Updating...");
    }
    EXPECT_FALSE(viewer->ProgressBar1.Visible());
    EXPECT_FALSE(viewer->ProgMsg.Visible());
    EXPECT_TRUE(viewer->PillTextDisplay1.Visible());
    EXPECT_EQ(viewer->ProgressBar1.Maximum(), 0);
    EXPECT_EQ(viewer->ProgressBar1.Value(), 0);
  }
  // Each call paints the window before it returns, without the event loop.
  paints.clear();
  viewer->progInit("Preparing movie...", 5, false);
  ASSERT_FALSE(paints.empty());
  EXPECT_EQ(paints.back().text, "Preparing movie...");
  EXPECT_EQ(paints.back().maximum, 5);
  paints.clear();
  viewer->progInc(2);
  ASSERT_FALSE(paints.empty());
  EXPECT_EQ(paints.back().value, 2);
  paints.clear();
  viewer->progSetVal(4);
  ASSERT_FALSE(paints.empty());
  EXPECT_EQ(paints.back().value, 4);
  viewer->progclose();
  EXPECT_TRUE(viewer->PillTextDisplay1.Visible());
  EXPECT_EQ(viewer->ProgressBar1.Value(), 0);
}

// ---- Replacing the movie and closing --------------------------------------------------------------

TEST_F(LocateTest, ASecondMovieReplacesTheFirstAndDeletesItsFile) {
  wndViewerPtr viewer = Preview();
  const std::string first = viewer->m_deletefile->AbsolutePath();
  EXPECT_TRUE(fs::exists(first));
  EXPECT_EQ(Preview(), viewer);
  EXPECT_FALSE(fs::exists(first));
  const std::string second = viewer->m_deletefile->AbsolutePath();
  EXPECT_TRUE(fs::exists(second));
  EXPECT_EQ(second, w->PreviewTempFile->AbsolutePath());
  // A one-clip preview replaces the program in the same window.
  EXPECT_EQ(OneClip(0), viewer);
  EXPECT_FALSE(fs::exists(second));
  EXPECT_EQ(viewer->m_deletefile, nullptr);
  // A file the viewer was given goes when the next movie comes, whoever made it.
  const platform::FolderItemPtr a = platform::GetTemporaryFolderItem();
  const platform::FolderItemPtr b = platform::GetTemporaryFolderItem();
  platform::MoviePtr movie = platform::OpenAsMovie(
      platform::FolderItem::FromPath(tessatest::ColourToneMovie("red", 160, 120, 1.0, 440)));
  viewer->init(w.get(), movie, a, 0, false, -1, "A", false);
  EXPECT_TRUE(a->Exists());
  viewer->init(w.get(), movie, b, 0, false, -1, "B", false);
  EXPECT_FALSE(a->Exists());
  EXPECT_TRUE(b->Exists());
  viewer->Close();
  EXPECT_FALSE(b->Exists());
}

TEST_F(LocateTest, APreviewOfAnotherProjectEndsThisOnesPreview) {
  wndViewerPtr viewer = Preview();
  const std::string file = w->PreviewTempFile->AbsolutePath();
  std::shared_ptr<wndProject> other = wndProject::NewProjectWindow();
  ReelClassPtr lib = other->GetDefaultLib();
  other->libs.push_back(lib);
  other->CurLibID = lib->id;
  auto clip = std::make_shared<SpotClass>(*w->ID2Spot("b"));
  other->spots->SetValue(clip->ID, clip);
  lib->spotid.push_back(clip->ID);
  other->UpdateSpotLibraryListbox();
  other->ShowPreview(0);
  EXPECT_EQ(ExistingViewer(), viewer);
  EXPECT_EQ(viewer->getparent(), other.get());
  EXPECT_EQ(w->PreviewMovie, nullptr);
  EXPECT_FALSE(fs::exists(file));
  // This project's clicks no longer reach the viewer.
  viewer->MoviePlayer1.SetPosition(0.5);
  list->SetListIndex(0);
  w->lbLibSpots_CellClick(3, 0, 5, 5);
  EXPECT_NEAR(viewer->MoviePlayer1.Position(), 0.5, 0.002);
  // Closing this project leaves the other's viewer; closing the other closes it.
  w->SetProjectDirty(false);
  w->Close();
  EXPECT_FALSE(viewer->IsClosed());
  other->SetProjectDirty(false);
  other->Close();
  EXPECT_TRUE(viewer->IsClosed());
  EXPECT_EQ(other->PreviewMovie, nullptr);
}

TEST_F(LocateTest, ClosingStopsThePlayerAndEndsThePreview) {
  wndViewerPtr viewer = Preview();
  const std::string file = viewer->m_deletefile->AbsolutePath();
  viewer->MoviePlayer1.Play();
  ASSERT_TRUE(viewer->Playing);
  EXPECT_TRUE(viewer->Close());
  EXPECT_FALSE(viewer->Playing);
  EXPECT_EQ(viewer->MoviePlayer1.Movie(), nullptr);
  EXPECT_EQ(viewer->getparent(), nullptr);
  EXPECT_EQ(w->PreviewMovie, nullptr);
  EXPECT_FALSE(fs::exists(file));
  // The project closes its own viewer, not an animation viewer.
  viewer = Preview();
  wndViewerPtr animation = Animation();
  w->SetProjectDirty(false);
  w->Close();
  EXPECT_TRUE(viewer->IsClosed());
  EXPECT_FALSE(animation->IsClosed());
}

// ---- Edit -----------------------------------------------------------------------------------------

TEST_F(LocateTest, EditOpensTheClipUnderThePlayhead) {
  tessatest::DialogScript script;
  wndViewerPtr viewer = Preview();
  platform::MoviePlayer& p = viewer->MoviePlayer1;
  const auto expectEditor = [&](const std::string& id, double position) {
    Interaction::AnswerWindow([=](const platform::DialogRequest& request) {
      auto* editor = dynamic_cast<wndEditor*>(request.ModalWindow);
      ASSERT_NE(editor, nullptr);
      ASSERT_NE(editor->mspot, nullptr);
      EXPECT_EQ(editor->mspot->ID, id);
      EXPECT_NEAR(editor->MoviePlayer1.Position(), position, 0.002);
      editor->btnCancel.Push();
    });
  };
  // The program viewer: the clip at the program time, at the matching time of its media; the list
  // shows the clip first. A playhead on a cut opens the clip that starts there.
  for (const auto& [t, id, position, row] :
       {std::tuple<double, std::string, double, int32_t>{1.5, "g", 0.5, 1},
        {2.0, "b", 0.0, 3},
        {0.25, "r", 0.25, 0}}) {
    SCOPED_TRACE(t);
    list->SetListIndex(-1);
    p.SetPosition(t);
    p.Play();
    expectEditor(id, position);
    Key(*viewer, "e");
    script.Verify();
    EXPECT_FALSE(viewer->Playing) << "editing stops playback";
    EXPECT_EQ(list->ListIndex(), row);
  }
  // The one-clip viewer opens its clip wherever its row is now, and beeps when it is gone.
  viewer = OneClip(1);
  viewer->MoviePlayer1.SetPosition(0.75);
  std::swap(library->spotid[1], library->spotid[3]);
  w->UpdateSpotLibraryListbox();
  ASSERT_EQ(RowIDs()[3], "g");
  expectEditor("g", 0.75);
  viewer->bvlEdit.Push();
  script.Verify();
  library->spotid.erase(library->spotid.begin() + 3);
  w->spots->Remove("g");
  w->UpdateSpotLibraryListbox();
  const int32_t beeps = platform::BeepCount();
  viewer->edit();
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
  // The animation viewer has nothing to edit.
  wndViewerPtr animation = Animation();
  animation->edit();
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
}

// ---- Animation sequences: saving and the close question -------------------------------------------

class AnimationViewerTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    FileTypes::_Initialize();
    platform::SetFileManagerHandler([this](const std::string& path) {
      revealed.push_back(path);
      return true;
    });
    Prefs::SaveAppPref(29, true);
  }
  // The names in a folder, hidden ones too.
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static double SavedDuration(const fs::path& path) {
    platform::MoviePtr movie = platform::OpenAsMovie(platform::FolderItem::FromPath(path.string()));
    return movie ? movie->Duration() : -1;
  }
  // The save failed: the message, the window still open with its unsaved movie.
  static void ExpectKept(class wndViewer& viewer, const std::string& temporary) {
    EXPECT_FALSE(viewer.IsClosed());
    EXPECT_TRUE(viewer.Modified());
    EXPECT_TRUE(viewer.m_savefileonclose);
    EXPECT_TRUE(viewer.btnSave.Enabled());
    ASSERT_NE(viewer.m_deletefile, nullptr);
    EXPECT_EQ(viewer.m_deletefile->AbsolutePath(), temporary);
    EXPECT_TRUE(fs::exists(temporary));
  }
  std::vector<std::string> revealed;
};

TEST_F(AnimationViewerTest, SaveMovesTheMovieToTheChosenFile) {
  tessatest::DialogScript script;
  wndViewerPtr viewer = Animation();
  const std::string temporary = viewer->m_deletefile->AbsolutePath();
  const fs::path target = dir / "walk.mov";
  Interaction::AnswerSave(target.string());
  viewer->btnSave.Push();
  script.Verify();
  const platform::DialogRequest request = Interaction::History().front();
  EXPECT_EQ(request.Kind, platform::DialogKind::SaveFile);
  EXPECT_EQ(request.SuggestedName, viewer->m_windowtitle + ".mov") << "no leading space";
  EXPECT_EQ(request.Extensions, (std::vector<std::string>{".moov", ".mov", ".qt"}));
  EXPECT_TRUE(viewer->IsClosed()) << "saved, then closed without a question";
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_NEAR(SavedDuration(target), 0.3, 0.01);
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"walk.mov"}));
  EXPECT_EQ(revealed, (std::vector<std::string>{target.string()}));
}

TEST_F(AnimationViewerTest, FailedSavesKeepTheMovieAndTheWindow) {
  tessatest::DialogScript script;
  wndViewerPtr viewer = Animation();
  const std::string temporary = viewer->m_deletefile->AbsolutePath();
  const int64_t size = static_cast<int64_t>(fs::file_size(temporary));
  ASSERT_GT(size, 200);
  // Another file system, where the move is a copy, when that copy cannot be completed.
  const fs::path shm = "/dev/shm";
  struct stat here {
  }, there{};
  const bool otherVolume = ::stat(dir.c_str(), &here) == 0 && ::stat(shm.c_str(), &there) == 0 &&
                           here.st_dev != there.st_dev && ::access(shm.c_str(), W_OK) == 0;
  const fs::path far = shm / ("tp-viewer-" + std::to_string(::getpid()) + ".mov");
  if (otherVolume) {
    Interaction::AnswerSave(far.string());
    Interaction::AnswerMessage(DialogButton::Action, "Write Error");
    {
      tessatest::FileSizeLimit limit(size / 2);
      viewer->btnSave.Push();
    }
    script.Verify();
    ExpectKept(*viewer, temporary);
    EXPECT_FALSE(fs::exists(far));
  }
  // A file the user agreed to replace stays as it was.
  const fs::path old = dir / "old.mov";
  tessatest::WriteFileBytes(old.string(), "the movie that was there");
  Interaction::AnswerSave(old.string());
  Interaction::AnswerMessage(DialogButton::Action, "already exists");
  Interaction::AnswerMessage(DialogButton::Action, "Write Error");
  {
    tessatest::FileSizeLimit limit(size / 2);
    viewer->btnSave.Push();
  }
  script.Verify();
  ExpectKept(*viewer, temporary);
  EXPECT_EQ(tessatest::ReadFileBytes(old.string()), "the movie that was there");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"old.mov"})) << "no temporary left beside it";
  // A folder that is gone, or one the user may not write.
  fs::create_directories(dir / "locked");
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  for (const fs::path& target : {dir / "gone" / "a.mov", dir / "locked" / "a.mov"}) {
    if (target.parent_path() == dir / "locked" && ::geteuid() == 0) continue;  // root writes anywhere
    SCOPED_TRACE(target.string());
    Interaction::AnswerSave(target.string());
    Interaction::AnswerMessage(DialogButton::Action, "Write Error");
    viewer->btnSave.Push();
    script.Verify();
    ExpectKept(*viewer, temporary);
    EXPECT_FALSE(fs::exists(target));
  }
  fs::permissions(dir / "locked", fs::perms::owner_all);
  // A cancelled dialog changes nothing and says nothing.
  Interaction::AnswerSave("");
  viewer->btnSave.Push();
  script.Verify();
  ExpectKept(*viewer, temporary);
  EXPECT_TRUE(revealed.empty());

  // Then the same file systems with room: the move across them, and the replacement.
  if (otherVolume) {
    Interaction::AnswerSave(far.string());
    EXPECT_TRUE(viewer->SaveFile());
    script.Verify();
    EXPECT_NEAR(SavedDuration(far), 0.3, 0.01);
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_FALSE(viewer->btnSave.Enabled());
    EXPECT_FALSE(viewer->Modified());
    EXPECT_EQ(viewer->m_deletefile, nullptr);
    EXPECT_FALSE(viewer->SaveFile()) << "nothing left to save";
    viewer->m_savefileonclose = false;
    viewer->Close();
    EXPECT_TRUE(fs::exists(far)) << "a saved file is never deleted by the viewer";
    fs::remove(far);
  }
  viewer = Animation();
  Interaction::AnswerSave(old.string());
  Interaction::AnswerMessage(DialogButton::Action, "already exists");
  viewer->btnSave.Push();
  script.Verify();
  EXPECT_TRUE(viewer->IsClosed());
  EXPECT_NEAR(SavedDuration(old), 0.3, 0.01);
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"locked", "old.mov"})) << "no temporary left beside it";
}

TEST_F(AnimationViewerTest, TheCloseQuestionAndItsThreeAnswers) {
  tessatest::DialogScript script;
  wndViewerPtr viewer = Animation();
  const std::string temporary = viewer->m_deletefile->AbsolutePath();
  const std::string question = "Do yo want to save " + viewer->m_windowtitle + "?";
  // Cancel: the window stays.
  Interaction::AnswerMessage(DialogButton::Cancel, question);
  EXPECT_FALSE(viewer->Close());
  script.Verify();
  const platform::DialogRequest asked = Interaction::History().front();
  EXPECT_EQ(asked.Message, question);
  EXPECT_EQ(asked.Explanation, "If you don't save, it will be lost.");
  EXPECT_EQ(asked.ActionCaption, "Save");
  EXPECT_EQ(asked.AlternateCaption, "Don't Save");
  EXPECT_FALSE(asked.CancelCaption.empty());
  EXPECT_EQ(asked.Icon, 3);
  EXPECT_EQ(asked.Parent, viewer.get());
  EXPECT_FALSE(viewer->IsClosed());
  EXPECT_TRUE(fs::exists(temporary));
  // Save, with the save dialog cancelled or the save failing: the window stays.
  Interaction::AnswerMessage(DialogButton::Action, question);
  Interaction::AnswerSave("");
  EXPECT_FALSE(viewer->Close());
  Interaction::AnswerMessage(DialogButton::Action, question);
  Interaction::AnswerSave((dir / "gone" / "a.mov").string());
  Interaction::AnswerMessage(DialogButton::Action, "Write Error");
  EXPECT_FALSE(viewer->Close());
  script.Verify();
  EXPECT_FALSE(viewer->IsClosed());
  // Save: saved, then closed; the saved movie stays.
  const fs::path target = dir / "kept.mov";
  Interaction::AnswerMessage(DialogButton::Action, question);
  Interaction::AnswerSave(target.string());
  EXPECT_TRUE(viewer->Close());
  script.Verify();
  EXPECT_TRUE(viewer->IsClosed());
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_NEAR(SavedDuration(target), 0.3, 0.01);
  // Don't Save: closed, the temporary movie deleted. Command-W asks the same question.
  viewer = Animation();
  const std::string second = viewer->m_deletefile->AbsolutePath();
  Interaction::AnswerMessage(DialogButton::Alternate, "Do yo want to save " + viewer->m_windowtitle + "?");
  Keyboard::SetModifierState(true, false, false);
  Key(*viewer, "w");
  Keyboard::ReleaseAll();
  script.Verify();
  EXPECT_TRUE(viewer->IsClosed());
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::exists(target));
}

}  // namespace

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

#include "app/MenuBar1.h"
#include "editors/wndEditor.h"
#include "editors/wndViewer.h"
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
    for (const std::string& id : library->spotid) w->ID2Spot(id)->show = false;
    for (const char* colour : {"red", "green", "blue"}) {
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
  wndViewerPtr animation = Animation();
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

}  // namespace

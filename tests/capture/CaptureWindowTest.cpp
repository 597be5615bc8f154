// The capture window on a real project window with lavfi test devices, the test clock and scripted
// dialogs: set-ups, movie recordings handed to the project, refused starts and the prompt.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/MenuBar1.h"
#include "capture/CaptureMediaChecks.h"
#include "capture/CaptureWindowFixture.h"
#include "capture/wndCaptureLarge.h"
#include "capture/wndCapturePrompt.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "platform/core/Clock.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Keyboard.h"
#include "platform/core/System.h"
#include "platform/media/CaptureEngine.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/GrabberSettingsWindow.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Timer.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"
#include "support/app/ProjectSnapshot.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

using platform::DialogButton;
using platform::Interaction;
using platform::TestCaptureDevice;

using capturetest::kCamera;
using capturetest::kPrefCaptureFolder;
using capturetest::kPrefCaptureSettings;
constexpr int32_t kPrefCaptureSize = 28;
const TestCaptureDevice kMicrophone{"Test Microphone", false,
                                    "sine=frequency=500:sample_rate=48000:samples_per_frame=480"};

class CaptureWindowTest : public capturetest::CaptureWindowFixture {
 protected:
  void SetUp() override {
    CaptureWindowFixture::SetUp();
    Prefs::SaveAppPref(kPrefCaptureSize, 0);
  }

  std::shared_ptr<wndCaptureLarge> Open(std::vector<TestCaptureDevice> devices) {
    platform::SetCaptureDevicesForTesting(std::move(devices));
    w->ShowCaptureWindow();
    return wndCaptureLarge::OpenWindow();
  }
};

TEST_F(CaptureWindowTest, SetUps) {
  struct Case {
    std::string name;
    std::vector<TestCaptureDevice> devices;
    std::string message;  // empty: the window stays open
    std::string title;
  };
  TestCaptureDevice failing = kCamera;
  failing.Fails = true;
  TestCaptureDevice stopping = kCamera;
  stopping.StopAfter = 0.1;
  const std::vector<Case> cases{
      {"no device", {}, "No recording device found.", ""},
      {"failing camera", {failing}, "Error initializing capture.", ""},
      {"camera and sound", {kCamera, kMicrophone}, "", "Previewing Test Camera / Test Microphone"},
      {"camera alone", {kCamera}, "", "Previewing Test Camera / "},
      {"sound input alone", {kMicrophone}, "No recording device found.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::SaveAppPref(kPrefCaptureSettings, "untouched");
    Prefs::SaveAppPref(kPrefCaptureSize, 2);
    if (!c.message.empty()) Interaction::AnswerMessage(DialogButton::Action, c.message);
    auto win = Open(c.devices);
    script.Verify();
    if (!c.message.empty()) {
      EXPECT_EQ(win, nullptr);
      EXPECT_EQ(Prefs::GetAppPrefStr(kPrefCaptureSettings, ""), "untouched");
      EXPECT_EQ(Prefs::GetAppPrefInt(kPrefCaptureSize, 0), 2);
      continue;
    }
    ASSERT_NE(win, nullptr);
    Run(win, 300);
    EXPECT_EQ(win->Title(), c.title);
    EXPECT_EQ(win->popSize.ListIndex(), 2);
    win->popSize.SetListIndex(1);
    win->Close();
    EXPECT_EQ(Prefs::GetAppPrefInt(kPrefCaptureSize, 0), 1);
    EXPECT_NE(Prefs::GetAppPrefStr(kPrefCaptureSettings, "untouched"), "untouched");
  }
}

TEST_F(CaptureWindowTest, SizePopupPlacesTheDisplay) {
  auto c = Open({kCamera});
  ASSERT_NE(c, nullptr);
  const int32_t expected[3][4] = {{0, 0, 640, 480}, {160, 120, 320, 240}, {240, 180, 160, 120}};
  for (int32_t row = 2; row >= 0; --row) {
    c->popSize.SetListIndex(row);
    const auto& d = c->VideoGrabberDisplayMBS1;
    EXPECT_EQ(d.Left(), expected[row][0]);
    EXPECT_EQ(d.Top(), expected[row][1]);
    EXPECT_EQ(d.Width(), expected[row][2]);
    EXPECT_EQ(d.Height(), expected[row][3]);
  }
}

TEST_F(CaptureWindowTest, AMovieBecomesTheLastClipAndUndoKeepsTheFile) {
  auto c = Open({kCamera, kMicrophone});
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  c->efFilename.SetText("CAP_0101120000");
  c->efLabel.SetText("Scene 9");
  c->efchapmarker.SetText("Scene 2.5");
  Run(c, 300);
  c->btnCapture.Push();
  ASSERT_TRUE(c->Recording);
  EXPECT_EQ(c->btnCapture.Caption(), "Stop");
  EXPECT_FALSE(c->btnPicture.Enabled());
  Run(c, 2000);
  EXPECT_NE(c->Title().find("Capturing... "), std::string::npos) << c->Title();
  c->btnCapture.Push();
  EXPECT_FALSE(c->btnCapture.Enabled());
  Run(c, 1100);  // the stop sequence after 500 ms, the hand-off 500 ms later
  const std::string path = folder + "/CAP_0101120000.mov";
  ASSERT_TRUE(std::filesystem::exists(path));
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(path, report));
  bool h264 = false, aac = false;
  for (const auto& s : report.streams) {
    if (s.codecName == "h264") {
      h264 = true;
      EXPECT_NEAR(s.duration, 2.5, 0.6);
    }
    if (s.codecName == "aac") aac = true;
  }
  EXPECT_TRUE(h264);
  EXPECT_TRUE(aac);
  SpotClassPtr clip = LastClip();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->spottitle, "Scene 9");
  EXPECT_EQ(clip->chapmarker, "Scene 2.5");
  EXPECT_TRUE(w->ProjectDirty);
  EXPECT_EQ(c->efFilename.Text(), "CAP_101120001");
  EXPECT_EQ(c->efLabel.Text(), "Scene 10");
  EXPECT_EQ(c->efchapmarker.Text(), "Scene 3");
  EXPECT_EQ(c->btnCapture.Caption(), "Capture Movie");
  EXPECT_TRUE(c->btnPicture.Enabled());
  const int32_t rows = list->ListCount();
  w->_EditUndo_Action();
  EXPECT_EQ(list->ListCount(), rows - 1);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(CaptureWindowTest, RefusedStartsLeaveNothingAndEnableTheButtons) {
  TestCaptureDevice stopping = kCamera;
  stopping.StopAfter = 0.1;
  struct Case {
    std::string name;
    std::vector<TestCaptureDevice> devices;
    std::string filename;
    std::function<void()> before;
    std::string message;  // empty: a beep
  };
  const std::vector<Case> cases{
      {"empty name", {kCamera}, "", nullptr, ""},
      {"slash", {kCamera}, "a/b", nullptr, ""},
      {"dot dot", {kCamera}, "..", nullptr, ""},
      {"camera that stopped", {stopping}, "x", nullptr, ""},
      {"read-only folder",
       {kCamera},
       "x",
       [&] {
         std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::remove);
         // The capture folder is asked for again and the user picks the same folder.
         Interaction::AnswerFolder(folder);
       },
       "Permissions Error"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Permissions do not bind the superuser.
    if (k.name == "read-only folder" && geteuid() == 0) continue;
    auto c = Open(k.devices);
    ASSERT_NE(c, nullptr);
    Run(c, 500);
    c->efFilename.SetText(k.filename);
    if (k.before) k.before();
    const int32_t beeps = platform::BeepCount();
    if (!k.message.empty()) Interaction::AnswerMessage(DialogButton::Action, k.message);
    c->btnCapture.Push();
    script.Verify();
    if (k.message.empty()) EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_FALSE(c->Recording);
    EXPECT_EQ(c->btnCapture.Caption(), "Capture Movie");
    EXPECT_TRUE(c->btnPicture.Enabled());
    EXPECT_TRUE(c->btnVideo.Enabled());
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    c->Close();
  }
}

TEST_F(CaptureWindowTest, AnExistingNameIsCountedUp) {
  auto c = Open({kCamera});
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  { std::ofstream(folder + "/Take.mov") << "keep"; }
  c->efFilename.SetText("Take");
  Run(c, 300);
  c->btnCapture.Push();
  ASSERT_TRUE(c->Recording);
  EXPECT_EQ(c->efFilename.Text(), "Take-1");
  Run(c, 500);
  c->btnCapture.Push();
  Run(c, 1100);
  EXPECT_TRUE(std::filesystem::exists(folder + "/Take-1.mov"));
  EXPECT_EQ(std::filesystem::file_size(folder + "/Take.mov"), 4u);
}

TEST_F(CaptureWindowTest, ThePrompt) {
  struct Case {
    std::string name;
    std::vector<std::string> names;  // typed at each prompt; "-" chooses "Don't Save"
    std::string file;                // the movie afterwards, "" none
    bool clip;
    int32_t beeps = 0;  // one for each taken name
  };
  const std::vector<Case> cases{
      {"save unchanged", {"Movie"}, "Movie.mov", true},
      {"don't save", {"-"}, "", false},
      {"new name", {"Holiday"}, "Holiday", true},
      {"taken name, then a free one", {"Taken", "Holiday2"}, "Holiday2", true, 1},
      {"empty name counts as taken", {"", "-"}, "", false, 1},
      {"a name holding a slash counts as taken", {"a/b", "-"}, "", false, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    { std::ofstream(folder + "/Taken") << "x"; }
    auto c = Open({kCamera});
    ASSERT_NE(c, nullptr);
    c->efFilename.SetText("Movie");
    Run(c, 300);
    c->btnCapture.Push();
    ASSERT_TRUE(c->Recording);
    Run(c, 500);
    for (const std::string& typed : k.names) AnswerPrompt(typed);
    const int32_t rows = list->ListCount();
    const int32_t beeps = platform::BeepCount();
    c->btnCapture.Push();
    Run(c, 600);
    script.Verify();
    EXPECT_EQ(platform::BeepCount(), beeps + k.beeps);
    if (k.file.empty()) {
      EXPECT_FALSE(std::filesystem::exists(folder + "/Movie.mov"));
    } else {
      EXPECT_TRUE(std::filesystem::exists(folder + "/" + k.file));
    }
    EXPECT_EQ(list->ListCount(), rows + (k.clip ? 1 : 0));
    c->Close();
  }
}

TEST_F(CaptureWindowTest, ClosingWhileRecordingHandsTheMovieOver) {
  auto c = Open({kCamera});
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  c->efFilename.SetText("Closing");
  Run(c, 300);
  c->btnCapture.Push();
  Run(c, 500);
  const int32_t rows = list->ListCount();
  c->Close();
  EXPECT_EQ(wndCaptureLarge::OpenWindow(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(folder + "/Closing.mov"));
  EXPECT_EQ(list->ListCount(), rows + 1);
}

TEST_F(CaptureWindowTest, KeysAndTheSecondProject) {
  auto c = Open({kCamera});
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  c->efFilename.SetText("Keys");
  Run(c, 300);
  EXPECT_FALSE(c->Event_KeyDown(" "));
  EXPECT_FALSE(c->Recording);
  c->btnCapture.Push();
  ASSERT_TRUE(c->Recording);
  c->Event_KeyDown(" ");
  EXPECT_FALSE(c->btnCapture.Enabled());
  Run(c, 1100);
  EXPECT_FALSE(c->Recording);
  EXPECT_TRUE(std::filesystem::exists(folder + "/Keys.mov"));
  w->ShowCaptureWindow();
  EXPECT_EQ(wndCaptureLarge::OpenWindow(), c);
  EXPECT_EQ(c->getparent(), w.get());
  w->CloseOpenCaptureWindows();
  EXPECT_TRUE(c->IsClosed());
}

}  // namespace

namespace {

TEST_F(CaptureWindowTest, StillsAreHandedOverAtOnceUnderFreeNames) {
  auto c = Open({kCamera});
  ASSERT_NE(c, nullptr);
  c->efFilename.SetText("Shot 1");
  c->efLabel.SetText("Beach");
  { std::ofstream(folder + "/Shot 1.jpg") << "keep"; }
  Run(c, 300);
  const int32_t rows = list->ListCount();
  c->btnPicture.Push();
  EXPECT_TRUE(std::filesystem::exists(folder + "/Shot 2.jpg"));
  EXPECT_EQ(std::filesystem::file_size(folder + "/Shot 1.jpg"), 4u) << "an existing file is never replaced";
  ASSERT_EQ(list->ListCount(), rows + 1);
  SpotClassPtr clip = LastClip();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->mediatype, SpotClass::kPicture);
  EXPECT_EQ(clip->spottitle, "Beach");
  EXPECT_EQ(c->efFilename.Text(), "Shot 3");
  EXPECT_EQ(c->efLabel.Text(), "Beach-1");
  EXPECT_EQ(c->AutoCaptureFrameCounter, 2);
  Run(c, 100);  // clip IDs come from the clock
  c->btnPicture.Push();
  EXPECT_TRUE(std::filesystem::exists(folder + "/Shot 3.jpg"));
  EXPECT_EQ(list->ListCount(), rows + 2);
}

TEST_F(CaptureWindowTest, AStillTakenWhileAMovieWaitsForItsHandOffLosesNeither) {
  auto c = Open({kCamera});
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  c->efFilename.SetText("M");
  Run(c, 300);
  c->btnCapture.Push();
  Run(c, 500);
  c->btnCapture.Push();
  Run(c, 600);  // stopped; the hand-off is due 500 ms after the stop
  ASSERT_FALSE(c->Recording);
  ASSERT_NE(c->PendingMove(), nullptr);
  const int32_t rows = list->ListCount();
  c->btnPicture.Push();
  Run(c, 500);
  EXPECT_EQ(list->ListCount(), rows + 2);
  EXPECT_TRUE(std::filesystem::exists(folder + "/M.mov"));
}

// A shot taken while an import runs would land inside the import and go with its undo: it waits for
// the import to end, is then handed over under the label it was taken with, and is its own step.
TEST_F(CaptureWindowTest, AStillTakenDuringAnImportWaitsForItAndIsItsOwnStep) {
  auto c = Open({kCamera});
  ASSERT_NE(c, nullptr);
  c->efFilename.SetText("Shot 1");
  c->efLabel.SetText("Beach");
  Run(c, 300);
  const std::string png = tessatest::MediaFixturePath(tessatest::MediaFixture::Png);
  const std::string before = tessatest::DescribeProject(*w);
  const int32_t steps = w->undo->undocount();

  tessatest::RunInJob during([&] {
    c->btnPicture.Push();
    Now() += 10000;  // clip IDs come from the clock
  });
  Interaction::AnswerOpen({png});
  ASSERT_TRUE(tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem("FileImport")));
  ASSERT_TRUE(during.Ran());
  EXPECT_TRUE(std::filesystem::exists(folder + "/Shot 1.jpg"));
  EXPECT_EQ(c->efFilename.Text(), "Shot 2") << "the fields count on at the shot";
  EXPECT_EQ(list->ListCount(), 1) << "the still waits for the import";
  const std::string imported = tessatest::DescribeProject(*w);

  Run(c, 300);
  ASSERT_EQ(list->ListCount(), 2);
  SpotClassPtr still = LastClip();
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->mediatype, SpotClass::kPicture);
  EXPECT_EQ(still->spottitle, "Beach");
  ASSERT_EQ(w->undo->undocount(), steps + 2);
  w->_EditUndo_Action();
  tessatest::ExpectSameProject(imported, tessatest::DescribeProject(*w));
  w->_EditUndo_Action();
  tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
  w->_EditRedo_Action();
  w->_EditRedo_Action();
  EXPECT_EQ(list->ListCount(), 2);
}

TEST_F(CaptureWindowTest, AShotWithoutAPictureBeepsAndCountsNothing) {
  // A camera that delivers no frame at all: one that merely has not delivered yet may already have
  // by the time the window is open, on a loaded machine.
  TestCaptureDevice silent = kCamera;
  silent.StopAfter = 0;
  auto c = Open({silent});
  ASSERT_NE(c, nullptr);
  c->efFilename.SetText("None");
  const int32_t beeps = platform::BeepCount();
  c->btnPicture.Push();
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
  EXPECT_EQ(c->AutoCaptureFrameCounter, 1);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace

namespace {

// A recording from the test clock's 300 ms to 2800 ms (the stop sequence runs 500 ms after the
// press): 75 frames at 30 fps, each source frame once and in order, and sound as long as the picture.
TEST_F(CaptureWindowTest, AMovieHoldsEverySourceFrameOnceInOrder) {
  const std::string graph = "testsrc2=size=160x120:rate=30";
  auto c = Open({{"Frame Camera", true, graph}, kMicrophone});
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  c->efFilename.SetText("Frames");
  Run(c, 300);
  const int64_t started = Now();
  c->btnCapture.Push();
  ASSERT_TRUE(c->Recording);
  Run(c, 2000);
  c->btnCapture.Push();
  const double seconds = static_cast<double>(Now() - started) / 1e6 + 0.5;
  Run(c, 1100);
  const std::string path = folder + "/Frames.mov";
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(path, report));
  double pictureSeconds = -1, soundSeconds = -1;
  for (const auto& s : report.streams) {
    if (s.codecType == "video") {
      EXPECT_EQ(s.codecName, "h264");
      pictureSeconds = s.duration;
    }
    if (s.codecType == "audio") {
      EXPECT_EQ(s.codecName, "aac");
      soundSeconds = s.duration;
    }
  }
  EXPECT_NEAR(pictureSeconds, seconds, 1.0 / 30);
  EXPECT_NEAR(soundSeconds, pictureSeconds, 1.0 / 30);

  const auto frames = capturetest::GreyFramesOf(path, 160, 120);
  EXPECT_NEAR(static_cast<double>(frames.size()), seconds * 30, 1.0);
  ASSERT_FALSE(frames.empty());
  const auto source =
      capturetest::GreyFramesOfGraph(graph, static_cast<int32_t>(frames.size()) + 40, 160, 120);
  ASSERT_FALSE(source.empty());
  const int32_t first =
      capturetest::NearestFrame(frames[0], source, 0, static_cast<int32_t>(source.size()) - 1);
  EXPECT_NEAR(first, 9, 1) << "the newest source frame when the recording started";
  for (size_t k = 0; k < frames.size(); ++k) {
    const int32_t want = first + static_cast<int32_t>(k);
    EXPECT_EQ(capturetest::NearestFrame(frames[k], source, want - 3, want + 3), want) << "frame " << k;
  }
}

// The video settings dialog's choice is used at once, kept in preference 14 at close and used by the
// next window; a stored text that names a gone camera or does not parse gives the defaults.
TEST_F(CaptureWindowTest, SettingsRoundTripAndStaleSettings) {
  const TestCaptureDevice camA{"Camera A", true, "testsrc2=size=160x120:rate=30"};
  const TestCaptureDevice camB{"Camera B", true, "testsrc2=size=160x120:rate=25"};
  auto c = Open({camA, camB, kMicrophone});
  ASSERT_NE(c, nullptr);
  Interaction::AnswerWindow([](const platform::DialogRequest& r) {
    auto* d = dynamic_cast<platform::GrabberSettingsWindow*>(r.ModalWindow);
    ASSERT_NE(d, nullptr);
    d->popDevice.SetListIndex(1);
    d->popThird.SetListIndex(1);  // Motion JPEG
    d->btnOK.Push();
  });
  c->btnVideo.Push();
  script.Verify();
  Run(c, 300);
  EXPECT_EQ(c->Title(), "Previewing Camera B / Test Microphone");
  EXPECT_EQ(c->q->VideoCompressor(), "jpeg");
  c->Close();
  const std::string stored = Prefs::GetAppPrefStr(kPrefCaptureSettings, "");
  EXPECT_NE(stored.find("Camera B"), std::string::npos) << stored;

  c = Open({camA, camB, kMicrophone});
  ASSERT_NE(c, nullptr);
  Run(c, 300);
  EXPECT_EQ(c->q->VideoDeviceName(), "Camera B");
  EXPECT_EQ(c->q->VideoCompressor(), "jpeg");
  c->Close();

  struct Case {
    std::string name, text;
  };
  const std::string gone = [&] {
    std::string s = stored;
    s.replace(s.find("Camera B"), 8, "Camera Z");
    return s;
  }();
  for (const Case& k : {Case{"gone camera", gone}, Case{"not settings", "garbage\nvideo=Camera B"}}) {
    SCOPED_TRACE(k.name);
    Prefs::SaveAppPref(kPrefCaptureSettings, k.text);
    c = Open({camA, camB, kMicrophone});
    ASSERT_NE(c, nullptr);
    Run(c, 300);
    EXPECT_EQ(c->Title(), "Previewing Camera A / Test Microphone");
    EXPECT_EQ(c->q->VideoCompressor(), "avc1");
    c->Close();
  }
}

// A camera that stops delivering leaves "No Device" in the title; "Capture Movie" then only beeps.
TEST_F(CaptureWindowTest, ACameraThatStopsShowsNoDeviceAndCaptureBeeps) {
  TestCaptureDevice stopping = kCamera;
  stopping.StopAfter = 0.1;
  auto c = Open({stopping, kMicrophone});
  ASSERT_NE(c, nullptr);
  Run(c, 500);
  EXPECT_EQ(c->Title(), "No Device");
  const int32_t beeps = platform::BeepCount();
  c->btnCapture.Push();
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
  EXPECT_FALSE(c->Recording);
  EXPECT_TRUE(c->btnAuto.Enabled());
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// More refused starts: no capture folder (the folder dialog cancelled: a beep) and a recording the
// grabber cannot begin (its error number as the message). Nothing is left; the buttons work again.
TEST_F(CaptureWindowTest, RefusedStartsWithoutFolderOrWithAFailingRecording) {
  struct Case {
    std::string name;
    std::string filename;
    bool noFolder;
    std::string message;  // empty: a beep
  };
  // A name longer than the file system takes passes every check of the window; the grabber then
  // cannot make its file.
  const std::vector<Case> cases{
      {"no folder", "Refused", true, ""},
      {"failing recording", std::string(300, 'r'), false, "-"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = Open({kCamera, kMicrophone});
    ASSERT_NE(c, nullptr);
    Run(c, 300);
    c->efFilename.SetText(k.filename);
    if (k.noFolder) {
      Prefs::SaveAppPref(kPrefCaptureFolder, platform::FolderItem::FromPath(folder + "/gone")->GetSaveInfo());
      Interaction::Answer(
          {platform::DialogKind::SelectFolder, "", {DialogButton::Cancel, {}, {}, {}}, nullptr});
    }
    if (!k.message.empty()) Interaction::AnswerMessage(DialogButton::Action, k.message);
    const int32_t beeps = platform::BeepCount();
    c->btnCapture.Push();
    script.Verify();
    if (k.message.empty()) EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_FALSE(c->Recording);
    EXPECT_EQ(c->btnCapture.Caption(), "Capture Movie");
    for (platform::PushButton* b : {&c->btnCapture, &c->btnPicture, &c->btnVideo, &c->btnAudio, &c->btnAuto})
      EXPECT_TRUE(b->Enabled()) << b->Name();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    c->Close();
    Prefs::SaveAppPref(kPrefCaptureFolder, platform::FolderItem::FromPath(folder)->GetSaveInfo());
  }
}

// A rename the system refuses (a name too long for the file system): "Error" and the code, and the
// movie is handed over under its recorded name. After a new name the next capture counts it up.
TEST_F(CaptureWindowTest, ThePromptsRenameFailsOrCountsTheNewNameUp) {
  struct Case {
    std::string name;
    std::string typed;
    std::string message;  // expected message, "" none
    std::string file;     // the movie afterwards
    std::string next;     // the file name field afterwards, "" not checked
  };
  const std::string tooLong(300, 'n');
  const std::vector<Case> cases{
      {"failed rename", tooLong, "Error ", "Movie.mov", ""},
      {"new name", "Holiday", "", "Holiday", "Holiday-1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto c = Open({kCamera});
    ASSERT_NE(c, nullptr);
    c->efFilename.SetText("Movie");
    Run(c, 300);
    c->btnCapture.Push();
    ASSERT_TRUE(c->Recording);
    Run(c, 500);
    AnswerPrompt(k.typed);
    if (!k.message.empty()) Interaction::AnswerMessage(DialogButton::Action, k.message);
    const int32_t rows = list->ListCount();
    c->btnCapture.Push();
    Run(c, 600);
    script.Verify();
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + k.file));
    ASSERT_EQ(list->ListCount(), rows + 1);
    SpotClassPtr clip = LastClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->filename, k.file);
    // Renamed without an extension, the movie still opens by its content.
    EXPECT_TRUE(platform::OpenAsMovie(platform::FolderItem::FromPath(folder + "/" + k.file)));
    if (!k.next.empty()) EXPECT_EQ(c->efFilename.Text(), k.next);
    c->Close();
  }
}

// Closing during a recording ends it as Stop does: with the prompt on, the prompt and hand-off run
// before the window goes; when the project window closes it, the file stays without a clip.
TEST_F(CaptureWindowTest, ClosingWhileRecordingWithThePromptOrWithTheProject) {
  for (bool projectCloses : {false, true}) {
    SCOPED_TRACE(projectCloses ? "project closes" : "prompt on");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto c = Open({kCamera, kMicrophone});
    ASSERT_NE(c, nullptr);
    c->efFilename.SetText("Closing");
    Run(c, 300);
    c->btnCapture.Push();
    ASSERT_TRUE(c->Recording);
    Run(c, 500);
    const int32_t rows = list->ListCount();
    bool prompted = false;
    if (!projectCloses) {
      Interaction::AnswerWindow([&prompted](const platform::DialogRequest& r) {
        auto* p = dynamic_cast<wndCapturePrompt*>(r.ModalWindow);
        ASSERT_NE(p, nullptr);
        prompted = true;
        p->PushButton2.Push();
      });
      c->Close();
    } else {
      w->CloseOpenCaptureWindows();
    }
    script.Verify();
    EXPECT_TRUE(c->IsClosed());
    EXPECT_EQ(wndCaptureLarge::OpenWindow(), nullptr);
    EXPECT_EQ(prompted, !projectCloses);
    tessatest::FfprobeReport report;
    ASSERT_TRUE(tessatest::RunFfprobe(folder + "/Closing.mov", report)) << "a complete movie";
    EXPECT_EQ(list->ListCount(), rows + (projectCloses ? 0 : 1));
  }
}

// Command-W closes the window only while nothing records; Return presses "Capture Movie".
TEST_F(CaptureWindowTest, CommandWAndReturn) {
  auto c = Open({kCamera});
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  c->efFilename.SetText("Return");
  Run(c, 300);
  tessatest::PressKeys(*c, "Return");
  ASSERT_TRUE(c->Recording);
  tessatest::PressKeys(*c, "Cmd+W");
  platform::Keyboard::ReleaseAll();  // the key tracker keeps the modifiers of the last press
  EXPECT_FALSE(c->IsClosed());
  EXPECT_TRUE(c->Recording);
  c->btnCapture.Push();
  Run(c, 1100);
  ASSERT_FALSE(c->Recording);
  EXPECT_TRUE(std::filesystem::exists(folder + "/Return.mov"));
  EXPECT_FALSE(c->Event_KeyDown("w"));
  EXPECT_FALSE(c->IsClosed()) << "w alone";
  tessatest::PressKeys(*c, "Cmd+W");
  platform::Keyboard::ReleaseAll();
  EXPECT_TRUE(c->IsClosed());
}

}  // namespace

namespace {

// The hand-off's counting up (Part of the prompt and hand-off), shot by shot with stills, which go
// to the project at once: a label counts up only with its "Auto" box, an empty label gives the
// file's name, and an empty chapter marker stays empty even with automatic chapters on.
TEST_F(CaptureWindowTest, TheHandOffCountsTheFieldsUp) {
  constexpr int32_t kPrefAutoChapters = 19;
  Prefs::SaveAppPref(kPrefAutoChapters, true);
  auto c = Open({kCamera});
  ASSERT_NE(c, nullptr);
  Run(c, 300);
  struct Case {
    std::string name;
    std::string label, chapter;
    bool autoLabel;
    std::string clipLabel, clipChapter;  // of the clip made
    std::string nextLabel, nextChapter;  // in the fields afterwards
  };
  const std::vector<Case> cases{
      {"Take 3 counted", "Take 3", "", true, "Take 3", "", "Take 4", ""},
      {"Take 3 kept", "Take 3", "", false, "Take 3", "", "Take 3", ""},
      {"Beach once", "Beach", "Part 1", true, "Beach", "Part 1", "Beach-1", "Part 2"},
      {"Beach twice", "Beach-1", "Scene 2.5", true, "Beach-1", "Scene 2.5", "Beach-2", "Scene 3"},
      {"no label", "", "", true, "Shot.jpg", "", "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove(folder + "/Shot.jpg");
    c->efFilename.SetText("Shot");
    c->efLabel.SetText(k.label);
    c->efchapmarker.SetText(k.chapter);
    c->chkAutoLabel.SetValue(k.autoLabel);
    const int32_t rows = list->ListCount();
    c->btnPicture.Push();
    ASSERT_EQ(list->ListCount(), rows + 1);
    SpotClassPtr clip = LastClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->spottitle, k.clipLabel);
    EXPECT_EQ(clip->chapmarker, k.clipChapter);
    EXPECT_EQ(c->efLabel.Text(), k.nextLabel);
    EXPECT_EQ(c->efchapmarker.Text(), k.nextChapter);
    EXPECT_EQ(c->efFilename.Text(), "Shot-1");
    Run(c, 100);  // clip IDs come from the clock
  }
  Prefs::SaveAppPref(kPrefAutoChapters, false);
}

// Cancelling the folder dialog empties the folder line; the next recording still goes to the stored
// capture folder.
TEST_F(CaptureWindowTest, ACancelledFolderBrowseKeepsTheStoredFolder) {
  auto c = Open({kCamera});
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  EXPECT_EQ(c->statCapFolder.HelpTag(), folder);
  Interaction::Answer({platform::DialogKind::SelectFolder, "", {DialogButton::Cancel, {}, {}, {}}, nullptr});
  c->bvlBrowse.Push();
  script.Verify();
  EXPECT_EQ(c->statCapFolder.Text(), "");
  c->efFilename.SetText("AfterBrowse");
  Run(c, 300);
  c->btnCapture.Push();
  ASSERT_TRUE(c->Recording);
  Run(c, 300);
  c->btnCapture.Push();
  Run(c, 1100);
  EXPECT_TRUE(std::filesystem::exists(folder + "/AfterBrowse.mov"));
}

}  // namespace

namespace {

// A recording whose folder goes away while it runs cannot be completed: "Unable to complete task.",
// nothing handed over, and the window ready for the next capture.
TEST_F(CaptureWindowTest, ARecordingThatCannotBeCompleted) {
  auto c = Open({kCamera, kMicrophone});
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  c->efFilename.SetText("Vanished");
  Run(c, 300);
  c->btnCapture.Push();
  ASSERT_TRUE(c->Recording);
  Run(c, 300);
  std::filesystem::remove_all(folder);
  const int32_t rows = list->ListCount();
  Interaction::AnswerMessage(DialogButton::Action, Language::LNG_UNABLETOCOMPLETETASK());
  c->btnCapture.Push();
  Run(c, 1100);
  script.Verify();
  EXPECT_FALSE(c->Recording);
  EXPECT_EQ(list->ListCount(), rows);
  EXPECT_EQ(c->btnCapture.Caption(), "Capture Movie");
  EXPECT_TRUE(c->btnCapture.Enabled());
  EXPECT_TRUE(c->btnPicture.Enabled());
  EXPECT_EQ(c->PendingMove(), c->f);
  EXPECT_FALSE(std::filesystem::exists(folder + "/Vanished.mov"));
}

}  // namespace

namespace {

// A close asked for while the prompt is up waits for it: the movie is handed over, then the window
// goes.
TEST_F(CaptureWindowTest, ACloseDuringThePromptWaitsForIt) {
  auto c = Open({kCamera});
  ASSERT_NE(c, nullptr);
  c->efFilename.SetText("Waiting");
  Run(c, 300);
  c->btnCapture.Push();
  Run(c, 300);
  const int32_t rows = list->ListCount();
  Interaction::AnswerWindow([&c](const platform::DialogRequest& r) {
    auto* p = dynamic_cast<wndCapturePrompt*>(r.ModalWindow);
    ASSERT_NE(p, nullptr);
    // Nothing nests inside the prompt: a shot only beeps.
    const int32_t beeps = platform::BeepCount();
    c->btnPicture_Action();
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    c->Close();
    EXPECT_FALSE(c->IsClosed());
    p->PushButton2.Push();
  });
  c->btnCapture.Push();
  Run(c, 600);
  script.Verify();
  EXPECT_TRUE(c->IsClosed());
  EXPECT_EQ(list->ListCount(), rows + 1);
  EXPECT_TRUE(std::filesystem::exists(folder + "/Waiting.mov"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/Waiting.jpg"));
}

// What cannot reach the project: a still whose file cannot be written ("Permissions Error", no
// clip), and a file that does not open as media ("Unable to complete task.", no undo step, the
// project not marked, the file left where it is).
TEST_F(CaptureWindowTest, FilesThatCannotBeHandedOver) {
  auto c = Open({kCamera});
  ASSERT_NE(c, nullptr);
  Run(c, 300);
  const int32_t rows = list->ListCount();
  const std::string undoText = w->undo->undomenutext();
  w->SetProjectDirty(false);

  c->efFilename.SetText(std::string(300, 's'));
  Interaction::AnswerMessage(DialogButton::Action, "Permissions Error");
  c->btnPicture.Push();
  script.Verify();
  EXPECT_EQ(list->ListCount(), rows);

  const std::string text = folder + "/notes.mov";
  { std::ofstream(text) << "not a movie"; }
  c->f = platform::FolderItem::FromPath(text);
  Interaction::AnswerMessage(DialogButton::Action, Language::LNG_UNABLETOCOMPLETETASK());
  c->MoveCaptureToProject();
  script.Verify();
  EXPECT_EQ(list->ListCount(), rows);
  EXPECT_EQ(w->undo->undomenutext(), undoText);
  EXPECT_FALSE(w->ProjectDirty);
  EXPECT_TRUE(std::filesystem::exists(text));
  EXPECT_FALSE(c->f);
}

TEST(CapturePromptFocus, TabGoesFromTheLabelToTheChapterMarkerToTheName) {
  auto prompt = std::make_shared<wndCapturePrompt>();
  prompt->Show();
  const std::vector<platform::Control*> visited = tessatest::TabWalk(*prompt, prompt->efLabel1, 3);
  const std::vector<platform::Control*> expected{&prompt->efLabel1, &prompt->efchapmarker1,
                                                 &prompt->efFilename1, &prompt->PushButton1};
  EXPECT_EQ(visited, expected);
  prompt->Close();
}

}  // namespace

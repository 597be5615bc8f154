// The narration recorder control against a test microphone paced by the test clock: the events in
// order, the recorded file, the meter, refused starts and the layout.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/ccNarrationWindow.h"
#include "platform/core/Clock.h"
#include "platform/core/FolderItem.h"
#include "platform/media/CaptureEngine.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/QTGrabberMBS.h"
#include "platform/ui/Rectangle.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "services/Language.h"
#include "services/LevelCanvas.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

using namespace platform;

std::atomic<int64_t> gNow{1000000};

class NarrationRecorder : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 1000000;
    SetClockForTesting([] { return gNow.load(); });
    SetCaptureDevicesForTesting(
        {{"Test Microphone", false, "sine=frequency=500:sample_rate=48000:samples_per_frame=480"}});
    window = std::make_unique<Window>(WindowKind::Document);
    control = std::make_unique<ccNarrationWindow>(*window);
    folder = tessatest::MakeTempFolder("narration");
  }
  void TearDown() override {
    control.reset();
    window.reset();
    ResetCaptureDevicesForTesting();
    ResetClockForTesting();
  }
  // Advances the clock in 10 ms steps, letting the grabber take what came and the update tick run
  // every 100 ms.
  void Run(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 10) {
      gNow += 10000;
      if (control->q) ASSERT_TRUE(control->q->SettleForTesting());
      if ((t + 10) % 50 == 0) control->pollTimer_Action();
      if ((t + 10) % 100 == 0) control->tmrUpdate_Action();
    }
  }
  void Hook(std::vector<std::string>& log, const std::string& path) {
    control->RecButtonPushed = [&log] {
      log.push_back("pushed");
      return false;
    };
    control->RequestFolderItem = [&log, path] {
      log.push_back("request");
      return FolderItem::FromPath(path);
    };
    control->RecordStart = [&log, this] { log.push_back(control->recording ? "start" : "start?"); };
    control->RecordStop = [&log, this] { log.push_back(control->recording ? "stop" : "stop?"); };
    control->ProcessSoundFile = [&log, this](const FolderItemPtr& f, double s) {
      log.push_back("process");
      processed = f;
      seconds = s;
      EXPECT_FALSE(control->recording);
    };
  }
  std::unique_ptr<Window> window;
  std::unique_ptr<ccNarrationWindow> control;
  std::string folder;
  FolderItemPtr processed;
  double seconds = -1;
};

TEST_F(NarrationRecorder, InitializeRecordsImaMonoAt44000AndRaisesTheEventsInOrder) {
  control->Initialize();
  EXPECT_EQ(control->lasterror, 0);
  EXPECT_EQ(control->statDevice->Text(), "Test Microphone");
  EXPECT_TRUE(control->tmrUpdate->Running());
  std::vector<std::string> log;
  const std::string path = folder + "/tpnar_1.mov";
  Hook(log, path);
  std::vector<double> ticks;
  control->updatetimerevent = [&ticks](double s) { ticks.push_back(s); };

  control->bvlRecord->Push();
  ASSERT_TRUE(control->recording);
  EXPECT_TRUE(control->pollTimer->Running());
  Run(1500);
  EXPECT_GT(control->LevelCanvas1->value, 0);
  ASSERT_FALSE(ticks.empty());
  EXPECT_NEAR(ticks.back(), 1.5, 0.011);
  control->bvlRecord->Push();
  EXPECT_FALSE(control->recording);
  EXPECT_FALSE(control->recFlasher->Visible());
  EXPECT_EQ(log, (std::vector<std::string>{"pushed", "request", "start", "stop", "process"}));
  ASSERT_TRUE(processed);
  EXPECT_EQ(processed->NativePath(), path);
  EXPECT_NEAR(seconds, 1.5, 0.001);
  EXPECT_FALSE(control->recfile);

  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(path, report));
  ASSERT_EQ(report.streams.size(), 1u);
  EXPECT_EQ(report.streams[0].codecName, "adpcm_ima_qt");
  EXPECT_EQ(report.streams[0].channels, 1);
  EXPECT_EQ(report.streams[0].sampleRate, 44000);
  EXPECT_NEAR(report.streams[0].duration, 1.5, 0.01);
}

TEST_F(NarrationRecorder, AStartWithoutInitializeRecordsUncompressedSound) {
  std::vector<std::string> log;
  const std::string path = folder + "/raw.mov";
  Hook(log, path);
  control->RecButtonAction();
  ASSERT_TRUE(control->recording);
  Run(500);
  control->stoprecord();
  control->stoprecord();  // nothing more while not recording
  EXPECT_EQ(log, (std::vector<std::string>{"pushed", "request", "start", "stop", "process"}));
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(path, report));
  ASSERT_EQ(report.streams.size(), 1u);
  EXPECT_EQ(report.streams[0].codecName, "pcm_s16be");
  EXPECT_EQ(report.streams[0].sampleRate, 44000);
  EXPECT_NEAR(report.streams[0].duration, 0.5, 0.01);
}

TEST_F(NarrationRecorder, StartsThatDoNotHappen) {
  struct Case {
    const char* name;
    bool veto;
    bool noFile;
    bool missingFolder;
  };
  for (const Case& c : {Case{"vetoed", true, false, false}, Case{"no file", false, true, false},
                        Case{"folder gone", false, false, true}}) {
    SCOPED_TRACE(c.name);
    control = std::make_unique<ccNarrationWindow>(*window);
    control->Initialize();
    int starts = 0;
    const std::string path = c.missingFolder ? folder + "/gone/n.mov" : folder + "/n.mov";
    control->RecButtonPushed = [&c] { return c.veto; };
    control->RequestFolderItem = [&c, path]() -> FolderItemPtr {
      return c.noFile ? nullptr : FolderItem::FromPath(path);
    };
    control->RecordStart = [&starts] { ++starts; };
    {
      tessatest::DialogScript script;
      if (c.missingFolder)
        Interaction::AnswerMessage(DialogButton::Action, Language::LNG_UNABLETOCOMPLETETASK());
      control->RecButtonAction();
    }
    EXPECT_FALSE(control->recording);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(control->lasterror != 0, c.missingFolder);
    EXPECT_FALSE(control->recfile);
  }
}

TEST_F(NarrationRecorder, LevelPreviewFollowsThePointerOnlyWhileNotRecording) {
  control->Initialize();
  control->GroupBox1_MouseExit();
  EXPECT_FALSE(control->tmrUpdate->Running());
  control->GroupBox1_MouseEnter();
  EXPECT_TRUE(control->previewlevels);
  EXPECT_TRUE(control->tmrUpdate->Running());
  std::vector<std::string> log;
  Hook(log, folder + "/p.mov");
  control->RecButtonAction();
  control->GroupBox1_MouseExit();
  EXPECT_TRUE(control->tmrUpdate->Running());
  control->stoprecord();
}

TEST_F(NarrationRecorder, LayoutLaysTheMeterFlatOrUpright) {
  control->SetBounds(0, 0, 192, 93);
  control->resize();
  EXPECT_TRUE(control->LevelCanvas1->horiz);
  EXPECT_EQ(control->LevelCanvas1->Width(), 144 - 43 - 12);
  EXPECT_EQ(control->LevelCanvas1->Top(), 93 / 2 - 8);
  EXPECT_EQ(control->bvlSetup->Left(), 192 - 37 - 12);
  control->SetBounds(0, 0, 120, 93);
  control->resize();
  EXPECT_FALSE(control->LevelCanvas1->horiz);
  EXPECT_EQ(control->LevelCanvas1->Width(), 16);
  EXPECT_EQ(control->LevelCanvas1->Height(), 93 - 12);
}

TEST_F(NarrationRecorder, DestroyingTheControlWhileRecordingCompletesTheFile) {
  std::vector<std::string> log;
  const std::string path = folder + "/d.mov";
  Hook(log, path);
  control->RecButtonAction();
  Run(300);
  control.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"pushed", "request", "start"}));
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(path, report));
  EXPECT_NEAR(report.streams.at(0).duration, 0.3, 0.01);
}

}  // namespace

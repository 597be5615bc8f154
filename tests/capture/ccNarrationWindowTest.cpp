// The narration recorder control against a test microphone paced by the test clock: the events in
// order, the recorded file, the meter, refused starts and the layout.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "capture/ccNarrationWindow.h"
#include "platform/core/Clock.h"
#include "platform/core/FolderItem.h"
#include "platform/media/CaptureEngine.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GrabberSettingsWindow.h"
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

// Tests the narration recorder against a simulated microphone, by pushing its buttons or calling
// the handlers behind them. Time is gNow, in microseconds; it stands still until Run moves it on,
// lets the sound of that span arrive and calls the poll and update handlers itself. Hook logs the
// control's events in order and keeps the file and length handed over at the end, and the finished
// files are read back with ffprobe. A start runs through a possible veto, the request for a file
// and the start event; a stop raises the stop event and then hands the file over.
std::atomic<int64_t> gNow{1000000};

// Holds one control inside a window of its own. Tests that need a fresh control replace it and
// keep the window, the clock and the folder.
class NarrationRecorder : public ::testing::Test {
 protected:
  // The clock and the device list are replaced before the control is built, so that it cannot meet
  // the real ones. gNow is global and would otherwise carry on from the test before.
  void SetUp() override {
    gNow = 1000000;
    SetClockForTesting([] { return gNow.load(); });
    // 480 samples at 48000 a second are 10 ms of sound, the same as one step of Run.
    SetCaptureDevicesForTesting(
        {{"Test Microphone", false, "sine=frequency=500:sample_rate=48000:samples_per_frame=480"}});
    window = std::make_unique<Window>(WindowKind::Document);
    control = std::make_unique<ccNarrationWindow>(*window);
    folder = tessatest::MakeTempFolder("narration");
  }
  // The control goes before the window it was built on, and both go before the real devices and
  // clock come back.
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
      // Sound is taken in before the handlers run, so they see everything up to the new time.
      // Before a set-up and after clear there is nothing to settle, and the step only moves the
      // clock.
      if (control->q) ASSERT_TRUE(control->q->SettleForTesting());
      // The handlers are called directly, whether or not their timers run. Tests that care about a
      // timer therefore ask Running() instead of relying on Run.
      if ((t + 10) % 50 == 0) control->pollTimer_Action();
      if ((t + 10) % 100 == 0) control->tmrUpdate_Action();
    }
  }
  // Logs the events together with the state they find: "start?" or "stop?" means that recording
  // was not set at that moment, so comparing the log checks the flag as well. The log is held by
  // reference and has to outlive any event the control can still raise.
  void Hook(std::vector<std::string>& log, const std::string& path) {
    control->RecButtonPushed = [&log] {
      log.push_back("pushed");
      // False lets the recording go ahead; true would veto it.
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
      // The file is handed over only after the recording has ended, whereas the stop event still
      // finds it running.
      EXPECT_FALSE(control->recording);
    };
  }
  std::unique_ptr<Window> window;
  std::unique_ptr<ccNarrationWindow> control;
  std::string folder;
  FolderItemPtr processed;
  // Negative until a file has been handed over, so a missing event cannot pass for a recording of
  // length 0.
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
  // The last update falls exactly on 1500 ms; the margin allows for one 10 ms block of sound.
  EXPECT_NEAR(ticks.back(), 1.5, 0.011);
  control->bvlRecord->Push();
  EXPECT_FALSE(control->recording);
  EXPECT_FALSE(control->recFlasher->Visible());
  // The whole life of one recording, with each event raised once and the file handed over last.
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
  // The microphone delivers 48000, so this rate can only come from the control's own setting.
  EXPECT_EQ(report.streams[0].sampleRate, 44000);
  EXPECT_NEAR(report.streams[0].duration, 1.5, 0.01);
}

TEST_F(NarrationRecorder, AStartWithoutInitializeRecordsUncompressedSound) {
  std::vector<std::string> log;
  const std::string path = folder + "/raw.mov";
  Hook(log, path);
  // Initialize starts this tick, so without it the start itself has to.
  EXPECT_FALSE(control->tmrUpdate->Running());
  control->RecButtonAction();
  ASSERT_TRUE(control->recording);
  EXPECT_TRUE(control->tmrUpdate->Running()) << "a start runs the update tick itself";
  Run(500);
  control->stoprecord();
  control->stoprecord();  // nothing more while not recording
  EXPECT_EQ(log, (std::vector<std::string>{"pushed", "request", "start", "stop", "process"}));
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(path, report));
  ASSERT_EQ(report.streams.size(), 1u);
  // The compressed format comes with Initialize; a grabber made by the start alone records plain
  // 16-bit sound.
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
    // A veto ends the start before a file is even requested; no file and a missing folder end it
    // later.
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
    // A veto or a missing file is the owner's decision and leaves no error. Only the folder that
    // cannot be written to does.
    EXPECT_EQ(control->lasterror != 0, c.missingFolder);
    EXPECT_FALSE(control->recfile);
  }
}

TEST_F(NarrationRecorder, LevelPreviewFollowsThePointerOnlyWhileNotRecording) {
  control->Initialize();
  // Initialize left the tick running, so the pointer leaving has to stop it before the entry below
  // can be seen to start it.
  control->GroupBox1_MouseExit();
  EXPECT_FALSE(control->tmrUpdate->Running());
  control->GroupBox1_MouseEnter();
  EXPECT_TRUE(control->previewlevels);
  EXPECT_TRUE(control->tmrUpdate->Running());
  std::vector<std::string> log;
  Hook(log, folder + "/p.mov");
  control->RecButtonAction();
  control->GroupBox1_MouseExit();
  // While recording the same tick reports the elapsed time, so the pointer leaving must not stop
  // it.
  EXPECT_TRUE(control->tmrUpdate->Running());
  control->stoprecord();
}

TEST_F(NarrationRecorder, LayoutLaysTheMeterFlatOrUpright) {
  control->SetBounds(0, 0, 192, 93);
  control->resize();
  EXPECT_TRUE(control->LevelCanvas1->horiz);
  // The first layout measures the meter up to 144, where the setup button stands by design, and
  // not up to 143, where the same layout then moves it: 144 - 43 - 12 = 89.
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
  // Destruction finishes the file but raises neither the stop nor the hand-over, so an owner that
  // drops the control gets no call back.
  EXPECT_EQ(log, (std::vector<std::string>{"pushed", "request", "start"}));
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(path, report));
  EXPECT_NEAR(report.streams.at(0).duration, 0.3, 0.01);
}

}  // namespace

namespace {

// The recorder's edge cases, each on a fresh control: what a start, a second set-up, a cleared
// grabber and stored settings leave behind, and what the recorded file then holds.
TEST_F(NarrationRecorder, EdgeCases) {
  GrabberSettings pcm22050;
  pcm22050.AudioDevice = "Test Microphone";
  // The format code is four characters long, including the blank at the end.
  pcm22050.SoundFormat = "raw ";
  pcm22050.SoundRate = 22050;
  struct Expected {
    bool recorded;
    std::string codec;  // "" no file
    int32_t rate;
  };
  struct Case {
    std::string name;
    std::function<void(ccNarrationWindow&)> before;  // set-up before the start
    bool veto, noFile;
    Expected expected;
    // May be empty, as may the set-up before the start; the loop checks both before calling them.
    std::function<void(ccNarrationWindow&)> after;  // checks once the recording is over
  };
  const std::vector<Case> cases{
      {"stored settings decide format and rate",
       [&](ccNarrationWindow& c) {
         c.settings = pcm22050.ToText();
         c.Initialize();
       },
       false,
       false,
       {true, "pcm_s16be", 22050},
       nullptr},
      {"a second Initialize changes nothing",
       [](ccNarrationWindow& c) {
         c.Initialize();
         auto* first = c.q.get();
         // The label and the stopped tick are markers that a set-up running again would overwrite.
         // The settings text after them would spoil the format, which the recorded file still
         // shows to be the first one.
         c.statDevice->SetText("kept");
         c.tmrUpdate->SetRunMode(Timer::Mode::Off);
         c.settings = "ignored now";
         c.Initialize();
         EXPECT_EQ(c.q.get(), first);
         EXPECT_EQ(c.statDevice->Text(), "kept");
         EXPECT_FALSE(c.tmrUpdate->Running());
         c.tmrUpdate->SetRunMode(Timer::Mode::Multiple);
       },
       false,
       false,
       {true, "adpcm_ima_qt", 44000},
       nullptr},
      {"after clear a start records raw sound at 44000",
       [&](ccNarrationWindow& c) {
         c.settings = pcm22050.ToText();
         c.Initialize();
         // The settings are still stored, yet the file comes out at 44000 and not at their 22050:
         // the grabber that the start makes after clear does not take them up.
         c.clear();
         EXPECT_FALSE(c.q);
       },
       false,
       false,
       {true, "pcm_s16be", 44000},
       nullptr},
      {"a veto makes no grabber and asks for no file",
       nullptr,
       true,
       false,
       {false, "", 0},
       [](ccNarrationWindow& c) { EXPECT_FALSE(c.q); }},
      {"no file: the grabber made for the start stays",
       nullptr,
       false,
       true,
       {false, "", 0},
       [](ccNarrationWindow& c) {
         // The grabber is made before the file is requested, so it exists even though nothing was
         // recorded; polling begins only with a real recording.
         EXPECT_TRUE(c.q);
         EXPECT_FALSE(c.pollTimer->Running());
       }},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    control = std::make_unique<ccNarrationWindow>(*window);
    if (k.before) k.before(*control);
    // A new name for each case, so the check that no file exists cannot be upset by an earlier
    // recording.
    const std::string path = folder + "/edge" + std::to_string(++n) + ".mov";
    int requests = 0, starts = 0, ticks = 0;
    control->RecButtonPushed = [&k] { return k.veto; };
    control->RequestFolderItem = [&]() -> FolderItemPtr {
      ++requests;
      return k.noFile ? nullptr : FolderItem::FromPath(path);
    };
    control->RecordStart = [&starts] { ++starts; };
    control->updatetimerevent = [&ticks](double) { ++ticks; };
    // Called by hand while idle, to show that the tick alone reports no time.
    control->tmrUpdate_Action();
    EXPECT_EQ(ticks, 0) << "no elapsed time while not recording";
    control->RecButtonAction();
    EXPECT_EQ(requests, k.veto ? 0 : 1);
    EXPECT_EQ(control->recording, k.expected.recorded);
    EXPECT_EQ(starts, k.expected.recorded ? 1 : 0);
    if (k.expected.recorded) {
      Run(300);  // three update ticks: the red frame shows after the first and third
      EXPECT_EQ(ticks, 3);
      EXPECT_TRUE(control->recFlasher->Visible());
      control->stoprecord();
      EXPECT_FALSE(control->recFlasher->Visible());
      // A late tick after the stop must not report again, so the count stays at 3.
      control->tmrUpdate_Action();
      EXPECT_EQ(ticks, 3);
      EXPECT_EQ(control->recduration, 0);
    }
    if (k.after) k.after(*control);
    if (k.expected.codec.empty()) {
      EXPECT_FALSE(std::filesystem::exists(path));
      continue;
    }
    tessatest::FfprobeReport report;
    ASSERT_TRUE(tessatest::RunFfprobe(path, report));
    ASSERT_EQ(report.streams.size(), 1u);
    EXPECT_EQ(report.streams[0].codecName, k.expected.codec);
    EXPECT_EQ(report.streams[0].channels, 1);
    EXPECT_EQ(report.streams[0].sampleRate, k.expected.rate);
    EXPECT_NEAR(report.streams[0].duration, 0.3, 0.01);
  }
}

// The meter shows the peak of the source: silence, a quarter and three quarters of full scale.
TEST_F(NarrationRecorder, TheMeterFollowsTheSourcesLevel) {
  // Replaces the steady tone from SetUp and has to come before Initialize, which opens the device.
  SetCaptureDevicesForTesting({{"Stepped Microphone", false,
                                "aevalsrc=if(lt(t\\,0.5)\\,0\\,if(lt(t\\,1)\\,0.25\\,0.75))*sin(2*PI*500*t)"
                                ":s=48000:n=480"}});
  control->Initialize();
  std::vector<std::string> log;
  Hook(log, folder + "/levels.mov");
  control->RecButtonAction();
  ASSERT_TRUE(control->recording);
  struct Sample {
    int64_t atMs;
    int32_t level;
  };
  int64_t now = 0;
  // On a scale of 255 a quarter gives 63.75, about 64, and three quarters 191.25, about 191. Each
  // sample is taken 400 ms into its step, long after the change of level.
  for (const Sample& s : {Sample{400, 0}, Sample{900, 64}, Sample{1400, 191}}) {
    // Run takes a span and not a point in time, hence the difference from the last sample.
    Run(s.atMs - now);
    now = s.atMs;
    EXPECT_NEAR(control->LevelCanvas1->value, s.level, 8) << "at " << s.atMs << " ms";
  }
  control->stoprecord();
}

// The setup button shows the sound dialog, starts the preview and reports the settings, so the
// meter shows levels under the pointer although nothing was recorded.
TEST_F(NarrationRecorder, TheSetupButtonStartsThePreviewAndReportsTheSettings) {
  control->Initialize();
  std::string reported;
  control->SettingsChanged = [&reported](const std::string& s) { reported = s; };
  {
    tessatest::DialogScript script;
    Interaction::AnswerWindow([](const DialogRequest& r) {
      auto* d = dynamic_cast<GrabberSettingsWindow*>(r.ModalWindow);
      ASSERT_NE(d, nullptr);
      d->popFirst.SetListIndex(1);  // 16-bit PCM
      d->btnOK.Push();
    });
    control->bvlSetup->Push();
  }
  GrabberSettings chosen;
  // The settings arrive as text, the same form the control accepts in its settings field, so an
  // owner can store them and hand them back.
  ASSERT_TRUE(GrabberSettings::FromText(reported, chosen)) << reported;
  EXPECT_EQ(chosen.SoundFormat, "raw ");
  EXPECT_EQ(control->statDevice->Text(), "Test Microphone");
  control->GroupBox1_MouseEnter();
  // Nothing is recording here, so a level above 0 can only come from the preview that the setup
  // button started.
  Run(300);
  EXPECT_GT(control->LevelCanvas1->value, 0);
}

// Layout: narrower than 160 pixels the meter stands; in the voice-over window's 298 x 103 the first
// layout measures from the setup button's design place, the second from where the first put it.
TEST_F(NarrationRecorder, LayoutAtTheEdgesAndInTheVoiceOverWindow) {
  struct Case {
    int32_t width, height;
    bool horiz;
    int32_t meterWidth, setupLeft;
  };
  for (const Case& c :
       {Case{159, 93, false, 16, 159 - 37 - 12}, Case{160, 93, true, 144 - 43 - 12, 160 - 37 - 12},
        Case{298, 103, true, 89, 249}, Case{298, 103, true, 194, 249}}) {
    SCOPED_TRACE(c.width);
    // The second 298 case needs the control just as the first one left it, so it alone skips the
    // new one. It is told apart by the expected width of 89; changing that number in the table
    // changes which control the case gets.
    if (c.width != 298 || c.meterWidth == 89) control = std::make_unique<ccNarrationWindow>(*window);
    control->SetBounds(0, 0, c.width, c.height);
    control->resize();
    EXPECT_EQ(control->LevelCanvas1->horiz, c.horiz);
    // The setup button first moves to 298 - 37 - 12 = 249. The second layout starts from there, so
    // the meter grows from 89 to 249 - 43 - 12 = 194.
    EXPECT_EQ(control->LevelCanvas1->Width(), c.meterWidth);
    EXPECT_EQ(control->bvlSetup->Left(), c.setupLeft);
  }
}

}  // namespace

namespace {

// An owner that clears the grabber before stopping still gets its stop and its file back.
TEST_F(NarrationRecorder, StoppingAfterClearEndsTheRecording) {
  std::vector<std::string> log;
  Hook(log, folder + "/cleared.mov");
  control->RecButtonAction();
  Run(200);
  // The grabber is gone from here on while the control still counts as recording, so the stop has
  // to complete without it.
  control->clear();
  control->stoprecord();
  EXPECT_FALSE(control->recording);
  EXPECT_EQ(log, (std::vector<std::string>{"pushed", "request", "start", "stop", "process"}));
}

}  // namespace

// Time-lapses in the capture window and their settings dialog, on a real project window with a
// lavfi test camera, the test clock and scripted dialogs: the schedule and title, limits, picture
// series, the movie (read back by ffprobe and ffmpeg, each frame against the source at its shot),
// prompts, failed starts, nesting and closing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/ProjectPictures.h"
#include "capture/CaptureWindowFixture.h"
#include "capture/wndAutoCapture.h"
#include "capture/wndCaptureLarge.h"
#include "capture/wndCapturePrompt.h"
#include "model/SpotClass.h"
#include "platform/core/Clock.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Sound.h"
#include "platform/core/System.h"
#include "platform/media/CaptureEngine.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Timer.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

// Drives time-lapses through the capture window: a test opens it on a simulated camera, confirms
// the settings dialog by a scripted answer, lets time pass with Run and then checks the window's
// counters, the project list and the files left in the folder. Open hooks the picture button so
// that shots holds the clock time of each press, and the schedule and movie tests measure against
// these times. Answers to modal dialogs are queued before the push that opens them. The fixture
// lives for a whole test, so tests that loop over cases clean up the folder and shots between
// cases.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

using platform::DialogButton;
using platform::Interaction;
using platform::TestCaptureDevice;
// The accessor function wndAutoCapture() hides the class name.
using AutoCaptureDialog = class wndAutoCapture;

using capturetest::kCamera;
using capturetest::kPrefCaptureFolder;
using capturetest::kPrefCaptureSettings;
// These must describe the picture kCamera delivers, because the movie test rebuilds that source
// from them and turns shot times into frame numbers: at 30 frames a second a shot at 5.3 s falls
// on frame 159.
constexpr int32_t kSourceWidth = 320, kSourceHeight = 240, kSourceRate = 30;

// What the settings dialog is given before OK.
struct Settings {
  // The defaults equal what the dialog shows at its first opening, so Settings{} confirms it
  // unchanged: a first shot after 5 s (300 ticks), then one every 10 s (600 ticks). Numbers are
  // kept as text because that is what the fields take.
  std::string interval = "10";
  int32_t intervalUnit = 0;  // 0 seconds, 1 minutes, 2 hours
  // Empty means no limit, and so does "0"; shots by hand count towards a limit too.
  std::string maxFrames;
  std::string delay = "5";
  int32_t delayUnit = 0;
  bool pictureSeries = false;
  bool sound = true;
};

// Writes every entry, even those a test leaves at their default, because the dialog keeps what was
// entered last and a skipped field would carry over from the case before. Of the two radio buttons
// only the chosen one is set; the group releases the other.
void Fill(AutoCaptureDialog& d, const Settings& s) {
  d.efInterval.SetText(s.interval);
  d.popIntervalUnit.SetListIndex(s.intervalUnit);
  d.efMaxFrames.SetText(s.maxFrames);
  d.efDelay.SetText(s.delay);
  d.popDelayUnit.SetListIndex(s.delayUnit);
  (s.pictureSeries ? d.radPicSeries : d.radMovie).SetValue(true);
  d.chkSound.SetValue(s.sound);
}

// Extends the capture window fixture with a log of shots and a scripted confirmation of the
// settings dialog. The dialog keeps its entries from one opening to the next, so it is closed
// between tests; otherwise the defaults one test expects would depend on which test ran before it.
class TimeLapseTest : public capturetest::CaptureWindowFixture {
 protected:
  // Each test meets the dialog as at its first opening.
  void CloseOwnWindows() override { wndAutoCapture()->Close(); }

  // Installs the camera list before the window opens, so that the window finds the camera when it
  // looks for one. The result is null if no window opened, which the tests check before they use
  // it.
  std::shared_ptr<wndCaptureLarge> Open(const TestCaptureDevice& camera = kCamera) {
    platform::SetCaptureDevicesForTesting({camera});
    w->ShowCaptureWindow();
    auto c = wndCaptureLarge::OpenWindow();
    if (c) {
      // Every shot, timed or by hand, is recorded with the clock time it was taken at.
      c->btnPicture.OnAction = [this, raw = c.get()] {
        shots.push_back(platform::Microseconds());
        // The hook takes the place of the button's handler, so it has to call the real action
        // itself or nothing would be captured. It holds a plain pointer because a shared one,
        // stored in a button that belongs to the window, would keep the window alive for good.
        raw->btnPicture_Action();
      };
    }
    return c;
  }

  // Presses "Time-Lapse..." and confirms the dialog with `s`.
  void Start(const std::shared_ptr<wndCaptureLarge>& c, const Settings& s) {
    // The answer is queued first because the dialog is modal: the push below runs it and returns
    // once the dialog is done, so callers can check the window's state straight after Start.
    Interaction::AnswerWindow([s](const platform::DialogRequest& r) {
      auto* d = dynamic_cast<AutoCaptureDialog*>(r.ModalWindow);
      // A failed ASSERT leaves only this lambda, not the test that called Start, so a wrong window
      // type shows up as further failures in the test as well.
      ASSERT_NE(d, nullptr);
      Fill(*d, s);
      d->OKCancelButtonGroup1.OKButton.Push();
    });
    c->btnAuto.Push();
  }

  // Sorted, because directory_iterator promises no order and the tests compare the result with a
  // literal list.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // In order of pressing. A press that the window refuses, for instance while a prompt is open, is
  // logged too, so the count can exceed the number of frames taken.
  std::vector<double> shots;  // microseconds
};

// ---- The settings dialog ----

TEST_F(TimeLapseTest, DialogDefaultsAndIntervalLimit) {
  struct Case {
    std::string interval;
    int32_t unit;
    int64_t ticks;  // 0: refused
  };
  // Ticks run at 60 a second: 2 s gives 120, 1 minute 3600, and 999 hours 999 * 3600 * 60 =
  // 215784000. An empty field and text that is no number are refused just like 0 and 1 second.
  const std::vector<Case> cases{
      {"1", 0, 0},    {"2", 0, 120},         {"0", 1, 0},   {"", 0, 0},
      {"1", 1, 3600}, {"999", 2, 215784000}, {"abc", 0, 0}, {"10", 0, 600},
  };
  auto c = Open();
  ASSERT_NE(c, nullptr);
  // The defaults can be checked in the first pass only, since later openings show the entries of
  // the case before.
  bool firstOpening = true;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.interval + " unit " + std::to_string(k.unit));
    const int32_t beeps = platform::BeepCount();
    Interaction::AnswerWindow([&](const platform::DialogRequest& r) {
      auto* d = dynamic_cast<AutoCaptureDialog*>(r.ModalWindow);
      ASSERT_NE(d, nullptr);
      if (firstOpening) {
        // A frame every 10 seconds, no maximum, a delay of 5 seconds, a movie, shutter sound on.
        EXPECT_EQ(d->efInterval.Text(), "10");
        EXPECT_EQ(d->popIntervalUnit.ListIndex(), 0);
        EXPECT_EQ(d->popIntervalUnit.List(2), "Hours");
        // The row's tag holds the unit in seconds, so an interval in ticks is the number times the
        // tag times 60.
        EXPECT_EQ(d->popIntervalUnit.RowTag(2).StringValue(), "3600");
        EXPECT_EQ(d->efMaxFrames.Text(), "");
        EXPECT_EQ(d->efDelay.Text(), "5");
        EXPECT_EQ(d->popDelayUnit.ListIndex(), 0);
        EXPECT_TRUE(d->radMovie.Value());
        EXPECT_FALSE(d->radPicSeries.Value());
        EXPECT_TRUE(d->chkSound.Value());
        EXPECT_EQ(d->Width(), 224);
        EXPECT_EQ(d->Height(), 376);
        firstOpening = false;
      }
      d->efInterval.SetText(k.interval);
      d->popIntervalUnit.SetListIndex(k.unit);
      // Queued from inside the dialog's own answer because the message appears during the push of
      // OK, while the settings dialog is still open beneath it.
      if (k.ticks == 0) Interaction::AnswerMessage(DialogButton::Action, "LIMIT: 2 Seconds");
      d->OKCancelButtonGroup1.OKButton.Push();
      if (k.ticks == 0) {
        EXPECT_TRUE(d->Visible()) << "a refused interval keeps the dialog open";
        EXPECT_EQ(d->Focus(), &d->efInterval);
        // A refused entry leaves the dialog open, so the case has to end it itself before the push
        // of btnAuto can return.
        d->OKCancelButtonGroup1.CancelButton.Push();
      }
    });
    c->btnAuto.Push();
    script.Verify();
    EXPECT_EQ(platform::BeepCount(), beeps + (k.ticks == 0 ? 1 : 0));
    EXPECT_EQ(c->AutoCaptureIntervalTicks, k.ticks);
    // The same button stops a running time-lapse. Without this second push the next case would
    // stop the old one instead of opening the dialog.
    if (k.ticks > 0) {
      c->btnAuto.Push();  // no frame was taken: no prompt comes
      script.Verify();
    }
  }
}

// Confirms three set-ups, stops each before its first shot, and then cancels twice. The order
// matters: the cancelled openings expect the entries of the picture series, which is the last case
// confirmed.
TEST_F(TimeLapseTest, ConfirmingSetsTheWindowUpAndCancelLeavesItAlone) {
  auto c = Open();
  ASSERT_NE(c, nullptr);
  Run(c, 300);
  struct Case {
    std::string name;
    Settings settings;
    bool promptBefore;
    bool promptAfter;
    int32_t maxFrames;
    int64_t delayTicks;
  };
  Settings series;
  series.pictureSeries = true;
  series.maxFrames = "12";
  series.delay = "0";
  series.sound = false;
  Settings movie;
  movie.delay = "2";
  movie.delayUnit = 1;
  // The movie's delay of 2 with unit 1 means 2 minutes, 2 * 60 * 60 = 7200 ticks. Its interval
  // stays at the default 10 s, the 600 ticks checked for every case.
  const std::vector<Case> cases{
      {"movie keeps the prompt box", movie, true, true, 0, 7200},
      {"movie keeps it off", movie, false, false, 0, 7200},
      {"picture series turns it off", series, true, false, 12, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c->chkPrompt.SetValue(k.promptBefore);
    // These start out with values the confirmation has to change, so the checks below cannot pass
    // on what an earlier case left behind.
    c->chkAutoFile.SetValue(false);
    c->chkAutoLabel.SetValue(false);
    c->chkAutoChapter.SetValue(false);
    c->AutoCaptureFrameCounter = 7;
    Start(c, k.settings);
    EXPECT_EQ(c->AutoCaptureFrameCounter, 1);
    EXPECT_EQ(c->AutoCaptureIntervalTicks, 600);
    EXPECT_EQ(c->AutoCapMaxFrames, k.maxFrames);
    // The test clock stands still between calls of Run, so the time read here is still that of the
    // confirmation and the sum can be compared exactly.
    EXPECT_EQ(c->NextAutocaptureTicks, platform::Ticks() + k.delayTicks);
    EXPECT_EQ(c->AutoCaptureShutterSound, k.settings.sound);
    EXPECT_EQ(c->AutoCaptureSaveAsStills, k.settings.pictureSeries);
    // A movie is set up at confirmation, before any shot; a picture series has none at all.
    EXPECT_EQ(c->AutoCapMovie != nullptr, !k.settings.pictureSeries);
    EXPECT_EQ(c->chkPrompt.Value(), k.promptAfter);
    EXPECT_TRUE(c->chkAutoFile.Value());
    EXPECT_TRUE(c->chkAutoLabel.Value());
    EXPECT_TRUE(c->chkAutoChapter.Value());
    EXPECT_FALSE(c->btnCapture.Enabled());
    EXPECT_FALSE(c->btnCapture.Default());
    EXPECT_EQ(c->btnAuto.Caption(), "Stop");
    EXPECT_TRUE(c->btnAuto.Default());
    EXPECT_TRUE(c->btnPicture.Enabled()) << "Capture Picture stays usable";
    // Stopped before the first shot: the default buttons come back.
    c->btnAuto.Push();
    EXPECT_EQ(c->btnAuto.Caption(), "Time-Lapse...");
    EXPECT_FALSE(c->btnAuto.Default());
    EXPECT_TRUE(c->btnCapture.Enabled());
    EXPECT_TRUE(c->btnCapture.Default());
    // An interval of 0 is what marks the window as having no time-lapse, which is why many tests
    // check this one field to see whether it still runs.
    EXPECT_EQ(c->AutoCaptureIntervalTicks, 0);
    EXPECT_EQ(c->NextAutocaptureTicks, 0);
  }

  // Cancel changes nothing, and the next opening shows what was entered last.
  c->chkPrompt.SetValue(true);
  // The last confirmation switched this box on. Switched off by hand, it shows below whether a
  // cancelled dialog still touches the window.
  c->chkAutoLabel.SetValue(false);
  Interaction::AnswerWindow([](const platform::DialogRequest& r) {
    auto* d = dynamic_cast<AutoCaptureDialog*>(r.ModalWindow);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->efMaxFrames.Text(), "12");
    EXPECT_TRUE(d->radPicSeries.Value());
    EXPECT_FALSE(d->chkSound.Value());
    EXPECT_EQ(d->efDelay.Text(), "0");
    // Changed and then cancelled: the entry must come back at the next opening, yet start nothing.
    d->efInterval.SetText("3");
    d->OKCancelButtonGroup1.CancelButton.Push();
  });
  c->btnAuto.Push();
  Interaction::AnswerWindow([](const platform::DialogRequest& r) {
    auto* d = dynamic_cast<AutoCaptureDialog*>(r.ModalWindow);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->efInterval.Text(), "3") << "a cancelled entry is shown again";
    d->OKCancelButtonGroup1.CancelButton.Push();
  });
  c->btnAuto.Push();
  script.Verify();
  EXPECT_EQ(c->AutoCaptureIntervalTicks, 0);
  EXPECT_TRUE(c->chkPrompt.Value());
  EXPECT_FALSE(c->chkAutoLabel.Value());
  EXPECT_TRUE(c->btnCapture.Enabled());
  EXPECT_EQ(c->btnAuto.Caption(), "Time-Lapse...");
}

// ---- The schedule ----

TEST_F(TimeLapseTest, ScheduleAndTitle) {
  auto c = Open();
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  c->efFilename.SetText("Lapse");
  Run(c, 300);
  // Confirmed at 0.3 s (tick 18); the status tick now runs every 250 ms from there.
  Start(c, Settings{});  // every 10 s after 5 s, no limit
  // Tick 18 at the confirmation plus 5 s of delay, 300 ticks, gives 318.
  EXPECT_EQ(c->NextAutocaptureTicks, 318);
  Run(c, 250);
  // The tick at 0.55 s (tick 33): 285 ticks to go.
  EXPECT_EQ(c->Title(), "Time-Lapse... [1] in  " + Globals::FormatTotalTime(285 / 60.0, 3, false));
  // 285 ticks are 4.75 s, which the title shows rounded to 4.8. The literal text guards against an
  // error that the formatting call in the line above would share.
  EXPECT_EQ(c->Title(), "Time-Lapse... [1] in  4.8sec");
  Run(c, 5000);
  ASSERT_EQ(shots.size(), 1u);
  // The first tick at least 300 ticks after the confirmation: 5.3 s.
  EXPECT_EQ(shots[0], 5300000.0);
  // The counter names the frame to be taken next, not the number taken: it starts at 1 and reads 2
  // after one shot.
  EXPECT_EQ(c->AutoCaptureFrameCounter, 2);
  EXPECT_NE(c->Title().find("Time-Lapse... [2] in  "), std::string::npos) << c->Title();
  Run(c, 20000, 50);
  // One interval after each shot, on the tick that reaches it.
  ASSERT_EQ(shots.size(), 3u);
  // 5.3 s plus 600 ticks is exactly 15.3 s, which is again a status tick, so the intervals add up
  // here without drift.
  EXPECT_EQ(shots[1], 15300000.0);
  EXPECT_EQ(shots[2], 25300000.0);
  EXPECT_EQ(c->AutoCaptureFrameCounter, 4) << "no limit: it runs on";
  EXPECT_EQ(c->AutoCaptureIntervalTicks, 600);
  // A shot by hand counts as a frame; the schedule stays.
  c->btnPicture.Push();
  EXPECT_EQ(c->AutoCaptureFrameCounter, 5);
  const int32_t rows = list->ListCount();
  c->btnAuto.Push();
  // The four shots, three timed and one by hand, end up in one movie, so the stop adds a single
  // row.
  EXPECT_EQ(list->ListCount(), rows + 1);
  Run(c, 250);
  EXPECT_NE(c->Title().find("Previewing"), std::string::npos) << c->Title();
  EXPECT_EQ(c->AutoCaptureFrameCounter, 1);
}

// Runs four limits over the same stretch of time and checks the number of shots, the shutter
// sounds and, where the limit ended the time-lapse, the finished movie.
TEST_F(TimeLapseTest, FrameLimitsAndShutterSound) {
  struct Case {
    std::string name;
    std::string maxFrames;
    int32_t byHand;  // shots by hand right after the start
    bool sound;
    // Excludes those by hand: with a limit of 3 and one shot by hand, two timed ones remain.
    int32_t timedShots;  // expected within 20 s of 2-s intervals
    bool stopped;
  };
  const std::vector<Case> cases{
      {"limit 3", "3", 0, true, 3, true},
      {"a shot by hand counts", "3", 1, true, 2, true},
      {"empty: no limit", "", 0, false, 10, false},
      {"0: no limit", "0", 0, true, 10, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = Open();
    ASSERT_NE(c, nullptr);
    c->chkPrompt.SetValue(false);
    c->efFilename.SetText("Limit");
    Run(c, 300);
    const platform::SoundPtr shutter = camera_sfx();
    ASSERT_NE(shutter, nullptr);
    const int32_t plays = shutter->PlayCount();
    // This picture also uses up the name "Limit", which matters for the movie's name below.
    c->btnPicture.Push();  // outside a time-lapse: silent
    EXPECT_EQ(shutter->PlayCount(), plays);
    Settings s;
    s.interval = "2";
    s.delay = "0";
    s.maxFrames = k.maxFrames;
    s.sound = k.sound;
    Start(c, s);
    // Read from the field rather than assumed, because the picture taken before the start has
    // already moved the name on.
    const std::string movieName = c->efFilename.Text() + ".mov";
    // Drops the picture taken before the start, and whatever an earlier case logged, so that only
    // shots of this time-lapse are counted.
    shots.clear();
    for (int32_t i = 0; i < k.byHand; ++i) c->btnPicture.Push();
    const int32_t rows = list->ListCount();
    // With no delay the first shot comes on the first status tick, 250 ms after the start, and the
    // tenth 18 s later at 18.25 s. An eleventh would be due at 20.25 s, beyond this run, hence the
    // 10 of the unlimited cases.
    Run(c, 19900, 50);
    EXPECT_EQ(static_cast<int32_t>(shots.size()) - k.byHand, k.timedShots);
    EXPECT_EQ(c->AutoCaptureIntervalTicks > 0, !k.stopped);
    // With the sound on, shots by hand during a time-lapse click as well, so the total is compared
    // and not just the timed ones.
    EXPECT_EQ(shutter->PlayCount(), plays + (k.sound ? static_cast<int32_t>(shots.size()) : 0));
    if (k.stopped) {
      // Stopped by the tick after the last shot; the movie went to the project (prompt off).
      EXPECT_EQ(list->ListCount(), rows + 1);
      ASSERT_TRUE(std::filesystem::exists(folder + "/" + movieName));
      tessatest::FfprobeReport report;
      ASSERT_TRUE(tessatest::RunFfprobe(folder + "/" + movieName, report));
      ASSERT_EQ(report.streams.size(), 1u);
      EXPECT_EQ(report.streams[0].frameCount, 3);
    }
    // The unlimited cases are still running here. Closing ends them and finishes their movie
    // before the folder is emptied for the next case.
    c->Close();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
}

// ---- Picture series ----

TEST_F(TimeLapseTest, PictureSeriesHandsEveryStillOverAtOnce) {
  auto c = Open();
  ASSERT_NE(c, nullptr);
  c->efFilename.SetText("Frame 1");
  c->efLabel.SetText("Garden");
  Run(c, 300);
  Settings s;
  s.interval = "2";
  s.delay = "0";
  s.maxFrames = "3";
  s.pictureSeries = true;
  const int32_t rows = list->ListCount();
  Start(c, s);
  EXPECT_FALSE(c->chkPrompt.Value());
  // Shots fall 0.25, 2.25 and 4.25 s after the start. A fourth would come at 6.25 s, within this
  // run, so three files prove that the limit ended the series.
  Run(c, 7000, 50);
  EXPECT_EQ(c->AutoCaptureIntervalTicks, 0) << "stopped after the third";
  EXPECT_EQ(Files(), (std::vector<std::string>{"Frame 1.jpg", "Frame 2.jpg", "Frame 3.jpg"}));
  ASSERT_EQ(list->ListCount(), rows + 3);
  SpotClassPtr clip = LastClip();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->mediatype, SpotClass::kPicture);
  // The label has no number of its own and gains a suffix after the first still, so the third clip
  // is "Garden-2". The file name already ends in a number, which is counted up instead: the third
  // file is "Frame 3".
  EXPECT_EQ(clip->spottitle, "Garden-2");
  EXPECT_EQ(c->efFilename.Text(), "Frame 4");
  EXPECT_EQ(c->efLabel.Text(), "Garden-3");
  EXPECT_EQ(c->f, nullptr);
}

// ---- The movie ----

// Frames of a movie (or a lavfi source), scaled to 80 x 60 grey, as ffmpeg decodes them.
std::vector<std::string> GreyFrames(const std::vector<std::string>& input, int32_t count) {
  std::vector<std::string> args{"-v", "error"};
  // The input comes before the output options because ffmpeg applies options to the file named
  // after them.
  args.insert(args.end(), input.begin(), input.end());
  const std::vector<std::string> output{
      "-frames:v", std::to_string(count), "-vf", "scale=80:60", "-f", "rawvideo", "-pix_fmt", "gray", "-"};
  args.insert(args.end(), output.begin(), output.end());
  std::string out, errors;
  // On failure the list comes back empty, so the caller's check of the frame count fails too and
  // no missing frame is read.
  if (tessatest::RunProgram(tessatest::FfmpegPath(), args, &out, &errors) != 0) {
    ADD_FAILURE() << errors;
    return {};
  }
  std::vector<std::string> frames;
  // One grey byte per pixel makes 80 * 60 = 4800 bytes a frame. The condition drops an incomplete
  // frame at the end.
  for (size_t at = 0; at + 4800 <= out.size(); at += 4800) frames.push_back(out.substr(at, 4800));
  return frames;
}

// Mean distance in grey levels: 0 for equal frames, at most 255. The bytes pass through uint8_t
// because char may be signed, and a grey of 200 would then count as -56. The first frame must not
// be empty, since its size is the divisor; both are meant to be whole frames of 4800 bytes.
double Difference(const std::string& a, const std::string& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    sum +=
        std::abs(static_cast<int>(static_cast<uint8_t>(a[i])) - static_cast<int>(static_cast<uint8_t>(b[i])));
  return sum / static_cast<double>(a.size());
}

// Takes four timed shots and one by hand, then checks the file's form and finally the content:
// every movie frame is matched against a fresh rendering of the camera's source.
TEST_F(TimeLapseTest, TheMovieHoldsOneFrameOfTheSourcePerShot) {
  auto c = Open();
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  c->efFilename.SetText("Movie");
  Run(c, 300);
  Settings s;
  s.interval = "2";
  s.delay = "1";
  Start(c, s);
  Run(c, 4000);
  c->btnPicture.Push();  // by hand, between two timed shots
  Run(c, 4000);
  c->btnAuto.Push();
  // Confirmed at 0.3 s with a delay of 1 s, the shots fall at 1.3 and 3.3 s, by hand at 4.3 s,
  // then at 5.3 and 7.3 s.
  ASSERT_EQ(shots.size(), 5u);
  const std::string path = folder + "/Movie.mov";
  ASSERT_TRUE(std::filesystem::exists(path));
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(path, report));
  ASSERT_EQ(report.streams.size(), 1u);
  const tessatest::FfprobeStream& v = report.streams[0];
  EXPECT_EQ(v.codecType, "video");
  // The camera delivers 320 x 240; the movie is 640 x 480 whatever the source.
  EXPECT_EQ(v.width, 640);
  EXPECT_EQ(v.height, 480);
  EXPECT_EQ(v.frameCount, 5);
  // Every shot lasts one frame at the project's default rate, no matter how much time lay between
  // the shots.
  EXPECT_NEAR(v.duration, 5.0 / Globals::defaultFPS, 0.001);

  // Each frame is the source's newest frame at its shot: frame floor(t * 30) of testsrc2.
  const std::vector<std::string> movie = GreyFrames({"-i", path}, 5);
  // The last shot at 7.3 s falls on source frame 219, and the search below looks up to 4 frames
  // further, to 223. Frames count from 0, so 224 of them are needed.
  const int32_t lastSource = static_cast<int32_t>(shots.back() * kSourceRate / 1e6) + 4;
  const std::vector<std::string> source =
      GreyFrames({"-f", "lavfi", "-i",
                  "testsrc2=size=" + std::to_string(kSourceWidth) + "x" + std::to_string(kSourceHeight) +
                      ":rate=" + std::to_string(kSourceRate)},
                 lastSource + 1);
  ASSERT_EQ(movie.size(), 5u);
  ASSERT_EQ(static_cast<int32_t>(source.size()), lastSource + 1);
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE("shot " + std::to_string(i));
    const int32_t expected = static_cast<int32_t>(shots[i] * kSourceRate / 1e6);
    int32_t best = -1;
    double bestDifference = 1e9;
    // Nine neighbouring frames compete, so the test fails even if the movie holds a frame only a
    // thirtieth of a second too old or too new. Near the start of the source the range is cut off
    // at 0.
    for (int32_t n = std::max(0, expected - 4); n <= expected + 4; ++n) {
      const double d = Difference(movie[i], source[n]);
      if (d < bestDifference) bestDifference = d, best = n;
    }
    EXPECT_EQ(best, expected);
    // The closest frame must also be a real match; the margin allows for small losses in scaling
    // and encoding.
    EXPECT_LT(bestDifference, 2.0);
  }
}

TEST_F(TimeLapseTest, AWideCameraIsFittedWholeWithBlackAbove) {
  auto c = Open({"Wide Camera", true, "testsrc2=size=320x180:rate=30"});
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  c->efFilename.SetText("Wide");
  Run(c, 300);
  Settings s;
  s.interval = "2";
  s.delay = "0";
  Start(c, s);
  // Long enough for the one status tick at 250 ms, which takes the first shot.
  Run(c, 300);
  c->btnAuto.Push();
  const std::vector<std::string> frames = GreyFrames({"-i", folder + "/Wide.mov"}, 1);
  ASSERT_EQ(frames.size(), 1u);
  // 640 x 360 in the middle of 640 x 480: 60 black rows above and below (7.5 of the 60 here).
  auto row = [&](int32_t y) {
    double sum = 0;
    for (int32_t x = 0; x < 80; ++x) sum += static_cast<uint8_t>(frames[0][y * 80 + x]);
    return sum / 80;
  };
  // At this scale the picture covers rows 7.5 to 52.5. Rows 7 and 52 mix picture and black, so the
  // rows tested keep clear of both edges, and the limits of 20 and 40 leave a gap between dark and
  // bright.
  for (int32_t y : {0, 6, 53, 59}) EXPECT_LT(row(y), 20) << y;
  for (int32_t y : {9, 30, 50}) EXPECT_GT(row(y), 40) << y;
}

TEST_F(TimeLapseTest, MoviePrompts) {
  struct Case {
    std::string name;
    bool prompt;
    std::vector<std::string> typed;  // at each prompt; "-" is "Don't Save"
    std::vector<std::string> files;  // afterwards
    bool clip;
    std::string nextName;
  };
  // A name typed anew is used as it stands: "Sunset" becomes a file without an extension, while
  // the unchanged "TL" stays TL.mov. "Taken" collides with the file created for each case, so it
  // brings a beep and a second prompt.
  const std::vector<Case> cases{
      {"saved unchanged", true, {"TL"}, {"TL.mov", "Taken"}, true, "TL-1"},
      {"not saved", true, {"-"}, {"Taken"}, false, "TL"},
      {"a taken name, then a free one", true, {"Taken", "Sunset"}, {"Sunset", "Taken"}, true, "Sunset-1"},
      {"prompt off", false, {}, {"TL.mov", "Taken"}, true, "TL-1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    { std::ofstream(folder + "/Taken") << "x"; }
    auto c = Open();
    ASSERT_NE(c, nullptr);
    c->chkPrompt.SetValue(k.prompt);
    c->efFilename.SetText("TL");
    Run(c, 300);
    Settings s;
    s.interval = "2";
    s.delay = "0";
    Start(c, s);
    Run(c, 2500, 50);
    ASSERT_EQ(shots.size(), 2u);
    // One answer for each prompt, in the order in which they appear. With the prompt off nothing
    // is queued, and Verify follows the stop in that case too.
    for (const std::string& t : k.typed) AnswerPrompt(t);
    const int32_t rows = list->ListCount();
    const int32_t beeps = platform::BeepCount();
    c->btnAuto.Push();
    script.Verify();
    EXPECT_EQ(Files(), k.files);
    EXPECT_EQ(list->ListCount(), rows + (k.clip ? 1 : 0));
    EXPECT_EQ(platform::BeepCount(), beeps + static_cast<int32_t>(k.typed.size() > 1 ? 1 : 0));
    // A saved movie moves the name on from the one it was saved under, so "Sunset" leads to
    // "Sunset-1"; a movie that is not saved leaves its name free to be used again.
    EXPECT_EQ(c->efFilename.Text(), k.nextName);
    c->Close();
    shots.clear();
  }
}

TEST_F(TimeLapseTest, StopBeforeTheFirstShotLeavesNoMovie) {
  auto c = Open();
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(true);  // no prompt comes: there is nothing to offer
  c->efFilename.SetText("Empty");
  Run(c, 300);
  Start(c, Settings{});
  Run(c, 1000);
  const int32_t rows = list->ListCount();
  c->btnAuto.Push();
  script.Verify();
  // Confirming has already set up the movie, so this shows that a stop without a single frame
  // leaves no file behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_EQ(list->ListCount(), rows);
  EXPECT_EQ(c->efFilename.Text(), "Empty");
  EXPECT_EQ(c->btnAuto.Caption(), "Time-Lapse...");
}

// Makes the start of the movie fail in three ways after OK. In each the window has to be back in
// its idle state when the push returns, with no schedule left over and nothing in the folder.
TEST_F(TimeLapseTest, FailedMovieStartsEndTheTimeLapseAtOnce) {
  struct Case {
    std::string name;
    // Spoils the start once the window is open and previewing; it may also queue answers to
    // dialogs that follow the settings.
    std::function<void(wndCaptureLarge&)> before;
    std::string message;  // empty: a beep
  };
  const std::vector<Case> cases{
      {"no capture folder",
       [this](wndCaptureLarge&) {
         Prefs::SaveAppPref(kPrefCaptureFolder,
                            platform::FolderItem::FromPath(folder + "/gone")->GetSaveInfo());
         Interaction::AnswerFolder("");  // the folder dialog is cancelled
       },
       ""},
      {"a name holding a slash", [](wndCaptureLarge& c) { c.efFilename.SetText("a/b"); }, ""},
      {"read-only folder",
       [this](wndCaptureLarge&) {
         std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::remove);
       },
       "Permissions Error"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Permissions do not bind the superuser.
    if (k.name == "read-only folder" && geteuid() == 0) continue;
    auto c = Open();
    ASSERT_NE(c, nullptr);
    c->efFilename.SetText("Fail");
    Run(c, 300);
    Settings s;
    s.interval = "2";
    s.delay = "0";
    // Written out instead of calling Start, because the answers to whatever follows OK have to be
    // queued between this one and the push.
    Interaction::AnswerWindow([s](const platform::DialogRequest& r) {
      auto* d = dynamic_cast<AutoCaptureDialog*>(r.ModalWindow);
      ASSERT_NE(d, nullptr);
      Fill(*d, s);
      d->OKCancelButtonGroup1.OKButton.Push();
    });
    k.before(*c);
    if (!k.message.empty()) Interaction::AnswerMessage(DialogButton::Action, k.message);
    const int32_t beeps = platform::BeepCount();
    c->btnAuto.Push();
    script.Verify();
    if (k.message.empty()) EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_EQ(c->AutoCaptureIntervalTicks, 0);
    EXPECT_EQ(c->AutoCapMovie, nullptr);
    EXPECT_EQ(c->btnAuto.Caption(), "Time-Lapse...");
    EXPECT_TRUE(c->btnCapture.Enabled());
    EXPECT_TRUE(c->btnCapture.Default());
    // With no delay and a 2 s interval, a schedule that survived the failure would take two shots
    // in this time.
    Run(c, 3000, 50);
    EXPECT_TRUE(shots.empty());
    // Gives the folder back the right that the read-only case took away, so that later cases can
    // write to it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    c->Close();
    // The first case stored a folder that does not exist. Without this line the following cases
    // would fail for that reason instead of their own.
    Prefs::SaveAppPref(kPrefCaptureFolder, platform::FolderItem::FromPath(folder)->GetSaveInfo());
  }
}

TEST_F(TimeLapseTest, AnExistingMovieIsNeverReplaced) {
  auto c = Open();
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(false);
  { std::ofstream(folder + "/Keep.mov") << "keep"; }
  c->efFilename.SetText("Keep");
  Run(c, 300);
  Settings s;
  s.interval = "2";
  s.delay = "0";
  Start(c, s);
  // The free name is chosen at the start, not at the stop, and shown in the field right away.
  EXPECT_EQ(c->efFilename.Text(), "Keep-1");
  Run(c, 300);
  c->btnAuto.Push();
  // Four bytes are the word "keep" written above, so the file was neither replaced nor appended
  // to.
  EXPECT_EQ(std::filesystem::file_size(folder + "/Keep.mov"), 4u);
  EXPECT_TRUE(std::filesystem::exists(folder + "/Keep-1.mov"));
}

// ---- Nesting and closing ----

TEST_F(TimeLapseTest, NothingRunsInsideThePromptOrASettingsDialog) {
  auto c = Open();
  ASSERT_NE(c, nullptr);
  c->chkPrompt.SetValue(true);
  c->efFilename.SetText("Nest");
  Run(c, 300);
  Settings s;
  s.interval = "2";
  s.delay = "0";
  Start(c, s);
  Run(c, 300);
  ASSERT_EQ(shots.size(), 1u);

  // A settings dialog: a shot that comes due waits for the first tick after it.
  Interaction::AnswerWindow([&](const platform::DialogRequest& r) {
    // The first shot came 0.25 s after the start, so the second is due at 2.25 s. The dialog lasts
    // from 0.3 to 2.8 s and thus covers that moment.
    Run(c, 2500, 50);
    EXPECT_EQ(shots.size(), 1u) << "no shot inside the dialog";
    r.ModalWindow->Hide();
  });
  c->btnVideo.Push();
  Run(c, 250);
  EXPECT_EQ(shots.size(), 2u);

  // The stop's prompt: ticks write the normal title, presses beep, nothing is taken or started.
  Interaction::AnswerWindow([&](const platform::DialogRequest& r) {
    auto* p = dynamic_cast<wndCapturePrompt*>(r.ModalWindow);
    ASSERT_NE(p, nullptr);
    const int32_t beeps = platform::BeepCount();
    Run(c, 3000, 50);
    EXPECT_EQ(c->Title().find("Time-Lapse"), std::string::npos) << c->Title();
    c->btnPicture.Push();
    c->btnAuto.Push();
    c->btnCapture.Push();
    // One beep for each of the three refused presses.
    EXPECT_EQ(platform::BeepCount(), beeps + 3);
    EXPECT_FALSE(c->Recording);
    EXPECT_EQ(shots.size(), 3u) << "the press is recorded, but takes nothing";
    p->PushButton2.Push();
  });
  // Counted before the push that stops, so the one new row can only be the movie saved from within
  // the prompt.
  const int32_t rows = list->ListCount();
  c->btnAuto.Push();
  script.Verify();
  EXPECT_EQ(list->ListCount(), rows + 1);
  EXPECT_EQ(c->AutoCaptureFrameCounter, 1);
  EXPECT_TRUE(std::filesystem::exists(folder + "/Nest.mov"));
}

// Closes the window by itself and along with the project. Both ways finish the movie file, but
// they differ in whether the project receives it.
TEST_F(TimeLapseTest, ClosingTheWindowEndsTheTimeLapseAsStopDoes) {
  struct Case {
    std::string name;
    bool projectCloses;
  };
  for (const Case& k : {Case{"window closed", false}, Case{"project closed", true}}) {
    SCOPED_TRACE(k.name);
    auto c = Open();
    ASSERT_NE(c, nullptr);
    c->chkPrompt.SetValue(false);
    c->efFilename.SetText("Closing");
    Run(c, 300);
    Settings s;
    s.interval = "2";
    s.delay = "0";
    Start(c, s);
    Run(c, 2500, 50);
    const int32_t rows = list->ListCount();
    if (k.projectCloses) {
      w->CloseOpenCaptureWindows();
    } else {
      c->Close();
    }
    // The shared pointer keeps the object alive after closing, so its state can still be asked.
    EXPECT_TRUE(c->IsClosed());
    EXPECT_EQ(wndCaptureLarge::OpenWindow(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(folder + "/Closing.mov"));
    tessatest::FfprobeReport report;
    ASSERT_TRUE(tessatest::RunFfprobe(folder + "/Closing.mov", report));
    ASSERT_EQ(report.streams.size(), 1u);
    EXPECT_EQ(report.streams[0].frameCount, 2);
    // A project that is closing gets no new row; the movie remains as a file in the folder only.
    EXPECT_EQ(list->ListCount(), rows + (k.projectCloses ? 0 : 1));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    shots.clear();
  }
}

}  // namespace

namespace {

// Asks for the project's close from inside three different modal windows. The close must not take
// effect while one is open, and must not be forgotten afterwards.
TEST_F(TimeLapseTest, TheProjectClosingDuringADialogOrThePromptWaitsForIt) {
  enum class During { Settings, VideoInput, Prompt };
  struct Case {
    std::string name;
    During during;
    // A close during the settings comes before any shot, so no movie is left; in the other two
    // cases one frame has been taken by then.
    bool movieStays;
  };
  const std::vector<Case> cases{
      {"time-lapse settings", During::Settings, false},
      {"video input settings", During::VideoInput, true},
      {"prompt", During::Prompt, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = Open();
    ASSERT_NE(c, nullptr);
    c->chkPrompt.SetValue(true);
    c->efFilename.SetText("Going");
    Run(c, 300);
    const int32_t rows = list->ListCount();
    Settings s;
    s.interval = "2";
    s.delay = "0";
    Interaction::AnswerWindow([&](const platform::DialogRequest& r) {
      auto* d = dynamic_cast<AutoCaptureDialog*>(r.ModalWindow);
      ASSERT_NE(d, nullptr);
      Fill(*d, s);
      if (k.during == During::Settings) {
        w->CloseOpenCaptureWindows();
        EXPECT_FALSE(c->IsClosed()) << "the close waits for the dialog";
      }
      // OK is still pushed after the close was requested, so the confirmed time-lapse must not
      // keep the window open.
      d->OKCancelButtonGroup1.OKButton.Push();
    });
    c->btnAuto.Push();
    if (k.during != During::Settings) {
      // Takes in the first shot at 0.25 s but not the second at 2.25 s.
      Run(c, 600, 50);
      // One answer serves both remaining cases: the prompt is confirmed by its button, the video
      // input dialog is simply hidden.
      Interaction::AnswerWindow([&](const platform::DialogRequest& r) {
        w->CloseOpenCaptureWindows();
        EXPECT_FALSE(c->IsClosed()) << "the close waits for the window";
        if (auto* p = dynamic_cast<wndCapturePrompt*>(r.ModalWindow))
          p->PushButton2.Push();
        else
          r.ModalWindow->Hide();
      });
      if (k.during == During::Prompt)
        c->btnAuto.Push();
      else
        c->btnVideo.Push();
      Run(c, 250);
    }
    script.Verify();
    // In the settings case no time passes after the push, so the close has to happen on the way
    // out of the dialog; the other two cases get a further 250 ms.
    EXPECT_TRUE(c->IsClosed());
    // Even the movie confirmed in the prompt adds no row, because the project is already closing.
    EXPECT_EQ(list->ListCount(), rows);
    EXPECT_EQ(std::filesystem::exists(folder + "/Going.mov"), k.movieStays)
        << "the movie stays in the folder";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    shots.clear();
  }
}

}  // namespace

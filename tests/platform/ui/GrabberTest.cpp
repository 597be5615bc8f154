// The sequence grabber on test devices (lavfi graphs paced by the test clock): set-up codes,
// recordings read back with ffprobe and ffmpeg, stills, the level meter, settings and dialogs.
#include <gtest/gtest.h>

#include <QWidget>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/Clock.h"
#include "platform/core/FolderItem.h"
#include "platform/core/detail/NativePicture.h"
#include "platform/media/CaptureEngine.h"
#include "platform/ui/GrabberSettingsWindow.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/QTGrabberMBS.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

namespace {

using namespace platform;

// The test clock in microseconds. It is global so that the captureless function in SetUp can read
// it, and atomic so that another thread may read it while a test moves it on.
std::atomic<int64_t> gNow{0};

// Frame n of the camera has the grey level 4 n, so every frame of a recording tells which it was.
const char kCountingCamera[] =
    "nullsrc=size=64x48:rate=30,format=gray,geq=lum='min(N*4\\,255)',format=yuv420p";
// Blocks of 480 samples at 48000 a second last 10 ms, the same as one step of Advance.
const char kTone[] = "sine=frequency=1000:sample_rate=48000:samples_per_frame=480";

// The true marks a camera; Microphone passes false. Tests change Fails or StopAfter on the
// returned copy to make a device misbehave.
TestCaptureDevice Camera(const std::string& graph = kCountingCamera) {
  return {"Test Camera", true, graph};
}
TestCaptureDevice Microphone(const std::string& graph = kTone) {
  return {"Test Microphone", false, graph};
}

// Runs the grabber on test time and in a folder of its own. Time stands still unless a test calls
// Advance, so the number of frames and samples delivered is exact and does not depend on the
// machine's speed.
class GrabberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set back before the clock is installed, so that each test starts at time 0.
    gNow = 0;
    SetClockForTesting([] { return gNow.load(); });
    folder_ = tessatest::MakeTempFolder("grabber");
  }
  void TearDown() override {
    // The device list and the clock are global, so both are restored for the tests that follow.
    ResetCaptureDevicesForTesting();
    ResetClockForTesting();
  }
  // Moves the test clock on in steps of 10 ms, letting the devices deliver what each step makes due.
  static void Advance(QTGrabberMBS& g, int64_t micros) {
    const int64_t end = gNow + micros;
    while (gNow < end) {
      // The last step is cut short so that the clock lands exactly on the end: 25 ms are made in
      // steps of 10, 10 and 5.
      gNow = std::min<int64_t>(end, gNow + 10000);
      // The devices settle at the new time before Poll lets the grabber handle what came. A failed
      // assertion leaves only this function, and the calling test goes on.
      ASSERT_TRUE(g.SettleForTesting());
      g.Poll();
    }
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string folder_;
};

// Samples of a file's first sound as mono floats, through ffmpeg.
std::vector<float> DecodeSound(const std::string& path) {
  std::string out, err;
  // No rate is given, so the samples come at the file's own rate; callers must pass that same rate
  // to Frequency.
  tessatest::RunProgram(tessatest::FfmpegPath(), {"-v", "error", "-i", path, "-f", "f32le", "-ac", "1", "-"},
                        &out, &err);
  // Each sample is a four-byte float. If ffmpeg gives no output the result is empty, which
  // Frequency turns into 0.
  std::vector<float> samples(out.size() / 4);
  if (!samples.empty()) std::memcpy(samples.data(), out.data(), samples.size() * 4);
  return samples;
}

// Frequency by counting upward zero crossings.
double Frequency(const std::vector<float>& s, int rate) {
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
  // Crossings divided by the length in seconds: 2000 crossings in 96000 samples at 48000 a second
  // give 1000 Hz.
  return s.empty() ? 0 : crossings * double(rate) / double(s.size());
}

TEST_F(GrabberTest, SetUpCodes) {
  struct Case {
    const char* name;
    std::vector<TestCaptureDevice> devices;
    // The codes expected from LastError after InitVideo and after InitSound.
    int32_t video, sound;
  };
  TestCaptureDevice busyCamera = Camera();
  busyCamera.Fails = true;
  TestCaptureDevice busyMic = Microphone();
  busyMic.Fails = true;
  const Case cases[] = {
      {"nothing", {}, kCaptureNoDevice, kCaptureNoDevice},
      {"camera only", {Camera()}, 0, kCaptureNoDevice},
      {"microphone only", {Microphone()}, kCaptureNoDevice, 0},
      {"both", {Camera(), Microphone()}, 0, 0},
      {"failing devices", {busyCamera, busyMic}, kCaptureOpenFailed, kCaptureOpenFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCaptureDevicesForTesting(c.devices);
    QTGrabberMBS g;
    // Succeeds even with no device at all; a missing or failing device shows up only when its own
    // channel is set up.
    EXPECT_TRUE(g.InitGrabber());
    g.InitVideo();
    // Read before InitSound, which leaves its own code in the same place.
    EXPECT_EQ(g.LastError(), c.video);
    EXPECT_EQ(g.VideoChannelHandle() > 0, c.video == 0);
    g.InitSound();
    EXPECT_EQ(g.LastError(), c.sound);
    EXPECT_EQ(g.SoundInputDriverHandle() > 0, c.sound == 0);
    g.StartPreview();
    Advance(g, 100000);
    // One working device is enough for a preview, but a picture needs the camera.
    EXPECT_EQ(g.Previewing(), c.video == 0 || c.sound == 0);
    EXPECT_EQ(g.GrabPicture() != nullptr, c.video == 0);
    // Lets go of the devices before the next row replaces the list.
    g.Release();
  }
}

// The machine's own devices (none on a build server): an empty list is the "no device" code, and
// asking does not hang without a sound server.
TEST_F(GrabberTest, MachineDevicesAgreeWithTheSetUpCodes) {
  // Goes back to the real devices; the clock is still the test's.
  ResetCaptureDevicesForTesting();
  const bool cameras = !ListCaptureDevices(true).empty();
  const bool inputs = !ListCaptureDevices(false).empty();
  QTGrabberMBS g;
  g.InitGrabber();
  g.InitVideo();
  // A listed device may still fail to open, for example when it is in use, so with devices present
  // only the "no device" code is ruled out.
  if (!cameras)
    EXPECT_EQ(g.LastError(), kCaptureNoDevice);
  else
    EXPECT_NE(g.LastError(), kCaptureNoDevice);
  g.InitSound();
  if (!inputs)
    EXPECT_EQ(g.LastError(), kCaptureNoDevice);
  else
    EXPECT_NE(g.LastError(), kCaptureNoDevice);
  g.Release();
}

TEST_F(GrabberTest, MovieRecordingKeepsEveryFrameOnceAndTheSound) {
  SetCaptureDevicesForTesting({Camera(), Microphone()});
  QTGrabberMBS g;
  g.InitGrabber();
  g.InitVideo();
  g.InitSound();
  // "avc1" is the code for H.264, which ffprobe reports as "h264" below.
  g.SetVideoCompressor("avc1");
  g.StartPreview();
  EXPECT_EQ(g.VideoDeviceName(), "Test Camera");
  EXPECT_EQ(g.AudioDeviceName(), "Test Microphone");
  const std::string target = Path("take.mov");
  g.SetDataOutput(FolderItem::FromPath(target), 1);
  ASSERT_EQ(g.LastError(), 0);
  g.StartRecord();
  ASSERT_EQ(g.LastError(), 0);
  EXPECT_TRUE(g.Recording());
  EXPECT_GT(g.StorageSpaceRemaining(), 0);
  Advance(g, 2000000);
  EXPECT_FALSE(std::filesystem::exists(target));  // written beside it until complete
  g.Stop();
  EXPECT_EQ(g.LastError(), 0);
  EXPECT_FALSE(g.Recording());
  ASSERT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);  // no temporary left

  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(target, report));
  ASSERT_EQ(report.streams.size(), 2u);
  for (const auto& s : report.streams) {
    if (s.codecType == "video") {
      EXPECT_EQ(s.codecName, "h264");
      EXPECT_EQ(s.width, 64);
      // The end may be off by one frame at 30 frames a second.
      EXPECT_NEAR(s.duration, 2.0, 1.0 / 30);
    } else {
      EXPECT_EQ(s.codecName, "aac");
      EXPECT_NEAR(s.duration, 2.0, 1.0 / 30);
    }
  }
  // Every source frame once, in order: frame n is grey 4 n.
  std::string grey, err;
  // Passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, which would
  // hide exactly the faults looked for here.
  tessatest::RunProgram(
      tessatest::FfmpegPath(),
      {"-v", "error", "-i", target, "-vsync", "passthrough", "-f", "rawvideo", "-pix_fmt", "gray", "-"},
      &grey, &err);
  // One byte of grey for each pixel, so a frame is 3072 bytes and frame n starts at n times that.
  const size_t frameBytes = 64 * 48;
  // Two seconds at 30 frames a second. The pixel read from each is the middle one, row 24 and
  // column 32; frame 59 should be 236, still under the graph's cap of 255, so no two frames share
  // a level.
  ASSERT_EQ(grey.size() / frameBytes, 60u);
  for (size_t n = 0; n < 60; ++n)
    EXPECT_NEAR(static_cast<unsigned char>(grey[n * frameBytes + 24 * 64 + 32]), double(n * 4), 4.0) << n;
  const std::vector<float> sound = DecodeSound(target);
  EXPECT_NEAR(Frequency(sound, 48000), 1000, 10);
}

TEST_F(GrabberTest, SoundOnlyRecordingFormats) {
  struct Case {
    const char* format;
    const char* codec;
  };
  const Case cases[] = {{"ima4", "adpcm_ima_qt"}, {"raw ", "pcm_s16be"}};
  SetCaptureDevicesForTesting({Microphone()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    QTGrabberMBS g;
    g.InitGrabber();
    g.InitSound();
    g.Prepare(true, false);
    g.Update();
    g.SetAudioInputParameters(16, 1, c.format);
    // Differs from the 48000 of the source on purpose: the file must have the rate asked for, and
    // the tone must still be 1000 Hz after the conversion.
    g.SetAudioInputRate(44000.0);
    g.SetSoundLevelMeterEnabled(true);
    // Named after the codec so that the second row does not write over the first one's file.
    const std::string target = Path(std::string("narration-") + c.codec + ".mov");
    g.SetDataOutput(FolderItem::FromPath(target), 1);
    g.StartRecord();  // no preview ran: the recording starts the device
    ASSERT_EQ(g.LastError(), 0);
    Advance(g, 1500000);
    g.Stop();
    ASSERT_EQ(g.LastError(), 0);
    tessatest::FfprobeReport report;
    ASSERT_TRUE(tessatest::RunFfprobe(target, report));
    ASSERT_EQ(report.streams.size(), 1u);
    EXPECT_EQ(report.streams[0].codecName, c.codec);
    EXPECT_EQ(report.streams[0].channels, 1);
    EXPECT_EQ(report.streams[0].sampleRate, 44000);
    // Allows 64 samples, about 1.5 ms at this rate, plus 2 ms more.
    EXPECT_NEAR(report.streams[0].duration, 1.5, 64.0 / 44000 + 0.002);
    EXPECT_NEAR(Frequency(DecodeSound(target), 44000), 1000, 10);
  }
}

TEST_F(GrabberTest, MeterFollowsTheLevelOfTheLast100ms) {
  // Half scale for the first second, a tenth after it.
  SetCaptureDevicesForTesting(
      {Microphone("aevalsrc=exprs='if(lt(t\\,1)\\,0.5\\,0.1)*sin(2*PI*1000*t)':s=48000:n=480")});
  QTGrabberMBS g;
  g.InitGrabber();
  g.InitSound();
  EXPECT_EQ(g.GetSoundLevelMeterValue(), 0);  // meter off, nothing runs
  g.SetSoundLevelMeterEnabled(true);
  g.StartPreview();
  Advance(g, 500000);
  // The meter follows the peak on a scale that ends near 255, so half scale reads about 128 and a
  // tenth about 26.
  EXPECT_NEAR(g.GetSoundLevelMeterValue(), 128, 2);
  // Brings the clock to 1.5 s, half a second after the tone drops, so the last 100 ms hold only
  // the quiet part. A meter that kept its old peak would still read 128.
  Advance(g, 1000000);
  EXPECT_NEAR(g.GetSoundLevelMeterValue(), 26, 2);
}

TEST_F(GrabberTest, GrabPictureIsTheNewestFrame) {
  SetCaptureDevicesForTesting({Camera()});
  QTGrabberMBS g;
  g.InitGrabber();
  // With no camera set up there is no frame to give, and the result is null.
  EXPECT_EQ(g.GrabPicture(), nullptr);
  g.InitVideo();
  g.StartPreview();
  Advance(g, 500000);  // frames 0..15 have come
  PicturePtr still = g.GrabPicture();
  ASSERT_NE(still, nullptr);
  const QImage image = detail::NativeImage(*still);
  EXPECT_EQ(image.width(), 64);
  EXPECT_EQ(image.height(), 48);
  // Frame 15 is due at exactly 500 ms and has the level 15 times 4, which is 60. An older frame
  // kept by mistake would be darker.
  EXPECT_NEAR(qGray(image.pixel(32, 24)), 60, 4);
}

TEST_F(GrabberTest, PreviewDrawsTheNewestFrameAspectKept) {
  SetCaptureDevicesForTesting({Camera("color=c=red:size=64x48:rate=30")});
  auto w = std::make_shared<Window>();
  w->SetBounds(0, 0, 640, 480);
  w->Show();
  QTGrabberMBS g;
  g.InitGrabber();
  g.InitVideo();
  // Left, top, width and height within the window's content. The area is much wider than 4:3, so
  // the picture has to be fitted by its height.
  g.SetCurrentVideoSize(MakeIntegerRectMBS(10, 20, 400, 100));
  g.OutputToWindow(w.get());
  g.StartPreview();
  Advance(g, 100000);
  // Renders the content widget into an image, so the check covers what is really drawn.
  const QImage shot = ContentWidget(*w)->grab().toImage();
  // 4:3 in 400 x 100: 133 x 100 in the middle, black at the sides.
  const QColor inside(shot.pixel(10 + 200, 20 + 50)), side(shot.pixel(10 + 20, 20 + 50));
  // The picture covers about x 143 to 276 of the content. The first point, at 210, is in its
  // middle; the second, at 30, is in the left bar.
  EXPECT_GT(inside.red(), 240);
  EXPECT_LT(inside.green() + inside.blue(), 20);
  EXPECT_EQ(side, QColor(Qt::black));
  // The grabber was given a bare pointer to the window, so it is released before the window
  // closes.
  g.Release();
  w->Close();
}

TEST_F(GrabberTest, DeviceThatStopsDelivering) {
  TestCaptureDevice camera = Camera();
  // The camera goes quiet after half a second while the microphone goes on, which tells a failed
  // device apart from a stopped clock.
  camera.StopAfter = 0.5;
  SetCaptureDevicesForTesting({camera, Microphone()});
  QTGrabberMBS g;
  g.InitGrabber();
  g.InitVideo();
  g.InitSound();
  g.StartPreview();
  // Recording starts at 0.2 s and runs to 1.0 s, so the camera covers only the first 0.3 s of the
  // take.
  Advance(g, 200000);
  EXPECT_TRUE(g.Previewing());
  g.SetDataOutput(FolderItem::FromPath(Path("stops.mov")), 1);
  g.StartRecord();
  Advance(g, 800000);
  EXPECT_FALSE(g.Previewing());  // the camera went quiet, though the sound goes on
  g.Stop();                      // within its bounded wait
  ASSERT_EQ(g.LastError(), 0);
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(Path("stops.mov"), report));
  // Both tracks must last the full 0.8 s: the picture has to be carried on to the stop although no
  // frames came for the last half second.
  for (const auto& s : report.streams) EXPECT_NEAR(s.duration, 0.8, 1.0 / 30) << s.codecType;
  // A new preview opens the device again.
  g.StartPreview();
  // The camera delivers again although the clock is past 1 s, so its half second counts from when
  // it was opened.
  Advance(g, 100000);
  EXPECT_TRUE(g.Previewing());
}

TEST_F(GrabberTest, FailedRecordingsLeaveNothing) {
  SetCaptureDevicesForTesting({Camera()});
  QTGrabberMBS g;
  g.InitGrabber();
  g.InitVideo();
  g.StartPreview();

  // The folder "missing" is never made. The error is already there when the output is chosen, and
  // StartRecord must then refuse instead of going on without a file.
  g.SetDataOutput(FolderItem::FromPath(Path("missing/x.mov")), 1);
  EXPECT_EQ(g.LastError(), -43);
  g.StartRecord();
  EXPECT_LT(g.LastError(), 0);
  EXPECT_FALSE(g.Recording());

  // A folder that may not be written (root may write anywhere, so only other users see it).
  const std::string locked = Path("locked");
  // Made for root as well, because the count at the end expects this one entry in either case.
  std::filesystem::create_directory(locked);
  if (geteuid() != 0) {
    // Without the write right no file can be made in it, but read and execute still let is_empty
    // look inside.
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    g.SetDataOutput(FolderItem::FromPath(locked + "/x.mov"), 1);
    g.StartRecord();
    // This error is checked only after StartRecord, unlike the one for the missing folder, which
    // is there once the output is set.
    EXPECT_EQ(g.LastError(), -54);
    EXPECT_FALSE(g.Recording());
    EXPECT_TRUE(std::filesystem::is_empty(locked));
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  }

  // A camera that delivered nothing: no file.
  TestCaptureDevice quiet = Camera();
  // Zero means that not even the first frame is delivered.
  quiet.StopAfter = 0;
  SetCaptureDevicesForTesting({quiet});
  QTGrabberMBS q;
  q.InitGrabber();
  q.InitVideo();
  q.StartPreview();
  q.SetDataOutput(FolderItem::FromPath(Path("nothing.mov")), 1);
  q.StartRecord();
  // Starting succeeds, since the camera opens normally; that nothing came is known only at Stop,
  // which reports it and leaves no file.
  ASSERT_EQ(q.LastError(), 0);
  Advance(q, 200000);
  q.Stop();
  EXPECT_EQ(q.LastError(), kCaptureNothingRecorded);
  EXPECT_FALSE(std::filesystem::exists(Path("nothing.mov")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);  // only "locked"
}

TEST_F(GrabberTest, StopIsBoundedWhenADeviceLagsBehind) {
  // Blocks of 100 ms: at 150 ms the block that holds the stop time has not come, nor will it while
  // the clock stands still. Stop gives up after its bounded wait and ends the sound in silence.
  SetCaptureDevicesForTesting({Microphone("sine=frequency=1000:sample_rate=48000:samples_per_frame=4800")});
  QTGrabberMBS g;
  g.InitGrabber();
  g.InitSound();
  // Uncompressed sound keeps each sample in its place, which the checks at fixed sample numbers
  // below depend on.
  g.SetAudioInputParameters(16, 1, "raw ");
  g.SetDataOutput(FolderItem::FromPath(Path("lag.mov")), 1);
  g.StartRecord();
  Advance(g, 150000);
  // Measured on the real clock, because the test clock does not move while Stop waits.
  const auto before = std::chrono::steady_clock::now();
  g.Stop();
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  // The grabber's own bound in seconds, with one second added for finishing the file on a slow
  // machine.
  EXPECT_LT(waited, kStopWaitMicroseconds / 1e6 + 1.0);
  ASSERT_EQ(g.LastError(), 0);
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(Path("lag.mov"), report));
  ASSERT_EQ(report.streams.size(), 1u);
  // The track ends at the stop time, not at the end of the only block that came, which would give
  // 0.1 s.
  EXPECT_NEAR(report.streams[0].duration, 0.15, 0.001);
  const std::vector<float> sound = DecodeSound(Path("lag.mov"));
  ASSERT_GT(sound.size(), 6000u);
  // A period of 1000 Hz is 48 samples, so two samples 11 apart are nearly a quarter period from
  // each other and cannot both be close to zero. A single sample could be, even with the tone
  // present.
  EXPECT_GT(std::fabs(sound[2000]) + std::fabs(sound[2011]), 0.01f);  // the tone of the first block
  // The first block ends at sample 4800 and the take at 7200, so sample 6000 lies in the part
  // filled up by Stop.
  EXPECT_EQ(sound[6000], 0.0f);                                       // then silence
}

TEST_F(GrabberTest, SettingsRoundTripAndStaleSettings) {
  SetCaptureDevicesForTesting(
      {Camera(), {"Second Camera", true, "testsrc2=size=160x120:rate=25"}, Microphone()});
  QTGrabberMBS g;
  g.InitGrabber();
  g.InitVideo();
  g.InitSound();
  GrabberSettings wanted;
  wanted.VideoDevice = "Second Camera";
  wanted.AudioDevice = "Test Microphone";
  wanted.Compressor = "jpeg";
  wanted.SoundFormat = "raw ";
  wanted.Channels = 2;
  wanted.SoundRate = 48000;
  g.SetSettings(wanted.ToText());
  // The settings are compared as text, so every value written by ToText has to survive being set
  // and read back.
  EXPECT_EQ(g.Settings(), wanted.ToText());
  EXPECT_EQ(g.VideoDeviceName(), "Second Camera");
  EXPECT_EQ(g.VideoCompressor(), "jpeg");

  // What a grabber falls back to: the first camera and the microphone of the list, with the other
  // values as a new GrabberSettings has them.
  const std::string defaults = [&] {
    GrabberSettings d;
    d.VideoDevice = "Test Camera";
    d.AudioDevice = "Test Microphone";
    return d.ToText();
  }();
  GrabberSettings gone = wanted;
  gone.VideoDevice = "Unplugged Camera";
  // Among these are a different number in the heading, a device that is not there, seven channels
  // and a size with only one number. One bad entry rejects the whole text: the settings with the
  // unplugged camera also lose their valid "jpeg".
  const std::string bad[] = {"",
                             "junk",
                             "TessaplayGrabber 2\nvideo=Test Camera\n",
                             gone.ToText(),
                             "TessaplayGrabber 1\nchannels=7\n",
                             "TessaplayGrabber 1\nsize=640\n"};
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    // Sets the good values first, so that the defaults must come from the bad text and cannot be
    // left over from the row before.
    g.SetSettings(wanted.ToText());
    g.SetSettings(text);
    EXPECT_EQ(g.Settings(), defaults);
    EXPECT_EQ(g.VideoDeviceName(), "Test Camera");
  }
}

TEST_F(GrabberTest, SettingsDialogs) {
  SetCaptureDevicesForTesting(
      {Camera(), {"Second Camera", true, "testsrc2=size=160x120:rate=25"}, Microphone()});
  QTGrabberMBS g;
  g.InitGrabber();
  g.InitVideo();
  g.InitSound();
  Interaction::BeginScript();
  // Each function is queued now and runs when its dialog is shown, in the order queued. It works
  // the controls as a user would and ends by pushing a button.
  Interaction::AnswerWindow([](const DialogRequest& r) {
    auto* w = dynamic_cast<GrabberSettingsWindow*>(r.ModalWindow);
    ASSERT_NE(w, nullptr);
    // The two cameras; the microphone must not be offered among the video devices.
    EXPECT_EQ(w->popDevice.ListCount(), 2);
    w->popDevice.SetListIndex(1);
    // This entry is the "jpeg" compressor, as the check after the dialog shows.
    w->popThird.SetListIndex(1);
    w->btnOK.Push();
  });
  // Changes a control and then cancels, so the check for the unchanged camera has an edit to throw
  // away.
  Interaction::AnswerWindow([](const DialogRequest& r) {
    auto* w = dynamic_cast<GrabberSettingsWindow*>(r.ModalWindow);
    ASSERT_NE(w, nullptr);
    w->popFirst.SetListIndex(1);
    w->btnCancel.Push();
  });
  // Meant for the sound dialog, which uses the same window class; the second entry of its first
  // list is the "raw " format.
  Interaction::AnswerWindow([](const DialogRequest& r) {
    auto* w = dynamic_cast<GrabberSettingsWindow*>(r.ModalWindow);
    ASSERT_NE(w, nullptr);
    w->popFirst.SetListIndex(1);
    w->btnOK.Push();
  });
  EXPECT_TRUE(g.AskVideoSettings());
  EXPECT_EQ(g.VideoDeviceName(), "Second Camera");
  EXPECT_EQ(g.VideoCompressor(), "jpeg");
  EXPECT_FALSE(g.AskVideoSettings());
  EXPECT_EQ(g.VideoDeviceName(), "Second Camera");  // a cancelled dialog changes nothing
  EXPECT_TRUE(g.AskAudioSettings());
  GrabberSettings s;
  // The sound format is read back through the settings text, which also shows that an accepted
  // dialog ends up in what Settings returns.
  ASSERT_TRUE(GrabberSettings::FromText(g.Settings(), s));
  EXPECT_EQ(s.SoundFormat, "raw ");
  // An empty list means that each dialog found an answer of the right kind.
  EXPECT_TRUE(Interaction::Errors().empty());
  Interaction::EndScript();
}

}  // namespace

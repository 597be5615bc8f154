// The sound-only set-up of a grabber: what a recording made right after it holds.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "assembly/MyQT.h"
#include "platform/core/Clock.h"
#include "platform/core/FolderItem.h"
#include "platform/media/CaptureEngine.h"
#include "platform/ui/QTGrabberMBS.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

namespace {

using namespace platform;

// Simulated time in microseconds, which moves only when the test adds to it; atomic, so another
// thread may read it during an update.
std::atomic<int64_t> gNow{0};

TEST(MyQT_InitGrabber, RecordsUncompressedMonoAt44000WithTheMeterOn) {
  gNow = 0;
  SetClockForTesting([] { return gNow.load(); });
  // The source runs at 48000 Hz, not 44000, so the rate checked in the file cannot simply be the
  // device's own. Each 480-sample frame lasts 10 ms.
  SetCaptureDevicesForTesting(
      {{"Test Microphone", false, "sine=frequency=500:sample_rate=48000:samples_per_frame=480"}});
  auto q = std::make_shared<QTGrabberMBS>();
  MyQT::InitGrabber(q);
  EXPECT_EQ(q->LastError(), 0);
  EXPECT_TRUE(q->SoundLevelMeterEnabled());
  EXPECT_EQ(q->AudioInputRate(), 44000.0);
  const std::string path = tessatest::MakeTempFolder("initgrabber") + "/n.mov";
  q->SetDataOutput(FolderItem::FromPath(path), 1);
  q->StartRecord();
  ASSERT_EQ(q->LastError(), 0);
  for (int i = 0; i < 50; ++i) {
    // One step equals one source frame: 10000 us is 480 samples at 48000 Hz. Fifty steps make 0.5
    // s.
    gNow += 10000;
    ASSERT_TRUE(q->SettleForTesting());
  }
  EXPECT_GT(q->GetSoundLevelMeterValue(), 0);
  q->Stop();
  ASSERT_EQ(q->LastError(), 0);
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(path, report));
  ASSERT_EQ(report.streams.size(), 1u);
  EXPECT_EQ(report.streams[0].codecName, "pcm_s16be");
  EXPECT_EQ(report.streams[0].channels, 1);
  EXPECT_EQ(report.streams[0].sampleRate, 44000);
  // At 44000 Hz, 0.5 s is 22000 samples, and the tolerance allows about 44 either way.
  EXPECT_NEAR(report.streams[0].duration, 0.5, 0.001);
  q->Release();
  ResetCaptureDevicesForTesting();
  ResetClockForTesting();
}

}  // namespace

// Reading files ahead on the workers gives what reading them on the spot gives, never reads a file
// that could block, and does not hand over a picture whose file changed after it was read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/media/MediaReadAhead.h"
#include "platform/media/MovieFile.h"
#include "support/FifoGuard.h"
#include "support/FileTestHelpers.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

using platform::MediaReadAhead;
using tessatest::MediaFixture;

namespace {

// Waits, for at most ten seconds, until the workers have read `count` entries.
void WaitForReads(const MediaReadAhead& ahead, int32_t count) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ahead.ReadCountForTesting() < count && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST(MediaReadAhead, TakesWhatReadingOnTheSpotGives) {
  const std::string folder = tessatest::MakeTempFolder("readahead");
  const std::string empty = folder + "/empty.png";
  tessatest::WriteFileBytes(empty, "");
  tessatest::FifoGuard fifo(folder + "/pipe.mov");
  struct Case {
    std::string path;
    bool read;  // false: left to the caller
  };
  const std::vector<Case> cases = {
      {tessatest::MediaFixturePath(MediaFixture::Png), true},
      {tessatest::MediaFixturePath(MediaFixture::MjpegMovStereo), true},
      {tessatest::MediaFixturePath(MediaFixture::MonoAiff), true},
      {tessatest::MediaFixturePath(MediaFixture::Text), true},
      {empty, false},
      {folder + "/pipe.mov", false},
      {folder, false},
      {tessatest::MediaFixturePath(MediaFixture::Png), true},  // a file listed twice is read twice
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) paths.push_back(c.path);
  // An entry no worker has begun is withdrawn when taken: the test waits until the workers have
  // read every entry (a list this short is read whole).
  MediaReadAhead ahead(paths);
  WaitForReads(ahead, static_cast<int32_t>(cases.size()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const MediaReadAhead::Reading reading = ahead.Take(c.path);
    ASSERT_EQ(reading.read, c.read);
    if (!reading.read) continue;
    const auto file = platform::FolderItem::FromPath(c.path);
    ASSERT_EQ(reading.picture, platform::IsPictureFileMBS(file));
    if (!reading.picture) {
      EXPECT_EQ(reading.image, nullptr);
      continue;
    }
    const platform::PicturePtr direct = file->OpenAsPicture();
    ASSERT_TRUE(direct && reading.image);
    EXPECT_EQ(reading.image->Width(), direct->Width());
    EXPECT_EQ(reading.image->Height(), direct->Height());
    EXPECT_EQ(reading.image->Pixel(10, 10), direct->Pixel(10, 10));
  }
  EXPECT_FALSE(fifo.Released()) << "a pipe was opened";
  std::filesystem::remove_all(folder);
}

TEST(MediaReadAhead, APictureChangedAfterItWasReadIsLeftToTheCaller) {
  const std::string folder = tessatest::MakeTempFolder("readahead");
  const std::string path = folder + "/changing.png";
  std::filesystem::copy_file(tessatest::MediaFixturePath(MediaFixture::Png), path);
  MediaReadAhead ahead({path});
  WaitForReads(ahead, 1);
  ASSERT_EQ(ahead.ReadCountForTesting(), 1);
  std::filesystem::copy_file(tessatest::MediaFixturePath(MediaFixture::Jpeg), path,
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_FALSE(ahead.Take(path).read);
  std::filesystem::remove_all(folder);
}

// Pictures so large that only two fit in the room kept for pictures read ahead: two are decoded
// ahead, the third is left to the caller instead of being decoded beside them.
TEST(MediaReadAhead, LargePicturesAreNotDecodedSideBySide) {
  const std::string folder = tessatest::MakeTempFolder("readahead");
  const std::vector<std::string> paths = {folder + "/a.png", folder + "/b.png", folder + "/c.png"};
  std::string out, err;
  ASSERT_EQ(tessatest::RunProgram(tessatest::FfmpegPath(),
                                  {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=gray:s=5000x5000:d=1",
                                   "-frames:v", "1", paths[0]},
                                  &out, &err),
            0)
      << err;
  for (size_t i = 1; i < paths.size(); ++i) std::filesystem::copy_file(paths[0], paths[i]);
  MediaReadAhead ahead(paths);
  WaitForReads(ahead, 3);
  int32_t decoded = 0;
  for (const std::string& path : paths) {
    const MediaReadAhead::Reading reading = ahead.Take(path);
    if (reading.read) {
      ASSERT_TRUE(reading.picture && reading.image) << path;
      EXPECT_EQ(reading.image->Width(), 5000);
      ++decoded;
    }
  }
  EXPECT_EQ(decoded, 2);
  std::filesystem::remove_all(folder);
}

TEST(MediaReadAhead, EntriesPassedOverOrNotListedComeBackUnread) {
  const std::string png = tessatest::MediaFixturePath(MediaFixture::Png);
  const std::string movie = tessatest::MediaFixturePath(MediaFixture::SilentMov);
  MediaReadAhead ahead({png, movie, png});
  WaitForReads(ahead, 3);
  EXPECT_FALSE(ahead.Take("/no/such/file.png").read);
  EXPECT_TRUE(ahead.Take(movie).read);
  const MediaReadAhead::Reading last = ahead.Take(png);
  EXPECT_TRUE(last.read && last.picture && last.image);
  EXPECT_FALSE(ahead.Take(png).read) << "every entry is taken";
  ahead.Stop();
  MediaReadAhead stopped({png});
  stopped.Stop();
  EXPECT_FALSE(stopped.Take(png).read) << "nothing is handed over after a stop";
}

}  // namespace

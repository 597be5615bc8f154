// Files opened as movies: every generated fixture opens with the duration, size, tracks and sample
// descriptions that ffprobe reports for it; files that are no movie open as nil.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovieFile.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

using platform::FolderItem;
using platform::FolderItemPtr;
using platform::MoviePtr;
using tessatest::MediaFixture;

namespace {

FolderItemPtr File(const std::string& path) {
  return FolderItem::FromPath(path);
}
FolderItemPtr Fixture(MediaFixture fixture) {
  return File(tessatest::MediaFixturePath(fixture));
}

// Binary mode keeps "\r" and "\n" as given. The stream closes on return, so the bytes are on file
// before a caller opens the path. Tests that pass "" just want a path in a temporary folder and
// copy a fixture over the empty file.
std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = tessatest::MakeTempFolder("moviefile") + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return path;
}

// A cover picture is listed by ffprobe as a video stream, so it is skipped, and a sound file with
// a cover counts as having no video. The pointer leads into the report and is good only as long as
// that report lives unchanged.
const tessatest::FfprobeStream* FirstOfType(const tessatest::FfprobeReport& report, const std::string& type) {
  for (const auto& s : report.streams)
    if (s.codecType == type && !s.attachedPicture) return &s;
  return nullptr;
}

// What a fixture should open as. The codecs are four-character codes, so short ones carry a
// trailing blank, as in "png ".
struct MovieCase {
  MediaFixture fixture;
  std::vector<std::string> mediaTypes;  // track by track
  const char* videoCodec;               // first video sample description, "" for none
  const char* soundCodec;               // first sound sample description, "" for none
};

// The movie's first track of a media type, as the kit sees it.
platform::QTTrackMBSPtr TrackOfType(const MoviePtr& movie, const std::string& type) {
  // Track numbers start at 1, so the count itself is a valid number.
  for (int32_t i = 1; i <= platform::TrackCountMBS(movie); ++i) {
    auto track = platform::GetTrackIndexMBS(movie, i);
    if (track->MediaType() == type) return track;
  }
  return nullptr;
}

}  // namespace

TEST(MovieFile, EveryFixtureOpensAsFfprobeReportsIt) {
  const std::vector<MovieCase> cases = {
      {MediaFixture::MjpegMovStereo, {"vide", "soun"}, "jpeg", "sowt"},
      {MediaFixture::H264AacMp4, {"vide", "soun"}, "avc1", "mp4a"},
      {MediaFixture::SilentMov, {"vide"}, "jpeg", ""},
      {MediaFixture::MonoAiff, {"soun"}, "", "twos"},
      {MediaFixture::Wav, {"soun"}, "", "sowt"},
      {MediaFixture::M4aWithCover, {"soun"}, "", "mp4a"},
      {MediaFixture::MpegProgramStream, {"MPEG", "soun"}, "m1v ", ".mp2"},
      {MediaFixture::FourFpsMov, {"vide"}, "jpeg", ""},
      {MediaFixture::RedGreenMov, {"vide"}, "jpeg", ""},
      {MediaFixture::Png, {"vide"}, "png ", ""},
      {MediaFixture::Jpeg, {"vide"}, "jpeg", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tessatest::MediaFixtureName(c.fixture));
    const std::string path = tessatest::MediaFixturePath(c.fixture);
    // The expected numbers are read from ffprobe at run time, so the table holds just what ffprobe
    // does not say: the media types and the four-character codes.
    tessatest::FfprobeReport reference;
    std::string errors;
    ASSERT_TRUE(tessatest::RunFfprobe(path, reference, &errors)) << errors;
    const MoviePtr movie = platform::OpenAsMovie(File(path));
    ASSERT_NE(movie, nullptr);

    // This stops the test on a mismatch because the loop below uses the track number as an index
    // into mediaTypes.
    ASSERT_EQ(movie->TrackCount(), static_cast<int32_t>(c.mediaTypes.size()));
    for (int32_t i = 1; i <= movie->TrackCount(); ++i)
      EXPECT_EQ(movie->Track(i)->MediaType(), c.mediaTypes[i - 1]);

    const bool still = c.fixture == MediaFixture::Png || c.fixture == MediaFixture::Jpeg;
    // One tick of the movie's time scale. Movie times are whole ticks, so a duration may differ
    // from ffprobe's by the rounding to one tick; a scale of 600 would allow 1/600 s.
    const double unit = 1.0 / movie->TimeScale();
    // A still picture has no running time of its own, so its length comes from the constant and
    // not from ffprobe.
    EXPECT_NEAR(movie->Duration(), still ? platform::kStillPictureDuration : reference.duration, unit);
    EXPECT_NEAR(platform::DurationMBS(movie), movie->Duration(), 1e-12);

    const auto* video = FirstOfType(reference, "video");
    // A movie without video has the size 0 x 0.
    EXPECT_EQ(movie->BaseMovieWidth(), video ? video->width : 0);
    EXPECT_EQ(movie->BaseMovieHeight(), video ? video->height : 0);  // a cover picture gives no size

    // Tests the first character, so "" means that no video description is expected.
    if (*c.videoCodec) {
      ASSERT_NE(video, nullptr);
      // The row's first media type is used instead of "vide", because the program stream's video
      // track has the type "MPEG".
      const auto track = TrackOfType(movie, c.mediaTypes[0]);
      ASSERT_NE(track, nullptr);
      const auto description = track->MediaVideoSampleDescription(1);
      ASSERT_NE(description, nullptr);
      EXPECT_EQ(description->CodecType(), c.videoCodec);
      EXPECT_EQ(description->Width(), video->width);
      EXPECT_EQ(description->Height(), video->height);
      // ffprobe does not give a duration for every stream, and without one there is nothing to
      // compare.
      if (!still && video->duration > 0) {  // the track starts where the stream does
        // The track's duration counts from the start of the movie and includes the empty time
        // before its first sample. A track that starts at 0.5 s and ends at 2.5 s holds 2 s of
        // stream, which is what ffprobe reports.
        EXPECT_NEAR(track->Track()->Duration() - movie->ToSeconds(track->TimeOffset()), video->duration,
                    unit);
      }
    }
    const auto* sound = FirstOfType(reference, "audio");
    if (*c.soundCodec) {
      ASSERT_NE(sound, nullptr);
      const auto track = TrackOfType(movie, "soun");
      ASSERT_NE(track, nullptr);
      const auto description = track->MediaSoundSampleDescription(1);
      ASSERT_NE(description, nullptr);
      EXPECT_EQ(description->CodecType(), c.soundCodec);
      EXPECT_EQ(description->ChannelCount(), sound->channels);
      EXPECT_EQ(description->SampleRate(), sound->sampleRate);
      // Compressed sound has no bits per sample in ffprobe's report, and its description then
      // states 16.
      EXPECT_EQ(description->SampleSize(), sound->bitsPerSample > 0 ? sound->bitsPerSample : 16);
    } else {
      // A row without a sound codec must have no sound on either side, neither in ffprobe's report
      // nor among the tracks.
      EXPECT_EQ(sound, nullptr);
      EXPECT_EQ(TrackOfType(movie, "soun"), nullptr);
    }
    // A movie opened this way is not written back when it closes, unlike one from CreateMovie
    // below.
    EXPECT_FALSE(movie->SaveOnClose());
    EXPECT_EQ(movie->FilePath(), path);
  }
}

TEST(MovieFile, FilesThatAreNoMovieOpenAsNil) {
  std::string garbage(32 * 1024, '\0');
  // A fixed formula instead of a random source, so the bytes are the same in each run: i = 1 gives
  // 187.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
  // The same noise stands under a movie name and a neutral one, so the extension cannot decide.
  // The last entry has a valid text header but no samples, which is not enough for a movie.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"garbage.mov", garbage},
      {"garbage.bin", garbage},
      {"empty.mp4", ""},
      {"header only.txt", "{QTtext}{font:Geneva}\n"},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string path = WriteFile(name, bytes);
    EXPECT_EQ(platform::OpenAsMovie(File(path)), nullptr);
    // The editable open and the picture test must agree with the plain open about what is no
    // movie.
    EXPECT_EQ(platform::OpenEditableMovie(File(path)), nullptr);
    EXPECT_FALSE(platform::IsPictureFileMBS(File(path)));
  }
  EXPECT_EQ(platform::OpenAsMovie(Fixture(MediaFixture::Text)), nullptr);
  // A missing file, a folder and a null item all end in a null movie, so callers need one check
  // for these cases.
  EXPECT_EQ(platform::OpenAsMovie(File(tessatest::MediaFixtureFolder() + "/missing.mov")), nullptr);
  EXPECT_EQ(platform::OpenAsMovie(File(tessatest::MediaFixtureFolder())), nullptr);
  EXPECT_EQ(platform::OpenAsMovie(FolderItemPtr()), nullptr);
  EXPECT_EQ(platform::OpenAsMovieMBS(FolderItemPtr()), nullptr);
  EXPECT_EQ(platform::OpenEditableMovie(FolderItemPtr()), nullptr);
  EXPECT_EQ(platform::OpenAsMovieWithPropertiesMBS(FolderItemPtr(), false, false, -1), nullptr);
}

TEST(MovieFile, RedThenGreenPictureAtATime) {
  const MoviePtr movie = platform::OpenAsMovie(Fixture(MediaFixture::RedGreenMov));
  ASSERT_NE(movie, nullptr);
  // 2.0 is the very end of the movie, where no sample starts any more; the last picture still has
  // to be shown there.
  const struct {
    double t;
    bool green;
  } cases[] = {{0.0, false}, {0.5, false}, {1.5, true}, {2.0, true}};
  for (const auto& c : cases) {
    const platform::PicturePtr frame = platform::MoviePictureMBS(movie, c.t);
    ASSERT_NE(frame, nullptr) << c.t;
    const platform::Color p = frame->Pixel(80, 60);
    // Comparing with c.green tests both ways at once: the pixel must look green in the green
    // second and must not in the red one. The red check below mirrors it, so a mixed colour fails.
    EXPECT_EQ(p.Green > 90 && p.Red < 60, c.green) << c.t;
    EXPECT_EQ(p.Red > 200 && p.Green < 60, !c.green) << c.t;
  }
}

TEST(MovieFile, FourFramesASecondStepInQuarterSeconds) {
  const MoviePtr movie = platform::OpenAsMovie(Fixture(MediaFixture::FourFpsMov));
  ASSERT_NE(movie, nullptr);
  // A quarter second in the movie's own ticks, the unit in which the times below are given.
  const int64_t quarter = movie->TimeScale() / 4;
  // The call takes the current time from this variable and puts the next sample's start into it,
  // so the loop moves forward by itself.
  int64_t time = 0;
  int64_t duration = 0;
  int frames = 0;
  // From the start, each next sample starts a quarter second later and lasts a quarter second.
  while (platform::NextInterestingVideoTimeMBS(movie, time, duration)) {
    ++frames;
    // Starting from 0, the first hit is one quarter, the second two quarters, and the seventh 1.75
    // s.
    EXPECT_EQ(time, frames * quarter);
    EXPECT_EQ(duration, quarter);
  }
  EXPECT_EQ(frames, 7);  // samples 2..8 follow the first
  // When no further sample follows, the call returns false and sets the time to -1, so the
  // variable cannot be used as a position after the loop.
  EXPECT_EQ(time, -1);
}

TEST(MovieFile, StillPictureIsAOneFrameMovie) {
  for (MediaFixture fixture : {MediaFixture::Png, MediaFixture::Jpeg}) {
    SCOPED_TRACE(tessatest::MediaFixtureName(fixture));
    EXPECT_TRUE(platform::IsPictureFileMBS(Fixture(fixture)));
    const auto movie = platform::OpenEditableMovie(Fixture(fixture));
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie->TrackCount(), 1);
    // The editable movie also gives the picture as a video track, not just as a track of some
    // kind.
    ASSERT_NE(movie->VideoTrack(1), nullptr);
    EXPECT_DOUBLE_EQ(movie->Duration(), platform::kStillPictureDuration);
    const auto frame = platform::MoviePictureMBS(movie, 0.5);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), 64);
    // The clip editor stretches a picture to 30 seconds.
    movie->ScaleMovieSegment(0, movie->Duration(), 30.0);
    EXPECT_DOUBLE_EQ(movie->Duration(), 30.0);
    // Near the new end there is still a picture, so the stretch left no empty time behind it.
    EXPECT_NE(platform::MoviePictureMBS(movie, 29.0), nullptr);
  }
  // The picture test reads the content, not the name.
  const std::string disguised = WriteFile("picture.mov", "");
  // A PNG under a movie's name. The file already exists from WriteFile, so the copy has to be
  // allowed to overwrite it.
  std::filesystem::copy_file(tessatest::MediaFixturePath(MediaFixture::Png), disguised,
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(platform::IsPictureFileMBS(File(disguised)));
  // The sound file with a cover holds a picture but is not a picture file.
  for (MediaFixture fixture :
       {MediaFixture::MjpegMovStereo, MediaFixture::Wav, MediaFixture::M4aWithCover, MediaFixture::Text})
    EXPECT_FALSE(platform::IsPictureFileMBS(Fixture(fixture))) << tessatest::MediaFixtureName(fixture);
  EXPECT_FALSE(platform::IsPictureFileMBS(FolderItemPtr()));
}

TEST(MovieFile, ChapterTextOpensAsOneTextTrack) {
  const std::string text =
      "{QTtext}{timeStamps:absolute}{language:0}\n[00:00:00.000]\rIntro\r[00:01:05.250]\rBeach\r[00:03:10."
      "000]\r";
  // Times in the text stand in brackets before the line they start. The last one has no text after
  // it and just ends the chapter before.
  const std::string path = WriteFile("chapters.txt", text);
  const auto movie = platform::OpenEditableMovie(File(path));
  ASSERT_NE(movie, nullptr);
  ASSERT_EQ(movie->TrackCount(), 1);
  const auto track = movie->Track(1);
  EXPECT_EQ(track->MediaType(), "text");
  // The closing time stamp 00:03:10 is 3 * 60 + 10 = 190 s.
  EXPECT_DOUBLE_EQ(movie->Duration(), 190.0);
  // 65.0 and 65.25 lie on either side of the stamp 00:01:05.250: a text starts exactly at its
  // stamp and the one before lasts up to it.
  const struct {
    double t;
    const char* text;
  } cases[] = {{0.0, "Intro"}, {65.0, "Intro"}, {65.25, "Beach"}, {189.9, "Beach"}};
  for (const auto& c : cases) {
    platform::MediaPtr media;
    double mediaTime = 0;
    // MediaAt takes movie ticks and gives back the media with the time inside it, and TextAt
    // expects that second time, not the movie's.
    ASSERT_TRUE(track->MediaAt(movie->ToUnits(c.t), media, mediaTime)) << c.t;
    EXPECT_EQ(media->TextAt(mediaTime), c.text) << c.t;
  }
  // Appended to a program as the chapter track is: the text lies over the program's time.
  auto program = platform::OpenEditableMovie(Fixture(MediaFixture::SilentMov));
  ASSERT_NE(program, nullptr);
  const double before = program->Duration();
  // The segment goes behind the program's end, so its 190 s add to the duration, and the text gets
  // a track of its own beside the video.
  ASSERT_TRUE(program->AppendMovieSegment(movie, 0, movie->Duration()));
  EXPECT_EQ(program->TrackCount(), 2);
  EXPECT_DOUBLE_EQ(program->Duration(), before + 190.0);
}

TEST(MovieFile, ContainerChaptersBecomeADisabledChapterTrack) {
  const std::string folder = tessatest::MakeTempFolder("chapters");
  const std::string metadata = folder + "/chapters.txt";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before ffmpeg reads it. With a time base of 1/1000, START=1000 is 1 s.
  std::ofstream(metadata) << ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=First\n"
                             "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Second\n";
  const std::string movieFile = folder + "/with chapters.mov";
  std::string errors;
  // The chapters are taken from the second input, the text file, while the video is copied from
  // the first without recoding.
  ASSERT_EQ(tessatest::RunProgram(tessatest::FfmpegPath(),
                                  {"-hide_banner", "-nostdin", "-loglevel", "error", "-i",
                                   tessatest::MediaFixturePath(MediaFixture::SilentMov), "-i", metadata,
                                   "-map", "0", "-map_chapters", "1", "-c", "copy", "-y", movieFile},
                                  nullptr, &errors),
            0)
      << errors;
  const auto movie = platform::OpenAsMovie(File(movieFile));
  ASSERT_NE(movie, nullptr);
  // The video comes first, and the chapters are added after it as a track of their own.
  ASSERT_EQ(movie->TrackCount(), 2);
  const auto chapters = movie->Track(2);
  EXPECT_EQ(chapters->MediaType(), "text");
  EXPECT_FALSE(chapters->Enabled());
  // A reference names the track by its ID, not by its position in the movie.
  EXPECT_EQ(movie->Track(1)->References("chap"), std::vector<int32_t>{chapters->TrackID()});
  platform::MediaPtr media;
  double mediaTime = 0;
  // 1.5 s lies inside the second chapter, which runs from 1 s to 2 s.
  ASSERT_TRUE(chapters->MediaAt(movie->ToUnits(1.5), media, mediaTime));
  EXPECT_EQ(media->TextAt(mediaTime), "Second");
  EXPECT_EQ(movie->BaseMovieWidth(), 160);  // the disabled text adds no size
}

TEST(MovieFile, OpeningTheSameFileAgainCostsNoProbe) {
  // A copy of its own, because the shared fixture may have been probed by an earlier test, and the
  // count below would then come out too low.
  const std::string path = WriteFile("again.mov", "");
  std::filesystem::copy_file(tessatest::MediaFixturePath(MediaFixture::MjpegMovStereo), path,
                             std::filesystem::copy_options::overwrite_existing);
  // The counter runs on across tests, so only the difference says anything.
  const int64_t before = platform::ProbeCountForTesting();
  // This first open does the probing. The three calls after it get new FolderItem objects for the
  // same path, so what was learned must be kept by file and not by object.
  ASSERT_NE(platform::OpenAsMovie(File(path)), nullptr);
  ASSERT_NE(platform::OpenEditableMovie(File(path)), nullptr);
  ASSERT_NE(platform::OpenAsMovieWithPropertiesMBS(File(path), false, false, -1), nullptr);
  EXPECT_FALSE(platform::IsPictureFileMBS(File(path)));
  EXPECT_EQ(platform::ProbeCountForTesting(), before + 1);
}

TEST(MovieFile, EditableOpenNeedsAWritableFile) {
  const std::string path = WriteFile("readonly.mov", "");
  std::filesystem::copy_file(tessatest::MediaFixturePath(MediaFixture::SilentMov), path,
                             std::filesystem::copy_options::overwrite_existing);
  // This replaces the whole set of permissions: the owner may read, and nobody has write
  // permission.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  // Opening for reading must still work, so the refusal below is due to the missing write
  // permission and not to an unreadable file.
  EXPECT_NE(platform::OpenAsMovieWithPropertiesMBS(File(path), false, false, -1), nullptr);
  // Permissions do not bind the superuser, who may write any file.
  if (geteuid() != 0) {
    EXPECT_EQ(platform::OpenEditableMovie(File(path)), nullptr);
  }
}

TEST(MovieFile, CreateMovieMakesAnEmptyMovieForTheFile) {
  const std::string folder = tessatest::MakeTempFolder("create");
  const std::string target = folder + "/program.mov";
  // The path is kept with the movie as the place to save to, and SaveOnClose is set from the
  // start.
  const auto movie = platform::CreateMovie(File(target));
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->TrackCount(), 0);
  EXPECT_EQ(movie->Duration(), 0);
  EXPECT_EQ(movie->FilePath(), target);
  EXPECT_TRUE(movie->SaveOnClose());
  EXPECT_FALSE(std::filesystem::exists(target));  // nothing is written before the movie is saved

  // The folder must exist already, and the target itself must not be a folder; either case gives
  // null, as a null item does.
  EXPECT_EQ(platform::CreateMovie(File(folder + "/no such folder/program.mov")), nullptr);
  EXPECT_EQ(platform::CreateMovie(File(folder)), nullptr);
  EXPECT_EQ(platform::CreateMovie(FolderItemPtr()), nullptr);
}

TEST(MovieFile, FileDates) {
  const FolderItemPtr file = Fixture(MediaFixture::Wav);
  const double modified = platform::ModificationDateMBS(file);
  EXPECT_GT(modified, 0);
  // The plain number and the date object must give the same seconds, so values from the two can be
  // compared with each other.
  EXPECT_DOUBLE_EQ(modified, file->ModificationDate()->TotalSeconds());
  EXPECT_GT(platform::CreationDateMBS(file), 0);
  // The creation time may pass the modification time by up to a second, which leaves room for file
  // systems that store the two with different precision.
  EXPECT_LE(platform::CreationDateMBS(file), modified + 1);
  const FolderItemPtr missing = File(tessatest::MediaFixtureFolder() + "/missing.wav");
  // 0 stands for "no date", both for a missing file and for a null item, so callers must not read
  // it as a real time.
  EXPECT_EQ(platform::CreationDateMBS(missing), 0);
  EXPECT_EQ(platform::ModificationDateMBS(missing), 0);
  EXPECT_EQ(platform::CreationDateMBS(FolderItemPtr()), 0);
}

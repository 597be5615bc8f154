// The probe is checked against ffprobe, the reference reader, on every generated fixture, and its
// QuickTime-style names (media types, codec codes, sample sizes) against what the movie description
// and the track helpers expect.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include "platform/core/Date.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/ffmpeg/FfmpegProbe.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

using platform::MediaInfo;
using platform::MediaStreamInfo;
using tessatest::MediaFixture;
using Kind = MediaStreamInfo::Kind;

namespace {

// Runs the probe over generated fixtures, damaged or renamed copies and files that are not media,
// and checks the MediaInfo that comes back. One table of expected streams drives the comparison
// with ffprobe: the table gives the QuickTime-style names, and the ffprobe report gives the sizes,
// rates and durations. Tests that alter or rename a file work on a copy in a temporary folder, so
// the fixtures stay as they are. Probe results are remembered between calls, so the caching test
// uses a path of its own and measures the probe count against a value read at its start.
struct ExpectedStream {
  Kind kind;
  const char* mediaType;
  const char* fourCC;
  int sampleSize;  // sound only
};

// The streams are compared by position with those of the probe, so their order matters.
// stillPicture also picks the rules for duration and frame count, since a still has neither in the
// sense a movie does.
struct ProbeCase {
  MediaFixture fixture;
  bool stillPicture;
  std::vector<ExpectedStream> streams;  // in file order
};

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The sample size 0 of video and picture rows is a filler that no check reads.
const std::vector<ProbeCase>& ProbeCases() {
  static const std::vector<ProbeCase> cases = {
      {MediaFixture::MjpegMovStereo,
       false,
       {{Kind::Video, "vide", "jpeg", 0}, {Kind::Sound, "soun", "sowt", 16}}},
      {MediaFixture::H264AacMp4,
       false,
       {{Kind::Video, "vide", "avc1", 0}, {Kind::Sound, "soun", "mp4a", 16}}},
      {MediaFixture::SilentMov, false, {{Kind::Video, "vide", "jpeg", 0}}},
      {MediaFixture::MonoAiff, false, {{Kind::Sound, "soun", "twos", 16}}},
      {MediaFixture::Wav, false, {{Kind::Sound, "soun", "sowt", 16}}},
      // Cover art is a picture of the file, not a video track: the file is a sound.
      {MediaFixture::M4aWithCover,
       false,
       {{Kind::Sound, "soun", "mp4a", 16}, {Kind::Picture, "", "png ", 0}}},
      // QuickTime shows the video of a muxed MPEG-1 file as an "MPEG" track.
      {MediaFixture::MpegProgramStream,
       false,
       {{Kind::Video, "MPEG", "m1v ", 0}, {Kind::Sound, "soun", ".mp2", 16}}},
      {MediaFixture::FourFpsMov, false, {{Kind::Video, "vide", "jpeg", 0}}},
      {MediaFixture::RedGreenMov, false, {{Kind::Video, "vide", "jpeg", 0}}},
      {MediaFixture::Png, true, {{Kind::Video, "vide", "png ", 0}}},
      {MediaFixture::Jpeg, true, {{Kind::Video, "vide", "jpeg", 0}}},
  };
  return cases;
}

// Matches on the stream index ffprobe reports, not on the position in its list. The result points
// into the report, which must outlive it; nullptr means no stream has that index.
const tessatest::FfprobeStream* FindStream(const tessatest::FfprobeReport& report, int index) {
  for (const auto& s : report.streams)
    if (s.index == index) return &s;
  return nullptr;
}

// Gives a test a file it may overwrite or name as it likes. copy_file is called without an
// overwrite option, so it throws if the name is already there instead of replacing a file.
std::string CopyOf(MediaFixture fixture, const std::string& name) {
  const std::string folder = tessatest::MakeTempFolder("probe");
  const std::string path = folder + "/" + name;
  std::filesystem::copy_file(tessatest::MediaFixturePath(fixture), path);
  return path;
}

// Binary mode keeps line ends and zero bytes as given, and the string is written by its length,
// not up to the first zero. The stream closes on return, so the caller can probe the complete file
// at once.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace

TEST(MediaProbe, EveryFixtureMatchesFfprobe) {
  for (const auto& c : ProbeCases()) {
    const std::string path = tessatest::MediaFixturePath(c.fixture);
    SCOPED_TRACE(tessatest::MediaFixtureName(c.fixture));
    tessatest::FfprobeReport reference;
    std::string errors;
    // A failed ASSERT leaves the whole test, not just this round of the loop, so the fixtures
    // after it go unchecked.
    ASSERT_TRUE(tessatest::RunFfprobe(path, reference, &errors)) << errors;

    const auto info = platform::ProbeMedia(path);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->isStillPicture, c.stillPicture);
    EXPECT_EQ(info->fileSize, reference.size);
    EXPECT_EQ(info->formatName, reference.formatName);
    // A still has no running time of its own, so the probe's fixed duration is expected here and
    // the reference's duration is not consulted.
    if (c.stillPicture) {
      EXPECT_DOUBLE_EQ(info->duration, platform::kStillPictureDuration);
    } else {
      EXPECT_NEAR(info->duration, reference.duration, 0.001);
    }
    // Both counts are settled before the loop, because it indexes the probe's streams and the
    // table with the same i.
    ASSERT_EQ(info->streams.size(), c.streams.size());
    ASSERT_EQ(reference.streams.size(), c.streams.size());
    for (size_t i = 0; i < c.streams.size(); ++i) {
      const MediaStreamInfo& s = info->streams[i];
      const ExpectedStream& expected = c.streams[i];
      SCOPED_TRACE("stream " + std::to_string(i));
      const auto* ref = FindStream(reference, s.index);
      ASSERT_NE(ref, nullptr);
      EXPECT_EQ(s.kind, expected.kind);
      EXPECT_EQ(s.mediaType, expected.mediaType);
      EXPECT_EQ(s.codecFourCC, expected.fourCC);
      EXPECT_EQ(s.codecName, ref->codecName);
      // Width and height are compared for sound streams as well, so both readers must give the
      // same value where there is no picture.
      EXPECT_EQ(s.width, ref->width);
      EXPECT_EQ(s.height, ref->height);
      if (expected.kind == Kind::Sound) {
        EXPECT_EQ(ref->codecType, "audio");
        EXPECT_EQ(s.sampleRate, ref->sampleRate);
        EXPECT_EQ(s.channels, ref->channels);
        EXPECT_EQ(s.sampleSize, expected.sampleSize);
        // Compressed sound has no bits per sample in the reference, which then gives 0. For those
        // streams, such as mp4a, only the 16 from the table is checked.
        if (ref->bitsPerSample > 0) {
          EXPECT_EQ(s.sampleSize, ref->bitsPerSample);  // uncompressed
        }
        // A negative duration means the reference has none for this stream, so there is nothing to
        // compare with.
        if (ref->duration >= 0) {
          EXPECT_NEAR(s.duration, ref->duration, 0.001);
        }
        // For sound, frameCount counts sample frames: 2 s at 44100 Hz must give 88200, give or
        // take one for rounding of the duration.
        EXPECT_NEAR(static_cast<double>(s.frameCount), s.duration * s.sampleRate, 1.0);
      }
      if (expected.kind == Kind::Video) {
        EXPECT_EQ(ref->codecType, "video");
        // Cover art is a video stream to ffprobe too; the attached-picture flag is what tells it
        // from a real video track, so it is checked both here and for Kind::Picture.
        EXPECT_FALSE(ref->attachedPicture);
        if (!c.stillPicture) {
          EXPECT_NEAR(s.frameRate, ref->frameRate, 1e-6);
          if (ref->duration >= 0) {
            EXPECT_NEAR(s.duration, ref->duration, 0.001);
          }
          // A count of 0 means the reference does not know it. The probe must still arrive at a
          // positive count of its own, which the check after this one demands.
          if (ref->frameCount > 0) {
            EXPECT_EQ(s.frameCount, ref->frameCount);
          }
          EXPECT_GT(s.frameCount, 0);
        } else {
          EXPECT_EQ(s.frameCount, 1);
        }
      }
      if (expected.kind == Kind::Picture) {
        EXPECT_TRUE(ref->attachedPicture);
      }
    }
  }
}

// Most cases carry a media extension over content that does not fit it, so a probe that trusted
// the name would fail here. The content is written to disk first, because ProbeMedia takes only a
// path.
TEST(MediaProbe, FilesThatAreNotMediaGiveNil) {
  const std::string folder = tessatest::MakeTempFolder("not-media");
  std::string garbage(64 * 1024, '\0');
  // The fixed seed makes the same bytes on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (auto& c : garbage) {
    // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on. The top
    // byte is taken because the low bits of such a sequence repeat after short periods.
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  std::string movie;
  {
    std::ifstream in(tessatest::MediaFixturePath(MediaFixture::MjpegMovStereo), std::ios::binary);
    movie.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The truncated case keeps the first 2000 bytes of a real movie, so its beginning is genuine and
  // only the rest is gone. The two playlists point at fixtures that exist, so they cannot pass
  // merely because the named file is missing.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"random.mov", garbage},
      {"random.mp3", garbage},
      {"random.jpg", garbage},
      {"empty.mov", ""},
      {"truncated.mov", movie.substr(0, 2000)},
      {"letter.txt", "Dear reader,\nthis is not a movie.\n"},
      {"subtitles.srt", "1\n00:00:01,000 --> 00:00:02,000\nHello\n"},
      // A playlist naming another file is not a movie, even when the file it names is one.
      {"list.ffconcat",
       "ffconcat version 1.0\nfile '" + tessatest::MediaFixturePath(MediaFixture::SilentMov) + "'\n"},
      {"list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nfile:" +
                        tessatest::MediaFixturePath(MediaFixture::MpegProgramStream) + "\n#EXT-X-ENDLIST\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/" + c.name;
    WriteBytes(path, c.bytes);
    EXPECT_EQ(platform::ProbeMedia(path), nullptr);
  }
  EXPECT_EQ(platform::ProbeMedia(tessatest::MediaFixturePath(MediaFixture::Text)), nullptr);
  // A missing file, a folder and an empty path give the same nullptr as unreadable content; the
  // caller gets no exception and no reason.
  EXPECT_EQ(platform::ProbeMedia(folder + "/missing.mov"), nullptr);
  EXPECT_EQ(platform::ProbeMedia(folder), nullptr);  // a folder
  EXPECT_EQ(platform::ProbeMedia(""), nullptr);
}

// File names are plain names: no protocol ("concat:"), no image-sequence pattern ("%03d").
TEST(MediaProbe, FileNamesAreNotInterpreted) {
  // Each name exists on disk exactly as spelled. Taken as a pattern, frame%03d.png would stand for
  // numbered files such as frame000.png, which are not there, so a result shows that the name was
  // used literally.
  for (const char* name : {"frame%03d.png", "concat:clip.png", "a b & c.png", "ünïcode.png"}) {
    SCOPED_TRACE(name);
    const auto info = platform::ProbeMedia(CopyOf(MediaFixture::Png, name));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isStillPicture);
    EXPECT_EQ(info->streams.at(0).width, 64);
  }
}

// A damaged Matroska file may write any number into its colour matrix; FFmpeg hands it on as it
// is. Such a value is no colour space FFmpeg knows: the picture is read as an untagged one (BT.601).
TEST(MediaProbe, AColourMatrixOutsideTheKnownOnesCountsAsUntagged) {
  const std::string folder = tessatest::MakeTempFolder("probe");
  const std::string tagged = folder + "/tagged.mkv";
  std::string out, err;
  // Half a second of test picture is encoded with the bt709 tag, giving a sound file to damage.
  // Without it the rest of the test has nothing to work on, hence the ASSERT.
  ASSERT_EQ(
      tessatest::RunProgram(tessatest::FfmpegPath(),
                            {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=0.5",
                             "-c:v", "mpeg4", "-colorspace", "bt709", "-y", tagged},
                            &out, &err),
      0)
      << err;
  std::ifstream in(tagged, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // MatrixCoefficients (ID 55 B1) of one byte, in the track's Colour element: 1 (BT.709) becomes 79.
  const size_t matrix = bytes.find(std::string("\x55\xB1\x81\x01", 4));
  // Needed before the write below: npos + 3 wraps round to 2, so a failed search would overwrite a
  // byte of the file header instead.
  ASSERT_NE(matrix, std::string::npos);
  // Offset 3 skips two ID bytes and one size byte. Replacing the value in place keeps the file
  // length and the sizes of all enclosing elements right, so only the matrix is damaged.
  bytes[matrix + 3] = 79;
  const std::string damaged = folder + "/damaged.mkv";
  WriteBytes(damaged, bytes);

  // The undamaged file is the control: it shows that the tag is read at all, so the false for the
  // damaged one comes from the changed byte.
  for (const auto& [path, bt709] : {std::pair{tagged, true}, std::pair{damaged, false}}) {
    SCOPED_TRACE(path);
    const auto info = platform::ProbeMedia(path);
    ASSERT_NE(info, nullptr);
    const MediaStreamInfo* video = info->FirstStream(Kind::Video);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->bt709, bt709);
    EXPECT_EQ(video->width, 64);
  }
}

TEST(MediaProbe, SecondOpenCostsNoProbeAndAChangedFileIsProbedAgain) {
  const std::string path = CopyOf(MediaFixture::Wav, "cached.wav");
  // Read before the first probe, since other tests in the same process may already have raised the
  // count.
  const int64_t before = platform::ProbeCountForTesting();
  const auto first = platform::ProbeMedia(path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(platform::ProbeCountForTesting(), before + 1);
  EXPECT_EQ(platform::ProbeMedia(path), first);  // the same shared result
  EXPECT_EQ(platform::ProbeCountForTesting(), before + 1);

  // Same path, other content: size and modification time differ, so the file is read again.
  std::filesystem::copy_file(tessatest::MediaFixturePath(MediaFixture::MonoAiff), path,
                             std::filesystem::copy_options::overwrite_existing);
  const auto second = platform::ProbeMedia(path);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(platform::ProbeCountForTesting(), before + 2);
  // The stereo sound was replaced by a mono one, so the channel count tells which content a result
  // describes. Holding first across the change shows that the new probe makes a new object rather
  // than refilling the old.
  EXPECT_EQ(second->streams.at(0).channels, 1);
  EXPECT_EQ(first->streams.at(0).channels, 2);  // a result already handed out never changes

  // A file that is no media is remembered too, until it changes.
  const std::string text = CopyOf(MediaFixture::Text, "note.txt");
  EXPECT_EQ(platform::ProbeMedia(text), nullptr);
  EXPECT_EQ(platform::ProbeMedia(text), nullptr);
  // Two calls on the text file add one probe: 2 from before plus 1 makes 3.
  EXPECT_EQ(platform::ProbeCountForTesting(), before + 3);

  // Relative and absolute spellings of one file share the entry.
  const auto cwd = std::filesystem::current_path();
  // The working directory belongs to the whole process and is put back below. The check in between
  // is an EXPECT, because an ASSERT would return early and leave later tests in this folder.
  std::filesystem::current_path(std::filesystem::path(path).parent_path());
  EXPECT_EQ(platform::ProbeMedia("cached.wav"), second);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(platform::ProbeCountForTesting(), before + 3);
}

TEST(MediaProbe, CreationTimeIsOnTheDateScale) {
  const auto info = platform::ProbeMedia(tessatest::MediaFixturePath(MediaFixture::MjpegMovStereo));
  ASSERT_NE(info, nullptr);
  // The fixture says 2020-05-06 07:08:09 UTC; Date counts local time.
  std::tm utc{};
  // tm counts years from 1900 and months from 0, so month 4 is May.
  utc.tm_year = 2020 - 1900;
  utc.tm_mon = 4;
  utc.tm_mday = 6;
  utc.tm_hour = 7;
  utc.tm_min = 8;
  utc.tm_sec = 9;
  // timegm reads the fields as UTC, where mktime would take them as local time. Converting the
  // instant with localtime_r afterwards makes the expected value right in whatever time zone the
  // test runs.
  const time_t instant = timegm(&utc);
  std::tm local{};
  localtime_r(&instant, &local);
  platform::Date expected;
  expected.SetTotalSeconds(0);  // no fraction of a second left from "now"
  expected.SetYear(local.tm_year + 1900);
  expected.SetMonth(local.tm_mon + 1);
  expected.SetDay(local.tm_mday);
  expected.SetHour(local.tm_hour);
  expected.SetMinute(local.tm_min);
  expected.SetSecond(local.tm_sec);
  EXPECT_NEAR(info->creationTime, expected.TotalSeconds(), 0.001);

  const auto without = platform::ProbeMedia(tessatest::MediaFixturePath(MediaFixture::Wav));
  ASSERT_NE(without, nullptr);
  // A creation time of 0 stands for a file that carries none.
  EXPECT_EQ(without->creationTime, 0);
}

// Codes are always four characters, so short ones end in a space, as in "png ". An unknown codec
// name gives an empty string, not a made-up code.
TEST(MediaProbe, CodecCodesForFilesWithoutQuickTimeSampleDescriptions) {
  const struct {
    const char* codec;
    const char* fourCC;
  } cases[] = {
      {"mjpeg", "jpeg"},     {"h264", "avc1"},   {"aac", "mp4a"},        {"pcm_s16be", "twos"},
      {"pcm_s16le", "sowt"}, {"mp2", ".mp2"},    {"mpeg1video", "m1v "}, {"mpeg2video", "mp2v"},
      {"png", "png "},       {"pcm_u8", "raw "}, {"pcm_s24be", "in24"},  {"no_such_codec", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ffmpeg::CodecFourCCForCodecName(c.codec), c.fourCC) << c.codec;
}

TEST(MediaProbe, ConcurrentProbesOfOneFileAgree) {
  const std::string path = CopyOf(MediaFixture::H264AacMp4, "shared.mp4");
  // Sized in advance so that each thread writes a slot of its own: no lock is needed, and the
  // vector never moves while threads run.
  std::vector<std::shared_ptr<const MediaInfo>> results(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] { results[i] = platform::ProbeMedia(path); });
  // All threads are joined before a result is read; until then the slots may still be written.
  for (auto& t : threads) t.join();
  for (const auto& r : results) {
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->streams.size(), 2u);
  }
}

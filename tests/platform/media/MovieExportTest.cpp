// Rendered exports read back by real readers: ffprobe for containers, codecs, sizes and chapters,
// ffmpeg's decoder for pictures and sound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovieExportJob.h"
#include "platform/media/MovieFile.h"
#include "support/FileTestHelpers.h"
#include "support/MediaFixtures.h"
#include "support/PictureFixtures.h"
#include "support/TestEnvironment.h"

namespace {

using namespace platform;
using tessatest::MediaFixture;
using tessatest::MediaFixturePath;

// The folder is made on demand, and calling this again does no harm. The path depends on the name
// alone, so two calls with one name mean the same file.
std::string Scratch(const std::string& name) {
  const std::string folder = tessatest::MediaFixtureFolder() + "/exports";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

// RedGreenMov's pictures (1 s red, 1 s green) with the WAV fixture's 550 Hz tone, and a chapter
// track with "One" at 0 and "Two" at 1 s that the video refers to.
MoviePtr RedGreenWithSoundAndChapters() {
  // The fixture is opened as it stands and edited in memory, so its video is Track(1) and the
  // sound and text tracks are added behind it.
  EditableMoviePtr movie =
      OpenEditableMovie(FolderItem::FromPath(MediaFixturePath(MediaFixture::RedGreenMov)));
  EditableMoviePtr sound = OpenEditableMovie(FolderItem::FromPath(MediaFixturePath(MediaFixture::Wav)));
  // Callers get null when a fixture does not open and stop at their own ASSERT_TRUE(movie).
  if (!movie || !sound) return nullptr;
  QTSoundTrackPtr track = movie->NewSoundTrack();
  track->AppendTrackSegment(sound->Track(1), 0, 2);
  QTTrackPtr text = movie->NewTrack(TrackKind::Text, "text");
  // A text sample is given as start, length and text in seconds: {1, 1, "Two"} covers 1 s to 2 s.
  text->AppendMedia(Media::MakeTextSamples({{0, 1, "One"}, {1, 1, "Two"}}), 0, 2);
  // A disabled track is not part of the picture. The chapters are found through the "chap"
  // reference below, which works for a disabled track too.
  text->SetEnabled(false);
  int32_t index = 0;
  AddTrackReference(movie->Track(1), text, "chap", index);
  return movie;
}

// Mono 16-bit samples of a file's first sound, decoded by ffmpeg at `rate`.
std::vector<int16_t> DecodeSound(const std::string& path, int rate, int channels = 1) {
  // ffmpeg writes headerless samples to its standard output, so `out` holds nothing but sound.
  // With two channels the samples are interleaved left, right.
  std::string out, errors;
  const int code =
      tessatest::RunProgram("ffmpeg",
                            {"-v", "error", "-nostdin", "-i", path, "-map", "0:a:0", "-f", "s16le", "-ac",
                             std::to_string(channels), "-ar", std::to_string(rate), "-"},
                            &out, &errors);
  // A failed decode gives an empty vector. ToneLevel then returns 0, which fails the checks that
  // ask for a tone.
  if (code != 0) return {};
  // Two bytes make one sample. The bytes are copied as they are, so the s16le asked for above has
  // to match the byte order of the machine.
  std::vector<int16_t> samples(out.size() / 2);
  std::memcpy(samples.data(), out.data(), samples.size() * 2);
  return samples;
}

// Strength of one frequency in a window of samples (Goertzel), 0..1 for a full-scale sine.
double ToneLevel(const std::vector<int16_t>& s, int rate, double frequency, double from, double to) {
  // Seconds become sample indexes, with the end cut to what was decoded: 0.3 to 1.7 s at 48000 Hz
  // is samples 14400 up to 81600. The index counts single values, so the sound must be mono for
  // the times to be right.
  const size_t a = static_cast<size_t>(from * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
  // Sound that ends before the window starts counts as silence. This also keeps the unsigned b - a
  // from wrapping and the division below from dividing by zero.
  if (b <= a) return 0;
  // w is the phase step of the wanted frequency from one sample to the next, and c is the factor
  // of the recurrence below. p1 and p2 hold its last two values.
  const double w = 2 * M_PI * frequency / rate, c = 2 * std::cos(w);
  double p1 = 0, p2 = 0;
  for (size_t i = a; i < b; ++i) {
    const double p0 = s[i] / 32768.0 + c * p1 - p2;
    p2 = p1;
    p1 = p0;
  }
  // This is the squared magnitude at the frequency. A sine of amplitude A over N samples has a
  // magnitude near A * N / 2, so the factor 2 / N below turns it back into A: a tone at 1/8 of
  // full scale reads about 0.125. Rounding can push the power just under zero, hence the max
  // before the root.
  const double power = p1 * p1 + p2 * p2 - c * p1 * p2;
  return 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(b - a);
}

// Takes the first video stream that the probe lists. Null stands for a file that cannot be probed,
// has no video or does not decode at t, so callers assert the result before they read pixels.
PicturePtr FrameOf(const std::string& path, double t) {
  const auto info = ProbeMedia(path);
  if (!info) return nullptr;
  for (const auto& s : info->streams)
    if (s.kind == MediaStreamInfo::Kind::Video) return DecodeFrameAt(*info, s.index, t);
  return nullptr;
}

// The limit holds for red, green and blue separately. It is wide because a lossy codec and the way
// through YUV both move the values.
bool Near(const Color& c, int r, int g, int b, int tolerance = 40) {
  return std::abs(c.Red - r) <= tolerance && std::abs(c.Green - g) <= tolerance &&
         std::abs(c.Blue - b) <= tolerance;
}

// The exit code is not looked at: a failed run shows as output that lacks the text a caller
// expects. The output keeps its final newline, which exact comparisons have to include.
std::string Ffprobe(const std::vector<std::string>& args) {
  std::string out;
  tessatest::RunProgram("ffprobe", args, &out);
  return out;
}

TEST(MovieExport, FlattenWritesH264AacWithChaptersFirstIndex) {
  MoviePtr movie = RedGreenWithSoundAndChapters();
  ASSERT_TRUE(movie);
  const std::string path = Scratch("flat.mov");
  FolderItemPtr file = FolderItem::FromPath(path);
  // Flatten returns only success or failure; the reason is left in the target's LastErrorCode.
  ASSERT_TRUE(movie->Flatten(file, false, true, false)) << file->LastErrorCode();
  EXPECT_EQ(file->LastErrorCode(), 0);

  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(path, report));
  // At least two, because the chapter text may be listed as a further stream. The counters below
  // ask for exactly one video and one sound stream.
  ASSERT_GE(report.streams.size(), 2u);
  // Streams are counted only when both type and codec fit, so a wrong codec shows as a count of 0.
  int video = 0, audio = 0;
  for (const auto& s : report.streams) {
    if (s.codecType == "video" && s.codecName == "h264") {
      ++video;
      EXPECT_EQ(s.width, 160);
      EXPECT_EQ(s.height, 120);
      EXPECT_NEAR(s.frameRate, 25, 0.01);
    }
    if (s.codecType == "audio" && s.codecName == "aac") {
      ++audio;
      // The WAV fixture runs at 44100 Hz, so 48000 here means that the sound was resampled on its
      // way into the file.
      EXPECT_EQ(s.sampleRate, 48000);
      EXPECT_EQ(s.channels, 2);
    }
  }
  EXPECT_EQ(video, 1);
  EXPECT_EQ(audio, 1);
  EXPECT_NEAR(report.duration, 2.0, 0.1);

  const std::string chapters = Ffprobe({"-v", "error", "-show_chapters", "-of", "csv", path});
  EXPECT_NE(chapters.find("One"), std::string::npos) << chapters;
  EXPECT_NE(chapters.find("Two"), std::string::npos) << chapters;

  // FastStart: the index comes before the media data.
  const std::string bytes = tessatest::ReadFileBytes(path);
  // find gives the first occurrence. A file without "moov" gives npos, which is not less than
  // anything, and fails.
  EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));

  // A time in seconds and the colour expected there. At 25 fps, 0.96 is the last red frame (number
  // 24) and 1.04 the second green one (number 26), so a cut that slips by more than a frame is
  // caught on either side.
  struct Sample {
    double t;
    int r, g, b;
  };
  for (const Sample& s :
       {Sample{0.2, 255, 0, 0}, Sample{0.96, 255, 0, 0}, Sample{1.04, 0, 128, 0}, Sample{1.9, 0, 128, 0}}) {
    PicturePtr frame = FrameOf(path, s.t);
    ASSERT_TRUE(frame) << s.t;
    EXPECT_TRUE(Near(frame->Pixel(80, 60), s.r, s.g, s.b)) << "at " << s.t;
  }
  const auto sound = DecodeSound(path, 48000);
  EXPECT_GT(ToneLevel(sound, 48000, 550, 0.3, 1.7), 0.06);  // the fixture's tone is at 1/8 of full scale
  // A second frequency proves that the level above is a tone and not broadband noise. The pitch
  // matters too: 44100 Hz samples labelled 48000 would move the tone to about 599 Hz and empty the
  // 550 Hz reading.
  EXPECT_LT(ToneLevel(sound, 48000, 440, 0.3, 1.7), 0.005);
}

TEST(MovieExport, ConvertedFormatsReadBack) {
  MoviePtr movie = RedGreenWithSoundAndChapters();
  ASSERT_TRUE(movie);
  // One export and what ffprobe should find in it. A size of 0 x 0 keeps the movie's 160 x 120,
  // and an empty video codec makes a file of sound alone. Odd sizes come out rounded up to even
  // ones: 641 x 481 becomes 642 x 482.
  struct Case {
    const char* name;
    const char* container;
    const char* video;
    const char* audio;
    int width, height;
    const char* probeFormat;
    const char* probeVideo;
    const char* probeAudio;
    int expectWidth, expectHeight;
  };
  const Case cases[] = {
      {"a.mp4", "mp4", "libx264", "aac", 0, 0, "mov,mp4", "h264", "aac", 160, 120},
      {"b.mov", "mov", "libx264", "aac", 641, 481, "mov,mp4", "h264", "aac", 642, 482},
      {"c.mov", "mov", "prores_ks", "pcm_s16le", 0, 0, "mov,mp4", "prores", "pcm_s16le", 160, 120},
      {"d.mov", "mov", "mjpeg", "pcm_s16le", 321, 241, "mov,mp4", "mjpeg", "pcm_s16le", 322, 242},
      {"e.webm", "webm", "libvpx-vp9", "libopus", 0, 0, "matroska,webm", "vp9", "opus", 160, 120},
      {"f.aiff", "aiff", "", "pcm_s16be", 0, 0, "aiff", "", "pcm_s16be", 0, 0},
      {"g.m4a", "ipod", "", "aac", 0, 0, "mov,mp4", "", "aac", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieEncoderSettings s;
    s.container = c.container;
    s.videoCodec = c.video;
    s.audioCodec = c.audio;
    s.width = c.width;
    s.height = c.height;
    // Zero leaves sample rate and channel count to the job, which takes them from the movie's
    // sound.
    s.sampleRate = 0;
    s.channels = 0;
    const std::string path = Scratch(c.name);
    MovieExportJob job(movie, path, s);
    ASSERT_TRUE(job.Run()) << job.ErrorText();
    tessatest::FfprobeReport report;
    ASSERT_TRUE(tessatest::RunFfprobe(path, report));
    // ffprobe names a family of formats, such as "mov,mp4,m4a" and more. Its first three letters
    // are looked up in the row's text, so "mov" fits "mov,mp4" whatever follows.
    EXPECT_NE(std::string(c.probeFormat).find(report.formatName.substr(0, 3)), std::string::npos)
        << report.formatName;
    // Wider than one frame of picture, since coded sound comes in whole blocks and may run a
    // little past 2 s.
    EXPECT_NEAR(report.duration, 2.0, 0.15);
    bool sawVideo = false, sawAudio = false;
    for (const auto& st : report.streams) {
      if (st.codecType == "video") {
        sawVideo = true;
        EXPECT_EQ(st.codecName, c.probeVideo);
        EXPECT_EQ(st.width, c.expectWidth);
        EXPECT_EQ(st.height, c.expectHeight);
      }
      if (st.codecType == "audio") {
        sawAudio = true;
        EXPECT_EQ(st.codecName, c.probeAudio);
      }
    }
    // Tested in both directions: a row with a video codec must have a picture, and a row without
    // one must not have gained one.
    EXPECT_EQ(sawVideo, std::string(c.video) != "");
    EXPECT_TRUE(sawAudio);
    if (sawVideo) {
      // 1.5 s lies in the middle of the green second, away from the cut.
      PicturePtr frame = FrameOf(path, 1.5);
      ASSERT_TRUE(frame);
      EXPECT_TRUE(Near(frame->Pixel(frame->Width() / 2, frame->Height() / 2), 0, 128, 0, 50));
      // The added column and row repeat the edge rather than showing black.
      const Color edge = frame->Pixel(frame->Width() - 1, frame->Height() - 1);
      EXPECT_TRUE(Near(edge, 0, 128, 0, 50))
          << int(edge.Red) << " " << int(edge.Green) << " " << int(edge.Blue);
    }
    // One rate for the whole table: ffmpeg resamples where the file has another, and the tone
    // stays at 550 Hz.
    const auto sound = DecodeSound(path, 44100);
    EXPECT_GT(ToneLevel(sound, 44100, 550, 0.3, 1.7), 0.06);
  }
}

TEST(MovieExport, AiffOfSixteenBitSoundIsSampleForSample) {
  EditableMoviePtr movie = OpenEditableMovie(FolderItem::FromPath(MediaFixturePath(MediaFixture::Wav)));
  ASSERT_TRUE(movie);
  MovieEncoderSettings s;
  s.container = "aiff";
  s.audioCodec = "pcm_s16be";
  s.sampleRate = 0;
  s.channels = 0;
  const std::string path = Scratch("exact.aiff");
  MovieExportJob job(movie, path, s);
  ASSERT_TRUE(job.Run()) << job.ErrorText();
  // After Run the settings hold the values that were really used in place of the zeros.
  EXPECT_EQ(job.Settings().sampleRate, 44100);
  EXPECT_EQ(job.Settings().channels, 2);
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(path, report));
  ASSERT_EQ(report.streams.size(), 1u);
  EXPECT_EQ(report.streams[0].codecName, "pcm_s16be");
  EXPECT_EQ(report.streams[0].sampleRate, 44100);
  EXPECT_EQ(report.streams[0].channels, 2);
  // Both files are decoded at their own rate and channel count, so ffmpeg neither resamples nor
  // mixes. The byte orders differ in the files but not in the decoded samples, which can therefore
  // be compared exactly.
  const auto original = DecodeSound(MediaFixturePath(MediaFixture::Wav), 44100, 2);
  const auto copy = DecodeSound(path, 44100, 2);
  // The lengths are compared first, so a dropped or padded tail is reported as two numbers and not
  // just as unequal sound.
  ASSERT_EQ(copy.size(), original.size());
  EXPECT_TRUE(copy == original);

  // All sound mono: a mono file.
  EditableMoviePtr mono = OpenEditableMovie(FolderItem::FromPath(MediaFixturePath(MediaFixture::MonoAiff)));
  ASSERT_TRUE(mono);
  // The same settings serve again with their zeros: this job arrives at 1 channel and 22050 Hz,
  // not at the values of the job before.
  MovieExportJob monoJob(mono, Scratch("mono.aiff"), s);
  ASSERT_TRUE(monoJob.Run());
  EXPECT_EQ(monoJob.Settings().channels, 1);
  EXPECT_EQ(monoJob.Settings().sampleRate, 22050);
}

TEST(MovieExport, SoundFormatOfMovieWithoutSoundFails) {
  EditableMoviePtr movie = OpenEditableMovie(FolderItem::FromPath(MediaFixturePath(MediaFixture::SilentMov)));
  ASSERT_TRUE(movie);
  MovieEncoderSettings s;
  s.container = "aiff";
  s.audioCodec = "pcm_s16be";
  const std::string path = Scratch("silent.aiff");
  // The container takes sound alone and the movie has only pictures, so the job ends with its own
  // error code and creates no empty file.
  MovieExportJob job(movie, path, s);
  EXPECT_FALSE(job.Run());
  EXPECT_EQ(job.LastErrorCode(), kJobNothingToWrite);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A cancel, a full disk and a folder that cannot be written leave no file, and an old file as it was.
TEST(MovieExport, FailuresLeaveNothingAndKeepTheOldFile) {
  MoviePtr movie = RedGreenWithSoundAndChapters();
  ASSERT_TRUE(movie);
  const std::string folder = Scratch("failures");
  std::filesystem::create_directories(folder);
  // Counts whatever lies beside old.mov, including a temporary file under a name the test does not
  // know. It is called before the locked folder is made, which would count as well.
  auto leftovers = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename() != "old.mov") ++n;
    return n;
  };

  const std::string old = folder + "/old.mov";
  // The old content is plain text that no export could produce, so a partial overwrite would show
  // in the comparison below.
  tessatest::WriteFileBytes(old, "previous movie");
  FolderItemPtr file = FolderItem::FromPath(old);

  {  // cancelled by the progress callback
    MovieExportJob job(movie, old, MovieExportJob::SelfContainedSettings());
    // Returning false from the callback asks the job to stop.
    EXPECT_FALSE(job.Run([](double) { return false; }));
    EXPECT_EQ(job.LastErrorCode(), kJobCancelled);
  }
  {  // full disk
    // The results are carried out of the inner block and checked after it, when the limit object
    // is gone and no longer touches other writes such as the test's own output.
    bool ok = true;
    int32_t code = 0;
    {
      tessatest::FileSizeLimit limit(20000);
      ok = movie->Flatten(file, false, true, false);
      code = file->LastErrorCode();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(code, kJobDiskFull);
  }
  // One comparison covers both the cancelled job and the full disk, since both aimed at this file.
  EXPECT_EQ(tessatest::ReadFileBytes(old), "previous movie");
  EXPECT_EQ(leftovers(), 0);

  if (geteuid() != 0) {  // root writes anywhere
    const std::string locked = folder + "/locked";
    std::filesystem::create_directories(locked);
    // Read and search but no write permission: the folder can be entered, but no new file can be
    // made in it, neither the target nor a temporary one.
    chmod(locked.c_str(), 0555);
    FolderItemPtr target = FolderItem::FromPath(locked + "/new.mov");
    EXPECT_FALSE(movie->Flatten(target, false, true, false));
    EXPECT_EQ(target->LastErrorCode(), kJobIOError);
    // Write permission comes back so that the folder can be changed or removed later.
    chmod(locked.c_str(), 0755);
    EXPECT_TRUE(std::filesystem::is_empty(locked));
  }
}

TEST(MovieExport, WritingOverOwnSourceIsRefused) {
  const std::string source = Scratch("source.mov");
  // The test works on a copy, so the shared fixture stays whole even if the refusal fails.
  // Overwriting lets a copy from an earlier run be replaced instead of throwing.
  std::filesystem::copy_file(MediaFixturePath(MediaFixture::RedGreenMov), source,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string before = tessatest::ReadFileBytes(source);
  EditableMoviePtr movie = OpenEditableMovie(FolderItem::FromPath(source));
  ASSERT_TRUE(movie);
  // A second FolderItem for the same path, so source and target have to be recognised as one file
  // by more than the identity of the object.
  FolderItemPtr file = FolderItem::FromPath(source);
  EXPECT_FALSE(movie->Flatten(file, false, true, false));
  EXPECT_EQ(file->LastErrorCode(), kJobTargetIsSource);
  EXPECT_EQ(tessatest::ReadFileBytes(source), before);
}

TEST(MovieExport, ChaptersFollowTheProgramTime) {
  MoviePtr movie = RedGreenWithSoundAndChapters();
  ASSERT_TRUE(movie);
  // The chapters are worked out from the movie alone, without running an export.
  const auto chapters = MovieExportJob::Chapters(*movie);
  ASSERT_EQ(chapters.size(), 2u);
  EXPECT_EQ(chapters[0].title, "One");
  EXPECT_DOUBLE_EQ(chapters[0].start, 0);
  EXPECT_NEAR(chapters[0].end, 1, 1e-9);
  EXPECT_EQ(chapters[1].title, "Two");
  EXPECT_NEAR(chapters[1].end, 2, 1e-3);
  // A movie without a chapter reference has none.
  EXPECT_TRUE(MovieExportJob::Chapters(*EditableMovie::New()).empty());

  // Text that starts late, or leaves a span without a sample: the spans before and between are
  // untitled chapters, so every start stays where the text puts it.
  EditableMoviePtr late =
      OpenEditableMovie(FolderItem::FromPath(MediaFixturePath(MediaFixture::RedGreenMov)));
  ASSERT_TRUE(late);
  QTTrackPtr text = late->NewTrack(TrackKind::Text, "text");
  // The samples cover 0.5 to 1.0 s and 1.5 to 2.0 s, which leaves 0 to 0.5 s and 1.0 to 1.5 s
  // without text.
  text->AppendMedia(Media::MakeTextSamples({{0.5, 0.5, "Late"}, {1.5, 0.5, "Later"}}), 0, 2);
  int32_t index = 0;
  AddTrackReference(late->Track(1), text, "chap", index);
  std::vector<std::string> got;
  // Times are rounded to milliseconds and joined with the title, so one comparison shows the whole
  // list. An untitled chapter ends in the blank before its empty title, as in "0-500 ".
  for (const EncoderChapter& c : MovieExportJob::Chapters(*late))
    got.push_back(std::to_string(std::lround(c.start * 1000)) + "-" +
                  std::to_string(std::lround(c.end * 1000)) + " " + c.title);
  EXPECT_EQ(got, (std::vector<std::string>{"0-500 ", "500-1000 Late", "1000-1500 ", "1500-2000 Later"}));
}

// Colour bars in H.264 4:2:0, 240 high, 25 fps, 1 s: with no colour tags (read by BT.601) or coded
// and tagged BT.709.
std::string ColourBars(bool bt709, int width) {
  const std::string size = std::to_string(width) + "x240";
  const std::string path = Scratch(std::string(bt709 ? "bars709_" : "bars601_") + size + ".mp4");
  // The name holds matrix and size, so a variant is made once and then reused by other rows. After
  // a change to the ffmpeg arguments below, an existing file has to be deleted to be made again.
  if (std::filesystem::exists(path)) return path;
  std::vector<std::string> args = {
      "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "smptebars=size=" + size + ":rate=25:duration=1"};
  // Two steps that belong together: the scale filter recodes the pixel values to BT.709, and the
  // options after it only write the tags that say so.
  if (bt709)
    args.insert(args.end(), {"-vf", "scale=out_color_matrix=bt709:out_range=tv", "-colorspace", "bt709",
                             "-color_primaries", "bt709", "-color_trc", "bt709"});
  // The low crf keeps coding loss small enough for the tolerance of 6 used below. The path must
  // come last, as ffmpeg applies options to the output file that follows them.
  args.insert(args.end(),
              {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "8", "-pix_fmt", "yuv420p", path});
  std::string errors;
  // The failure is recorded but the path is still returned; the caller then stops when the movie
  // does not open.
  if (tessatest::RunProgram("ffmpeg", args, nullptr, &errors) != 0) ADD_FAILURE() << errors;
  return path;
}

// A frame that is one whole decoded picture goes to the encoder without the round trip through
// RGB; any other is drawn. Both ways the file shows the source's colours: the bars' colours tell a
// picture recoded with the wrong coefficients (or not recoded) from the source. The file is coded
// by BT.601 when every clip is, so that none is recoded, and by BT.709 otherwise.
TEST(MovieExport, PicturesHandedOverAsDecodedKeepTheirColours) {
  struct Case {
    const char* name;
    bool bt709;
    int sourceWidth;  // 324: a chroma row that is not a whole number of vectors
    bool overlay;     // a small copy of the clip in front, in the top left corner
    int32_t width;    // export size, 0 for the movie's
    bool handedOver;  // no picture is converted to RGB
    bool then709;     // a second of the BT.709 bars follows, recoded to the file's coefficients
    const char* fileMatrix;
  };
  const Case cases[] = {
      {"untagged", false, 320, false, 0, true, false, "smpte170m"},
      {"untagged, 324 wide", false, 324, false, 0, true, false, "smpte170m"},
      {"bt709", true, 320, false, 0, true, false, "bt709"},
      {"untagged, then bt709", false, 320, false, 0, true, true, "bt709"},
      {"untagged, then bt709, 324 wide", false, 324, false, 0, true, true, "bt709"},
      {"untagged with an overlay", false, 320, true, 0, false, false, "smpte170m"},
      {"bt709 with an overlay", true, 320, true, 0, false, false, "bt709"},
      {"bt709 at half size", true, 320, false, 160, false, false, "bt709"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = ColourBars(c.bt709, c.sourceWidth);
    EditableMoviePtr movie = OpenEditableMovie(FolderItem::FromPath(source));
    ASSERT_TRUE(movie);
    if (c.overlay) {
      // The overlay shows the clip's own first second, shrunk to 80 x 60 in the corner. Layer -1
      // puts it in front of the main picture, so a frame is no longer one whole decoded picture
      // and has to be drawn.
      QTVideoTrackPtr front = movie->NewVideoTrack(320, 240);
      ASSERT_TRUE(front->AppendTrackSegment(movie->Track(1), 0, 1));
      front->SetTrackMatrix(0, 0, 80, 60);
      front->SetLayer(-1);
    }
    const std::string second = c.then709 ? ColourBars(true, c.sourceWidth) : "";
    if (c.then709) {
      EditableMoviePtr other = OpenEditableMovie(FolderItem::FromPath(second));
      ASSERT_TRUE(other);
      // The second clip goes into the same track, so the frames still consist of one whole picture
      // and can be handed over.
      ASSERT_TRUE(movie->Track(1)->AppendTrackSegment(other->Track(1), 0, 1));
    }
    MovieEncoderSettings settings = MovieExportJob::SelfContainedSettings();
    settings.width = c.width;
    // Keeps 4:3: a width of 160 gives 120, and 0 stays 0, which means the movie's own size.
    settings.height = c.width * 3 / 4;
    const std::string path = Scratch("handover.mov");
    // The counter runs on across jobs, so the difference is what counts. Both readings enclose the
    // job alone; the FrameOf calls further down come after the second.
    const int64_t converted = FrameDecoderCountsForTesting().picturesConverted;
    MovieExportJob job(movie, path, settings);
    ASSERT_TRUE(job.Run()) << job.ErrorText();
    const int64_t conversions = FrameDecoderCountsForTesting().picturesConverted - converted;
    // One second is 25 frames. A drawn export must convert nearly all of them, with 20 leaving
    // some room, while a handed over one may not convert a single picture.
    if (c.handedOver)
      EXPECT_EQ(conversions, 0);
    else
      EXPECT_GE(conversions, 20);
    // csv=p=0 leaves out the section name, so the output is the bare value and a newline.
    // smpte170m is ffprobe's name for the BT.601 coefficients.
    EXPECT_EQ(Ffprobe({"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=color_space", "-of",
                       "csv=p=0", path}),
              std::string(c.fileMatrix) + "\n");

    const double scale = c.width ? double(c.width) / c.sourceWidth : 1.0;
    // 0.96 and 1.96 are the last frames of the two seconds and 1.0 is the first frame after the
    // join, where a wrong switch of coefficients would show.
    for (const double t : {0.0, 0.5, 0.96, 1.0, 1.5, 1.96}) {
      if (t >= 1 && !c.then709) break;
      // Times from 1 s on are looked up in the second clip from its own start: 1.5 in the export
      // is compared with 0.5 there.
      PicturePtr want = FrameOf(t < 1 ? source : second, t < 1 ? t : t - 1), got = FrameOf(path, t);
      ASSERT_TRUE(want && got) << t;
      // The middle of each of the seven bars, below the overlay, and the right edge.
      for (int bar = 0; bar <= 7; ++bar) {
        // For a width of 320 the bar centres run from x = 22 to x = 297, and the eighth step takes
        // x = 319. Row 100 lies below the 60 rows of the overlay and above row 160, where the tall
        // bars end.
        const int x = bar < 7 ? (2 * bar + 1) * c.sourceWidth / 14 : c.sourceWidth - 1, y = 100;
        // At half size the factor is 0.5, so (22, 100) in the source is compared with (11, 50) in
        // the export.
        const Color a = want->Pixel(x, y), b = got->Pixel(int(x * scale), int(y * scale));
        EXPECT_TRUE(tessatest::Near(a, b, 6))
            << "bar " << bar << " at " << t << ": source " << int(a.Red) << " " << int(a.Green) << " "
            << int(a.Blue) << ", file " << int(b.Red) << " " << int(b.Green) << " " << int(b.Blue);
      }
    }
  }
}

}  // namespace

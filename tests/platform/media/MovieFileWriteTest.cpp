// Movies written as QuickTime reference movies and opened again: the same composition, the same
// frames, readable by FFmpeg; damaged files open as nil; when movies are written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/FileError.h"
#include "platform/core/FolderItem.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovWriter.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieTestKit.h"
#include "support/FileTestHelpers.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

using namespace platform;
using namespace movietest;
using tessatest::MediaFixture;

namespace {

// Joins the name to the folder MakeTempFolder returns, so a test that needs two files side by side
// makes its own folder instead.
std::string TempPath(const std::string& name) {
  return tessatest::MakeTempFolder("moviewrite") + "/" + name;
}

// The result may be nil; the damage test depends on that, and the other tests check it where they
// go on to use the movie.
MoviePtr OpenPath(const std::string& path) {
  return OpenAsMovie(FolderItem::FromPath(path));
}

// A movie of the fixture as the file layer opens it.
// A fixture that cannot be read fails the test that asked for it; the caller stops on nil.
EditableMoviePtr Source(MediaFixture fixture) {
  EditableMoviePtr movie = OpenMovieFile(tessatest::MediaFixturePath(fixture));
  // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot stand in
  // a function that returns one.
  EXPECT_NE(movie, nullptr) << "fixture not read: " << tessatest::MediaFixturePath(fixture);
  return movie;
}

// The picture a media shows at a media time, through the one decoder.
PicturePtr MediaPicture(const Media& m, double t) {
  // A file stream media is decoded from its probed file and stream index, while the other kinds
  // are asked for the picture directly. ExpectSameFrames can therefore compare both sorts the same
  // way.
  if (m.GetKind() == Media::Kind::FileStream) return DecodeFrameAt(*m.Info(), m.StreamIndex(), t);
  return m.PictureAt(t);
}

// Compares every third pixel of every third row, which keeps the many frame comparisons cheap: a
// 160 by 120 picture is judged on 54 x 40 = 2160 points.
bool SamePixels(const PicturePtr& a, const PicturePtr& b) {
  // Two nil pictures count as equal, one nil against a real picture does not. The size check that
  // follows keeps the pixel reads of b within its bounds.
  if (!a || !b) return a == b;
  if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
  for (int32_t y = 0; y < a->Height(); y += 3)
    for (int32_t x = 0; x < a->Width(); x += 3)
      if (!(a->Pixel(x, y) == b->Pixel(x, y))) return false;
  return true;
}

void ExpectSameMedia(const Media& a, const Media& b) {
  // Must stop here on a mismatch: the switch looks at the kind of a alone and then reads the
  // fields of that kind from both. An ASSERT leaves just this function, so the caller goes on to
  // its next segment.
  ASSERT_EQ(a.GetKind(), b.GetKind());
  EXPECT_EQ(a.MediaType(), b.MediaType());
  EXPECT_DOUBLE_EQ(a.Duration(), b.Duration());
  switch (a.GetKind()) {
    case Media::Kind::FileStream:
      // A file stream is the same when it names the same file and stream; its content is compared
      // through decoded frames in ExpectSameFrames.
      EXPECT_EQ(a.Info()->path, b.Info()->path);
      EXPECT_EQ(a.StreamIndex(), b.StreamIndex());
      break;
    case Media::Kind::Pictures:
      // Equal counts are required before the loop, since it indexes both lists by the length of
      // the first.
      ASSERT_EQ(a.PictureSamples().size(), b.PictureSamples().size());
      EXPECT_EQ(a.TimeScale(), b.TimeScale());
      for (size_t i = 0; i < a.PictureSamples().size(); ++i) {
        EXPECT_EQ(a.PictureSamples()[i].duration, b.PictureSamples()[i].duration);
        // Samples are compared as decoded pictures, since the reopened movie holds its own picture
        // objects and pointers would differ.
        EXPECT_TRUE(
            SamePixels(a.PictureSamples()[i].picture->Decode(), b.PictureSamples()[i].picture->Decode()));
      }
      break;
    case Media::Kind::TextSamples:
      ASSERT_EQ(a.TextSamples().size(), b.TextSamples().size());
      for (size_t i = 0; i < a.TextSamples().size(); ++i) {
        EXPECT_EQ(a.TextSamples()[i].text, b.TextSamples()[i].text);
        EXPECT_DOUBLE_EQ(a.TextSamples()[i].start, b.TextSamples()[i].start);
        EXPECT_DOUBLE_EQ(a.TextSamples()[i].duration, b.TextSamples()[i].duration);
      }
      break;
    case Media::Kind::Silence:
      EXPECT_EQ(a.SampleRate(), b.SampleRate());
      EXPECT_EQ(a.Channels(), b.Channels());
      break;
    case Media::Kind::Effect:
      EXPECT_EQ(a.EffectFrames(), b.EffectFrames());
      EXPECT_DOUBLE_EQ(a.EffectFrameDuration(), b.EffectFrameDuration());
      // The frames between are not compared here: an effect is described by its two end pictures,
      // frame count and frame duration.
      EXPECT_TRUE(SamePixels(a.EffectFirstPicture(), b.EffectFirstPicture()));
      EXPECT_TRUE(SamePixels(a.EffectSecondPicture(), b.EffectSecondPicture()));
      break;
  }
}

// Every movie and track property and every edit, exactly.
void ExpectSameModel(const Movie& a, const Movie& b) {
  EXPECT_EQ(a.TimeScale(), b.TimeScale());
  EXPECT_EQ(a.Volume(), b.Volume());
  EXPECT_EQ(a.TimeCodeDisplayed(), b.TimeCodeDisplayed());
  EXPECT_EQ(a.ApertureModeDimensionsRemoved(), b.ApertureModeDimensionsRemoved());
  EXPECT_EQ(a.CreationDate().TotalSeconds(), b.CreationDate().TotalSeconds());
  EXPECT_EQ(a.GetUserData()->Items(), b.GetUserData()->Items());
  EXPECT_EQ(a.DurationUnits(), b.DurationUnits());
  EXPECT_EQ(a.BaseMovieWidth(), b.BaseMovieWidth());
  EXPECT_EQ(a.BaseMovieHeight(), b.BaseMovieHeight());
  // Stops on a different count, as the loop below fetches each track of a from b by the same
  // number.
  ASSERT_EQ(a.TrackCount(), b.TrackCount());
  // Tracks are numbered from 1, so the last one is TrackCount() itself.
  for (int32_t i = 1; i <= a.TrackCount(); ++i) {
    SCOPED_TRACE("track " + std::to_string(i));
    const QTTrack& x = *a.Track(i);
    const QTTrack& y = *b.Track(i);
    EXPECT_EQ(x.TrackID(), y.TrackID());
    EXPECT_EQ(x.Kind(), y.Kind());
    EXPECT_EQ(x.MediaType(), y.MediaType());
    EXPECT_EQ(x.Enabled(), y.Enabled());
    EXPECT_EQ(x.Layer(), y.Layer());
    EXPECT_EQ(x.Volume(), y.Volume());
    EXPECT_EQ(x.Width(), y.Width());
    EXPECT_EQ(x.Height(), y.Height());
    EXPECT_EQ(x.HasBox(), y.HasBox());
    EXPECT_EQ(x.Box(), y.Box());
    EXPECT_EQ(x.GraphicsMode(), y.GraphicsMode());
    EXPECT_EQ(x.GraphicsModeColor(), y.GraphicsModeColor());
    EXPECT_EQ(x.TimeOffset(), y.TimeOffset());
    EXPECT_EQ(x.Name(), y.Name());
    EXPECT_EQ(x.GetUserData()->Items(), y.GetUserData()->Items());
    EXPECT_EQ(x.AllReferences(), y.AllReferences());
    // Both tracks must have a mask or both must lack one; only then are the pixels compared. A
    // plain comparison of the pointers would fail for two equal masks.
    ASSERT_EQ(x.TrackClipMask() != nullptr, y.TrackClipMask() != nullptr);
    if (x.TrackClipMask()) EXPECT_TRUE(SamePixels(x.TrackClipMask(), y.TrackClipMask()));
    // The edit list as text comes first because a mismatch prints readably; the loop below then
    // checks the same segments field by field.
    EXPECT_EQ(Edits(x), Edits(y));
    ASSERT_EQ(x.Segments().size(), y.Segments().size());
    for (size_t k = 0; k < x.Segments().size(); ++k) {
      const TrackSegment& s = x.Segments()[k];
      const TrackSegment& t = y.Segments()[k];
      EXPECT_EQ(s.duration, t.duration);
      EXPECT_EQ(s.mediaStart, t.mediaStart);  // exactly: the private atom keeps the doubles
      EXPECT_EQ(s.mediaDuration, t.mediaDuration);
      // Guards the dereference of both media pointers in the next line: an empty segment has no
      // media to compare.
      ASSERT_EQ(s.IsEmpty(), t.IsEmpty());
      if (!s.IsEmpty()) ExpectSameMedia(*s.media, *t.media);
    }
  }
}

// The frame each enabled video track shows at movie times, compared media picture by picture.
void ExpectSameFrames(const Movie& a, const Movie& b) {
  // The sampled times run from 0 up to but not including this end, in units of the time scale of
  // a. ExpectSameModel has already compared durations and time scales by the time this runs.
  const int64_t end = a.DurationUnits();
  for (int32_t i = 1; i <= a.TrackCount(); ++i) {
    // Sound and text tracks have no picture to compare. The enabled flag is not looked at, so a
    // disabled video track would be compared too.
    if (!a.Track(i)->IsVisual() || a.Track(i)->Kind() == TrackKind::Text) continue;
    // Steps a quarter of a second at a time: with a time scale of 600 that is every 150 units. The
    // scale must be at least 4, or the integer division gives a step of 0 and the loop never ends.
    for (int64_t u = 0; u < end; u += a.TimeScale() / 4) {
      MediaPtr ma, mb;
      double ta = 0, tb = 0;
      const bool sa = a.Track(i)->MediaAt(u, ma, ta);
      // Both movies must agree on whether the track shows anything at this time. Where neither
      // does, as in an empty span or before a track's offset, ma and mb are not touched.
      ASSERT_EQ(sa, b.Track(i)->MediaAt(u, mb, tb)) << "track " << i << " at " << u;
      if (!sa) continue;
      // Exact equality of doubles is intended: the reopened movie must map a movie time to the
      // very same media time, without rounding.
      EXPECT_EQ(ta, tb);
      EXPECT_TRUE(SamePixels(MediaPicture(*ma, ta), MediaPicture(*mb, tb))) << "track " << i << " at " << u;
    }
  }
}

PicturePtr Mask(int32_t w, int32_t h) {
  PicturePtr mask = NewPicture(w, h, 1);
  mask->Graphics().SetForeColor(RGB(0, 0, 0));
  // For the 160 by 120 mask of track 1 this fills x from 40 to 119 over the full height.
  mask->Graphics().FillRect(w / 4, 0, w / 2, h);  // black shows: the middle half
  return mask;
}

// A composition with every kind of track, media and property the model has.
EditableMoviePtr FullComposition() {
  auto movie = EditableMovie::New();
  const auto redGreen = Source(MediaFixture::RedGreenMov);
  const auto stereo = Source(MediaFixture::MjpegMovStereo);
  const auto h264 = Source(MediaFixture::H264AacMp4);
  const auto wav = Source(MediaFixture::Wav);
  const auto mpeg = Source(MediaFixture::MpegProgramStream);
  // Source has already recorded the failure, so the nil returned here just lets the test stop
  // before it uses a missing track.
  if (!redGreen || !stereo || !h264 || !wav || !mpeg) return nullptr;

  // 1: video, a cut span, an empty span and a scaled span; boxed, masked, addPin, named.
  const auto v1 = movie->NewVideoTrack(160, 120);
  // Track 1 ends up as source 0.5 to 1.5 s at movie time 0 to 1, nothing from 1 to 1.5, then
  // source 0 to 1 s. The scaling below stretches that last second to two, so it fills 1.5 to 3.5
  // s.
  v1->AppendTrackSegment(redGreen->Track(1), 0.5, 1.0);
  v1->InsertEmptySegment(v1->Duration(), 0.5);
  v1->AppendTrackSegment(redGreen->Track(1), 0, 1.0);
  v1->ScaleTrackSegment(1.5, 1.0, 2.0);
  v1->SetLayer(1);
  v1->SetTrackMatrix(10, 20, 320, 240);
  v1->SetTrackClipMask(Mask(160, 120));
  v1->SetGraphicsMode(kGraphicsModeAddPin, RGB(200, 100, 50));
  v1->SetName("Main video");
  // 2: H.264 video placed later, blended, in front.
  const auto v2 = movie->NewVideoTrack(320, 240);
  v2->AppendTrackSegment(h264->Track(1), 0, 2.0);
  // Offsets are given in movie units while segments are given in seconds, hence the conversion.
  // The two seconds of video then show from 0.75 to 2.75 s.
  v2->SetTimeOffset(movie->ToUnits(0.75));
  v2->SetLayer(-1);
  v2->SetGraphicsMode(kGraphicsModeBlend, RGB(128, 128, 128));
  // 3 and 4: sound, from a QuickTime file and from a WAV (not addressable in place), scaled.
  const auto s3 = movie->NewSoundTrack();
  // The sound is the second track of this source, its first being the picture.
  s3->AppendTrackSegment(stereo->Track(2), 0, 2.0);
  s3->SetVolume(128);
  const auto s4 = movie->NewSoundTrack();
  s4->AppendTrackSegment(wav->Track(1), 0.25, 1.5);
  // Squeezes 1.5 s of sound into 0.75 s, so it plays at double speed. The silence appended next
  // starts at 0.75 s and the track ends at 1.25 s.
  s4->ScaleTrackSegment(0, 1.5, 0.75);
  s4->AppendMedia(Media::MakeSilence(0.5), 0, 0.5);
  // Twice the 256 that a new movie has as its volume, so a writer that limited the volume to 256
  // would be caught.
  s4->SetVolume(512);
  s4->SetEnabled(false);
  // 5: the video of an MPEG program stream, described by the private atom alone.
  const auto v5 = movie->NewTrack(TrackKind::Video, "MPEG", 352, 240);
  v5->AppendTrackSegment(mpeg->Track(1), 0, 1.0);
  v5->SetTrackMatrix(0, 0, 0, 0);  // hidden
  // 6: pictures, one repeated, as a title track makes them.
  QTPictureMovieTrackMBS pictures;
  pictures.CreateTrack(movie, 64, 48);
  // The duration applies to the pictures added after the call: three at 0.25 s and, after the
  // change below, one at 0.5 s, together 1.25 s.
  pictures.SetFrameDuration(0.25);
  pictures.AddPicture(Solid(64, 48, RGB(255, 0, 0)));
  // The same content again on purpose, in a new picture object: it must come back as a sample of
  // its own with its own duration.
  pictures.AddPicture(Solid(64, 48, RGB(255, 0, 0)));
  pictures.AddPicture(Solid(64, 48, RGB(0, 0, 255)));
  pictures.SetFrameDuration(0.5);
  pictures.AddPicture(Solid(32, 32, RGB(0, 255, 0)));  // another size than the track
  pictures.CloseTrack();
  // The picture track helper hands back no track, but the one it just made is the last, and
  // numbering from 1 makes that TrackCount().
  movie->Track(movie->TrackCount())->SetLayer(16000);
  // 7: a cross-fade.
  const auto v7 = movie->NewVideoTrack(64, 48);
  v7->AppendMedia(
      Media::MakeCrossFade(Solid(64, 48, RGB(0, 0, 0)), Solid(64, 48, RGB(255, 255, 255)), 4, 0.1), 0, 0.5);
  // With this offset the half second of fade shows from 1.0 to 1.5 s.
  v7->SetTimeOffset(movie->ToUnits(1.0));
  // 8: the chapter track, disabled, that track 1 refers to.
  const auto chapters = movie->NewTrack(TrackKind::Text, "text", 160, 48);
  // Each entry is start, duration and text. "Middle" ends at 2.25 s and "End" begins at 2.5 s, so
  // the quarter second between them checks that the starts are stored and not rebuilt by adding up
  // durations.
  chapters->AppendMedia(
      Media::MakeTextSamples({{0, 1.25, "Opening"}, {1.25, 1.0, "Middle"}, {2.5, 0.5, "End"}}), 0, 3.0);
  chapters->SetEnabled(false);
  int32_t index = 0;
  // The reference runs from the video track to the text track; this is how QuickTime readers find
  // chapters, and the chapter titles ffprobe must report depend on it.
  EXPECT_EQ(AddTrackReference(v1, chapters, "chap", index), 0);
  // 14 is the length of the text in bytes, without a terminating zero.
  SetUserDataItem(GetMovieUserData(movie), "Made in a test", 14, "info", 1);
  movie->SetVolume(200);
  movie->SetTimeCodeDisplayed(false);
  movie->RemoveApertureModeDimensions();
  Date created;
  // Larger than 2147483647 but still below 2 to the 32nd, so a reader or writer that took the
  // creation time as a signed 32-bit number would not give it back.
  created.SetTotalSeconds(3800000000.0);
  movie->SetCreationDate(created);
  return movie;
}

struct FfprobeText {
  std::string streams, errors;
};
// The exit status is not passed on; a failed run shows as missing text in streams, and callers
// print errors beside it. The compact format puts each stream on one line starting with "stream|",
// which makes the streams countable.
FfprobeText Ffprobe(const std::string& path) {
  FfprobeText out;
  tessatest::RunProgram(tessatest::FfprobePath(),
                        {"-v", "error", "-of", "compact", "-show_entries", "stream=codec_type,codec_name",
                         "-show_chapters", path},
                        &out.streams, &out.errors);
  return out;
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(MovieFileWrite, FullCompositionReopensAsTheSameModelAndFrames) {
  const auto movie = FullComposition();
  ASSERT_NE(movie, nullptr);
  const std::string path = TempPath("full.mov");
  // Save writes to the path set here, unlike WriteMovieFile, which is given its target.
  movie->SetFilePath(path);
  ASSERT_EQ(movie->Save(), 0);

  const MoviePtr again = OpenPath(path);
  ASSERT_NE(again, nullptr);
  ExpectSameModel(*movie, *again);
  ExpectSameFrames(*movie, *again);
  // A movie opened for viewing must not write itself back over its file when it is released.
  EXPECT_FALSE(again->SaveOnClose());

  // Written again from the reopened movie (pictures copied from the file), still the same.
  const std::string copy = TempPath("copy.mov");
  EXPECT_EQ(WriteMovieFile(*again, copy), 0);
  const MoviePtr third = OpenPath(copy);
  ASSERT_NE(third, nullptr);
  // Compared with the first composition and not with the second movie, so a loss in either of the
  // two writes is caught.
  ExpectSameModel(*movie, *third);

  // Other readers see the tracks and the chapters.
  const FfprobeText probe = Ffprobe(path);
  // One stream for each of the eight tracks. Video are tracks 1, 2, 5, 6 and 7, sound are 3 and 4,
  // and the text track counts as neither.
  EXPECT_EQ(CountOf(probe.streams, "stream|"), 8) << probe.streams << probe.errors;
  EXPECT_EQ(CountOf(probe.streams, "codec_type=video"), 5) << probe.streams;
  EXPECT_EQ(CountOf(probe.streams, "codec_type=audio"), 2) << probe.streams;
  EXPECT_NE(probe.streams.find("codec_name=png"), std::string::npos);
  EXPECT_NE(probe.streams.find("title=Opening"), std::string::npos) << probe.streams;
  EXPECT_NE(probe.streams.find("title=Middle"), std::string::npos);
  EXPECT_NE(probe.streams.find("title=End"), std::string::npos);
}

namespace {

// The colour ffmpeg decodes at a movie time, reading the referenced source through its alias.
bool FfmpegColourAt(const std::string& path, double seconds, Color& colour, std::string& errors) {
  std::string rgb;
  // The two options on references must come before -i because they belong to the input: without
  // them ffmpeg does not open the separate source file by its absolute path. -copyts keeps the
  // file's own timestamps, so the time after -ss is a movie time although the track starts late.
  // Scaling to 1 by 1 leaves a single averaged pixel of three bytes.
  const int code = tessatest::RunProgram(tessatest::FfmpegPath(),
                                         {"-nostdin",
                                          "-v",
                                          "error",
                                          "-copyts",
                                          "-enable_drefs",
                                          "1",
                                          "-use_absolute_path",
                                          "1",
                                          "-i",
                                          path,
                                          "-ss",
                                          std::to_string(seconds),
                                          "-frames:v",
                                          "1",
                                          "-vf",
                                          "scale=1:1",
                                          "-f",
                                          "rawvideo",
                                          "-pix_fmt",
                                          "rgb24",
                                          "-"},
                                         &rgb, &errors);
  // ffmpeg can end with code 0 and still give no frame, for instance past the end of the movie, so
  // the byte count is checked as well.
  if (code != 0 || rgb.size() < 3) return false;
  // The casts matter where char is signed: a byte of 200 would otherwise be read as -56.
  colour = RGB(uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]));
  return true;
}

}  // namespace

TEST(MovieFileWrite, FfmpegReadsATrackOfOneQuickTimeSourceThroughItsAlias) {
  // Red for a second, then green; the track shows 0.5..1.5 s of it after half a second of nothing.
  const auto source = Source(MediaFixture::RedGreenMov);
  ASSERT_NE(source, nullptr);
  auto movie = EditableMovie::New();
  const auto track = movie->NewVideoTrack(160, 120);
  track->AppendTrackSegment(source->Track(1), 0.5, 1.0);
  track->SetTimeOffset(movie->ToUnits(0.5));
  const std::string path = TempPath("reference.mov");
  ASSERT_EQ(WriteMovieFile(*movie, path), 0);
  // The offset of 0.5 s and the source start of 0.5 s cancel out, so movie time equals source time
  // here and the change to green falls at 1.0 s. The times on either side of it would catch a lost
  // offset or a wrong start.
  const struct {
    double seconds;
    bool green;
  } cases[] = {{0.6, false}, {0.9, false}, {1.1, true}, {1.4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    Color colour;
    std::string errors;
    ASSERT_TRUE(FfmpegColourAt(path, c.seconds, colour, errors)) << errors;
    // Each colour test must match the expectation in both directions. A black frame, as an
    // unresolved reference might give, is neither green nor red and fails one of the two. The wide
    // limits leave room for lossy colour conversion.
    EXPECT_EQ(colour.Green > 90 && colour.Red < 60, c.green) << int(colour.Red) << "," << int(colour.Green);
    EXPECT_EQ(colour.Red > 200 && colour.Green < 60, !c.green) << int(colour.Red) << "," << int(colour.Green);
  }
  // The file holds no copy of the source's pictures.
  EXPECT_LT(std::filesystem::file_size(path), 8000u);
}

TEST(MovieFileWrite, APictureMovieIsCompleteAfterCloseAndPlaysTheSameAfterAMove) {
  // As the animation sequence makes it.
  const std::string folder = tessatest::MakeTempFolder("animation");
  const std::string path = folder + "/AnimationSequence1.mov";
  const Color colours[] = {RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)};
  {
    // The inner block releases the movie before the file is moved, so nothing can write to the old
    // path afterwards.
    const auto movie = CreateMovie(FolderItem::FromPath(path));
    ASSERT_NE(movie, nullptr);
    QTPictureMovieTrackMBS track;
    ASSERT_TRUE(track.CreateTrack(movie, 64, 48));
    track.SetFrameDuration(1.0 / 12);
    for (const Color& c : colours) ASSERT_TRUE(track.AddPicture(Solid(64, 48, c)));
    // Ends the track only. The movie is written by Close() below, and its result is read from
    // LastSaveError().
    track.CloseTrack();
    EXPECT_FALSE(std::filesystem::exists(path));  // building the track writes nothing
    track.Close();
    EXPECT_EQ(track.LastSaveError(), 0);
    ASSERT_TRUE(std::filesystem::exists(path));  // complete while the movie is still held

    tessatest::FfprobeReport report;
    std::string errors;
    ASSERT_TRUE(tessatest::RunFfprobe(path, report, &errors)) << errors;
    ASSERT_EQ(report.streams.size(), 1u);
    EXPECT_EQ(report.streams[0].codecName, "png");
    EXPECT_EQ(report.streams[0].width, 64);
    // The repeated picture still counts as a frame of its own, though its data is shared.
    EXPECT_EQ(report.streams[0].frameCount, 4);
    EXPECT_NEAR(report.duration, 4.0 / 12, 0.01);
  }
  // The repeated picture is stored once.
  const int64_t size = static_cast<int64_t>(std::filesystem::file_size(path));
  const std::string moved = tessatest::MakeTempFolder("viewer-save") + "/saved.mov";
  std::filesystem::rename(path, moved);
  const MoviePtr movie = OpenPath(moved);
  ASSERT_NE(movie, nullptr);
  ASSERT_EQ(movie->TrackCount(), 1);
  EXPECT_EQ(movie->Track(1)->FirstMedia()->PictureSamples().size(), 4u);
  // Compares pointers, not pixels: samples that share stored data must also share one picture
  // object after reopening.
  EXPECT_EQ(movie->Track(1)->FirstMedia()->PictureSamples()[0].picture,
            movie->Track(1)->FirstMedia()->PictureSamples()[1].picture);
  EXPECT_LT(size, 3000);
  // Playing on while the file is moved again and then deleted changes nothing.
  std::filesystem::rename(moved, moved + ".old");
  std::filesystem::remove(moved + ".old");
  for (int i = 0; i < 4; ++i) {
    // Asks for the middle of each frame to stay clear of rounding at the borders: frame 2 runs
    // from about 0.167 to 0.25 s and is asked for at about 0.208 s.
    const PicturePtr frame = MoviePictureMBS(movie, (i + 0.5) / 12);
    ASSERT_NE(frame, nullptr) << i;
    EXPECT_EQ(frame->Pixel(10, 10), colours[i]) << i;
  }
}

TEST(MovieFileWrite, APictureTrackOfManyPicturesReopens) {
  // Each stored sample takes 32 bytes of the private atom; a reader that asked for more refused
  // tracks of more than a handful of pictures (a time-lapse movie of nine shots).
  const std::string path = tessatest::MakeTempFolder("many-pictures") + "/many.mov";
  constexpr int kPictures = 40;
  {
    const auto movie = CreateMovie(FolderItem::FromPath(path));
    ASSERT_NE(movie, nullptr);
    QTPictureMovieTrackMBS track;
    ASSERT_TRUE(track.CreateTrack(movie, 16, 12));
    // Steps of 6 give each picture its own red, so none can be shared; the last is 39 x 6 = 234,
    // still within a colour byte.
    for (int i = 0; i < kPictures; ++i) ASSERT_TRUE(track.AddPicture(Solid(16, 12, RGB(i * 6, 0, 0))));
    // Called without CloseTrack() first, so Close() has to finish the track as well as write the
    // movie.
    track.Close();
    ASSERT_EQ(track.LastSaveError(), 0);
  }
  const MoviePtr movie = OpenPath(path);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->Track(1)->FirstMedia()->PictureSamples().size(), static_cast<size_t>(kPictures));
  // No frame duration was set, so this relies on the default of 1/30 s: the last picture runs from
  // 1.3 to 1.333 s and is asked for at about 1.317 s.
  const PicturePtr last = MoviePictureMBS(movie, (kPictures - 0.5) / 30);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Pixel(5, 5), RGB((kPictures - 1) * 6, 0, 0));
}

TEST(MovieFileWrite, WhenAMovieIsWritten) {
  const std::string folder = tessatest::MakeTempFolder("save-hooks");
  const auto exists = [](const std::string& p) { return std::filesystem::exists(p); };

  // CreateMovie writes nothing; the release after a change writes the movie.
  const std::string released = folder + "/released.mov";
  {
    const auto movie = CreateMovie(FolderItem::FromPath(released));
    ASSERT_NE(movie, nullptr);
    EXPECT_FALSE(exists(released));
    movie->NewVideoTrack(8, 8)->AppendMedia(
        Media::MakeCrossFade(Solid(8, 8, RGB(0, 0, 0)), Solid(8, 8, RGB(9, 9, 9)), 1, 0.5), 0, 1.0);
    EXPECT_FALSE(exists(released));
  }
  ASSERT_TRUE(exists(released));
  ASSERT_NE(OpenPath(released), nullptr);
  EXPECT_EQ(std::filesystem::directory_iterator(folder)->path().filename(), "released.mov");  // no stray file

  // A new movie left empty is not written.
  {
    const auto movie = CreateMovie(FolderItem::FromPath(folder + "/empty.mov"));
    ASSERT_NE(movie, nullptr);
    // With no change recorded, the release at the end of this block has nothing to write.
    EXPECT_FALSE(movie->ChangedSinceSave());
  }
  EXPECT_FALSE(exists(folder + "/empty.mov"));

  // A file moved away after it was written is not made again at its old place.
  const std::string movedAway = folder + "/moved.mov";
  {
    const auto movie = CreateMovie(FolderItem::FromPath(movedAway));
    ASSERT_NE(movie, nullptr);
    movie->NewSoundTrack();
    ASSERT_EQ(movie->Save(), 0);
    std::filesystem::rename(movedAway, folder + "/moved elsewhere.mov");
    // A change after the save would normally make the release write again; here the file is no
    // longer at its path, and that must prevent it.
    movie->SetVolume(12);
  }
  EXPECT_FALSE(exists(movedAway));
  std::filesystem::remove(folder + "/moved elsewhere.mov");

  // An explicit save returns its result; closing without a change since does not write again;
  // a change does.
  const std::string saved = folder + "/saved.mov";
  {
    const auto movie = CreateMovie(FolderItem::FromPath(saved));
    ASSERT_NE(movie, nullptr);
    movie->NewVideoTrack(8, 8)->AppendMedia(
        Media::MakeCrossFade(Solid(8, 8, RGB(0, 0, 0)), Solid(8, 8, RGB(9, 9, 9)), 1, 0.5), 0, 1.0);
    EXPECT_EQ(movie->Save(), 0);
    EXPECT_FALSE(movie->ChangedSinceSave());
    std::filesystem::remove(saved);
    movie->Close();
    EXPECT_FALSE(exists(saved));
  }
  {
    const auto movie = CreateMovie(FolderItem::FromPath(saved));
    ASSERT_NE(movie, nullptr);
    // An explicit save writes even a movie without tracks, unlike the release of an untouched one
    // above.
    EXPECT_EQ(movie->Save(), 0);
    EXPECT_EQ(OpenPath(saved)->Volume(), 256);
    // Track numbers start at 1, so this asks for none; even such a call must not mark the movie as
    // changed.
    movie->Track(0);  // reading changes nothing
    EXPECT_FALSE(movie->ChangedSinceSave());
    // The file still exists at its path this time, so the release replaces it; the volume read
    // back afterwards tells the new file from the old one.
    movie->SetVolume(100);
    EXPECT_TRUE(movie->ChangedSinceSave());
  }
  EXPECT_TRUE(exists(saved));
  EXPECT_EQ(OpenPath(saved)->Volume(), 100);

  // A movie opened from a file is never written back, whatever changes.
  const std::string before = tessatest::ReadFileBytes(saved);
  {
    const auto movie = OpenEditableMovie(FolderItem::FromPath(saved));
    ASSERT_NE(movie, nullptr);
    EXPECT_FALSE(movie->ChangedSinceSave());
    movie->SetVolume(30);
  }
  EXPECT_EQ(tessatest::ReadFileBytes(saved), before);

  // A movie that cannot be written says so, and what was there stays.
  {
    const auto movie = CreateMovie(FolderItem::FromPath(saved));
    ASSERT_NE(movie, nullptr);
    QTPictureMovieTrackMBS track;
    ASSERT_TRUE(track.CreateTrack(movie, 256, 256));
    PicturePtr noise = NewPicture(256, 256, 32);
    // Noise hardly compresses: the picture has 256 x 256 x 3 = 196608 bytes of colour, so its
    // stored form must run into the 4096 byte limit below.
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 256; ++x)
        noise->SetPixel(x, y, RGB((x * 7919 + y * 104729) % 251, x ^ y, (x * y) % 253));
    ASSERT_TRUE(track.AddPicture(noise));
    track.CloseTrack();
    int32_t code = 0;
    {
      // The inner block confines the limit to this one save, so the checks and file work after it
      // run without it.
      tessatest::FileSizeLimit limit(4096);
      code = movie->Save();
    }
    EXPECT_NE(code, 0);
    EXPECT_EQ(movie->LastSaveError(), code);
    EXPECT_EQ(tessatest::ReadFileBytes(saved), before);
    // The failed save leaves the movie changed. Without this line its release would try again, now
    // without the limit, and replace the file that the next check expects untouched.
    movie->SetSaveOnClose(false);  // as a failed build leaves it
  }
  EXPECT_EQ(tessatest::ReadFileBytes(saved), before);
  // The folder itself does not exist, and this is reported at creation, before anything is built.
  EXPECT_EQ(CreateMovie(FolderItem::FromPath(folder + "/missing/x.mov")), nullptr);
}

TEST(MovieFileWrite, WritingOverOneOfItsOwnSourcesIsRefused) {
  const std::string folder = tessatest::MakeTempFolder("own-source");
  const std::string sourcePath = folder + "/clip.mov";
  // Works on a copy, so a write that was wrongly let through would not destroy the shared fixture.
  std::filesystem::copy_file(tessatest::MediaFixturePath(MediaFixture::SilentMov), sourcePath);
  const std::string link = folder + "/link.mov";
  // A hard link is the same file under another name, so comparing paths is not enough to recognise
  // the source.
  std::filesystem::create_hard_link(sourcePath, link);
  const std::string before = tessatest::ReadFileBytes(sourcePath);
  auto movie = OpenMovieFile(sourcePath);
  ASSERT_NE(movie, nullptr);
  movie->ScaleMovieSegment(0, 1.0, 2.0);
  for (const std::string& target : {sourcePath, link}) {
    SCOPED_TRACE(target);
    // Both ways of writing must refuse: the direct one here and, through the file path, Save()
    // below.
    EXPECT_EQ(WriteMovieFile(*movie, target), FileError::FileInUse);
    movie->SetFilePath(target);
    EXPECT_EQ(movie->Save(), FileError::FileInUse);
  }
  EXPECT_EQ(tessatest::ReadFileBytes(sourcePath), before);
  ASSERT_EQ(std::filesystem::directory_iterator(folder) != std::filesystem::directory_iterator(), true);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  // Just the clip and its link: a refused write must leave no temporary file behind.
  EXPECT_EQ(files, 2);
}

TEST(MovieFileWrite, AMissingOrIrregularSourceLeavesItsSpansEmpty) {
  const std::string folder = tessatest::MakeTempFolder("missing-source");
  const std::string a = folder + "/a.mov", b = folder + "/b.wav";
  // Copies again, as this test deletes its sources.
  std::filesystem::copy_file(tessatest::MediaFixturePath(MediaFixture::RedGreenMov), a);
  std::filesystem::copy_file(tessatest::MediaFixturePath(MediaFixture::Wav), b);
  auto movie = EditableMovie::New();
  const auto video = movie->NewVideoTrack(160, 120);
  video->AppendTrackSegment(OpenMovieFile(a)->Track(1), 0, 1.0);
  video->AppendMedia(
      Media::MakeCrossFade(Solid(160, 120, RGB(0, 0, 0)), Solid(160, 120, RGB(9, 9, 9)), 1, 0.5), 0, 1.0);
  video->AppendTrackSegment(OpenMovieFile(a)->Track(1), 1.0, 0.5);
  const auto sound = movie->NewSoundTrack();
  sound->AppendTrackSegment(OpenMovieFile(b)->Track(1), 0, 2.0);
  const std::string path = folder + "/movie.mov";
  ASSERT_EQ(WriteMovieFile(*movie, path), 0);

  std::filesystem::remove(a);
  std::filesystem::remove(b);
  // The name must be free before the FIFO can be made. Opening a FIFO for reading waits until
  // somebody writes to it, so a reader that did not check the file type first would hang here.
  ASSERT_EQ(::mkfifo(b.c_str(), 0600), 0);  // a FIFO where the sound was: never opened
  // Both sources were probed while the movie was built; a remembered result could hide that the
  // files are gone.
  ClearProbeCache();
  const MoviePtr again = OpenPath(path);
  ASSERT_NE(again, nullptr);
  // Empty spans are written with an underscore and their length. The missing video leaves 1 s and
  // 0.5 s of nothing around the fade, which needs no source file and survives in its place.
  EXPECT_EQ(Edits(again->Track(1)), "_1 fx0-1 _0.5");
  EXPECT_EQ(Edits(again->Track(2)), "_2");
  // Spans are emptied, not removed, so the length of the movie stays as it was.
  EXPECT_EQ(again->DurationUnits(), movie->DurationUnits());
}

TEST(MovieFileWrite, DamagedMoviesOpenAsNil) {
  auto movie = EditableMovie::New();
  QTPictureMovieTrackMBS track;
  ASSERT_TRUE(track.CreateTrack(movie, 16, 12));
  track.AddPicture(Solid(16, 12, RGB(255, 0, 0)));
  track.AddPicture(Solid(16, 12, RGB(0, 0, 255)));
  track.CloseTrack();
  const auto text = movie->NewTrack(TrackKind::Text, "text", 100, 20);
  text->AppendMedia(Media::MakeTextSamples({{0, 0.05, "Chapter"}}), 0, 0.05);
  const std::string path = TempPath("intact.mov");
  ASSERT_EQ(WriteMovieFile(*movie, path), 0);
  const std::string intact = tessatest::ReadFileBytes(path);
  // The undamaged file must open, or the nil results below would prove nothing.
  ASSERT_NE(OpenPath(path), nullptr);

  // An atom is a four byte size followed by its four letter name, so stepping back 4 from the name
  // reaches the size. The search runs from the end because moov comes after the picture data.
  const size_t moov = intact.rfind("moov") - 4;
  const size_t tsmv = intact.find("tsmv") + 4;  // payloads
  const size_t tstk = intact.find("tstk") + 4;  // the picture track's
  // A failed search would give npos, and adding 4 to that wraps round to 3, a position that looks
  // usable.
  ASSERT_NE(intact.find("tstk"), std::string::npos);
  // Offsets within the picture track's payload (no mask, no user data, no references).
  const size_t mediaType = tstk + 9, userData = tstk + 59, mediaCount = tstk + 67, sampleCount = tstk + 84,
               pictureOffset = tstk + 96, pictureSize = tstk + 104, pictureWidth = tstk + 112;
  // An entry either replaces four bytes or cuts the file. Once cutTo is set, at and value are
  // ignored.
  struct Damage {
    const char* what;
    size_t at;  // where four bytes are replaced
    uint32_t value;
    size_t cutTo = std::string::npos;  // or the file is cut here
  };
  // Picture offset and size take 8 bytes each, high half first. Offset + 4 therefore changes the
  // low half, giving a position near 2 GB, while 0xffffffff in the high half of the size makes it
  // negative as a signed number.
  const Damage damages[] = {
      {"moov larger than the file", moov, 0x7fffffff},
      {"moov smaller than its header", moov, 4},
      {"a trak larger than moov", intact.find("trak") - 4, 0x00ffffff},
      {"movie atom of another version", tsmv, 2},
      {"one track more than there are", tsmv + 8, 3},
      {"track ID out of order", tstk + 4, 7},
      {"track atom of another version", tstk, 0},
      {"media type longer than the atom", mediaType, 0xffffffff},
      {"user data count beyond the bytes", userData, 0x10000000},
      {"media count beyond the bytes", mediaCount, 0xffffffff},
      {"sample count beyond the bytes", sampleCount, 0x7fffffff},
      {"picture past the end of the file", pictureOffset + 4, 0x7fff0000},
      {"picture of negative size", pictureSize, 0xffffffff},
      {"picture of an impossible width", pictureWidth, 0x00100000},
      {"track atom renamed", tstk - 4, 0x66726565u},
      {"cut inside moov", 0, 0, moov + 40},
      {"cut inside mdat", 0, 0, 60},
      {"empty file", 0, 0, 0},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // Starts from the intact bytes each time, so every case has exactly one fault.
    std::string bytes = intact;
    if (d.cutTo != std::string::npos) {
      bytes.resize(d.cutTo);
    } else {
      // Keeps the replacement inside the file. It also stops the trak case if that name was not
      // found, since npos - 4 + 4 is far beyond the size.
      ASSERT_LE(d.at + 4, bytes.size());
      // Writes the value high byte first, as QuickTime stores numbers: 0x00ffffff becomes 00 ff ff
      // ff.
      for (int i = 0; i < 4; ++i) bytes[d.at + i] = static_cast<char>(d.value >> (24 - 8 * i));
    }
    const std::string damaged = TempPath("damaged.mov");
    tessatest::WriteFileBytes(damaged, bytes);
    EXPECT_EQ(OpenPath(damaged), nullptr);
  }
}

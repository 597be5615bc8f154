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

std::string TempPath(const std::string& name) {
  return tessatest::MakeTempFolder("moviewrite") + "/" + name;
}

MoviePtr OpenPath(const std::string& path) {
  return OpenAsMovie(FolderItem::FromPath(path));
}

// A movie of the fixture as the file layer opens it.
EditableMoviePtr Source(MediaFixture fixture) {
  return OpenMovieFile(tessatest::MediaFixturePath(fixture));
}

// The picture a media shows at a media time, through the one decoder.
PicturePtr MediaPicture(const Media& m, double t) {
  if (m.GetKind() == Media::Kind::FileStream) return DecodeFrameAt(*m.Info(), m.StreamIndex(), t);
  return m.PictureAt(t);
}

bool SamePixels(const PicturePtr& a, const PicturePtr& b) {
  if (!a || !b) return a == b;
  if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
  for (int32_t y = 0; y < a->Height(); y += 3)
    for (int32_t x = 0; x < a->Width(); x += 3)
      if (!(a->Pixel(x, y) == b->Pixel(x, y))) return false;
  return true;
}

void ExpectSameMedia(const Media& a, const Media& b) {
  ASSERT_EQ(a.GetKind(), b.GetKind());
  EXPECT_EQ(a.MediaType(), b.MediaType());
  EXPECT_DOUBLE_EQ(a.Duration(), b.Duration());
  switch (a.GetKind()) {
    case Media::Kind::FileStream:
      EXPECT_EQ(a.Info()->path, b.Info()->path);
      EXPECT_EQ(a.StreamIndex(), b.StreamIndex());
      break;
    case Media::Kind::Pictures:
      ASSERT_EQ(a.PictureSamples().size(), b.PictureSamples().size());
      EXPECT_EQ(a.TimeScale(), b.TimeScale());
      for (size_t i = 0; i < a.PictureSamples().size(); ++i) {
        EXPECT_EQ(a.PictureSamples()[i].duration, b.PictureSamples()[i].duration);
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
  ASSERT_EQ(a.TrackCount(), b.TrackCount());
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
    ASSERT_EQ(x.TrackClipMask() != nullptr, y.TrackClipMask() != nullptr);
    if (x.TrackClipMask()) EXPECT_TRUE(SamePixels(x.TrackClipMask(), y.TrackClipMask()));
    EXPECT_EQ(Edits(x), Edits(y));
    ASSERT_EQ(x.Segments().size(), y.Segments().size());
    for (size_t k = 0; k < x.Segments().size(); ++k) {
      const TrackSegment& s = x.Segments()[k];
      const TrackSegment& t = y.Segments()[k];
      EXPECT_EQ(s.duration, t.duration);
      EXPECT_EQ(s.mediaStart, t.mediaStart);  // exactly: the private atom keeps the doubles
      EXPECT_EQ(s.mediaDuration, t.mediaDuration);
      ASSERT_EQ(s.IsEmpty(), t.IsEmpty());
      if (!s.IsEmpty()) ExpectSameMedia(*s.media, *t.media);
    }
  }
}

// The frame each enabled video track shows at movie times, compared media picture by picture.
void ExpectSameFrames(const Movie& a, const Movie& b) {
  const int64_t end = a.DurationUnits();
  for (int32_t i = 1; i <= a.TrackCount(); ++i) {
    if (!a.Track(i)->IsVisual() || a.Track(i)->Kind() == TrackKind::Text) continue;
    for (int64_t u = 0; u < end; u += a.TimeScale() / 4) {
      MediaPtr ma, mb;
      double ta = 0, tb = 0;
      const bool sa = a.Track(i)->MediaAt(u, ma, ta);
      ASSERT_EQ(sa, b.Track(i)->MediaAt(u, mb, tb)) << "track " << i << " at " << u;
      if (!sa) continue;
      EXPECT_EQ(ta, tb);
      EXPECT_TRUE(SamePixels(MediaPicture(*ma, ta), MediaPicture(*mb, tb))) << "track " << i << " at " << u;
    }
  }
}

PicturePtr Mask(int32_t w, int32_t h) {
  PicturePtr mask = NewPicture(w, h, 1);
  mask->Graphics().SetForeColor(RGB(0, 0, 0));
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

  // 1: video, a cut span, an empty span and a scaled span; boxed, masked, addPin, named.
  const auto v1 = movie->NewVideoTrack(160, 120);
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
  v2->SetTimeOffset(movie->ToUnits(0.75));
  v2->SetLayer(-1);
  v2->SetGraphicsMode(kGraphicsModeBlend, RGB(128, 128, 128));
  // 3 and 4: sound, from a QuickTime file and from a WAV (not addressable in place), scaled.
  const auto s3 = movie->NewSoundTrack();
  s3->AppendTrackSegment(stereo->Track(2), 0, 2.0);
  s3->SetVolume(128);
  const auto s4 = movie->NewSoundTrack();
  s4->AppendTrackSegment(wav->Track(1), 0.25, 1.5);
  s4->ScaleTrackSegment(0, 1.5, 0.75);
  s4->AppendMedia(Media::MakeSilence(0.5), 0, 0.5);
  s4->SetVolume(512);
  s4->SetEnabled(false);
  // 5: the video of an MPEG program stream, described by the private atom alone.
  const auto v5 = movie->NewTrack(TrackKind::Video, "MPEG", 352, 240);
  v5->AppendTrackSegment(mpeg->Track(1), 0, 1.0);
  v5->SetTrackMatrix(0, 0, 0, 0);  // hidden
  // 6: pictures, one repeated, as a title track makes them.
  QTPictureMovieTrackMBS pictures;
  pictures.CreateTrack(movie, 64, 48);
  pictures.SetFrameDuration(0.25);
  pictures.AddPicture(Solid(64, 48, RGB(255, 0, 0)));
  pictures.AddPicture(Solid(64, 48, RGB(255, 0, 0)));
  pictures.AddPicture(Solid(64, 48, RGB(0, 0, 255)));
  pictures.SetFrameDuration(0.5);
  pictures.AddPicture(Solid(32, 32, RGB(0, 255, 0)));  // another size than the track
  pictures.CloseTrack();
  movie->Track(movie->TrackCount())->SetLayer(16000);
  // 7: a cross-fade.
  const auto v7 = movie->NewVideoTrack(64, 48);
  v7->AppendMedia(
      Media::MakeCrossFade(Solid(64, 48, RGB(0, 0, 0)), Solid(64, 48, RGB(255, 255, 255)), 4, 0.1), 0, 0.5);
  v7->SetTimeOffset(movie->ToUnits(1.0));
  // 8: the chapter track, disabled, that track 1 refers to.
  const auto chapters = movie->NewTrack(TrackKind::Text, "text", 160, 48);
  chapters->AppendMedia(
      Media::MakeTextSamples({{0, 1.25, "Opening"}, {1.25, 1.0, "Middle"}, {2.5, 0.5, "End"}}), 0, 3.0);
  chapters->SetEnabled(false);
  int32_t index = 0;
  EXPECT_EQ(AddTrackReference(v1, chapters, "chap", index), 0);
  SetUserDataItem(GetMovieUserData(movie), "Made in a test", 14, "info", 1);
  movie->SetVolume(200);
  movie->SetTimeCodeDisplayed(false);
  movie->RemoveApertureModeDimensions();
  Date created;
  created.SetTotalSeconds(3800000000.0);
  movie->SetCreationDate(created);
  return movie;
}

struct FfprobeText {
  std::string streams, errors;
};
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
  const std::string path = TempPath("full.mov");
  movie->SetFilePath(path);
  ASSERT_EQ(movie->Save(), 0);

  const MoviePtr again = OpenPath(path);
  ASSERT_NE(again, nullptr);
  ExpectSameModel(*movie, *again);
  ExpectSameFrames(*movie, *again);
  EXPECT_FALSE(again->SaveOnClose());

  // Written again from the reopened movie (pictures copied from the file), still the same.
  const std::string copy = TempPath("copy.mov");
  EXPECT_EQ(WriteMovieFile(*again, copy), 0);
  const MoviePtr third = OpenPath(copy);
  ASSERT_NE(third, nullptr);
  ExpectSameModel(*movie, *third);

  // Other readers see the tracks and the chapters.
  const FfprobeText probe = Ffprobe(path);
  EXPECT_EQ(CountOf(probe.streams, "stream|"), 8) << probe.streams << probe.errors;
  EXPECT_EQ(CountOf(probe.streams, "codec_type=video"), 5) << probe.streams;
  EXPECT_EQ(CountOf(probe.streams, "codec_type=audio"), 2) << probe.streams;
  EXPECT_NE(probe.streams.find("codec_name=png"), std::string::npos);
  EXPECT_NE(probe.streams.find("title=Opening"), std::string::npos) << probe.streams;
  EXPECT_NE(probe.streams.find("title=Middle"), std::string::npos);
  EXPECT_NE(probe.streams.find("title=End"), std::string::npos);
}

// Picture tracks, cross-fade sequences, video sample timing and the frame of a movie at a time,
// on picture media and on real files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/media/MediaProbe.h"
#include "platform/media/MovieTestKit.h"
#include "support/MediaFixtures.h"

using namespace platform;
using namespace movietest;

namespace {

TEST(PictureTrack, SamplesFollowEachOtherWithTheFrameDurationInForce) {
  auto movie = EditableMovie::New();
  QTPictureMovieTrackMBS track;
  EXPECT_FALSE(track.AddPicture(Solid(8, 8, RGB(0, 0, 0))));  // no track yet
  EXPECT_FALSE(track.CreateTrack(movie, 0, 8));
  ASSERT_TRUE(track.CreateTrack(movie, 8, 8));
  EXPECT_FALSE(track.CreateTrack(movie, 8, 8));  // one open track at a time
  EXPECT_EQ(track.TimeScale(), 600);
  track.SetFrameDuration(1.0 / 30);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(track.AddPicture(Solid(8, 8, RGB(i * 100, 0, 0))));
  track.SetFrameDuration(2.0);
  ASSERT_TRUE(track.AddPicture(Solid(8, 8, RGB(0, 0, 255))));
  track.SetFrameDuration(0.0001);  // less than one unit
  EXPECT_FALSE(track.AddPicture(Solid(8, 8, RGB(0, 0, 255))));
  EXPECT_FALSE(track.AddPicture(nullptr));
  EXPECT_EQ(movie->Track(1)->DurationUnits(), 0);  // nothing shows before CloseTrack
  track.CloseTrack();
  EXPECT_FALSE(track.AddPicture(Solid(8, 8, RGB(0, 0, 0))));

  ASSERT_EQ(movie->TrackCount(), 1);
  const MediaPtr media = movie->Track(1)->FirstMedia();
  ASSERT_NE(media, nullptr);
  const auto& samples = media->PictureSamples();
  ASSERT_EQ(samples.size(), 4u);
  const int64_t starts[] = {0, 20, 40, 60}, durations[] = {20, 20, 20, 1200};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(samples[i].start, starts[i]);
    EXPECT_EQ(samples[i].duration, durations[i]);
  }
  EXPECT_EQ(movie->DurationUnits(), 1260);
  EXPECT_EQ(media->MediaType(), "vide");
  EXPECT_EQ(GetTrackIndexMBS(movie, 1)->MediaVideoSampleDescription(1)->CodecType(), "raw ");
  // The sample at each time.
  struct At {
    double seconds;
    Color colour;
  } at[] = {{0, RGB(0, 0, 0)}, {0.04, RGB(100, 0, 0)}, {0.07, RGB(200, 0, 0)}, {1.5, RGB(0, 0, 255)}};
  for (const auto& a : at) {
    SCOPED_TRACE(a.seconds);
    auto p = MoviePictureMBS(movie, a.seconds);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Pixel(3, 3), a.colour);
  }
}

TEST(PictureTrack, RepeatedPicturesShareTheirStoredBytes) {
  auto movie = EditableMovie::New();
  QTPictureMovieTrackMBS track;
  ASSERT_TRUE(track.CreateTrack(movie, 640, 480));
  PicturePtr frame = Solid(640, 480, RGB(20, 40, 60));
  frame->Graphics().SetForeColor(RGB(255, 255, 255));
  frame->Graphics().FillRect(100, 100, 200, 50);
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(track.AddPicture(frame));
  // The caller draws into the same picture: that is a new picture, not a repeat.
  frame->Graphics().FillRect(0, 0, 10, 10);
  ASSERT_TRUE(track.AddPicture(frame));
  track.CloseTrack();
  const MediaPtr media = movie->Track(1)->FirstMedia();
  ASSERT_EQ(media->PictureSamples().size(), 3001u);
  EXPECT_EQ(media->PictureSamples()[0].picture, media->PictureSamples()[2999].picture);
  EXPECT_NE(media->PictureSamples()[2999].picture, media->PictureSamples()[3000].picture);
  // Two compressed pictures, far below one raw frame (640 x 480 x 4 bytes).
  EXPECT_LT(media->StoredBytes(), 640 * 480 * 4 / 10);
  EXPECT_EQ(MoviePictureMBS(movie, movie->Duration())->Pixel(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(MoviePictureMBS(movie, 0)->Pixel(5, 5), RGB(20, 40, 60));
}

TEST(PictureTrack, StoredPicturesKeepEveryPixel) {
  // Noise, flat runs and a row repeating the one above, at an odd size.
  PicturePtr p = NewPicture(37, 23, 32);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < 23; ++y)
    for (int32_t x = 0; x < 37; ++x) {
      seed = seed * 1103515245u + 12345u;
      const Color noise = RGB(seed >> 24, (seed >> 16) & 0xff, (seed >> 8) & 0xff);
      p->SetPixel(x, y, y < 8 ? noise : (y < 16 ? RGB(x < 20 ? 10 : 200, 30, 40) : p->Pixel(x, 8)));
    }
  const auto stored = StoredPicture::Make(p);
  ASSERT_NE(stored, nullptr);
  const PicturePtr back = stored->Decode();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Width(), 37);
  ASSERT_EQ(back->Height(), 23);
  int wrong = 0;
  for (int32_t y = 0; y < 23; ++y)
    for (int32_t x = 0; x < 37; ++x) wrong += back->Pixel(x, y) == p->Pixel(x, y) ? 0 : 1;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(StoredPicture::Make(nullptr), nullptr);
}

TEST(PictureTrack, CrossFadeStepsRunFromTheFirstPictureToTheSecond) {
  const PicturePtr black = Solid(4, 2, RGB(0, 0, 0));
  const PicturePtr white = Solid(4, 2, RGB(255, 255, 255));
  QTEffectSequence fade(GetQTCrossFadeEffect(), black, white, 4);
  const int expected[] = {0, 64, 128, 191, 255};
  for (int k = 0; k <= 4; ++k) {
    SCOPED_TRACE(k);
    fade.SetFrame(k);
    EXPECT_EQ(fade.Frame(), k);
    auto image = fade.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_NEAR(image->Pixel(1, 1).Red, expected[k], 1);
    EXPECT_EQ(image->Width(), 4);
  }
  fade.SetFrame(9);
  EXPECT_EQ(fade.Frame(), 4);
  fade.SetFrame(-1);
  EXPECT_EQ(fade.Frame(), 0);
  // Each Image is a new picture: changing it leaves the sequence alone.
  fade.Image()->SetPixel(0, 0, RGB(9, 9, 9));
  EXPECT_EQ(fade.Image()->Pixel(0, 0), RGB(0, 0, 0));
  QTEffectSequence none(GetQTCrossFadeEffect(), white, black, 0);
  EXPECT_EQ(none.Image()->Pixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(QTEffectSequence(GetQTCrossFadeEffect(), nullptr, black, 3).Image(), nullptr);

  // The same steps as effect media: frames + 1 samples of one frame duration each.
  const MediaPtr fx = Media::MakeCrossFade(black, white, 4, 0.1);
  EXPECT_DOUBLE_EQ(fx->Duration(), 0.5);
  EXPECT_NEAR(fx->PictureAt(0.25)->Pixel(0, 0).Red, 128, 1);
  EXPECT_EQ(fx->PictureAt(0.45)->Pixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(fx->PictureAt(0.5), nullptr);
}

TEST(PictureTrack, NextInterestingVideoTimeStepsThroughSamplesAndEdits) {
  auto movie = EditableMovie::New();
  QTPictureMovieTrackMBS track;
  ASSERT_TRUE(track.CreateTrack(movie, 8, 8));
  track.SetFrameDuration(20.0 / 600);
  for (int i = 0; i < 3; ++i) track.AddPicture(Solid(8, 8, RGB(i * 50, 0, 0)));
  track.SetFrameDuration(1.0);
  track.AddPicture(Solid(8, 8, RGB(0, 0, 255)));
  track.CloseTrack();
  GetTrackIndexMBS(movie, 1)->SetTimeOffset(300);  // samples at 300, 320, 340, 360 (600 long)
  struct Case {
    int64_t from, time, duration;
    bool found;
  } cases[] = {
      {0, 300, 20, true},   {299, 300, 20, true},  {300, 320, 20, true}, {310, 320, 20, true},
      {339, 340, 20, true}, {340, 360, 600, true}, {360, -1, 7, false},  {5000, -1, 7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    int64_t time = c.from, duration = 7;
    EXPECT_EQ(NextInterestingVideoTimeMBS(movie, time, duration), c.found);
    EXPECT_EQ(time, c.time);
    EXPECT_EQ(duration, c.duration);
  }
  // Scaled to half speed, samples show twice as long; a cut shows the remainder.
  movie->ScaleMovieSegment(0, movie->Duration(), movie->Duration() * 2);
  int64_t time = 600, duration = 0;
  NextInterestingVideoTimeMBS(movie, time, duration);
  EXPECT_EQ(time, 640);
  EXPECT_EQ(duration, 40);
  movie->Track(1)->DeleteUnits(650, 10);  // the sample at 640 now shows 30 units
  time = 600;
  NextInterestingVideoTimeMBS(movie, time, duration);
  EXPECT_EQ(duration, 30);
  time = 641;
  NextInterestingVideoTimeMBS(movie, time, duration);
  EXPECT_EQ(time, 670);  // the next sample, moved earlier by the cut
  // Disabled tracks have no interesting times.
  movie->Track(1)->SetEnabled(false);
  time = 0;
  EXPECT_FALSE(NextInterestingVideoTimeMBS(movie, time, duration));
  time = 0;
  EXPECT_FALSE(NextInterestingVideoTimeMBS(nullptr, time, duration));
  EXPECT_EQ(time, -1);
}

TEST(PictureTrack, MoviePictureShowsTheFrontVisibleTrack) {
  // Every track covers the whole frame, so the front one is what shows.
  auto movie = EditableMovie::New();
  auto addTrack = [&](const Color& c, int32_t layer) {
    QTPictureMovieTrackMBS track;
    track.CreateTrack(movie, 16, 16);
    track.SetFrameDuration(10);
    track.AddPicture(Solid(16, 16, c));
    track.CloseTrack();
    movie->Track(movie->TrackCount())->SetLayer(layer);
    return movie->Track(movie->TrackCount());
  };
  auto red = addTrack(RGB(255, 0, 0), 2);
  auto green = addTrack(RGB(0, 255, 0), 1);
  auto blue = addTrack(RGB(0, 0, 255), 1);  // same layer as green, higher index
  auto colourAt = [&](double s) {
    auto p = MoviePictureMBS(movie, s);
    return p ? p->Pixel(0, 0) : RGB(1, 2, 3);
  };
  EXPECT_EQ(colourAt(1), RGB(0, 0, 255));  // among equal layers the later track is in front
  blue->SetEnabled(false);
  EXPECT_EQ(colourAt(1), RGB(0, 255, 0));
  green->SetTrackMatrix(0, 0, 0, 0);  // hidden
  EXPECT_EQ(colourAt(1), RGB(255, 0, 0));
  red->DeleteTrackSegment(0, 5);         // red now ends at 5
  EXPECT_EQ(colourAt(7), RGB(0, 0, 0));  // nothing visible there: the movie's black
  EXPECT_EQ(colourAt(10), RGB(0, 0, 0));
  EXPECT_EQ(colourAt(4.9), RGB(255, 0, 0));
  EXPECT_EQ(MoviePictureMBS(nullptr, 0), nullptr);
  EXPECT_EQ(MoviePictureMBS(EditableMovie::New(), 0), nullptr);
}

// A movie of a real file as the file layer builds it: one track per video and sound stream.
EditableMoviePtr FileMovie(tessatest::MediaFixture fixture) {
  const MediaInfoPtr info = ProbeMedia(tessatest::MediaFixturePath(fixture));
  if (!info) return nullptr;
  auto movie = EditableMovie::New();
  for (const auto& s : info->streams) {
    QTTrackPtr track;
    if (s.kind == MediaStreamInfo::Kind::Video)
      track = movie->NewVideoTrack(s.width, s.height, s.frameRate);
    else if (s.kind == MediaStreamInfo::Kind::Sound)
      track = movie->NewSoundTrack();
    else
      continue;
    track->InsertMedia(Media::MakeFileStream(info, s.index), s.start, s.duration, -1, 0);
  }
  return movie;
}

TEST(PictureTrack, FileMediaFramesAndSampleTimesComeFromTheDecoder) {
  auto redGreen = FileMovie(tessatest::MediaFixture::RedGreenMov);
  ASSERT_NE(redGreen, nullptr);
  auto isRed = [](const PicturePtr& p) {
    return p && p->Pixel(80, 60).Red > 200 && p->Pixel(80, 60).Green < 60;
  };
  auto isGreen = [](const PicturePtr& p) {
    return p && p->Pixel(80, 60).Green > 100 && p->Pixel(80, 60).Red < 60;
  };
  EXPECT_TRUE(isRed(MoviePictureMBS(redGreen, 0.5)));
  EXPECT_TRUE(isGreen(MoviePictureMBS(redGreen, 1.5)));
  // Appended after a second of itself: the green half now plays from 1 s on.
  auto program = EditableMovie::New();
  program->AppendMovieSegment(redGreen, 1, 1);
  program->AppendMovieSegment(redGreen, 0, 1);
  EXPECT_TRUE(isGreen(MoviePictureMBS(program, 0.5)));
  EXPECT_TRUE(isRed(MoviePictureMBS(program, 1.5)));

  auto fourFps = FileMovie(tessatest::MediaFixture::FourFpsMov);
  ASSERT_NE(fourFps, nullptr);
  int64_t time = 0, duration = 0;
  ASSERT_TRUE(NextInterestingVideoTimeMBS(fourFps, time, duration));
  EXPECT_EQ(time, 150);  // a quarter second at 600 units a second
  EXPECT_EQ(duration, 150);
  time = 700;
  ASSERT_TRUE(NextInterestingVideoTimeMBS(fourFps, time, duration));
  EXPECT_EQ(time, 750);
}

}  // namespace

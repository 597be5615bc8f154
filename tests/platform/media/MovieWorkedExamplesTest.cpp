// The edits that program building makes, replayed on the model step by step with the numbers of
// its worked examples: video over, track lookups, picture tracks and letterbox bars, the chapter
// track, and the extra sound tracks with loops and silences.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/MovieTestKit.h"

using namespace platform;
using namespace movietest;

namespace {

// The longest video track, lowest index among equals (the walk runs downwards and equals replace).
QTVideoTrackPtr LongestVideoTrack(const MoviePtr& m) {
  int32_t best = -1;
  double bestLength = 0;
  for (int32_t i = m->TrackCount(); i >= 0; --i)
    if (auto v = m->VideoTrack(i); v && bestLength <= v->Duration()) {
      best = i;
      bestLength = v->Duration();
    }
  return best < 0 ? nullptr : m->VideoTrack(best);
}

QTVideoTrackPtr FirstVideoTrack(const MoviePtr& m) {
  for (int32_t i = 0; i <= m->TrackCount(); ++i)
    if (auto v = m->VideoTrack(i)) return v;
  return nullptr;
}

int32_t FirstSoundIndex(const MoviePtr& m) {
  for (int32_t i = 1; i <= m->TrackCount(); ++i)
    if (m->Track(i)->MediaType() == "soun") return i;
  return 0;
}

int32_t LastSoundIndex(const MoviePtr& m) {
  for (int32_t i = m->TrackCount(); i >= 0; --i)
    if (m->SoundTrack(i)) return i;
  return 0;
}

// Main-run clip laying as program building does it: normal clips are appended and settle any
// pending video-over span; video-over clips go into the longest video track.
struct ProgramBuild {
  EditableMoviePtr out = EditableMovie::New();
  double t = 0, ov = 0;
  struct Span {
    double start, end, rowEnd;
  };

  Span Normal(const EditableMoviePtr& clip) {
    const double p = t;
    out->AppendMovieSegment(clip, 0, clip->Duration(), true);
    Span span{t - ov, t + clip->Duration() - ov, 0};
    if (ov > 0) {
      LongestVideoTrack(out)->DeleteTrackSegment(p, ov);
      if (!FirstSoundIndex(out)) out->NewSoundTrack();
      for (int32_t i = 1; i <= out->TrackCount(); ++i)
        if (out->SoundTrack(i)) out->Track(i)->DeleteTrackSegment(p - ov, ov);
      ov = 0;
    }
    t = out->Duration();
    span.rowEnd = t;
    return span;
  }

  Span VideoOver(const EditableMoviePtr& clip) {
    if (!FirstVideoTrack(out)) out->NewVideoTrack(640, 480, 600.0);
    LongestVideoTrack(out)->InsertVideoTrackSegment(FirstVideoTrack(clip), 0, clip->Duration(), t, false,
                                                    false);
    Span span{t, t + clip->Duration(), 0};
    ov += clip->Duration();
    t = out->Duration();
    span.rowEnd = t;
    return span;
  }
};

TEST(MovieWorkedExamples, VideoOverEndsAsAThirtySecondProgram) {
  ProgramBuild b;
  const auto a = b.Normal(ClipMovie("A", 10));
  const auto v = b.VideoOver(ClipMovie("V", 4));
  const auto bb = b.Normal(ClipMovie("B", 20));
  EXPECT_DOUBLE_EQ(a.rowEnd, 10);
  EXPECT_DOUBLE_EQ(v.start, 10);
  EXPECT_DOUBLE_EQ(v.end, 14);
  EXPECT_DOUBLE_EQ(v.rowEnd, 14);
  EXPECT_DOUBLE_EQ(bb.start, 10);
  EXPECT_DOUBLE_EQ(bb.end, 30);
  EXPECT_DOUBLE_EQ(bb.rowEnd, 30);
  EXPECT_DOUBLE_EQ(b.out->Duration(), 30);
  ASSERT_EQ(b.out->TrackCount(), 2);
  // V's picture over the first 4 s of B's sound, then the rest of B.
  EXPECT_EQ(Edits(b.out->Track(1)), "A0-10 V0-4 B4-20");
  EXPECT_EQ(Edits(b.out->Track(2)), "A0-10 B0-20");
}

TEST(MovieWorkedExamples, TwoVideoOverClipsBeforeAMovie) {
  ProgramBuild b;
  b.Normal(ClipMovie("A", 10));
  const auto v1 = b.VideoOver(ClipMovie("V", 3));
  b.VideoOver(ClipMovie("W", 2));
  const auto m = b.Normal(ClipMovie("B", 10));
  EXPECT_DOUBLE_EQ(m.start, v1.start);  // the movie starts where the first video-over clip began
  EXPECT_EQ(Edits(b.out->Track(1)), "A0-10 V0-3 W0-2 B5-10");
  EXPECT_EQ(Edits(b.out->Track(2)), "A0-10 B0-10");
  EXPECT_DOUBLE_EQ(b.out->Duration(), 20);
}

TEST(MovieWorkedExamples, VideoOverAtTheEndKeepsItsPictureWithoutSound) {
  ProgramBuild b;
  b.Normal(ClipMovie("A", 10));
  b.VideoOver(ClipMovie("V", 4));
  EXPECT_EQ(Edits(b.out->Track(1)), "A0-10 V0-4");
  EXPECT_EQ(Edits(b.out->Track(2)), "A0-10");
  EXPECT_DOUBLE_EQ(b.out->Duration(), 14);
}

TEST(MovieWorkedExamples, ClipAtDoubleSpeedIsScaledThenSliced) {
  // A clip with in point 2 s and length 6 s at speed 2.0: the whole source is scaled, then
  // (intime / speed, length / speed) is appended.
  auto source = ClipMovie("A", 10);
  source->ScaleMovieSegment(0, source->Duration(), source->Duration() / 2.0);
  auto out = EditableMovie::New();
  out->AppendMovieSegment(source, 2.0 / 2.0, 6.0 / 2.0);
  EXPECT_EQ(Edits(out->Track(1)), "A2-8@3");
  EXPECT_DOUBLE_EQ(out->Duration(), 3);
}

// Movies whose tracks sit at given indices: 'v' video, 's' sound, 't' text, 'c' time code; video
// lengths from `lengths` in order.
EditableMoviePtr Layout(const std::string& kinds, std::vector<double> lengths = {}) {
  auto m = EditableMovie::New();
  size_t next = 0;
  for (char k : kinds) {
    switch (k) {
      case 'v': {
        auto v = m->NewVideoTrack(640, 480);
        const double len = next < lengths.size() ? lengths[next++] : 10;
        if (len > 0) v->AppendMedia(Media::MakeSilence(1), 0, 1, len);  // any media: only its length counts
        break;
      }
      case 's':
        m->NewSoundTrack()->AppendMedia(Media::MakeSilence(5), 0, 5);
        break;
      case 't':
        m->NewTrack(TrackKind::Text, "text")->AppendMedia(Media::MakeTextSamples({{0, 5, "x"}}), 0, 5);
        break;
      case 'c':
        m->NewTrack(TrackKind::TimeCode, "tmcd", 640, 480);
        break;
    }
  }
  return m;
}

TEST(MovieWorkedExamples, TrackLookupsFindTheIndicesTheHelpersExpect) {
  struct Case {
    const char* kinds;
    std::vector<double> lengths;
    int32_t longestVideo, firstSound, lastSound;
  } cases[] = {
      {"svstv", {10, 10}, 2, 1, 3},  // equal lengths: the lower index wins
      {"svstv", {8, 10}, 5, 1, 3},   // the longer one wins
      {"v", {0}, 1, 0, 0},           // a lone video track of length 0 is still found
      {"tvsvs", {10, 10}, 2, 3, 5},  // sound at 3 and 5
      {"ttc", {}, -1, 0, 0},         // no video, no sound
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kinds);
    auto m = Layout(c.kinds, c.lengths);
    auto longest = LongestVideoTrack(m);
    EXPECT_EQ(longest ? m->TrackIndex(longest.get()) : -1, c.longestVideo);
    EXPECT_EQ(FirstSoundIndex(m), c.firstSound);
    EXPECT_EQ(LastSoundIndex(m), c.lastSound);
  }
}

TEST(MovieWorkedExamples, VolumeSetterAndSpanCutReachEverySoundTrack) {
  auto m = Layout("vsvs");
  for (int32_t i = 0; i <= m->TrackCount(); ++i)
    if (auto s = m->SoundTrack(i)) s->SetVolume(77);
  EXPECT_EQ(m->SoundTrack(2)->Volume(), 77);
  EXPECT_EQ(m->SoundTrack(4)->Volume(), 77);
  EXPECT_EQ(m->Track(1)->Volume(), 256);
  for (int32_t i = 1; i <= m->TrackCount(); ++i)
    if (m->SoundTrack(i)) m->Track(i)->DeleteTrackSegment(1, 2);
  EXPECT_DOUBLE_EQ(m->Track(2)->Duration(), 3);
  EXPECT_DOUBLE_EQ(m->Track(4)->Duration(), 3);
  EXPECT_DOUBLE_EQ(m->Track(1)->Duration(), 10);  // video untouched
}

TEST(MovieWorkedExamples, LastTextTrackAndHiddenTimeCode) {
  auto m = Layout("vtsct");
  int32_t lastText = 0;
  for (int32_t i = m->TrackCount(); i >= 1 && !lastText; --i)
    if (m->Track(i)->MediaType() == "text") lastText = i;
  EXPECT_EQ(lastText, 5);
  for (int32_t i = 1; i <= m->TrackCount(); ++i)
    if (auto t = GetTrackIndexMBS(m, i); t->MediaType() == "tmcd") t->SetTrackMatrix(0, 0, 0, 0);
  EXPECT_EQ(m->TrackCount(), 5);
  EXPECT_TRUE(m->Track(4)->Hidden());
  EXPECT_EQ(m->Track(4)->Box(), (TrackBox{0, 0, 0, 0}));
  EXPECT_FALSE(m->Track(1)->Hidden());
}

TEST(MovieWorkedExamples, FrameDurationOfTheCurrentTime) {
  auto frameDuration = [](const MoviePtr& m) {
    if (!m) return 0.0;
    int64_t time = TimeMBS(m), duration = 0;
    NextInterestingVideoTimeMBS(m, time, duration);
    return static_cast<double>(duration) / TimeScaleMBS(m);
  };
  EXPECT_EQ(frameDuration(nullptr), 0.0);
  auto m = EditableMovie::New();
  QTPictureMovieTrackMBS track;
  ASSERT_TRUE(track.CreateTrack(m, 32, 24));
  track.SetFrameDuration(20.0 / 600);
  for (int i = 0; i < 5; ++i) track.AddPicture(Solid(32, 24, RGB(i * 40, 0, 0)));
  track.CloseTrack();
  EXPECT_DOUBLE_EQ(frameDuration(m), 20.0 / 600);
  EXPECT_EQ(frameDuration(EditableMovie::New()), 0.0);  // no sample: the duration stays 0
}

// One picture for a span, as a still picture of the program is laid.
bool CreatePictureTrack(const EditableMoviePtr& movie, const PicturePtr& picture, double start,
                        double duration, int32_t width, int32_t height) {
  QTPictureMovieTrackMBS track;
  if (!track.CreateTrack(movie, width, height)) return false;
  track.SetFrameDuration(duration);
  track.AddPicture(picture);
  track.CloseTrack();
  GetTrackIndexMBS(movie, movie->TrackCount())
      ->SetTimeOffset(static_cast<int64_t>(start * TimeScaleMBS(movie)));
  return true;
}

TEST(MovieWorkedExamples, PictureTracksBeginAtTheirTimeOffset) {
  struct Case {
    double start;
    int64_t offset;
  } cases[] = {{2.5, 1500}, {0.0015, 0}, {0, 0}, {12, 7200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    auto movie = EditableMovie::New();
    ASSERT_TRUE(CreatePictureTrack(movie, Solid(64, 48, RGB(255, 0, 0)), c.start, 4, 64, 48));
    auto track = GetTrackIndexMBS(movie, 1);
    EXPECT_EQ(track->TimeOffset(), c.offset);
    EXPECT_EQ(track->Duration(), c.offset + 2400);
    EXPECT_EQ(track->width(), 64);
    // Nothing shows before the offset (the frame is black); the picture shows from it on.
    if (c.offset > 0) {
      auto before = MoviePictureMBS(movie, c.offset / 600.0 - 0.01);
      ASSERT_NE(before, nullptr);
      EXPECT_EQ(before->Pixel(5, 5), RGB(0, 0, 0));
    }
    auto shown = MoviePictureMBS(movie, c.offset / 600.0 + 0.01);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Pixel(5, 5), RGB(255, 0, 0));
  }
  EXPECT_FALSE(CreatePictureTrack(nullptr, Solid(4, 4, RGB(0, 0, 0)), 0, 1, 4, 4));
}

TEST(MovieWorkedExamples, LetterboxBarsLieWhereThePartSays) {
  struct Case {
    double aspect;
    int32_t barW, barH, secondX, secondY;
  } cases[] = {{1.85, 640, 67, 0, 413}, {1.0, 80, 480, 560, 0}, {640.0 / 480.0, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aspect);
    const int32_t W = 640, H = 480;
    auto movie = EditableMovie::New();
    movie->AppendMovieSegment(ClipMovie("A", 10, W, H, false), 0, 10);
    // The fitted rectangle of the aspect inside W x H, fractions dropped, and the bars around it.
    int32_t w = W, h = static_cast<int32_t>(W / c.aspect);
    if (h > H) {
      h = H;
      w = static_cast<int32_t>(H * c.aspect);
    }
    int32_t barW, barH, x2, y2;
    if (h < H) {
      barW = W;
      barH = (H - h) / 2;
      x2 = 0;
      y2 = H - barH;
    } else {
      barW = (W - w) / 2;
      barH = H;
      x2 = W - barW;
      y2 = 0;
    }
    if (barW < 1 || barH < 1) {
      EXPECT_EQ(c.barW, 0);
      EXPECT_EQ(movie->TrackCount(), 1);
      continue;
    }
    EXPECT_EQ(barW, c.barW);
    EXPECT_EQ(barH, c.barH);
    EXPECT_EQ(x2, c.secondX);
    EXPECT_EQ(y2, c.secondY);
    const PicturePtr bar = Solid(barW, barH, RGB(0, 0, 0));
    for (int n = 0; n < 2; ++n) {
      QTPictureMovieTrackMBS track;
      ASSERT_TRUE(track.CreateTrack(movie, barW, barH));
      track.SetTimeScale(600);
      track.SetFrameDuration(movie->Duration());
      track.AddPicture(bar);
      track.CloseTrack();
      auto last = GetTrackIndexMBS(movie, movie->TrackCount());
      last->SetTimeOffset(0);
      last->SetLayer(0);
      if (n == 1) last->SetTrackMatrix(x2, y2, barW, barH);
    }
    ASSERT_EQ(movie->TrackCount(), 3);
    EXPECT_EQ(movie->Track(2)->Box(), (TrackBox{0, 0, c.barW, c.barH}));
    EXPECT_EQ(movie->Track(3)->Box(), (TrackBox{c.secondX, c.secondY, c.barW, c.barH}));
    EXPECT_DOUBLE_EQ(movie->Track(2)->Duration(), 10);
    EXPECT_DOUBLE_EQ(movie->Track(3)->Duration(), 10);
    EXPECT_DOUBLE_EQ(movie->Duration(), 10);  // the bars do not lengthen the movie
    EXPECT_EQ(movie->BaseMovieWidth(), W);
    EXPECT_EQ(movie->BaseMovieHeight(), H);
  }
}

TEST(MovieWorkedExamples, ChapterTrackLiesOverTheProgram) {
  auto program = EditableMovie::New();
  program->AppendMovieSegment(ClipMovie("A", 12), 0, 12);
  program->AppendMovieSegment(ClipMovie("B", 8), 0, 8);
  const double d = program->Duration();
  const int32_t before = program->TrackCount();
  // The chapter text as imported: one text track as long as the program.
  auto chapters = EditableMovie::New();
  chapters->NewTrack(TrackKind::Text, "text")
      ->AppendMedia(Media::MakeTextSamples({{0, 12, "Intro"}, {12, 8, "Beach"}}), 0, d);
  program->AppendMovieSegment(chapters, 0, chapters->Duration(), false);
  ASSERT_EQ(program->TrackCount(), before + 1);
  QTTrackPtr text;
  for (int32_t i = program->TrackCount(); i >= 1 && !text; --i)
    if (program->Track(i)->MediaType() == "text") text = program->Track(i);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Edits(text), "_20 text0-20");  // placed after the program's end
  text->DeleteTrackSegment(0, chapters->Duration());
  int32_t index = 0;
  AddTrackReference(GetMovieTrack(program, 1), GetMovieTrack(program, TrackCountMBS(program)), "chap", index);
  const std::string name = "Chapter Track";
  SetUserDataItem(GetTrackUserData(GetMovieTrack(program, TrackCountMBS(program))), name + '\0',
                  int32_t(name.size()) + 1, "name", 0);
  text->SetEnabled(false);

  EXPECT_EQ(Edits(text), "text0-20");
  EXPECT_EQ(text->TimeOffset(), 0);
  EXPECT_DOUBLE_EQ(program->Duration(), d);
  EXPECT_EQ(text->Name(), "Chapter Track");
  EXPECT_FALSE(text->Enabled());
  EXPECT_EQ(program->Track(1)->References("chap"), std::vector<int32_t>{text->TrackID()});
  EXPECT_EQ(text->TrackID(), program->TrackCount());
}

// The extra sound track of one slot, as the sound clips of a program are laid on it.
struct SoundSlot {
  EditableMoviePtr aux = EditableMovie::New();
  QTSoundTrackPtr track = aux->NewSoundTrack();
  double total;
  explicit SoundSlot(double total) : total(total) {}

  void Lay(const EditableMoviePtr& source, double t, double length, bool loops) {
    double p = t;
    do {
      track->InsertSoundTrackSegment(source->SoundTrack(FirstSoundIndex(source)), 0, length, p, false, true);
      p += length;
    } while (loops && p < total);
    if (p < total) track->DeleteTrackSegment(p, total - p);
  }
  void Silence(double t) {
    track->InsertEmptySoundTrackSegment(t, track->Duration() - t);
    track->DeleteTrackSegment(t, track->Duration() - t);
  }
};

TEST(MovieWorkedExamples, LoopingMusicIsLaidBackToBackUntilTheTotal) {
  const auto music = ClipMovie("M", 30, 0, 0, true);
  SoundSlot at0(100);
  at0.Lay(music, 0, 30, true);
  EXPECT_EQ(Edits(at0.track), "M0-30 M0-30 M0-30 M0-30");
  EXPECT_DOUBLE_EQ(at0.track->Duration(), 120);

  SoundSlot at10(100);
  at10.Lay(music, 10, 30, true);
  EXPECT_EQ(Edits(at10.track), "_10 M0-30 M0-30 M0-30");

  // A 5 s sound at 40 on the same track as the looping music.
  at0.Lay(ClipMovie("S", 5, 0, 0, true), 40, 5, false);
  EXPECT_EQ(Edits(at0.track), "M0-30 M0-10 S0-5 M5-30");
  EXPECT_DOUBLE_EQ(at0.track->Duration(), 70);
}

TEST(MovieWorkedExamples, SilenceEndsWhatATrackPlays) {
  SoundSlot slot(100);
  slot.Lay(ClipMovie("M", 30, 0, 0, true), 0, 30, true);
  slot.Silence(45);
  EXPECT_EQ(Edits(slot.track), "M0-30 M0-15");
  SoundSlot shortOne(100);
  shortOne.Lay(ClipMovie("S", 5, 0, 0, true), 0, 5, false);
  shortOne.Silence(45);  // the track ended before: unchanged
  EXPECT_EQ(Edits(shortOne.track), "S0-5");
}

TEST(MovieWorkedExamples, ExtraTracksAreCutToTheProgramAndNamed) {
  auto out = EditableMovie::New();
  out->AppendMovieSegment(ClipMovie("A", 100), 0, 100);
  const double d = out->Duration();
  SoundSlot music(d);
  music.Lay(ClipMovie("M", 30, 0, 0, true), 0, 30, true);  // runs to 120
  auto laid = out->NewSoundTrack();
  laid->SetVolume(180);
  const std::string name = "Music";
  SetUserDataItem(GetTrackUserData(laid), name + '\0', int32_t(name.size()) + 1, "name", 0);
  if (music.track->Duration() > d) music.track->DeleteTrackSegment(d, music.track->Duration() - d);
  laid->AppendSoundTrackSegment(music.track, 0, music.track->Duration(), false, true);
  EXPECT_EQ(Edits(laid), "M0-30 M0-30 M0-30 M0-10");
  EXPECT_DOUBLE_EQ(out->Duration(), 100);  // the movie does not grow
  EXPECT_EQ(laid->Name(), "Music");
  EXPECT_EQ(laid->Volume(), 180);
}

}  // namespace

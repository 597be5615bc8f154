// Editing the composition model: track-level deletes, inserts and scales, movie-level appends and
// inserts with their track matching, lookups, and exact time arithmetic.
#include <gtest/gtest.h>

#include <functional>

#include "platform/media/MovieTestKit.h"

using namespace platform;
using namespace movietest;

namespace {

// Builds small movies from named clips, edits them and compares each track's segments as a short
// text. In that text A0-3 is seconds 0 to 3 of medium A, _1.5 an empty span of 1.5 s, and @8 the
// time a scaled piece takes in the track. The tests go from edits of one track to edits of a
// movie, which pick or make the receiving tracks, and then to time units, picture size, track data
// and closing. Each test makes its own movies, so none depends on another.
struct TrackEditCase {
  const char* name;
  std::function<void(QTTrack&)> edit;
  const char* edits;
  double duration;
};

TEST(MovieEdit, TrackLevelEditsGiveQuickTimeEditLists) {
  // Spans are given as start and length. Deleting 5 s from -2 covers -2 to 3, so 7 s remain. An
  // empty span of 1 s at 12 in a track of 10 s needs 2 s of padding first, which merges into _3.
  // Scaling 2 to 6 into 8 s gives 2 + 8 + 4 = 14.
  const TrackEditCase cases[] = {
      {"delete from the middle moves later media earlier", [](QTTrack& t) { t.DeleteTrackSegment(3, 2); },
       "A0-3 A5-10", 8},
      {"delete at the start", [](QTTrack& t) { t.DeleteTrackSegment(0, 4); }, "A4-10", 6},
      {"delete reaching past the end stops at the end", [](QTTrack& t) { t.DeleteTrackSegment(8, 100); },
       "A0-8", 8},
      {"delete after the end does nothing", [](QTTrack& t) { t.DeleteTrackSegment(12, 3); }, "A0-10", 10},
      {"delete of a negative length does nothing", [](QTTrack& t) { t.DeleteTrackSegment(2, -3); }, "A0-10",
       10},
      {"delete starting before zero cuts from zero", [](QTTrack& t) { t.DeleteTrackSegment(-2, 5); }, "A3-10",
       7},
      {"empty span in the middle", [](QTTrack& t) { t.InsertEmptySegment(4, 1.5); }, "A0-4 _1.5 A4-10", 11.5},
      {"empty span past the end pads up to it", [](QTTrack& t) { t.InsertEmptySegment(12, 1); }, "A0-10 _3",
       13},
      {"insert then delete the same span joins the pieces again",
       [](QTTrack& t) {
         // The insertion splits the clip into A0-4 and A4-10. Once the gap is deleted the two
         // pieces meet in the track and in the medium, so they must become one segment again.
         t.InsertEmptySegment(4, 2);
         t.DeleteTrackSegment(4, 2);
       },
       "A0-10", 10},
      {"scale the whole track to half", [](QTTrack& t) { t.ScaleTrackSegment(0, 10, 5); }, "A0-10@5", 5},
      {"scale a middle span; what follows moves with its end",
       [](QTTrack& t) { t.ScaleTrackSegment(2, 4, 8); }, "A0-2 A2-6@8 A6-10", 14},
      {"scale to zero removes the span", [](QTTrack& t) { t.ScaleTrackSegment(2, 3, 0); }, "A0-2 A5-10", 7},
      {"delete inside a scaled span keeps the rate",
       [](QTTrack& t) {
         // At half speed, 4 s of track time hold 2 s of medium. The cut therefore removes A0-2 and
         // leaves 8 s of medium spread over 16 s.
         t.ScaleTrackSegment(0, 10, 20);
         t.DeleteTrackSegment(0, 4);
       },
       "A2-10@16", 16},
      {"time offset replaces the leading empty span",
       [](QTTrack& t) {
         // The offset is in time scale units: 600 at 600 per second is 1 s. It replaces the 3 s
         // gap instead of adding to it, so the track lasts 11 s and not 14.
         t.InsertEmptySegment(0, 3);
         QTTrackMBS(t.OwnerMovie()->Track(1)).SetTimeOffset(600);
       },
       "_1 A0-10", 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh movie for every row keeps the edits from adding up. It is made without sound, so its
    // one track alone decides the movie's duration.
    auto movie = ClipMovie("A", 10, 640, 480, false);
    QTTrackPtr track = movie->Track(1);
    c.edit(*track);
    EXPECT_EQ(Edits(track), c.edits);
    EXPECT_DOUBLE_EQ(track->Duration(), c.duration);
    EXPECT_DOUBLE_EQ(movie->Duration(), c.duration);
  }
}

TEST(MovieEdit, TrackSegmentCopiesBetweenTracksOfOneKindOnly) {
  auto a = ClipMovie("A", 10);
  auto b = ClipMovie("B", 6);
  // The number counts all tracks of the movie, not those of one kind, so the only sound track is
  // number 2.
  QTVideoTrackPtr va = a->VideoTrack(1);
  QTSoundTrackPtr sa = a->SoundTrack(2);
  // The arguments are source, start in the source, length and place in this track: seconds 1 to 3
  // of B go in at 4, and the rest of A moves back.
  EXPECT_TRUE(va->InsertVideoTrackSegment(b->VideoTrack(1), 1, 2, 4));
  EXPECT_EQ(Edits(va), "A0-4 B1-3 A4-10");
  EXPECT_TRUE(sa->AppendSoundTrackSegment(b->SoundTrack(2), 0, 6));
  EXPECT_EQ(Edits(sa), "A0-10 B0-6");
  EXPECT_TRUE(sa->InsertSoundTrackSegment(b->SoundTrack(2), 5, 1, 0));
  EXPECT_EQ(Edits(sa), "B5-6 A0-10 B0-6");
  // A track of another kind, nil, or an empty span is refused and changes nothing.
  EXPECT_FALSE(va->InsertTrackSegment(b->Track(2), 0, 2, 0));
  EXPECT_FALSE(va->InsertVideoTrackSegment(nullptr, 0, 2, 0));
  EXPECT_FALSE(sa->InsertSoundTrackSegment(b->SoundTrack(2), 0, 0, 0));
  EXPECT_EQ(Edits(va), "A0-4 B1-3 A4-10");
  // A copy of a span that reaches past the source's end is padded to its full length.
  EXPECT_TRUE(va->InsertVideoTrackSegment(b->VideoTrack(1), 5, 3, 0));
  EXPECT_EQ(Edits(va), "B5-6 _2 A0-4 B1-3 A4-10");
}

// Track numbers run from 1 to TrackCount. Numbers outside that range, and a track of the wrong
// kind, give nil rather than an error.
TEST(MovieEdit, TrackLookupsGiveNilForOtherKindsAndBadIndices) {
  auto movie = ClipMovie("A", 5);  // 1 video, 2 sound
  movie->NewTrack(TrackKind::Text, "text");
  movie->NewTrack(TrackKind::TimeCode, "tmcd");
  ASSERT_EQ(movie->TrackCount(), 4);
  struct Row {
    int32_t index;
    bool track, video, sound;
    const char* type;
  } rows[] = {{-1, false, false, false, ""},   {0, false, false, false, ""},
              {1, true, true, false, "vide"},  {2, true, false, true, "soun"},
              {3, true, false, false, "text"}, {4, true, false, false, "tmcd"},
              {5, false, false, false, ""}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(movie->Track(r.index) != nullptr, r.track);
    EXPECT_EQ(movie->VideoTrack(r.index) != nullptr, r.video);
    EXPECT_EQ(movie->SoundTrack(r.index) != nullptr, r.sound);
    EXPECT_EQ(GetTrackIndexMBS(movie, r.index) != nullptr, r.track);
    // The type is only looked up where a track is expected, since the other rows have no object to
    // ask. IDs equal the numbers here because the tracks were made in this order.
    if (r.track) {
      EXPECT_EQ(movie->Track(r.index)->MediaType(), r.type);
      EXPECT_EQ(movie->Track(r.index)->TrackID(), r.index);
      EXPECT_EQ(GetMovieTrack(movie, r.index), movie->Track(r.index));
    }
  }
  EXPECT_EQ(GetTrackIndexMBS(nullptr, 1), nullptr);
  EXPECT_EQ(TrackCountMBS(nullptr), 0);
  EXPECT_EQ(GetMovieTrack(movie, 9), nullptr);
}

TEST(MovieEdit, AppendMatchesTracksByKindSizeAndVolume) {
  // second is the movie appended after ten seconds of A. The four texts are the resulting tracks
  // in order, and (nil) marks a number past the last track.
  struct Case {
    const char* name;
    EditableMoviePtr second;
    int32_t tracks;
    const char* track1;
    const char* track2;
    const char* track3;
    const char* track4;
  };
  // A track that finds no match is added behind the existing ones and starts with an empty span as
  // long as the movie was, here 10 s. That keeps its picture or sound in step with the tracks that
  // did match.
  const Case cases[] = {
      {"same size and volume: into the same tracks", ClipMovie("B", 4), 2, "A0-10 B0-4", "A0-10 B0-4",
       "(nil)", "(nil)"},
      {"another picture size: a new video track, empty up to the end", ClipMovie("B", 4, 320, 240), 3,
       "A0-10", "A0-10 B0-4", "_10 B0-4", "(nil)"},
      {"another volume: a new sound track", ClipMovie("B", 4, 640, 480, true, 128), 3, "A0-10 B0-4", "A0-10",
       "_10 B0-4", "(nil)"},
      {"sound only: the video track is left alone", ClipMovie("B", 4, 0, 0, true), 2, "A0-10", "A0-10 B0-4",
       "(nil)", "(nil)"},
      {"text gets a track of its own", TextMovie("chapter", 3), 3, "A0-10", "A0-10", "_10 text0-3", "(nil)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first append goes into an empty movie and so makes both tracks; the second is the one
    // whose matching is tested.
    auto out = EditableMovie::New();
    ASSERT_TRUE(out->AppendMovieSegment(ClipMovie("A", 10), 0, 10));
    ASSERT_TRUE(out->AppendMovieSegment(c.second, 0, c.second->Duration()));
    EXPECT_EQ(out->TrackCount(), c.tracks);
    EXPECT_EQ(Edits(out->Track(1)), c.track1);
    EXPECT_EQ(Edits(out->Track(2)), c.track2);
    EXPECT_EQ(Edits(out->Track(3)), c.track3);
    EXPECT_EQ(Edits(out->Track(4)), c.track4);
    // IDs follow the order of making.
    for (int32_t i = 1; i <= out->TrackCount(); ++i) EXPECT_EQ(out->Track(i)->TrackID(), i);
  }
}

// Even two tracks of the same kind from like movies stay apart. The second gets 4 s of empty time
// first, the length of the movie it was appended to.
TEST(MovieEdit, TextTracksAreNeverMerged) {
  auto out = TextMovie("one", 4);
  ASSERT_TRUE(out->AppendMovieSegment(TextMovie("two", 2), 0, 2));
  ASSERT_EQ(out->TrackCount(), 2);
  EXPECT_EQ(Edits(out->Track(1)), "text0-4");
  EXPECT_EQ(Edits(out->Track(2)), "_4 text0-2");
}

TEST(MovieEdit, NewTracksTakeTheSourceTrackSettings) {
  auto source = ClipMovie("B", 4, 320, 240, true, 100);
  QTTrackPtr v = source->Track(1);
  v->SetLayer(3);
  v->SetTrackMatrix(10, 20, 160, 120);
  v->SetGraphicsMode(kGraphicsModeAddPin, RGB(255, 255, 255));
  v->SetName("picture");
  v->SetEnabled(false);
  // An empty target has no track to match, so new ones must be made, and these take over the
  // source's settings. The disabled track is copied as well and stays disabled.
  auto out = EditableMovie::New();
  out->AppendMovieSegment(source, 0, 4);
  QTTrackPtr copy = out->Track(1);
  EXPECT_EQ(copy->Layer(), 3);
  EXPECT_EQ(copy->Box(), (TrackBox{10, 20, 160, 120}));
  EXPECT_EQ(copy->GraphicsMode(), kGraphicsModeAddPin);
  EXPECT_EQ(copy->GraphicsModeColor(), RGB(255, 255, 255));
  EXPECT_EQ(copy->Name(), "picture");
  EXPECT_FALSE(copy->Enabled());
  EXPECT_EQ(out->Track(2)->Volume(), 100);
  // The natural width stays 320 although the matrix shows the track in a box 160 wide; the two are
  // kept apart.
  EXPECT_EQ(copy->Width(), 320);
}

TEST(MovieEdit, InsertMovesEveryTrackAfterTheInsertionPoint) {
  auto out = EditableMovie::New();
  out->AppendMovieSegment(ClipMovie("A", 10), 0, 10);
  out->AppendMovieSegment(TextMovie("t", 10), 0, 10);  // text track: _10 text0-10
  // Only the video track receives B1-3. The sound track gets 2 s of empty time at the same place,
  // and the text track's leading gap grows from 10 to 12, so all three stay in step and the movie
  // goes from 20 to 22 s.
  ASSERT_TRUE(out->InsertMovieSegment(ClipMovie("B", 6, 640, 480, false), 1, 2, 4));
  EXPECT_EQ(Edits(out->Track(1)), "A0-4 B1-3 A4-10");
  EXPECT_EQ(Edits(out->Track(2)), "A0-4 _2 A4-10");
  EXPECT_EQ(Edits(out->Track(3)), "_12 text0-10");
  EXPECT_DOUBLE_EQ(out->Duration(), 22);
  // An insertion past the end pads the receiving track and leaves the others.
  ASSERT_TRUE(out->InsertMovieSegment(ClipMovie("C", 1, 640, 480, false), 0, 1, 30));
  // The track ended at 12, so 18 s of empty time bring it to 30. The sound track has nothing after
  // that point to move and gets no empty tail.
  EXPECT_EQ(Edits(out->Track(1)), "A0-4 B1-3 A4-10 _18 C0-1");
  EXPECT_EQ(Edits(out->Track(2)), "A0-4 _2 A4-10");
}

TEST(MovieEdit, SlicesOfComposedMoviesResolveToTheirMedia) {
  auto composed = EditableMovie::New();
  composed->AppendMovieSegment(ClipMovie("A", 10), 0, 10);
  composed->AppendMovieSegment(ClipMovie("B", 10), 0, 10);
  composed->ScaleMovieSegment(10, 10, 5);  // B at double speed
  auto out = EditableMovie::New();
  // Seconds 8 to 12 of the composed movie hold the last 2 s of A and 2 s of B. At double speed
  // those 2 s cover 4 s of medium, hence B0-4@2. The new segments name the media A and B, not the
  // composed movie.
  ASSERT_TRUE(out->AppendMovieSegment(composed, 8, 4));
  EXPECT_EQ(Edits(out->Track(1)), "A8-10 B0-4@2");
  EXPECT_EQ(Edits(out->Track(2)), "A8-10 B0-4@2");
  // Changing the source afterwards leaves the copy alone.
  composed->Track(1)->DeleteTrackSegment(0, 15);
  EXPECT_EQ(Edits(out->Track(1)), "A8-10 B0-4@2");
  // A movie appended to itself copies what it held before the append.
  ASSERT_TRUE(out->AppendMovieSegment(out, 0, 4));
  // The movie was 4 s long, so the append copies exactly its two segments. The source span has to
  // be taken before the first new piece is added, because source and target are the same list.
  EXPECT_EQ(Edits(out->Track(1)), "A8-10 B0-4@2 A8-10 B0-4@2");
}

TEST(MovieEdit, RefusedMovieEditsChangeNothing) {
  auto out = ClipMovie("A", 10);
  EXPECT_FALSE(out->AppendMovieSegment(nullptr, 0, 5));
  EXPECT_FALSE(out->AppendMovieSegment(ClipMovie("B", 3), 0, 0));
  EXPECT_FALSE(out->AppendMovieSegment(ClipMovie("B", 3), 0, -1));
  // NaN needs a case of its own: every ordered comparison with it is false, so a test for a length
  // of zero or less lets it through.
  EXPECT_FALSE(out->InsertMovieSegment(ClipMovie("B", 3), 0, std::nan(""), 2));
  out->ScaleMovieSegment(0, 0, 5);
  out->ScaleMovieSegment(0, 5, -1);
  EXPECT_EQ(Edits(out->Track(1)), "A0-10");
  // A refused append must not leave empty new tracks behind either.
  EXPECT_EQ(out->TrackCount(), 2);
}

TEST(MovieEdit, ScaleAndDeleteApplyToEveryTrack) {
  auto m = ClipMovie("A", 10);
  m->ScaleMovieSegment(0, 10, 20);
  EXPECT_EQ(Edits(m->Track(1)), "A0-10@20");
  EXPECT_EQ(Edits(m->Track(2)), "A0-10@20");
  m->DeleteMovieSegment(5, 10);
  // At half speed, 5 s of movie time are 2.5 s of medium, so deleting 5 to 15 removes A2.5-7.5.
  // The two remaining pieces do not meet in the medium and stay separate.
  EXPECT_EQ(Edits(m->Track(2)), "A0-2.5@5 A7.5-10@5");
  EXPECT_DOUBLE_EQ(DurationMBS(m), 10);
}

TEST(MovieEdit, TwoThousandAppendsAddUpExactly) {
  auto source = ClipMovie("A", 60);
  auto out = EditableMovie::New();
  // The start cycles through 0 to 49 s, so each span lies well inside the 60 s source and none is
  // padded.
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(out->AppendMovieSegment(source, i % 50, 1.0 / 3.0));
  // 1/3 s is 200 units of 600: every append adds exactly that.
  EXPECT_EQ(out->DurationUnits(), 2000 * 200);
  // Exact equality is meant: the duration is one division of a whole number of units. Adding 1/3
  // as a double two thousand times would gather rounding errors.
  EXPECT_EQ(out->Duration(), 400000.0 / 600);
  EXPECT_EQ(out->Track(1)->DurationUnits(), 400000);
  // Neighbouring pieces start a second or more apart in the medium but last only a third of one,
  // so no two meet and none are joined.
  EXPECT_EQ(out->Track(1)->Segments().size(), 2000u);
  // Two hundred deletes of one span each leave exactly the rest.
  for (int i = 0; i < 200; ++i) out->Track(1)->DeleteTrackSegment(i, 1.0 / 3.0);
  // The last delete starts at 199 s, far from the end, so none is cut short: 400000 - 200 * 200 =
  // 360000.
  EXPECT_EQ(out->Track(1)->DurationUnits(), 1800 * 200);
}

TEST(MovieEdit, TimeScaleConversionsKeepEveryBoundary) {
  auto source = ClipMovie("A", 10);
  source->SetTimeScale(1000);
  EXPECT_EQ(source->DurationUnits(), 10000);
  auto out = EditableMovie::New();  // 600
  out->AppendMovieSegment(source, 0.5, 2.25);
  // The source counts in thousandths and the target in six-hundredths: 2.25 s is 2250 units there
  // and 1350 here. The start of 0.5 s is whole in both, so nothing is rounded.
  EXPECT_EQ(out->DurationUnits(), 1350);
  EXPECT_EQ(Edits(out->Track(1)), "A0.5-2.75");
  out->SetTimeScale(30);
  // 2.25 * 30 is 67.5, which no whole unit can hold, so the half goes up.
  EXPECT_EQ(out->DurationUnits(), 68);  // 2.25 s rounds to the nearest thirtieth
  EXPECT_EQ(TimeScaleMBS(out), 30);
}

TEST(MovieEdit, NaturalSizeIsTheUnionOfVisibleTrackBoxes) {
  auto m = EditableMovie::New();
  EXPECT_EQ(m->BaseMovieWidth(), 0);
  m->NewSoundTrack();
  EXPECT_EQ(m->BaseMovieHeight(), 0);  // sizeless
  auto v = m->NewVideoTrack(640, 345);
  auto bar = m->NewVideoTrack(640, 67);
  bar->SetTrackMatrix(0, 413, 640, 67);
  EXPECT_EQ(m->BaseMovieWidth(), 640);
  // The lower box reaches from 413 to 413 + 67 = 480. The gap between 345 and 413 does not matter,
  // since the union takes only the outer edges.
  EXPECT_EQ(m->BaseMovieHeight(), 480);
  bar->SetTrackMatrix(0, 0, 0, 0);  // hidden: no longer counts
  EXPECT_EQ(m->BaseMovieHeight(), 345);
  v->SetEnabled(false);
  EXPECT_EQ(m->BaseMovieWidth(), 0);
}

TEST(MovieEdit, UserDataReferencesAndMovieState) {
  auto m = ClipMovie("A", 5);
  QTTrackPtr video = GetMovieTrack(m, 1);
  // A name stored as QuickTime's name item: the bytes with one zero byte appended.
  const std::string name = "Chapter Track";
  // The length handed over counts the zero byte: 13 characters and 1 make 14. The stored item
  // keeps that byte while Name() drops it, so the two checks below differ on purpose.
  EXPECT_EQ(SetUserDataItem(GetTrackUserData(video), name + '\0', int32_t(name.size()) + 1, "name", 0), 0);
  EXPECT_EQ(video->Name(), "Chapter Track");
  EXPECT_EQ(GetTrackUserData(video)->Item("name"), name + '\0');
  EXPECT_EQ(SetUserDataItem(nullptr, "x", 1, "name", 0), -50);

  int32_t index = 0;
  // index is filled in with the place of the new reference, counted from 1. The reference list
  // holds track numbers, so a track of another movie cannot be expressed in it and is refused.
  EXPECT_EQ(AddTrackReference(video, GetMovieTrack(m, 2), "chap", index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(video->References("chap"), std::vector<int32_t>{2});
  auto other = ClipMovie("B", 5);
  EXPECT_EQ(AddTrackReference(video, other->Track(1), "chap", index), -50);  // another movie
  EXPECT_EQ(AddTrackReference(nullptr, video, "chap", index), -50);

  SetVolumeMBS(m, 100);
  EXPECT_EQ(VolumeMBS(m), 100);
  SetTimeMBS(m, 1234);
  EXPECT_EQ(TimeMBS(m), 1234);
  SetTimeCodeDisplayedMBS(m, false);
  EXPECT_FALSE(TimeCodeDisplayedMBS(m));
  EXPECT_EQ(RemoveMovieApertureModeDimensions(m), 0);
  EXPECT_TRUE(m->ApertureModeDimensionsRemoved());
  EXPECT_FALSE(m->Flatten(nullptr));  // writing is the file layer's: not done, and said so
}

// Descriptions are numbered from 1, and a clip has just one per track. Asking for the second, for
// the other kind, or on a track with no segments gives nil.
TEST(MovieEdit, SampleDescriptionsComeFromTheFirstMedia) {
  auto m = ClipMovie("A", 5);
  auto video = GetTrackIndexMBS(m, 1)->MediaVideoSampleDescription(1);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->CodecType(), "jpeg");
  EXPECT_EQ(GetTrackIndexMBS(m, 1)->MediaSoundSampleDescription(1), nullptr);
  auto sound = GetTrackIndexMBS(m, 2)->MediaSoundSampleDescription(1);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->CodecType(), "twos");
  EXPECT_EQ(sound->ChannelCount(), 2);
  EXPECT_EQ(sound->SampleSize(), 16);
  EXPECT_DOUBLE_EQ(sound->SampleRate(), 44100);
  EXPECT_EQ(GetTrackIndexMBS(m, 2)->MediaSoundSampleDescription(2), nullptr);
  // An empty track has no description.
  EXPECT_EQ(GetTrackIndexMBS(m, 2)->MediaVideoSampleDescription(1), nullptr);
  EXPECT_EQ(QTTrackMBS(m->NewSoundTrack()).MediaSoundSampleDescription(1), nullptr);
}

TEST(MovieEdit, CloseRunsTheCloseHandlerOnce) {
  // Declared outside the block because the handler holds a reference to it and the movie may still
  // call the handler while it is destroyed.
  int closes = 0;
  {
    auto m = EditableMovie::New();
    m->SetSaveOnClose(true);
    m->OnClose = [&](Movie& movie) {
      EXPECT_TRUE(movie.SaveOnClose());
      ++closes;
    };
    // The movie is closed here and then destroyed at the end of the block; the count of 1 shows
    // that the second step does not run the handler again.
    m->Close();
  }
  EXPECT_EQ(closes, 1);
  // A track kept after its movie is gone no longer belongs to it.
  QTTrackPtr kept;
  {
    auto m = ClipMovie("A", 2);
    kept = m->Track(1);
  }
  // The track must notice that its movie is gone and answer nil instead of a dangling pointer. Its
  // segments are its own and stay readable.
  EXPECT_EQ(kept->OwnerMovie(), nullptr);
  EXPECT_EQ(Edits(kept), "A0-2");
}

}  // namespace

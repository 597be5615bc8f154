// The track lookups, the picture tracks, the letterbox, the clip mask and the chapter track, on
// movies made in memory.
#include <gtest/gtest.h>

#include "assembly/MyQT.h"
#include "platform/core/Color.h"
#include "platform/core/Picture.h"
#include "platform/media/Movie.h"
#include "services/Globals.h"

namespace {

using platform::EditableMovie;
using platform::TrackKind;

// A movie whose tracks are of the kinds given, each `seconds` long.
std::shared_ptr<EditableMovie> MovieOf(const std::vector<std::pair<char, double>>& tracks) {
  // Tracks are added in list order and counted from 1, so {'v', 1}, {'s', 4} makes the video track
  // 1 and the sound track 2. The tests below name tracks by that position.
  auto movie = EditableMovie::New();
  for (const auto& [kind, seconds] : tracks) {
    platform::QTTrackPtr track;
    switch (kind) {
      case 'v':
        track = movie->NewVideoTrack(64, 48);
        break;
      case 's':
        track = movie->NewSoundTrack();
        break;
      case 'x':
        track = movie->NewTrack(TrackKind::Text, "text");
        break;
      default:
        track = movie->NewTrack(TrackKind::TimeCode, "tmcd", 64, 48);
        break;
    }
    // The empty segment gives a track its length without media; 0 seconds leaves a track of no
    // length, which the lookups must cope with too.
    if (seconds > 0) track->InsertEmptySegment(0, seconds);
  }
  return movie;
}

// Gives 0 for a null track. Real indexes start at 1, so a lookup that found nothing cannot pass
// for one that found a track.
int32_t IndexOf(const std::shared_ptr<EditableMovie>& movie, const platform::QTTrackPtr& track) {
  return track ? movie->TrackIndex(track.get()) : 0;
}

TEST(TrackHelpers, Lookups) {
  auto none = MovieOf({{'v', 3}});
  EXPECT_EQ(Globals::firstsoundtrack(none), nullptr);
  EXPECT_EQ(Globals::lastsoundtrack(none), nullptr);
  Globals::firstsoundtrackvolume(none, 100);  // nothing to set
  MyQT::MyQT_deleteAllSountrackSegment(none, 0, 1);
  EXPECT_NEAR(none->Duration(), 3, 1e-9);

  auto sounds = MovieOf({{'v', 1}, {'s', 4}, {'x', 1}, {'s', 4}});
  EXPECT_EQ(IndexOf(sounds, Globals::firstsoundtrack(sounds)), 2);
  EXPECT_EQ(IndexOf(sounds, Globals::lastsoundtrack(sounds)), 4);
  // The call reaches past the first sound track: tracks 2 and 4 must both read 100 afterwards.
  Globals::firstsoundtrackvolume(sounds, 100);
  EXPECT_EQ(sounds->Track(2)->Volume(), 100);
  EXPECT_EQ(sounds->Track(4)->Volume(), 100);
  // The numbers are a start and a length: 2 s go from the 4 s of track 2, which leaves 2 s, and
  // the text track keeps its 1 s.
  MyQT::MyQT_deleteAllSountrackSegment(sounds, 1, 2);
  EXPECT_NEAR(sounds->Track(2)->Duration(), 2, 1e-9);
  EXPECT_NEAR(sounds->Track(3)->Duration(), 1, 1e-9);
  EXPECT_EQ(IndexOf(sounds, MyQT::MyQT_LastTextTrack(sounds)), 3);

  // MyQT_LastVideoTrack goes by length, not by position: at 10 s each the earlier track 2 wins the
  // tie, at 8 s and 10 s track 5 wins. MyQT_FirstVideoTrack gives track 2 both times.
  const struct {
    double second, fifth;
    int32_t longest;
  } cases[] = {{10, 10, 2}, {8, 10, 5}};
  for (const auto& c : cases) {
    auto movie = MovieOf({{'s', 1}, {'v', c.second}, {'s', 1}, {'s', 1}, {'v', c.fifth}});
    EXPECT_EQ(IndexOf(movie, MyQT::MyQT_LastVideoTrack(movie)), c.longest);
    EXPECT_EQ(IndexOf(movie, MyQT::MyQT_FirstVideoTrack(movie)), 2);
  }
  // A video track of length 0 must still be found, so the search for the longest cannot demand
  // more than 0 s.
  auto empty = MovieOf({{'v', 0}});
  EXPECT_EQ(IndexOf(empty, MyQT::MyQT_LastVideoTrack(empty)), 1);
}

TEST(TrackHelpers, TimeCodeNamesAndReferences) {
  auto movie = MovieOf({{'v', 2}, {'t', 2}});
  // The time code track is hidden, not removed, so the count stays 2 and index 2 still holds for
  // the naming and the reference below.
  MyQT::MyQT_KillTimeCode(movie);
  EXPECT_EQ(movie->TrackCount(), 2);
  EXPECT_TRUE(movie->Track(2)->Hidden());
  EXPECT_FALSE(movie->Track(1)->Hidden());
  MyQT::MyQT_NameTrack(movie, 2, "Time");
  EXPECT_EQ(movie->Track(2)->Name(), "Time");
  MyQT::MyQT_AddTrackReference(movie, 1, 2, "chap");
  EXPECT_EQ(movie->Track(1)->References("chap"), std::vector<int32_t>{2});
  EXPECT_EQ(MyQT::MyQT_FrameDuration(nullptr), 0.0);

  auto frames = EditableMovie::New(600);
  platform::QTPictureMovieTrackMBS writer;
  ASSERT_TRUE(writer.CreateTrack(frames, 8, 8));
  writer.SetFrameDuration(20.0 / 600.0);
  for (int i = 0; i < 3; ++i) writer.AddPicture(platform::NewPicture(8, 8));
  writer.CloseTrack();
  EXPECT_DOUBLE_EQ(MyQT::MyQT_FrameDuration(frames), 20.0 / 600.0);
}

TEST(TrackHelpers, PictureTrackStartsAtItsTime) {
  // Start times become whole units by dropping the fraction: 2.5 * 600 = 1500, while 0.0015 * 600
  // = 0.9 gives 0, where rounding would give 1.
  const struct {
    double start;
    int64_t offset;
  } cases[] = {{2.5, 1500}, {0.0015, 0}};
  for (const auto& c : cases) {
    auto movie = EditableMovie::New(600);
    auto picture = platform::NewPicture(32, 24);
    ASSERT_TRUE(MyQT::MyQT_CreatePictureTrack(movie, picture, c.start, 3, 32, 24));
    EXPECT_EQ(platform::GetTrackIndexMBS(movie, 1)->TimeOffset(), c.offset);
  }
  // A duration of nothing still shows one unit.
  auto movie = EditableMovie::New(600);
  ASSERT_TRUE(MyQT::MyQT_CreatePictureTrack(movie, platform::NewPicture(8, 8), 0, 0, 8, 8));
  EXPECT_GT(movie->Duration(), 0);
  EXPECT_FALSE(MyQT::MyQT_CreatePictureTrack(movie, platform::NewPicture(8, 8), 0, 1, 0, 8));
}

TEST(TrackHelpers, LetterboxBars) {
  // At 1.85 the picture is 640 / 1.85 = 345.9, cut to 345 lines; the 135 left over split into 67
  // above and 68 below, so the heights still add up to 480. At 1.0 a picture 480 wide leaves 160
  // columns, 80 on each side. The frame's own aspect needs no bars.
  const struct {
    double aspect;
    int tracks;
    platform::TrackBox first, second;
  } cases[] = {
      {1.85, 2, {0, 0, 640, 67}, {0, 412, 640, 68}},
      {1.0, 2, {0, 0, 80, 480}, {560, 0, 80, 480}},
      {640.0 / 480.0, 0, {}, {}},
  };
  for (const auto& c : cases) {
    auto movie = MovieOf({{'v', 5}});
    MyQT::MyQT_SetMovieDownstreamLetterBox(movie, 640, 480, c.aspect, platform::RGB(9, 9, 9));
    ASSERT_EQ(movie->TrackCount(), 1 + c.tracks) << c.aspect;
    if (c.tracks == 0) continue;
    EXPECT_EQ(movie->Track(2)->Box(), c.first) << c.aspect;
    EXPECT_EQ(movie->Track(3)->Box(), c.second) << c.aspect;
    EXPECT_NEAR(movie->Track(3)->Duration(), 5, 1e-9);
    EXPECT_EQ(movie->Track(2)->Layer(), 0);
  }
}

TEST(TrackHelpers, BackgroundAndClipMask) {
  auto movie = MovieOf({{'v', 4}});
  MyQT::MyQT_SetMovieBackground(movie, 640, 480, platform::RGB(0, 0, 0));
  ASSERT_EQ(movie->TrackCount(), 2);
  // QuickTime draws lower layers in front, so 16000 puts the background behind the picture, while
  // the letterbox bars stay at layer 0.
  EXPECT_EQ(movie->Track(2)->Layer(), 16000);
  EXPECT_NEAR(movie->Track(2)->Duration(), 4, 1e-9);

  auto track = platform::GetTrackIndexMBS(movie, 1);
  track->SetTrackDimensions(100, 50);
  MyQT::MyQT_SetTrackClipRgn(track, 10, 5, 80, 40);
  EXPECT_EQ(track->Track()->ShownRect(), (platform::TrackBox{10, 5, 80, 40}));
}

TEST(TrackHelpers, ChapterTrack) {
  // The last time stamp carries no text and only ends "Two": the chapters run from 0 to 4 s and
  // from 4 to 10 s, so the movie keeps its length.
  auto movie = MovieOf({{'v', 10}, {'s', 10}});
  MyQT::MyQT_AddChapterTrack(
      movie,
      "{QTtext}{timeStamps:absolute}{language:0}\n[00:00:00.000]\rOne\r[00:00:04.000]\r"
      "Two\r[00:00:10.000]\r");
  ASSERT_EQ(movie->TrackCount(), 3);
  platform::QTTrackPtr chapters = movie->Track(3);
  EXPECT_EQ(chapters->Name(), "Chapter Track");
  // The chapter track is switched off so that its text is not shown with the picture; the "chap"
  // reference from track 1 is what leads to it.
  EXPECT_FALSE(chapters->Enabled());
  EXPECT_EQ(chapters->TimeOffset(), 0);
  EXPECT_NEAR(movie->Duration(), 10, 1e-9);
  EXPECT_EQ(movie->Track(1)->References("chap"), std::vector<int32_t>{3});

  // A text that does not import leaves the movie as it was.
  auto plain = MovieOf({{'v', 10}});
  MyQT::MyQT_AddChapterTrack(plain, "not a chapter text");
  EXPECT_EQ(plain->TrackCount(), 1);
}

}  // namespace

// The program movie built from real project windows and colour-and-tone clips: its structure, its
// program times, and sampled pictures and sounds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "app/MenuBar1.h"
#include "editors/wndViewer.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Keyboard.h"
#include "platform/core/Picture.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/System.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/Movie.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/PillTextDisplay.h"
#include "support/ColourToneClips.h"
#include "support/FileTestHelpers.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"

namespace {

using platform::Interaction;

class ReelMovieBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = wndProject::NewProjectWindow();
    ASSERT_NE(w, nullptr);
    Interaction::BeginScript();
    folder = std::filesystem::temp_directory_path() /
             ("reel_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    EXPECT_TRUE(Interaction::Errors().empty())
        << (Interaction::Errors().empty() ? "" : Interaction::Errors()[0]);
    Interaction::EndScript();
    if (wndViewerPtr viewer = ExistingViewer()) viewer->Close();
    built = nullptr;
    w->SetProjectDirty(false);
    w->Close();
    std::filesystem::remove_all(folder);
  }

  SpotClassPtr Add(int32_t mediatype, const std::string& path, double length, int32_t width = 0,
                   int32_t height = 0) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = std::to_string(++nextID);
    clip->mediatype = mediatype;
    clip->path = path.empty() ? "" : platform::FolderItem::FromPath(path)->GetSaveInfo();
    clip->filename = std::filesystem::path(path).filename().string();
    clip->spottitle = "clip" + clip->ID;
    clip->length = length;
    clip->width = width;
    clip->height = height;
    w->spots->SetValue(clip->ID, clip);
    w->lbLibSpots->AddRow("");
    const int32_t row = w->lbLibSpots->LastIndex();
    w->lbLibSpots->SetCellTag(row, 0, clip->ID);
    w->lbLibSpots->SetCellCheck(row, 0, true);
    return clip;
  }
  SpotClassPtr Movie(const std::string& colour, double seconds, int tone) {
    return Add(SpotClass::kMovie, tessatest::ColourToneMovie(colour, 160, 120, seconds, tone), seconds, 160,
               120);
  }
  SpotClassPtr Picture(const std::string& colour, double seconds) {
    return Add(SpotClass::kPicture, tessatest::ColourPicture(colour, 160, 120), seconds, 160, 120);
  }
  SpotClassPtr Sound(int tone, double seconds, int32_t track, bool loops) {
    SpotClassPtr clip = Add(SpotClass::kSound, tessatest::ToneSound(tone, seconds), seconds);
    clip->tracknum = track;
    clip->loops = loops;
    return clip;
  }
  SpotClassPtr Silence(int32_t track) {
    SpotClassPtr clip = Add(SpotClass::kSilence, "", 0);
    clip->tracknum = track;
    return clip;
  }

  platform::FolderItemPtr Destination(const std::string& name = "program.mov") {
    return platform::FolderItem::FromPath((folder / name).string());
  }
  std::shared_ptr<platform::EditableMovie> BuildMovie(bool preview = false, int32_t firstRow = 0) {
    built = w->MakeReelMovie(false, Destination(), preview, false, firstRow);
    return built;
  }

  // The program as the user asks for it: File > Preview Movie by its key in the project window.
  std::shared_ptr<platform::EditableMovie> PreviewByKey() {
    platform::MenuBar* previous = platform::App().MenuBar();
    platform::App().SetMenuBar(&MenuBar1::Instance());
    w->Show();
    tessatest::PressKeys(*w, "Cmd+P");
    platform::App().SetMenuBar(previous);
    built = w->PreviewMovie;
    return built;
  }

  // The named track of a movie, or nullptr.
  static platform::QTTrackPtr Named(const platform::MoviePtr& movie, const std::string& name) {
    for (int32_t i = 1; i <= movie->TrackCount(); ++i)
      if (movie->Track(i)->Name() == name) return movie->Track(i);
    return nullptr;
  }

  // Colour and tone at a program time.
  struct Sample {
    platform::Color colour;
    int tone = 0;
  };
  Sample At(double seconds) {
    platform::MovieRenderer renderer(built);
    Sample s;
    platform::PicturePtr frame = renderer.FrameAt(seconds);
    if (frame) s.colour = frame->Pixel(frame->Width() / 2, frame->Height() / 2);
    const int rate = 44100;
    std::vector<float> sound(4410);
    renderer.RenderAudio(seconds, rate, 1, static_cast<int32_t>(sound.size()), sound.data());
    static const int tones[] = {440, 660, 880, 1100, 1320};
    s.tone = tessatest::DominantTone(sound.data(), static_cast<int>(sound.size()), rate, tones, 5);
    return s;
  }
  static bool Near(const platform::Color& c, int r, int g, int b) {
    return std::abs(c.Red - r) < 40 && std::abs(c.Green - g) < 40 && std::abs(c.Blue - b) < 40;
  }

  std::shared_ptr<wndProject> w;
  std::filesystem::path folder;
  std::shared_ptr<platform::EditableMovie> built;
  int nextID = 0;
};

TEST_F(ReelMovieBuildTest, VideoOverPlaysOverTheNextClipsSound) {
  SpotClassPtr a = Movie("red", 10, 440);
  SpotClassPtr v = Movie("lime", 4, 660);
  v->editmode = 1;
  SpotClassPtr b = Movie("blue", 20, 880);
  ASSERT_NE(BuildMovie(), nullptr);

  EXPECT_NEAR(built->Duration(), 30.0, 0.01);
  EXPECT_NEAR(w->proginpoints[1], 14.0, 0.01);
  EXPECT_NEAR(w->proginpoints[2], 30.0, 0.01);
  EXPECT_NEAR(b->EDL_start, 10.0, 0.01);
  EXPECT_NEAR(b->EDL_end, 30.0, 0.01);
  EXPECT_NEAR(v->EDL_start, 10.0, 0.01);
  EXPECT_NEAR(v->EDL_end, 14.0, 0.01);

  const Sample at5 = At(5);
  EXPECT_TRUE(Near(at5.colour, 255, 0, 0));
  EXPECT_EQ(at5.tone, 440);
  const Sample at12 = At(12);
  EXPECT_TRUE(Near(at12.colour, 0, 255, 0)) << int(at12.colour.Red) << "," << int(at12.colour.Green);
  EXPECT_EQ(at12.tone, 880);
  const Sample at20 = At(20);
  EXPECT_TRUE(Near(at20.colour, 0, 0, 255));
  EXPECT_EQ(at20.tone, 880);
  // The movie was written to the destination and reopens with the program's length.
  platform::EditableMoviePtr reopened = platform::OpenEditableMovie(Destination());
  ASSERT_NE(reopened, nullptr);
  EXPECT_NEAR(reopened->Duration(), 30.0, 0.01);
}

TEST_F(ReelMovieBuildTest, VideoOverPictureLastsItsLength) {
  // A still has no length of its own: laid over the next clip it lasts the clip's 2 s.
  SpotClassPtr a = Movie("red", 10, 440);
  SpotClassPtr v = Picture("lime", 2);
  v->editmode = 1;
  SpotClassPtr b = Movie("blue", 10, 880);
  ASSERT_NE(BuildMovie(), nullptr);

  EXPECT_NEAR(built->Duration(), 20.0, 0.01);
  EXPECT_NEAR(v->EDL_start, 10.0, 0.01);
  EXPECT_NEAR(v->EDL_end, 12.0, 0.01);
  EXPECT_NEAR(w->proginpoints[1], 12.0, 0.01);
  EXPECT_NEAR(b->EDL_start, 10.0, 0.01);
  EXPECT_NEAR(b->EDL_end, 20.0, 0.01);
  const Sample at11 = At(11.5);
  EXPECT_TRUE(Near(at11.colour, 0, 255, 0)) << int(at11.colour.Red) << "," << int(at11.colour.Green);
  EXPECT_EQ(at11.tone, 880);
  EXPECT_TRUE(Near(At(13).colour, 0, 0, 255));
}

TEST_F(ReelMovieBuildTest, TwoVideoOversAndOneAtTheEnd) {
  Movie("red", 4, 440);
  Movie("lime", 3, 660)->editmode = 1;
  Movie("yellow", 2, 1100)->editmode = 1;
  SpotClassPtr b = Movie("blue", 10, 880);
  SpotClassPtr last = Movie("lime", 3, 660);
  last->editmode = 1;
  ASSERT_NE(BuildMovie(), nullptr);
  EXPECT_NEAR(b->EDL_start, 4, 0.01);  // where the first video-over clip begins
  EXPECT_NEAR(b->EDL_end, 14, 0.01);
  EXPECT_NEAR(w->proginpoints[3], 14, 0.01);
  EXPECT_TRUE(Near(At(5).colour, 0, 255, 0));
  EXPECT_TRUE(Near(At(8).colour, 255, 255, 0));
  EXPECT_EQ(At(5).tone, 880);
  EXPECT_TRUE(Near(At(10).colour, 0, 0, 255));
  // The last video-over clip keeps its picture at the end, with no clip sound under it.
  EXPECT_NEAR(built->Duration(), 17, 0.01);
  EXPECT_TRUE(Near(At(15.5).colour, 0, 255, 0));
  EXPECT_EQ(At(15.5).tone, 0);
}

TEST_F(ReelMovieBuildTest, SourcesEndWhereTheirMediaEnd) {
  // A sound clip whose file has no sound changes no track. (The music is kept low, under the clips.)
  w->TrackVolume[0] = 32;
  Sound(440, 30, 0, true);
  Add(SpotClass::kSound, tessatest::MediaFixturePath(tessatest::MediaFixture::SilentMov), 2)->tracknum = 0;
  // A length past the media adds no empty time.
  SpotClassPtr longer = Movie("red", 2, 440);
  longer->length = 5;
  // A read-only file is read through a copy, which does not outlive the build.
  const std::filesystem::path locked = folder / "locked.mov";
  std::filesystem::copy_file(tessatest::ColourToneMovie("blue", 160, 120, 2, 880), locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
  Add(SpotClass::kMovie, locked.string(), 2, 160, 120);
  // A buffer at speed 2 is scaled whole: its in point 1 s is 0.5 s of the scaled source.
  SpotClassPtr buffer = Movie("yellow", 4, 660);
  buffer->intime = 1;
  buffer->length = 2;
  buffer->speed = 2;
  w->SetBufferMovie(buffer->ID, true);
  const auto temporaries = [] {
    const std::filesystem::path temp = platform::TemporaryFolder()->NativePath();
    return std::distance(std::filesystem::directory_iterator(temp), std::filesystem::directory_iterator());
  };
  const auto before = temporaries();
  ASSERT_NE(BuildMovie(), nullptr);
  EXPECT_NEAR(w->proginpoints[2], 3, 0.01);
  EXPECT_NEAR(longer->EDL_end, 2, 0.01);
  EXPECT_NEAR(w->proginpoints[3], 6, 0.01);
  EXPECT_TRUE(Near(At(4).colour, 0, 0, 255));
  EXPECT_EQ(At(4).tone, 880);
  EXPECT_NEAR(built->Duration(), 6, 0.01);
  platform::QTTrackPtr music = Named(built, "Music");
  ASSERT_NE(music, nullptr);
  EXPECT_NEAR(music->Duration(), 6, 0.01);
  ASSERT_EQ(music->Segments().size(), 1u);  // the music plays on, uncut by the soundless clip
  EXPECT_FALSE(music->Segments()[0].IsEmpty());
  // Only the auxiliary sound movie's file stays, until the next build drops the preview.
  EXPECT_EQ(temporaries(), before + 1);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(ReelMovieBuildTest, BufferFollowsEveryMainRunClip) {
  SpotClassPtr a = Movie("red", 2, 440);
  SpotClassPtr pic = Picture("blue", 3);
  SpotClassPtr buffer = Movie("yellow", 2, 660);
  buffer->intime = 0.5;
  buffer->length = 1.0;
  w->SetBufferMovie(buffer->ID, true);
  ASSERT_NE(BuildMovie(), nullptr);
  EXPECT_NEAR(w->proginpoints[0], 3.0, 0.01);  // 2 s clip + 1 s buffer
  EXPECT_NEAR(w->proginpoints[1], 7.0, 0.01);  // picture 3 s + buffer
  EXPECT_EQ(w->proginpoints[2], -1);           // the buffer's own row
  EXPECT_NEAR(pic->EDL_start, 3.0, 0.01);
  EXPECT_TRUE(Near(At(2.5).colour, 255, 255, 0));
  EXPECT_EQ(At(2.5).tone, 660);
  EXPECT_TRUE(Near(At(4).colour, 0, 0, 255));
}

// Pictures keep their length in the program: one laid after video-over clips is not trimmed by
// their fix-up, and a still used as the buffer clip is held for the buffer's length. The movie,
// the row ends and the window's total agree.
TEST_F(ReelMovieBuildTest, PicturesKeepTheirLengthAfterVideoOverAndAsTheBuffer) {
  struct Probe {
    double t;
    int r, g, b;
    int tone = -1;  // -1: not looked at
  };
  const struct {
    const char* what;
    std::function<void()> lay;
    double duration;
    std::vector<double> rowEnds;
    std::vector<Probe> probes;
    bool totalAgrees = true;  // the window's total counts no buffer clip after a picture
  } cases[] = {
      {"a picture after a video-over clip",
       [&] {
         Movie("red", 10, 440);
         Movie("lime", 4, 660)->editmode = 1;
         Picture("blue", 5);
       },
       19,
       {10, 14, 19},
       {{5, 255, 0, 0}, {12, 0, 255, 0}, {14.5, 0, 0, 255}, {18.5, 0, 0, 255}}},
      {"a picture after a video-over clip, with a buffer clip",
       [&] {
         Movie("red", 10, 440);
         Movie("lime", 4, 660)->editmode = 1;
         Picture("blue", 5);
         SpotClassPtr buffer = Movie("yellow", 1, 1100);
         w->SetBufferMovie(buffer->ID, true);
       },
       22,
       {11, 16, 22, -1},
       {{10.5, 255, 255, 0, 1100},
        {13, 0, 255, 0, 0},
        {15.5, 255, 255, 0, 1100},
        {20.5, 0, 0, 255, 0},
        {21.5, 255, 255, 0, 1100}},
       false},
      {"a still as the buffer clip",
       [&] {
         Movie("red", 2, 440);
         Movie("blue", 3, 880);
         SpotClassPtr buffer = Picture("yellow", 3);
         w->SetBufferMovie(buffer->ID, true);
       },
       11,
       {5, 11, -1},
       {{1, 255, 0, 0}, {2.5, 255, 255, 0}, {4.5, 255, 255, 0}, {6, 0, 0, 255}, {10.5, 255, 255, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (wndViewerPtr viewer = ExistingViewer()) viewer->Close();
    w->spots->Clear();
    w->lbLibSpots->DeleteAllRows();
    c.lay();
    ASSERT_NE(PreviewByKey(), nullptr);
    EXPECT_NEAR(built->Duration(), c.duration, 0.01);
    ASSERT_EQ(w->proginpoints.size(), c.rowEnds.size());
    for (size_t row = 0; row < c.rowEnds.size(); ++row)
      EXPECT_NEAR(w->proginpoints[row], c.rowEnds[row], 0.01) << "row " << row;
    for (const Probe& p : c.probes) {
      const Sample sample = At(p.t);
      const platform::Color shown = sample.colour;
      EXPECT_TRUE(Near(shown, p.r, p.g, p.b))
          << "at " << p.t << ": " << int(shown.Red) << "," << int(shown.Green) << "," << int(shown.Blue);
      if (p.tone >= 0) EXPECT_EQ(sample.tone, p.tone) << "at " << p.t;
    }
    if (c.totalAgrees)
      EXPECT_NE(w->ptdLibTotalTime->text().find(Globals::FormatTotalTime(c.duration, 3, false)),
                std::string::npos)
          << w->ptdLibTotalTime->text();
  }
}

TEST_F(ReelMovieBuildTest, FirstRowAndShiftSpanAndResetProgramTimes) {
  for (int i = 0; i < 6; ++i) Picture("blue", 1);
  w->proginpoints = {5, 5, 5, 5, 5, 5};
  ASSERT_NE(BuildMovie(false, 3), nullptr);
  // Rows outside the walked span are not in this program.
  EXPECT_EQ(w->proginpoints, (std::vector<double>{-1, -1, -1, 1, 2, 3}));

  // With Shift held the selected rows are walked and the first row given is ignored.
  w->lbLibSpots->SetSelected(1, true);
  w->lbLibSpots->SetSelected(3, true);
  platform::Keyboard::SetModifierState(false, false, true);
  ASSERT_NE(BuildMovie(false, 5), nullptr);
  EXPECT_EQ(w->proginpoints, (std::vector<double>{-1, 1, 2, 3, -1, -1}));
  // Nothing selected: every row.
  for (int i = 0; i < 6; ++i) w->lbLibSpots->SetSelected(i, false);
  ASSERT_NE(BuildMovie(false, 5), nullptr);
  platform::Keyboard::ReleaseAll();
  EXPECT_EQ(w->proginpoints, (std::vector<double>{1, 2, 3, 4, 5, 6}));

  // Checked rows only outside the span: an empty program is still built.
  ASSERT_NE(BuildMovie(false, 6), nullptr);
  EXPECT_EQ(built->Duration(), 0);
}

TEST_F(ReelMovieBuildTest, LoopsEndAtTheProgramsRealEnd) {
  const struct {
    const char* what;
    double soundRow;  // picture seconds before the sound row
    double speed;
    std::vector<double> starts;  // program starts of the repeats
  } cases[] = {
      {"at 0", 0, 1.0, {0, 30, 60, 90}},
      {"at 10", 10, 1.0, {10, 40, 70}},
  };
  for (const auto& c : cases) {
    w->spots->Clear();
    w->lbLibSpots->DeleteAllRows();
    if (c.soundRow > 0) Picture("blue", c.soundRow);
    SpotClassPtr music = Sound(440, 30, 0, true);
    Picture("blue", 100 - c.soundRow);
    ASSERT_NE(BuildMovie(), nullptr) << c.what;
    EXPECT_NEAR(built->Duration(), 100, 0.01) << c.what;
    platform::QTTrackPtr track = Named(built, "Music");
    ASSERT_NE(track, nullptr) << c.what;
    EXPECT_NEAR(track->Duration(), 100, 0.01) << c.what;
    std::vector<double> starts;
    int64_t at = 0;
    for (const platform::TrackSegment& s : track->Segments()) {
      if (!s.IsEmpty()) starts.push_back(built->ToSeconds(at));
      at += s.duration;
    }
    EXPECT_EQ(starts.size(), c.starts.size()) << c.what;
    for (size_t i = 0; i < std::min(starts.size(), c.starts.size()); ++i)
      EXPECT_NEAR(starts[i], c.starts[i], 0.01) << c.what;
    EXPECT_NEAR(music->EDL_end - music->EDL_start, 30, 0.01) << c.what;
  }
}

TEST_F(ReelMovieBuildTest, SpeedSilenceAndSlots) {
  SpotClassPtr fast = Sound(660, 10, 3, true);
  fast->speed = 2.0;
  SpotClassPtr music = Sound(440, 30, 0, true);
  Picture("blue", 45);
  Silence(0);
  Picture("blue", 55);
  ASSERT_NE(BuildMovie(true), nullptr);
  EXPECT_NEAR(fast->EDL_end - fast->EDL_start, 10, 0.01);
  platform::QTTrackPtr m = Named(built, "Music");
  platform::QTTrackPtr e2 = Named(built, "Effects 2");
  ASSERT_NE(m, nullptr);
  ASSERT_NE(e2, nullptr);
  EXPECT_EQ(Named(built, "Narration"), nullptr);
  EXPECT_NEAR(m->Duration(), 45, 0.01);  // the silence ends the loop
  EXPECT_EQ(m->Volume(), w->TrackVolume[0]);
  EXPECT_EQ(w->PreviewSoundTrack[0], std::dynamic_pointer_cast<platform::QTSoundTrack>(m));
  EXPECT_EQ(w->PreviewSoundTrack[1], nullptr);
  EXPECT_EQ(w->PreviewSoundTrack[2], nullptr);
  EXPECT_EQ(w->PreviewMovie, built);
  // Five-second repeats of the fast sound.
  int pieces = 0;
  for (const platform::TrackSegment& s : e2->Segments())
    if (!s.IsEmpty()) {
      ++pieces;
      EXPECT_NEAR(built->ToSeconds(s.duration), 5, 0.01);
    }
  EXPECT_EQ(pieces, 20);
  EXPECT_EQ(At(50).tone, 1320);  // twice as fast, an octave up
}

TEST_F(ReelMovieBuildTest, MusicAndSoundOnOneTrack) {
  Sound(440, 30, 0, true);
  Picture("blue", 40);
  Sound(880, 5, 0, false);
  Picture("blue", 60);
  ASSERT_NE(BuildMovie(), nullptr);
  EXPECT_EQ(At(20).tone, 440);
  EXPECT_EQ(At(42).tone, 880);
  EXPECT_EQ(At(60).tone, 440);
  EXPECT_EQ(At(72).tone, 0);  // 45 to 100 of the longer track was cut; the track ends at 70
}

TEST_F(ReelMovieBuildTest, ChapterTextAndTrack) {
  Picture("blue", 65.25)->chapmarker = "Intro";
  Picture("red", 124.75)->chapmarker = "Beach";
  SpotClassPtr hidden = Picture("red", 1);
  hidden->chapmarker = "Hidden";
  hidden->hideinmenus = true;
  w->lbLibSpots->SetCellCheck(2, 0, false);
  hidden->show = false;
  ASSERT_NE(BuildMovie(), nullptr);
  EXPECT_EQ(w->LastChapterText,
            "{QTtext}{timeStamps:absolute}{language:0}\n[00:00:00.000]\rIntro\r[00:01:05.250]\rBeach\r"
            "[00:03:10.000]\r");
  platform::QTTrackPtr chapters = Named(built, "Chapter Track");
  ASSERT_NE(chapters, nullptr);
  EXPECT_FALSE(chapters->Enabled());
  EXPECT_EQ(built->Track(1)->References("chap"), std::vector<int32_t>{chapters->TrackID()});
  EXPECT_NEAR(built->Duration(), 190, 0.01);

  // Markers come back as typed.
  w->spots->Clear();
  w->lbLibSpots->DeleteAllRows();
  Picture("blue", 2)->chapmarker = "a\\b{c}[d]\re";
  ASSERT_NE(BuildMovie(), nullptr);
  EXPECT_NE(w->LastChapterText.find("a\\\\b\\{c}\\[d] e\r"), std::string::npos);
}

TEST_F(ReelMovieBuildTest, NothingCheckedMissingFileAndNonMovie) {
  SpotClassPtr a = Picture("blue", 1);
  w->lbLibSpots->SetCellCheck(0, 0, false);
  a->show = false;
  EXPECT_EQ(BuildMovie(), nullptr);
  EXPECT_TRUE(Interaction::History().empty());

  // A missing file: offline, the reconnect question, nil.
  w->lbLibSpots->SetCellCheck(0, 0, true);
  a->show = true;
  SpotClassPtr gone = Add(SpotClass::kMovie, (folder / "gone.mov").string(), 2);
  Interaction::AnswerFolder("");
  EXPECT_EQ(BuildMovie(), nullptr);
  EXPECT_TRUE(gone->offline);
  EXPECT_FALSE(std::filesystem::exists(folder / "program.mov"));

  // A file that is no movie: the question with two spaces before the label, its row selected.
  w->spots->Clear();
  w->lbLibSpots->DeleteAllRows();
  Picture("blue", 1);
  SpotClassPtr text = Add(SpotClass::kMovie, tessatest::MediaFixturePath(tessatest::MediaFixture::Text), 2);
  text->spottitle = "Notes";
  Interaction::AnswerMessage(platform::DialogButton::Action, "Error opening movie  Notes");
  EXPECT_EQ(BuildMovie(), nullptr);
  EXPECT_EQ(w->lbLibSpots->ListIndex(), 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "program.mov"));
  ASSERT_FALSE(Interaction::History().empty());
  EXPECT_EQ(Interaction::History().back().Explanation, "Repair and try again.");
  EXPECT_EQ(Interaction::History().back().Icon, 2);

  // A picture clip whose file opens only as a movie stops the build the same way.
  text->mediatype = SpotClass::kPicture;
  text->path =
      platform::FolderItem::FromPath(tessatest::ColourToneMovie("red", 160, 120, 1, 0))->GetSaveInfo();
  Interaction::AnswerMessage(platform::DialogButton::Action, "Error opening movie  Notes");
  EXPECT_EQ(BuildMovie(), nullptr);

  // A buffer clip that does not open is named by the question.
  text->mediatype = SpotClass::kMovie;
  text->path = platform::FolderItem::FromPath(tessatest::MediaFixturePath(tessatest::MediaFixture::Text))
                   ->GetSaveInfo();
  w->SetBufferMovie(text->ID, true);
  Interaction::AnswerMessage(platform::DialogButton::Action, "Error opening movie  Notes");
  EXPECT_EQ(BuildMovie(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder / "program.mov"));
}

TEST_F(ReelMovieBuildTest, AudioOnlyModeLaysSoundsInTheMainRun) {
  Sound(440, 2, 0, false);
  Sound(880, 3, 1, false);
  w->AudioOnlyMode = true;
  ASSERT_NE(BuildMovie(), nullptr);
  EXPECT_NEAR(built->Duration(), 5, 0.01);
  EXPECT_EQ(Named(built, "Music"), nullptr);
  EXPECT_EQ(At(1).tone, 440);
  EXPECT_EQ(At(3).tone, 880);
}

TEST_F(ReelMovieBuildTest, FittingAndBackground) {
  const struct {
    int32_t style;
    int width, height;
    platform::TrackBox box;
    bool background;
  } cases[] = {
      {0, 320, 240, {160, 120, 320, 240}, false},
      {2, 640, 360, {-106, 0, 853, 480}, false},
      {1, 320, 240, {0, 0, 640, 480}, false},
  };
  for (const auto& c : cases) {
    w->spots->Clear();
    w->lbLibSpots->DeleteAllRows();
    Add(SpotClass::kMovie, tessatest::ColourToneMovie("red", c.width, c.height, 1, 0), 1, c.width, c.height);
    w->AskedAspect = true;
    w->PreferredDisplayWidthSetting = "640";
    w->aspectratio = 640.0 / 480.0;
    w->AspectFittingStyle = c.style;
    ASSERT_NE(BuildMovie(), nullptr);
    EXPECT_EQ(w->outwidth, 640);
    EXPECT_EQ(w->outheight, 480);
    platform::QTTrackPtr video = built->Track(1);
    EXPECT_EQ(video->Box(), c.box) << c.style;
    EXPECT_EQ(built->BaseMovieWidth(), 640 > c.box.width && c.style == 0 ? c.box.width : 640) << c.style;
  }
}

TEST_F(ReelMovieBuildTest, LetterboxCoversEveryRow) {
  Picture("blue", 1);
  w->DownstreamLetterboxAspect = 185;
  w->DownstreamLetterBoxColor = platform::RGB(255, 0, 0);
  w->AskedAspect = true;
  w->PreferredDisplayWidthSetting = "640";
  w->aspectratio = 640.0 / 480.0;
  ASSERT_NE(BuildMovie(), nullptr);
  platform::MovieRenderer renderer(built);
  platform::PicturePtr frame = renderer.FrameAt(0.5);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(Near(frame->Pixel(320, 66), 255, 0, 0));
  EXPECT_TRUE(Near(frame->Pixel(320, 240), 0, 0, 255));
  EXPECT_TRUE(Near(frame->Pixel(320, 412), 255, 0, 0));
  EXPECT_TRUE(Near(frame->Pixel(320, 479), 255, 0, 0));
}

TEST_F(ReelMovieBuildTest, FailedBuildsLeaveNothing) {
  Picture("blue", 1);
  // An unwritable place for the movie.
  Interaction::AnswerMessage(platform::DialogButton::Action, "Cannot open project");
  EXPECT_EQ(
      w->MakeReelMovie(false, platform::FolderItem::FromPath("/proc/none/program.mov"), false, false, 0),
      nullptr);

  // A disk that fills while the movie is written: reported, the old file kept as it was.
  tessatest::WriteFileBytes((folder / "program.mov").string(), "old");
  Interaction::AnswerMessage(platform::DialogButton::Action, "Unable to complete task. : ");
  {
    tessatest::FileSizeLimit full(2);
    built = w->MakeReelMovie(false, Destination(), false, false, 0);
  }
  EXPECT_EQ(built, nullptr);
  EXPECT_EQ(tessatest::ReadFileBytes((folder / "program.mov").string()), "old");
  std::filesystem::remove(folder / "program.mov");

  // A flattening that fails: reported, nothing at the destination, no temporary file left.
  const platform::FolderItemPtr target = platform::FolderItem::FromPath((folder / "sub" / "x.mov").string());
  Interaction::AnswerMessage(platform::DialogButton::Action, "Unable to complete task. : ");
  EXPECT_EQ(w->MakeReelMovie(true, target, false, false, 0), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder / "sub"));

  // A self-contained copy that succeeds.
  const platform::FolderItemPtr good = Destination("flat.mov");
  Movie("red", 2, 440)->chapmarker = "Two";
  EXPECT_NE(w->MakeReelMovie(true, good, false, false, 0), nullptr);
  EXPECT_TRUE(std::filesystem::exists(folder / "flat.mov"));
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe((folder / "flat.mov").string(), report));
  EXPECT_NEAR(report.duration, 3.0, 0.1);
  int video = 0, audio = 0;
  for (const auto& stream : report.streams) {
    video += stream.codecType == "video";
    audio += stream.codecType == "audio";
  }
  EXPECT_EQ(video, 1);
  EXPECT_EQ(audio, 1);
  // Only the copy is left: no temporary build file stays beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            1);
}

TEST_F(ReelMovieBuildTest, TitleCards) {
  // A card before the next clip: 5 s at 12, then the next clip at 17 without a buffer between.
  Movie("red", 12, 440);
  SpotClassPtr card = Add(SpotClass::kTitle, "", 5);
  card->titles = std::make_shared<TitleSettingsClass>();
  card->titles->titlelen = 5;
  card->titles->bcolor = platform::RGB(0, 255, 0);
  card->chapmarker = "Not a chapter";
  SpotClassPtr next = Picture("blue", 3);
  SpotClassPtr buffer = Movie("yellow", 1, 660);
  w->SetBufferMovie(buffer->ID, true);
  ASSERT_NE(BuildMovie(), nullptr);
  EXPECT_NEAR(card->EDL_start, 13, 0.01);  // after the first clip's buffer
  EXPECT_NEAR(card->EDL_end, 18, 0.01);
  EXPECT_NEAR(w->proginpoints[1], 18, 0.01);
  EXPECT_NEAR(next->EDL_start, 18, 0.01);
  EXPECT_TRUE(Near(At(15).colour, 0, 255, 0));
  EXPECT_TRUE(w->LastChapterText.find("Not a chapter") == std::string::npos);

  // A picture with an automatic title of 3 s at 20: the title fills 20 to 23, the picture starts
  // at 20.
  w->spots->Clear();
  w->lbLibSpots->DeleteAllRows();
  Picture("red", 20);
  SpotClassPtr titled = Picture("blue", 6);
  titled->spottitle = "Beach";
  w->AutoTitleField = 1;
  w->AutoTitleSettings->titlelen = 3;
  w->AutoTitleSettings->limittoclip = false;
  ASSERT_NE(BuildMovie(), nullptr);
  EXPECT_NEAR(titled->EDL_start, 20, 0.01);
  EXPECT_NEAR(titled->EDL_end, 26, 0.01);
  bool pictureAt20 = false;
  for (int32_t i = 1; i <= built->TrackCount(); ++i)
    if (built->Track(i)->Kind() == platform::TrackKind::Video &&
        std::abs(built->ToSeconds(built->Track(i)->TimeOffset()) - 20) < 0.01 &&
        std::abs(built->Track(i)->Duration() - 26) < 0.01)
      pictureAt20 = true;
  EXPECT_TRUE(pictureAt20);
  EXPECT_EQ(titled->spottitle, "Beach");
  EXPECT_EQ(w->AutoTitleSettings->text, TitleSettingsClass().text);  // copies only
}

TEST_F(ReelMovieBuildTest, TransparentCardOverAClip) {
  SpotClassPtr card = Add(SpotClass::kTitle, "", 10);
  card->titles = std::make_shared<TitleSettingsClass>();
  card->titles->editmode = 1;
  card->titles->titlelen = 10;
  card->titles->limittoclip = true;
  card->length = 4;
  card->titles->transparent = true;
  card->titles->fcolor = platform::RGB(255, 255, 255);
  card->titles->text = "WWWWWWWW";
  SpotClassPtr clip = Movie("red", 6, 440);
  ASSERT_NE(BuildMovie(), nullptr);
  EXPECT_EQ(w->proginpoints[0], -1);
  EXPECT_NEAR(card->titles->titlelen, 4, 1e-9);  // limited to the clip, kept in the settings
  EXPECT_NEAR(card->EDL_start, 0, 1e-9);
  EXPECT_NEAR(card->EDL_end, 4, 1e-9);
  EXPECT_NEAR(clip->EDL_start, 0, 1e-9);
  EXPECT_NEAR(built->Duration(), 6, 0.01);
  // Over the clip the card's background lets the clip show; the title is laid after the fitting.
  platform::MovieRenderer renderer(built);
  platform::PicturePtr frame = renderer.FrameAt(2);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(Near(frame->Pixel(2, 2), 255, 0, 0));
  EXPECT_EQ(At(2).tone, 440);
}

TEST_F(ReelMovieBuildTest, SizeAndShapeBookkeeping) {
  // A lower source of the same width does not make the sizes differ; the stretch style then
  // leaves every track alone.
  const struct {
    int width, height;
    bool stretched;
  } cases[] = {{640, 360, false}, {720, 480, true}, {640, 576, true}};
  for (const auto& c : cases) {
    w->spots->Clear();
    w->lbLibSpots->DeleteAllRows();
    Add(SpotClass::kMovie, tessatest::ColourToneMovie("red", 640, 480, 1, 0), 1, 640, 480);
    Add(SpotClass::kMovie, tessatest::ColourToneMovie("blue", c.width, c.height, 1, 0), 1, 640, 480);
    w->AspectFittingStyle = 3;
    ASSERT_NE(BuildMovie(), nullptr);
    bool anyStretched = false;
    for (int32_t i = 1; i <= built->TrackCount(); ++i)
      if (built->Track(i)->Kind() == platform::TrackKind::Video && built->Track(i)->HasBox())
        anyStretched = true;
    // 640 x 360 differs in shape, which also stretches: only the size flag is asked here.
    if (c.height != 360) EXPECT_EQ(anyStretched, c.stretched) << c.width << "x" << c.height;
  }
  // A first clip that is a sound makes the shapes differ at once: the black background.
  w->spots->Clear();
  w->lbLibSpots->DeleteAllRows();
  Sound(440, 2, 0, false);
  Movie("red", 2, 0);
  w->AspectFittingStyle = 1;
  ASSERT_NE(BuildMovie(), nullptr);
  bool background = false;
  for (int32_t i = 1; i <= built->TrackCount(); ++i)
    if (built->Track(i)->Layer() == 16000) background = true;
  EXPECT_TRUE(background);
}

TEST_F(ReelMovieBuildTest, CancelAndASecondBuild) {
  Picture("blue", 1);
  Picture("red", 1);
  {
    tessatest::RunInJob esc([this] { tessatest::PressKeys(*w, "Esc"); });
    EXPECT_EQ(BuildMovie(true), nullptr);
    EXPECT_TRUE(esc.Ran());
  }
  EXPECT_EQ(w->PreviewMovie, nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder / "program.mov"));
  EXPECT_TRUE(Interaction::History().empty());

  // While a build waits on its question, a second build of the project is refused with a beep.
  SpotClassPtr text = Add(SpotClass::kMovie, tessatest::MediaFixturePath(tessatest::MediaFixture::Text), 2);
  const int32_t beeps = platform::BeepCount();
  std::shared_ptr<platform::EditableMovie> second;
  bool asked = false;
  Interaction::AnswerMessage(platform::DialogButton::Action, "Error opening movie",
                             [&](const platform::DialogRequest&) {
                               asked = true;
                               second = w->MakeReelMovie(false, Destination("second.mov"), false, false, 0);
                             });
  EXPECT_EQ(BuildMovie(), nullptr);
  EXPECT_TRUE(asked);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "second.mov"));
}

}  // namespace

namespace {

// A build whose files are read for the first time, while workers read ahead what they hold, lays
// out the same program as a build that finds every file already read; and nothing reads files
// once the build has returned.
TEST_F(ReelMovieBuildTest, FilesReadAheadOrNotGiveTheSameProgram) {
  const char* colours[] = {"red", "green", "blue", "yellow", "white", "gray"};
  const int tones[] = {440, 660, 880, 1100, 1320};
  for (int i = 0; i < 6; ++i) {
    Movie(colours[i], 1 + 0.25 * i, tones[i % 5])->intime = 0.1 * (i % 3);
    if (i % 2 == 0) Picture(colours[5 - i], 1);
    if (i % 3 == 1) Sound(tones[(i + 2) % 5], 1.5, i % 3, false);
  }
  struct Layout {
    std::vector<double> times;
    int32_t tracks = 0;
  };
  const auto build = [&] {
    Layout layout;
    if (!BuildMovie()) return layout;
    layout.times = w->proginpoints;
    for (int32_t row = 0; row < w->lbLibSpots->ListCount(); ++row) {
      SpotClassPtr clip = w->ID2Spot(w->lbLibSpots->CellTag(row, 0).StringValue());
      layout.times.push_back(clip->EDL_start);
      layout.times.push_back(clip->EDL_end);
    }
    layout.times.push_back(built->Duration());
    layout.tracks = built->TrackCount();
    return layout;
  };
  platform::ClearProbeCache();
  const Layout cold = build();
  const int64_t probes = platform::ProbeCountForTesting();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(platform::ProbeCountForTesting(), probes);
  const Layout warm = build();
  ASSERT_FALSE(cold.times.empty());
  EXPECT_EQ(cold.tracks, warm.tracks);
  ASSERT_EQ(cold.times.size(), warm.times.size());
  for (size_t i = 0; i < cold.times.size(); ++i) EXPECT_DOUBLE_EQ(cold.times[i], warm.times[i]) << i;
}

}  // namespace

#include <gtest/gtest.h>

#include "editors/wndEditor.h"
#include "model/ClipListFixture.h"
#include "platform/core/System.h"
#include "platform/media/Movie.h"
#include "platform/ui/Interaction.h"
#include "support/UiScript.h"
#include "titles/wndTitleSmall.h"

namespace {

using platform::DialogRequest;
using platform::Interaction;
using ProgramPositions = mdltest::ClipListFixture;

TEST_F(ProgramPositions, FindClipByTimeSkipsRowsOutsideTheProgram) {
  EXPECT_EQ(w->FindClipByTime(0.0), -1);  // no program times
  w->proginpoints = {-1, 4.0, -1, 9.5};
  const struct {
    double t;
    int32_t row;
  } cases[] = {{0.0, 1}, {4.0, 1}, {4.01, 3}, {9.5, 3}, {20.0, 3}, {-3.0, 1}};
  for (const auto& c : cases) EXPECT_EQ(w->FindClipByTime(c.t), c.row) << c.t;
  w->proginpoints = {-1, -1};
  EXPECT_EQ(w->FindClipByTime(1.0), 1);  // the last index, though not in the program
}

TEST_F(ProgramPositions, ProgramInTimeAndViewerPosition) {
  for (int i = 0; i < 4; ++i) AddClip(std::to_string(i + 1))->EDL_start = 2.5 * i;
  w->proginpoints = {2.5, 5.0, 7.5, 10.0};
  const struct {
    int32_t row;
    double start;
  } cases[] = {{0, 0}, {-1, 0}, {1, 2.5}, {3, 7.5}, {4, 0}};
  for (const auto& c : cases) EXPECT_EQ(w->GetProgramIntimeByClip(c.row), c.start) << c.row;

  w->IndicateViewerPosition(6.0);
  EXPECT_EQ(list->ListIndex(), 2);
  w->IndicateViewerPosition(99.0);  // past the end: the last row
  EXPECT_EQ(list->ListIndex(), 3);
}

// The editor opens at the in point plus the program time since the clip began, times the speed,
// held within the in and out points: a time in the buffer clip that follows in the same row maps
// to the out point, not before it.
TEST_F(ProgramPositions, EditorOpensAtTheClipTimeOfTheProgramTime) {
  const struct {
    const char* what;
    double intime, length, speed, start, end, t, position;
  } cases[] = {
      {"the worked example", 2.0, 10.0, 2.0, 3.0, 8.0, 6.0, 8.0},
      {"just after the clip's start", 2.0, 10.0, 2.0, 3.0, 8.0, 3.25, 2.5},
      {"with a 1 s buffer after it", 0.4, 1.2, 2.0, 3.0, 4.6, 3.2, 0.8},
      {"inside the buffer", 0.4, 1.2, 2.0, 3.0, 4.6, 4.0, 1.6},
  };
  for (const auto& c : cases) {
    w->spots->Clear();
    list->DeleteAllRows();
    AddClip("1", SpotClass::kPicture)->EDL_start = 0;
    SpotClassPtr clip = AddClip("2");
    clip->intime = c.intime;
    clip->length = c.length;
    clip->speed = c.speed;
    clip->EDL_start = c.start;
    clip->filename = "clip.mov";
    w->proginpoints = {c.start, c.end};
    w->SetProjectDirty(false);
    double opened = -1;
    bool editing = false;
    {
      tessatest::DialogScript script;
      Interaction::AnswerWindow([&](const DialogRequest& request) {
        auto* editor = dynamic_cast<wndEditor*>(request.ModalWindow);
        ASSERT_NE(editor, nullptr);
        opened = editor->mPosition;
        editing = w->Editing;
        EXPECT_EQ(editor->Title(), "clip.mov");
        editor->btnCancel.Push();
      });
      w->EditAtProgramPosition(c.t);
    }
    EXPECT_NEAR(opened, c.position, 1e-9) << c.what;
    EXPECT_TRUE(editing) << c.what;
    EXPECT_FALSE(w->Editing) << c.what;
    EXPECT_TRUE(w->ProjectDirty) << c.what;
  }
}

TEST_F(ProgramPositions, PictureSilenceAndTitleRowsOpenNoEditor) {
  AddClip("1", SpotClass::kPicture);
  AddClip("2", SpotClass::kSilence);
  AddClip("3", SpotClass::kTitle);
  w->proginpoints = {2.0, 4.0, 6.0};
  platform::ResetBeepCountForTesting();
  tessatest::DialogScript script;  // no dialog but the title editor may show
  for (double t : {1.0, 3.0}) {
    w->SetProjectDirty(false);
    w->EditAtProgramPosition(t);
    EXPECT_TRUE(w->ProjectDirty);
  }
  // A title row opens the title editor; Cancel leaves it.
  platform::Interaction::AnswerWindow([](const platform::DialogRequest& request) {
    auto* editor = dynamic_cast<wndTitleSmall*>(request.ModalWindow);
    ASSERT_NE(editor, nullptr);
    editor->OKCancelButtonGroup1_CancelButtonPressed();
  });
  w->EditAtProgramPosition(5.0);
  script.Verify();
  EXPECT_EQ(platform::BeepCount(), 0);
  w->proginpoints.clear();
  w->SetProjectDirty(false);
  w->EditAtProgramPosition(1.0);  // no row at all
  EXPECT_TRUE(w->ProjectDirty);
  EXPECT_FALSE(w->Editing);
}

}  // namespace

namespace {

using LiveVolumes = mdltest::ClipListFixture;

// Half the live level on a clip of volume 400: 0.78125 x 0.5 x 512 = 200, on the preview and on
// the given movie; a stored ID that names no sound track is skipped.
TEST_F(LiveVolumes, MixerLevelTimesClipVolume) {
  auto preview = platform::EditableMovie::New();
  auto other = platform::EditableMovie::New();
  for (auto& movie : {preview, other}) {
    movie->NewTrack(platform::TrackKind::Video, "vide", 16, 16);
    movie->NewSoundTrack();
  }
  w->PreviewMovie = preview;
  w->LiveSndTrackID = {2, 1, 9};
  w->LiveSndClipVol = {400 / 512.0, 1.0, 1.0};
  w->LiveTrackMixerVol = 0.5;
  w->SetPreviewMovieLiveSoundVolumes(other);
  EXPECT_EQ(preview->SoundTrack(2)->Volume(), 200);
  EXPECT_EQ(other->SoundTrack(2)->Volume(), 200);
  w->LiveTrackMixerVol = 0.0;
  w->SetPreviewMovieLiveSoundVolumes(nullptr);
  EXPECT_EQ(preview->SoundTrack(2)->Volume(), 0);
  EXPECT_EQ(other->SoundTrack(2)->Volume(), 200);
  w->PreviewMovie = nullptr;
}

}  // namespace

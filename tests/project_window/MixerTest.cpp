// The mixer sliders: slider positions to levels, the open preview following them, the dirty mark,
// and placing the sliders for given levels without changing them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Text.h"
#include "platform/media/Movie.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/LittleVSlider.h"
#include "support/UiScript.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

using MixerTest = pwtest::ProjectWindowFixture;

TEST_F(MixerTest, TrackSliderPositionsGiveLevels) {
  struct Case {
    int32_t position, level;
  };
  // The level is the position times -512/1000 with the fraction dropped, not rounded. Position
  // -900 gives 460.8 and so 460, -781 gives 399.872 and so 399, and -1 gives 0.512 and so 0.
  const std::vector<Case> cases = {{-1000, 512}, {-500, 256}, {-900, 460}, {-781, 399}, {0, 0}, {-1, 0}};
  for (int32_t track = 0; track < 4; ++track) {
    for (const Case& c : cases) {
      SCOPED_TRACE("track " + std::to_string(track) + " at " + std::to_string(c.position));
      // Clearing the mark before each move ties the check below to this one slider change.
      w->SetProjectDirty(false);
      w->lvTrackVol[track]->SetValue(c.position);
      EXPECT_EQ(w->TrackVolume[track], c.level);
      EXPECT_TRUE(w->ProjectDirty);
    }
  }
}

TEST_F(MixerTest, LiveSliderPositionsGiveLevels) {
  struct Case {
    int32_t position;
    double level;
  };
  // The live level is a fraction from 0 to 1, not a whole number up to 512 like the track levels:
  // position -250 gives 0.25.
  for (const Case& c : {Case{0, 0.0}, Case{-250, 0.25}, Case{-1000, 1.0}}) {
    SCOPED_TRACE(c.position);
    w->SetProjectDirty(false);
    w->sliLive->SetValue(c.position);
    EXPECT_DOUBLE_EQ(w->LiveTrackMixerVol, c.level);
    EXPECT_TRUE(w->ProjectDirty);
  }
}

TEST_F(MixerTest, EveryMoveMarksTheProjectChangedEvenWhenTheLevelStays) {
  // The slider is first put at -1, which is already level 0, so the later move to 0 changes the
  // position without changing the level.
  w->lvTrackVol[2]->SetValue(-1);
  ASSERT_EQ(w->TrackVolume[2], 0);
  w->SetProjectDirty(false);
  w->lvTrackVol[2]->SetValue(0);  // still level 0 after the fraction is dropped
  EXPECT_EQ(w->TrackVolume[2], 0);
  EXPECT_TRUE(w->ProjectDirty);
}

TEST_F(MixerTest, OpenPreviewFollowsTheSliders) {
  auto movie = std::make_shared<platform::EditableMovie>();
  platform::QTVideoTrackPtr video = movie->NewVideoTrack(320, 240);
  platform::QTSoundTrackPtr clipSound = movie->NewSoundTrack();
  platform::QTSoundTrackPtr music = movie->NewSoundTrack();
  w->PreviewMovie = movie;
  // Only entry 0 gets a track. Moving slider 1 below therefore has no preview track to adjust.
  w->PreviewSoundTrack[0] = music;
  w->LiveSndTrackID = {clipSound->TrackID(), video->TrackID()};  // the second names no sound track
  // Each volume belongs to the track ID at the same place in LiveSndTrackID. The first is 400 /
  // 512 = 0.78125, which the live slider's level then multiplies.
  w->LiveSndClipVol = {400 / 512.0, 1.0};

  w->lvTrackVol[0]->SetValue(-250);
  // A quarter of the slider's travel gives 0.25 x 512 = 128, applied to the open movie at once.
  EXPECT_EQ(music->Volume(), 128);
  w->lvTrackVol[1]->SetValue(-250);  // no preview track for narration: only the level changes
  EXPECT_EQ(w->TrackVolume[1], 128);
  EXPECT_EQ(music->Volume(), 128);

  w->sliLive->SetValue(-500);
  EXPECT_EQ(clipSound->Volume(), 200) << "0.78125 x 0.5 x 512";
  w->sliLive->SetValue(0);
  EXPECT_EQ(clipSound->Volume(), 0) << "the live slider at 0 silences the clips' own sound";
  EXPECT_EQ(music->Volume(), 128) << "the extra tracks keep their levels";
}

// Levels read from a project file are kept exactly; the sliders only show them.
TEST_F(MixerTest, PlacingSlidersKeepsTheLevels) {
  struct Case {
    int32_t level;
    int32_t position;
  };
  // Positions are rounded to the nearest step: level 400 gives 781.25 and so -781, and level 1
  // gives 1.95 and so -2.
  const std::vector<Case> cases = {{400, -781}, {512, -1000}, {256, -500}, {399, -779}, {0, 0}, {1, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    w->SetProjectDirty(false);
    for (int32_t i = 0; i < 4; ++i) w->TrackVolume[i] = c.level;
    w->LiveTrackMixerVol = c.level / 512.0;
    // Placing a slider must not run the conversion back to a level. Level 400 sits at -781, which
    // would read back as 399, so merely opening a project would alter its levels and mark it
    // changed.
    w->PlaceMixerSliders();
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(w->lvTrackVol[i]->Value(), c.position);
      EXPECT_EQ(w->TrackVolume[i], c.level);
    }
    EXPECT_EQ(w->sliLive->Value(), platform::ToInt32(std::round(-c.level / 512.0 * 1000)));
    EXPECT_DOUBLE_EQ(w->LiveTrackMixerVol, c.level / 512.0);
    EXPECT_FALSE(w->ProjectDirty);
  }
}

}  // namespace

// The mixer: one slider for the clips' own sound and one for each of the four extra sound tracks.
// A slider runs from -1000 (loudest) to 0 (silent). A track level is 0 to 512 (256 plays a sound at
// its recorded level), the live level 0.0 to 1.0. Moving a slider sets its level, applies it to the
// open preview at once and marks the project changed.
#include <cmath>

#include "platform/core/Text.h"
#include "platform/media/Movie.h"
#include "project_window/wndProject.h"
#include "services/LittleVSlider.h"

namespace {

// The slider position that stands for a level, rounded to the nearest step.
int32_t SliderPosition(double level, double fullScale) {
  return platform::ToInt32(std::round(-level * 1000.0 / fullScale));
}

}  // namespace

void wndProject::lvTrackVol_ValueChanged(int32_t index) {
  if (PlacingMixerSliders || index < 0 || index > 3) return;
  const size_t i = static_cast<size_t>(index);
  const int32_t position = lvTrackVol[i]->Value();
  TrackVolume[i] = platform::ToInt32(-(position / 1000.0) * 512.0);
  if (i < PreviewSoundTrack.size() && PreviewSoundTrack[i]) PreviewSoundTrack[i]->SetVolume(TrackVolume[i]);
  SetProjectDirty(true);
}

void wndProject::sliLive_ValueChanged() {
  if (PlacingMixerSliders) return;
  LiveTrackMixerVol = -(sliLive->Value() / 1000.0);
  SetPreviewMovieLiveSoundVolumes(nullptr);
  SetProjectDirty(true);
}

void wndProject::PlaceMixerSliders() {
  PlacingMixerSliders = true;
  for (size_t i = 0; i < lvTrackVol.size(); ++i)
    if (lvTrackVol[i]) lvTrackVol[i]->SetValue(SliderPosition(TrackVolume[i], 512.0));
  if (sliLive) sliLive->SetValue(SliderPosition(LiveTrackMixerVol, 1.0));
  PlacingMixerSliders = false;
}

// The project's preview: the movie the viewer shows for it, its temporary files and the live
// volumes of its sound tracks. Movie building fills these; the edits mark the preview out of date.
#include "editors/wndViewer.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Text.h"
#include "platform/media/Movie.h"
#include "platform/ui/Application.h"
#include "project_window/wndProject.h"

void wndProject::ClearPreview() {
  for (auto& track : PreviewSoundTrack) {
    if (!track) continue;
    track = nullptr;
    platform::YieldToEventLoop();
  }
  PreviewMovie = nullptr;
  if (AuxAudioFile && AuxAudioFile->Exists()) AuxAudioFile->Delete();
  if (PreviewTempFile && PreviewTempFile->Exists()) {
    PreviewTempFile->Delete();
    PreviewTempFile = nullptr;
  }
  LiveSndTrackID.clear();
  LiveSndClipVol.clear();
}

// Without a preview movie there is nothing to mark, whatever the viewer shows. Only the viewer
// showing this project's preview is marked: another project's preview is not made out of date by
// this project's edits. The viewer is not made for the purpose.
void wndProject::SetViewerDirty(bool flag) {
  if (!PreviewMovie) return;
  if (wndViewerPtr viewer = ExistingViewer())
    if (viewer->getparent() == this) viewer->setDirty(flag);
}

void wndProject::SetTrackVolume(int32_t track, int32_t volume) {
  if (track < 0 || static_cast<size_t>(track) >= TrackVolume.size()) return;
  TrackVolume[static_cast<size_t>(track)] = volume;
  SetProjectDirty(true);
}

void wndProject::SetPreviewMovieLiveSoundVolumes(const std::shared_ptr<platform::EditableMovie>& movie) {
  for (size_t i = 0; i < LiveSndTrackID.size(); ++i) {
    const double level = (i < LiveSndClipVol.size() ? LiveSndClipVol[i] : 0.0) * LiveTrackMixerVol;
    const int32_t volume = platform::ToInt32(level * 512.0);
    if (PreviewMovie)
      if (platform::QTSoundTrackPtr track = PreviewMovie->SoundTrack(LiveSndTrackID[i]))
        track->SetVolume(volume);
    if (movie)
      if (platform::QTSoundTrackPtr track = movie->SoundTrack(LiveSndTrackID[i])) track->SetVolume(volume);
    platform::YieldToEventLoop();
  }
}

// Showing one clip's media in the viewer in place of the program.
#include "editors/wndViewer.h"
#include "model/SpotClass.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

// The media is opened read-only, so a file the user may not write still shows. The program's live
// sound lists describe no track of a clip's media, so they are emptied with it.
void wndProject::PreviewOneClip(platform::ListBox* list) {
  SpotClassPtr clip = lb2spot(list, -1);
  if (!clip || (clip->mediatype != 0 && clip->mediatype != 1)) return;
  platform::FolderItemPtr file = clip->mediafile();
  if (!file || !file->Exists() || !file->IsReadable()) return;
  platform::EditableMoviePtr movie = platform::OpenMovieFile(file->AbsolutePath());
  if (!movie) return;
  PreviewMovie = movie;
  LiveSndTrackID.clear();
  LiveSndClipVol.clear();
  for (auto& track : PreviewSoundTrack) track = nullptr;
  movie->SetSelection(clip->intime, clip->length);
  movie->SetTimeSeconds(movie->SelectionStart());
  wndViewer()->init(this, movie, nullptr, movie->SelectionStart(), false, list ? list->ListIndex() : -1,
                    clip->spottitle, false);
}

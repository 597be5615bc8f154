// Animation sequences: the checked pictures, or sampled frames of the checked movies, as the frames
// of a new movie with one picture track. The project itself does not change.
#include <cmath>
#include <string>
#include <vector>

#include "assembly/MyQT.h"
#include "commands/CommandSupport.h"
#include "commands/wndAnimation.h"
#include "editors/wndViewer.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/media/Movie.h"
#include "platform/media/MovieFile.h"
#include "platform/media/QTPictureMovieTrackMBS.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/wndProgress.h"

// Checks that the checked clips can share one sequence before the sheet opens. It returns false
// when no clip is checked or the media do not fit together, and true once the sheet has been
// shown, even if the user cancels.
bool wndProject::_mnuCreateAnimationSequence_Action() {
  if (GetShowCount() == 0) {
    platform::MsgBox(Language::LNG_NOCLIPSCHECKED());
    return false;
  }
  platform::ListBox& list = *lbLibSpots;
  int32_t kind = -1;
  commands::RowLoopYield yield;
  const int32_t count = list.ListCount();
  for (int32_t row = 0; row < count; ++row) {
    SpotClassPtr spot = list.CellCheck(row, 0) ? lb2spot(&list, row) : nullptr;
    if (spot) {
      const bool usable = spot->mediatype == SpotClass::kMovie || spot->mediatype == SpotClass::kPicture;
      // The first checked clip sets the kind and each later one must match it. Two pictures
      // followed by a movie are refused at the movie, and a clip that is neither is refused at
      // once.
      if (!usable || (kind != -1 && spot->mediatype != kind)) {
        platform::MsgBox(Language::LNG_INCOMPATIBLEMEDIA() + "\n\n" + Language::LNG_INCOMPATMEDIAEXPLAIN());
        return false;
      }
      kind = spot->mediatype;
    }
    yield();
  }
  auto sheet = platform::NewWindow<wndAnimation>();
  // Blocks until the sheet is done; the movie is built from within this call.
  sheet->init(this, kind);
  return true;
}

// Collects the checked rows, then walks them in the chosen direction and adds pictures or sampled
// movie frames to one track. On success the caller gets both the movie and, through file, the
// temporary file it was created in; on failure both are null.
std::shared_ptr<platform::EditableMovie> wndProject::BuildAnimationSequence(int32_t width, int32_t height,
                                                                            bool reverse, int32_t pictureStep,
                                                                            int32_t frameStep,
                                                                            double frameDuration,
                                                                            platform::FolderItemPtr& file) {
  platform::ListBox& list = *lbLibSpots;
  commands::RowLoopYield yield;
  std::vector<int32_t> rows;
  // The row count is read again on each pass because the yield lets events run in between.
  for (int32_t row = 0; row < list.ListCount(); ++row) {
    if (list.CellCheck(row, 0)) rows.push_back(row);
    yield();
  }
  const int32_t n = static_cast<int32_t>(rows.size());
  if (height == 0) height = 480;
  if (width == 0) width = 640;
  // A step of 0 would leave the index of the main loop where it is, and the loop would never end.
  if (pictureStep < 1) pictureStep = 1;

  file = platform::GetTemporaryFolderItem();
  if (!file) return nullptr;
  platform::EditableMoviePtr movie = platform::CreateMovie(file);
  if (!movie) {
    if (file->Exists()) file->Delete();  // nothing was made; leave no temporary behind
    file = nullptr;
    return nullptr;
  }

  platform::QTPictureMovieTrackMBS track;
  if (!track.CreateTrack(movie, width, height)) return movie;  // the empty movie is still shown
  track.SetFrameDuration(frameDuration);

  // Five rows with picture step 2 give indexes 0, 2, 4 forward and 4, 2, 0 in reverse. Six rows
  // with step 4 give 0, 4 but 5, 1, so reversing can choose other pictures. With no rows the loop
  // does not run in either direction.
  const int32_t direction = reverse ? -1 : 1;
  const int32_t start = reverse ? n - 1 : 0;
  const int32_t end = reverse ? 0 : n - 1;

  auto progress = platform::NewWindow<class wndProgress>();
  // For movies the maximum is an estimate that assumes 30 frames per second: 10 seconds with frame
  // step 5 gives 60. It only scales the progress display; the loops do not stop by it.
  const int32_t maximum =
      frameStep == 0 ? (n - 1) / pictureStep
                     : static_cast<int32_t>(GetLibTotalTime() * 30.0) / std::max<int32_t>(frameStep, 1);
  progress->progInit("Create Animation Sequence", maximum, false);

  for (int32_t index = start; direction > 0 ? index <= end : index >= end; index += pictureStep * direction) {
    SpotClassPtr spot = lb2spot(&list, rows[static_cast<size_t>(index)]);
    if (!spot) continue;
    platform::FolderItemPtr media = spot->mediafile();
    if (spot->mediatype == SpotClass::kPicture) {
      // A picture that cannot be opened is passed over, and the sequence goes on without it.
      if (std::shared_ptr<platform::Picture> pic = commands::OpenClipPicture(media)) {
        track.AddPicture(pic);
        progress->progInc(1);
      }
    } else if (spot->mediatype == SpotClass::kMovie && media && media->Exists() && !media->Directory()) {
      platform::MoviePtr source = platform::OpenAsMovie(media);
      if (source) {
        const double first = spot->intime;
        const double last = spot->intime + spot->length;
        const double d = MyQT::MyQT_FrameDuration(source);
        // Seconds between two samples: a frame duration of 0.04 with frame step 5 takes a frame
        // every 0.2 seconds.
        const double advance = d * std::max<int32_t>(frameStep, 1);
        // Samples are counted from the starting end, so the sums never drift; a frame duration
        // that reads 0 gives the one frame at the start.
        const double from = reverse ? last : first;
        const double tolerance = 1e-9;
        // A clip from 2.0 to 3.0 seconds with an advance of 0.2 gives six samples, 2.0 to 3.0
        // forward or 3.0 to 2.0 in reverse. Both ends count, and the tolerance keeps rounding from
        // losing the last one.
        for (int64_t k = 0;; ++k) {
          const double t = from + static_cast<double>(k) * advance * direction;
          if (t < first - tolerance || t > last + tolerance) break;
          track.AddPicture(platform::MoviePictureMBS(source, t));
          progress->progInc(1);
          yield();
          // Without this exit an advance of 0 would keep the time inside the range forever.
          if (advance <= 0) break;
        }
      }
    }
    yield();
  }
  track.CloseTrack();
  track.Close();
  progress->progclose();
  return movie;
}

// Builds the movie and hands it to a viewer together with its temporary file. False means that no
// movie could be created, which the sheet reports; a movie without frames still counts as success.
bool wndProject::CreateAnimationSequence(int32_t width, int32_t height, bool reverse, int32_t pictureStep,
                                         int32_t frameStep, double frameDuration) {
  platform::FolderItemPtr file;
  platform::EditableMoviePtr movie =
      BuildAnimationSequence(width, height, reverse, pictureStep, frameStep, frameDuration, file);
  if (!movie) return false;
  // Raised only once a movie exists, so a failed build uses up no number.
  ++Globals::AnimSeqFileSuffix;
  const std::string name = platform::ReplaceAll(Language::LNG_ANIMATION_SEQUENCE(), " ", "") +
                           platform::Str(Globals::AnimSeqFileSuffix);
  // Each sequence gets a viewer of its own, which belongs to no project and offers to save it.
  auto viewer = platform::NewWindow<class wndViewer>();
  viewer->init(nullptr, movie, file, 0.0, false, 0, name, true);
  return true;
}

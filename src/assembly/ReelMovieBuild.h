#pragma once
// One build of a project's program movie: the working state of a single MakeReelMovie call (the
// output movie, the running program times, the size and shape bookkeeping, the chapter list, the
// extra sound tracks and the titles kept for after the walk). wndProject::MakeReelMovie makes one,
// runs it once and lets it go.
//
// The walk lays the checked rows in list order; after it come the extra sound tracks, the chapter
// track, the fitting, the letterbox, the titles that play during a clip, the background, and the
// flattening. It yields to the event loop once per row and tests the user's cancel at each row.
//
// Decisions this class holds:
//   - A build holds the project's busy guard: closing the project waits for it, a second build of
//     the same project is refused with a beep, and a row that disappears while it yields ends the
//     walk.
//   - Every build first sets every proginpoints entry to -1, so rows outside the walked span are
//     not in the program.
//   - Sound clips and silences on the extra sound tracks are laid after the walk, in row order, at
//     the program times the walk reached, with the program's real length (the output movie's
//     duration after the walk) as the end of loops. A sound clip whose source has no sound track
//     changes no track.
//   - A segment stops at its source's end: a length past the media adds no empty time, and the
//     program times written follow what was laid. A source span that holds nothing lays nothing.
//   - The buffer clip's movie opens like any source and is scaled whole by its speed; when it
//     cannot be opened the build stops with the unopenable-movie question naming it.
//   - A video-over clip whose source has no video track is laid as a clip of edit mode 0.
//   - A picture laid as video over holds its one frame for the clip's whole length (a still has
//     no media end of its own).
//   - A picture file that opens as a movie but not as a picture stops the build with the
//     unopenable-movie question.
//   - Chapter markers: carriage returns and line feeds become spaces; a backslash, "{" and "[" get
//     a backslash before them, so the text reader gives them back as typed.
//   - A build that fails or is cancelled leaves nothing: the output movie is released without
//     being written (SaveOnClose cleared), and its temporary files (read-only copies, the flatten
//     target) are deleted. A build that succeeds without flattening writes the movie to its file
//     before returning it; a failed write is reported like a failed flattening. A flattening
//     cancelled by the user (code -128) returns nil without a message.
//   - A looping sound whose program length is not positive is laid once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FolderItem.h"

namespace platform {
class EditableMovie;
class Movie;
class Picture;
class QTSoundTrack;
}  // namespace platform
class wndProject;
class SpotClass;
class TitleSettingsClass;
class ProgressInterface;

class ReelMovieBuild {
 public:
  ReelMovieBuild(wndProject& project, bool flatten, platform::FolderItemPtr destination, bool preview,
                 bool progressInViewer, int32_t firstRow);
  ~ReelMovieBuild();
  ReelMovieBuild(const ReelMovieBuild&) = delete;
  ReelMovieBuild& operator=(const ReelMovieBuild&) = delete;

  // Runs the whole build once; the output movie, or nullptr.
  std::shared_ptr<platform::EditableMovie> Run();
  // The walk covers every row from the first row given, whatever keys are held (no limit to the
  // selected rows while Shift is down); for callers that need every clip's program time.
  void WalkEveryRow() { walkEveryRow_ = true; }

 private:
  using MoviePtr = std::shared_ptr<platform::EditableMovie>;
  using SpotPtr = std::shared_ptr<SpotClass>;
  using TitlesPtr = std::shared_ptr<TitleSettingsClass>;

  enum class Outcome { Continue, Stop };

  std::shared_ptr<platform::EditableMovie> Build();
  bool SetUp();
  Outcome WalkRow(int32_t row);
  void LayTitleRow(const SpotPtr& clip, int32_t row);
  Outcome LayMediaRow(const SpotPtr& clip, int32_t row);
  void LayMainRun(const SpotPtr& clip, const MoviePtr& source, int32_t row);
  std::shared_ptr<platform::EditableMovie> Finish();
  // True once the user pressed a cancel key during the build; then the progress is closed and the
  // preview dropped, and the caller returns nil.
  bool CancelRequested();

  // Opens a clip's media file as a movie that may be edited (a copy in a temporary file when the
  // file is read-only); nullptr when neither route opens it.
  MoviePtr OpenSource(const platform::FolderItemPtr& file);
  // Scales the whole source by the clip's speed, once.
  static void ScaleBySpeed(const MoviePtr& source, double speed);
  // A still opens as a movie of one short frame and has no end of its own: its frame is held until
  // `until` seconds of the (scaled) source.
  static void HoldStill(const MoviePtr& source, double until);
  // The seconds of program the span from `start` lasting `length` of a source of `duration`
  // really holds.
  static double SpanWithin(double start, double length, double duration);
  // The unopenable-movie question for the clip; ends the walk.
  void AskUnopenable(const SpotPtr& clip);

  void NoteSize(const MoviePtr& source);
  void AddChapter(const SpotPtr& clip);
  static std::string ChapterLineText(const std::string& marker);

  // The extra sound tracks (laid after the walk, in row order).
  struct SoundEvent {
    SpotPtr clip;
    MoviePtr source;  // nullptr for a silence
    double time = 0;
  };
  void LaySoundClip(const SoundEvent& event);
  void CutAtSilence(const SoundEvent& event);
  void LayExtraTracks(double duration);

  void FitTracks();
  void Discard();
  std::shared_ptr<ProgressInterface> OpenProgress();
  void CloseProgress();

  wndProject& project_;
  const bool flatten_;
  const platform::FolderItemPtr destination_;
  const bool preview_;
  const bool progressInViewer_;
  const int32_t callerFirstRow_;
  bool walkEveryRow_ = false;

  MoviePtr output_;
  platform::FolderItemPtr target_;
  std::vector<platform::FolderItemPtr> temporaries_;  // deleted when the build ends
  // Reads ahead what the checked clips' files hold on the media workers, so that the walk, which
  // opens them in row order, mostly finds them read; stopped (waiting for a file being read) when
  // the build ends.
  struct ProbeAhead;
  std::shared_ptr<ProbeAhead> probeAhead_;
  void StartProbeAhead();
  void StopProbeAhead();
  SpotPtr buffer_;
  MoviePtr bufferMovie_;
  double bufferLength_ = 0;  // program seconds the buffer clip adds
  double bufferStart_ = 0;   // its start in its scaled source
  std::shared_ptr<ProgressInterface> progress_;
  int32_t firstRow_ = 0;
  int32_t lastRow_ = -1;

  double t_ = 0;   // running program time
  double p_ = 0;   // row start
  double ov_ = 0;  // pending overlap of video-over clips
  int32_t firstWidth_ = 0;
  int32_t firstHeight_ = 0;
  bool multiSize_ = false;
  double firstAspect_ = 0;
  bool multiAspect_ = false;
  std::shared_ptr<platform::Picture> rowPicture_;  // the picture of the row being laid
  bool offline_ = false;
  bool cancelled_ = false;  // the cancel key was pressed while a title card was drawn
  std::string chapters_;

  std::vector<SoundEvent> soundEvents_;
  MoviePtr auxMovie_;
  std::shared_ptr<platform::QTSoundTrack> slots_[4];

  struct QueuedTitle {
    TitlesPtr settings;
    double time = 0;
  };
  std::vector<QueuedTitle> queued_;
};

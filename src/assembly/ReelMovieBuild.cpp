/*
 * Builds one movie from the rows of the project's list: sources are opened, brought to their speed
 * and laid one after another, with titles, chapters and extra sound tracks added around them. Run
 * drives Build, which calls SetUp, then WalkRow for the rows in order, then Finish; a null from
 * Build makes Run discard the partial results. The program time t_ carries the position from row
 * to row, and ov_ the video-over time that the next normal clip still has to give up. Sound clips,
 * silences and overlaid titles are only noted during the walk, because they need the program's
 * final length or its fitted picture.
 */
#include "assembly/ReelMovieBuild.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "assembly/MyQT.h"
#include "editors/wndViewer.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/Keyboard.h"
#include "platform/core/Picture.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/Text.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/Movie.h"
#include "platform/media/MovieFile.h"
#include "platform/media/WorkerThreads.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/wndProgress.h"

namespace {

// Absolute time stamps count from the start of the movie, which is how AddChapter writes them from
// t_.
const std::string kChapterHeader = "{QTtext}{timeStamps:absolute}{language:0}";
// Finish gives no error message when flattening ends with this code.
constexpr int32_t kCancelledCode = -128;

// Types are compared as four-character codes, so the blank that ends "m1v " is part of the match.
bool IsVideoType(const std::string& type) {
  return type == "vide" || type == "MPEG" || type == "m1v ";
}

// A name set in the globals wins; an empty or missing one falls back to the language's own text
// for that slot.
std::string TrackName(size_t slot) {
  if (slot < Globals::TrackNames.size() && !Globals::TrackNames[slot].empty())
    return Globals::TrackNames[slot];
  switch (slot) {
    case 0:
      return Language::LNG_TRACK_MUSIC();
    case 1:
      return Language::LNG_TRACK_NARRATION();
    case 2:
      return Language::LNG_TRACK_SFX1();
    default:
      return Language::LNG_TRACK_SFX2();
  }
}

}  // namespace

// A negative first row is accepted and becomes 0 in SetUp. The project is held by reference and
// has to outlive the build.
ReelMovieBuild::ReelMovieBuild(wndProject& project, bool flatten, platform::FolderItemPtr destination,
                               bool preview, bool progressInViewer, int32_t firstRow)
    : project_(project),
      flatten_(flatten),
      destination_(std::move(destination)),
      preview_(preview),
      progressInViewer_(progressInViewer),
      callerFirstRow_(firstRow) {}

// The copies made by OpenSource stay on disk until here, since sources opened on them are in use
// during the build. Stopping the workers a second time does nothing.
ReelMovieBuild::~ReelMovieBuild() {
  StopProbeAhead();
  for (const platform::FolderItemPtr& file : temporaries_)
    if (file && file->Exists()) file->Delete();
}

// Null stands for a cancel, a failure or offline clips alike. The workers are stopped before
// anything is discarded, whichever way Build ended.
std::shared_ptr<platform::EditableMovie> ReelMovieBuild::Run() {
  platform::CancelScope cancelScope;
  MoviePtr result = Build();
  StopProbeAhead();
  if (!result) Discard();
  // Sources are never written back; the auxiliary sound movie is written to its own file.
  if (bufferMovie_) bufferMovie_->SetSaveOnClose(false);
  return result;
}

void ReelMovieBuild::Discard() {
  CloseProgress();
  if (output_) {
    // Saving is switched off before the reference is dropped, so that closing the movie does not
    // write a half-built program.
    output_->SetSaveOnClose(false);
    output_ = nullptr;
  }
  // Only a flattening build works in a temporary file of its own. Otherwise the target is the
  // caller's destination, which is left in place.
  if (flatten_ && target_ && target_->Exists()) target_->Delete();
  if (auxMovie_) {
    // The sound tracks of a program that was not made serve nothing.
    auxMovie_->SetSaveOnClose(false);
    auxMovie_ = nullptr;
    if (project_.AuxAudioFile && project_.AuxAudioFile->Exists()) project_.AuxAudioFile->Delete();
    project_.AuxAudioFile = nullptr;
  }
}

std::shared_ptr<ProgressInterface> ReelMovieBuild::OpenProgress() {
  // A preview that rebuilds while the viewer shows the program reports in the viewer itself.
  if (progressInViewer_) return wndViewer();
  return platform::NewWindow<class wndProgress>();
}

// May be called repeatedly, as the cancel, error and discard paths do: the pointer is cleared
// after the first close.
void ReelMovieBuild::CloseProgress() {
  if (progress_) {
    progress_->progclose();
    progress_ = nullptr;
  }
}

// A cancel sticks: once cancelled_ is set, later calls return true without asking for the key
// again, so each step that checks will end the build.
bool ReelMovieBuild::CancelRequested() {
  // The cancel key is also read between the frames of a title card (cancelled_).
  if (!cancelled_ && !platform::UserCancelled()) return false;
  cancelled_ = true;
  CloseProgress();
  project_.PreviewMovie = nullptr;
  return true;
}

std::shared_ptr<platform::EditableMovie> ReelMovieBuild::Build() {
  if (!SetUp()) return nullptr;
  for (int32_t row = firstRow_; row <= lastRow_; ++row) {
    if (CancelRequested()) return nullptr;
    // Edits made while the build yields may take rows away: a row that is gone ends the walk.
    if (!project_.lbLibSpots || row >= project_.lbLibSpots->ListCount()) break;
    if (WalkRow(row) == Outcome::Stop) return nullptr;
    platform::YieldToEventLoop();
  }
  // A cancel pressed while the last row (or its title card) was made counts as well.
  if (CancelRequested()) return nullptr;
  CloseProgress();
  // The walk goes on past missing files so that it can mark the offline clips it meets; they are
  // then offered for reconnecting together, and no movie is made.
  if (offline_) {
    if (project_.lbLibSpots) project_.lbLibSpots->Refresh();
    project_.ReconnectClips();
    return nullptr;
  }
  return Finish();
}

// ---- Set-up ---------------------------------------------------------------------------------------

// The files, in row order, shared by the workers that read them; each file is taken by one worker.
struct ReelMovieBuild::ProbeAhead {
  // Filled before the first worker is posted and not changed afterwards, so the workers read it
  // without the lock.
  std::vector<std::string> paths;
  // Each increment hands out one index to one worker; an index past the end tells that worker to
  // finish.
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::condition_variable idle;
  bool stopped = false;
  // Guarded by the mutex, like stopped. It counts the workers that have begun, not those still
  // waiting in the queue.
  int32_t running = 0;

  // A worker that starts after the stop leaves before it is counted, so nobody waits for it. The
  // posted function holds a shared pointer, which keeps this object alive for such a latecomer.
  void Work() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopped) return;
      ++running;
    }
    for (size_t i = next++; i < paths.size(); i = next++) {
      {
        // The lock covers the flag only, not the reading of the file. A stop therefore waits at
        // most for the files being read at that moment.
        std::lock_guard<std::mutex> lock(mutex);
        if (stopped) break;
      }
      // Only the shared probe cache is filled: the walk opens each file itself, so what it builds
      // is the same whether or not a file was read ahead.
      platform::ProbeMedia(paths[i]);
    }
    std::lock_guard<std::mutex> lock(mutex);
    --running;
    idle.notify_all();
  }
};

// The paths are gathered here, on the calling thread, so the workers never touch the project, its
// list or its clips.
void ReelMovieBuild::StartProbeAhead() {
  platform::ListBox* list = project_.lbLibSpots.get();
  if (!list) return;
  auto ahead = std::make_shared<ProbeAhead>();
  if (buffer_)
    if (platform::FolderItemPtr file = buffer_->mediafile()) ahead->paths.push_back(file->NativePath());
  for (int32_t row = 0; row < list->ListCount(); ++row) {
    if (!list->CellCheck(row, 0)) continue;
    SpotPtr clip = project_.ID2Spot(list->CellTag(row, 0).StringValue());
    if (!clip || !clip->show || clip->useasbufer) continue;
    // Titles and silences have no media file to read ahead.
    if (clip->mediatype != SpotClass::kMovie && clip->mediatype != SpotClass::kPicture &&
        clip->mediatype != SpotClass::kSound)
      continue;
    if (platform::FolderItemPtr file = clip->mediafile()) ahead->paths.push_back(file->NativePath());
  }
  // A handful of files is read faster by the walk itself than handed over.
  constexpr size_t kFewFiles = 8;
  constexpr int32_t kReaders = 4;
  // Seven paths start no worker, eight start up to four. Returning here leaves probeAhead_ empty,
  // which StopProbeAhead accepts.
  if (ahead->paths.size() < kFewFiles) return;
  probeAhead_ = ahead;
  // When a post is refused, the workers already posted share the whole list. If none was accepted,
  // running stays 0 and the stop does not wait.
  for (int32_t i = 0; i < kReaders; ++i)
    if (!platform::WorkerThreads::Post([ahead] { ahead->Work(); }, platform::WorkerThreads::Priority::Bulk))
      break;
}

void ReelMovieBuild::StopProbeAhead() {
  if (!probeAhead_) return;
  std::unique_lock<std::mutex> lock(probeAhead_->mutex);
  probeAhead_->stopped = true;
  // Waiting releases the mutex, which the workers need to lower the count.
  probeAhead_->idle.wait(lock, [this] { return probeAhead_->running == 0; });
  // The mutex lives inside the object released next, so it has to be unlocked before that.
  lock.unlock();
  probeAhead_.reset();
}

// False leaves the cleaning up to Run, so whatever was opened so far has to be held in members
// that Discard knows.
bool ReelMovieBuild::SetUp() {
  if (project_.GetShowCount() == 0) return false;
  project_.ClearPreview();
  project_.GetLibTotalTime();  // refreshes the total and the clips' edit-mode marks

  // With flattening, the program is first built in a temporary file and Finish writes the flat
  // copy to the destination.
  if (flatten_) {
    target_ = platform::GetTemporaryFolderItem();
  } else {
    target_ = destination_;
  }
  if (!target_) {
    platform::MsgBox(Language::LNG_FILEOPENERROR());
    return false;
  }

  buffer_ = project_.GetBufferMovieSpot();
  StartProbeAhead();
  if (buffer_) {
    platform::FolderItemPtr file = buffer_->mediafile();
    if (file && file->Exists()) {
      bufferMovie_ = OpenSource(file);
      if (!bufferMovie_) {
        if (flatten_ && target_->Exists()) target_->Delete();
        AskUnopenable(buffer_);
        return false;
      }
      // Clip times are in source seconds, and after scaling they are divided by the speed: an in
      // point of 10 s at speed 2 lies at 5 s.
      const double speed = buffer_->speed;
      ScaleBySpeed(bufferMovie_, speed);
      bufferStart_ = buffer_->intime / speed;
      if (buffer_->mediatype == SpotClass::kPicture)
        HoldStill(bufferMovie_, bufferStart_ + buffer_->length / speed);
      bufferLength_ = SpanWithin(bufferStart_, buffer_->length / speed, bufferMovie_->Duration());
    }
  }

  output_ = platform::CreateMovie(target_);
  if (!output_) {
    platform::MsgBox(Language::LNG_FILEOPENERROR());
    return false;
  }

  int32_t checked = 0;
  platform::ListBox* list = project_.lbLibSpots.get();
  for (int32_t row = 0; list && row < list->ListCount(); ++row) {
    if (list->CellCheck(row, 0)) ++checked;
    platform::YieldToEventLoop();
  }
  if (checked == 0) return false;

  progress_ = OpenProgress();
  progress_->progInit(flatten_ ? "Preparing movie..." : "Updating...", checked, false);

  const int32_t rows = list ? list->ListCount() : 0;
  // One entry per row; -1 says that the row has laid nothing into the program.
  project_.proginpoints.assign(static_cast<size_t>(rows), -1.0);
  lastRow_ = rows - 1;
  firstRow_ = callerFirstRow_;
  // With Shift held, the build runs from the first to the last selected row, including unselected
  // ones between them: a selection of 3, 5 and 8 walks rows 3 to 8. Without a selection the whole
  // list is walked. walkEveryRow_ turns this off.
  if (!walkEveryRow_ && platform::Keyboard::AsyncShiftKey()) {
    firstRow_ = -1;
    for (int32_t row = 0; row < rows; ++row)
      if (list->Selected(row)) {
        if (firstRow_ < 0) firstRow_ = row;
        lastRow_ = row;
      }
    if (firstRow_ < 0) lastRow_ = rows - 1;
  }

  project_.CalcOutputDimensions();
  // Tracks and cards need a real frame, so a missing dimension replaces the whole size and its
  // aspect ratio together.
  if (project_.outwidth == 0 || project_.outheight == 0) {
    project_.outwidth = 640;
    project_.outheight = 480;
    project_.aspectratio = 640.0 / 480.0;
  }
  if (firstRow_ < 0) firstRow_ = 0;
  return true;
}

// ---- The walk -------------------------------------------------------------------------------------

ReelMovieBuild::Outcome ReelMovieBuild::WalkRow(int32_t row) {
  if (static_cast<size_t>(row) < project_.proginpoints.size()) project_.proginpoints[row] = -1;
  // The bar counts checked rows only, so it ends at its maximum whatever is unchecked in between.
  if (progress_ && project_.lbLibSpots->CellCheck(row, 0)) progress_->progInc(1);
  const std::string id = project_.lbLibSpots->CellTag(row, 0).StringValue();
  SpotPtr clip = project_.ID2Spot(id);
  if (!clip || !clip->show || clip->useasbufer) return Outcome::Continue;

  switch (clip->mediatype) {
    case SpotClass::kSilence:
      // A silence shares the list with the sound clips, marked by its null source, so that Finish
      // can apply both in row order.
      soundEvents_.push_back({clip, nullptr, t_});
      clip->EDL_start = t_;
      return Outcome::Continue;
    case SpotClass::kTitle:
      LayTitleRow(clip, row);
      return Outcome::Continue;
    case SpotClass::kMovie:
    case SpotClass::kPicture:
    case SpotClass::kSound:
      return LayMediaRow(clip, row);
    default:
      return Outcome::Continue;
  }
}

// A title with edit mode 0 takes program time of its own and moves t_ on. Others lie over the
// program: they leave t_ alone and are drawn in Finish.
void ReelMovieBuild::LayTitleRow(const SpotPtr& clip, int32_t row) {
  const TitlesPtr& settings = clip->titles;
  if (!settings) return;
  if (settings->editmode == 0) {
    const double d = MyQT::MyQT_AddTitleCard(output_, -1, settings, t_, project_.outwidth, project_.outheight,
                                             &cancelled_);
    clip->EDL_start = t_;
    t_ += d;
    project_.proginpoints[row] = t_;
    clip->EDL_end = t_;
    return;
  }
  // The clip's length counts in program seconds: 10 s at speed 2 allow the title 5 s at most.
  if (settings->limittoclip) settings->titlelen = std::min(settings->titlelen, clip->length / clip->speed);
  queued_.push_back({settings, t_});
  clip->EDL_start = t_;
  clip->EDL_end = t_ + settings->geteffectiveduration();
}

ReelMovieBuild::Outcome ReelMovieBuild::LayMediaRow(const SpotPtr& clip, int32_t row) {
  platform::FolderItemPtr file = clip->mediafile();
  // A missing file does not end the walk, but an unopenable one does, after the user has been
  // told.
  if (!file || !file->Exists()) {
    clip->offline = true;
    offline_ = true;
    return Outcome::Continue;
  }
  MoviePtr source = OpenSource(file);
  if (!source) {
    AskUnopenable(clip);
    return Outcome::Stop;
  }
  source->SetSaveOnClose(false);
  NoteSize(source);

  if (Globals::firstsoundtrack(source)) Globals::firstsoundtrackvolume(source, clip->volume);
  platform::SetVolumeMBS(source, clip->volume);

  // A looping sound needs the program's final length, so sounds are set aside until the walk is
  // over. In an audio-only project they are the program itself and are laid like any main clip.
  if (clip->mediatype == SpotClass::kSound && !project_.AudioOnlyMode) {
    soundEvents_.push_back({clip, source, t_});
    return Outcome::Continue;
  }

  rowPicture_ = nullptr;
  if (clip->mediatype == SpotClass::kPicture && clip->editmode == 0) {
    // Checked before anything is laid for the row, so the build stops cleanly.
    rowPicture_ = file->OpenAsPicture();
    if (!rowPicture_) {
      AskUnopenable(clip);
      return Outcome::Stop;
    }
  }
  LayMainRun(clip, source, row);
  return Outcome::Continue;
}

// Lays one clip at the program's end: chapter mark, automatic title, the clip itself, then the
// buffer movie. The chapter and p_ take the row's start before an automatic title can move t_ on.
void ReelMovieBuild::LayMainRun(const SpotPtr& clip, const MoviePtr& source, int32_t row) {
  AddChapter(clip);
  p_ = t_;

  const int32_t field = project_.AutoTitleField;
  if (field >= 1 && field <= 3 && !project_.AudioOnlyMode && project_.AutoTitleSettings) {
    const std::string text = field == 1 ? clip->spottitle : (field == 2 ? clip->chapmarker : clip->keywords);
    if (!text.empty()) {
      // The text and length are set on a clone, so the project's settings stay as they are for the
      // next clip.
      TitlesPtr copy = project_.AutoTitleSettings->clone();
      copy->text = text;
      if (copy->limittoclip)
        copy->titlelen = std::min(project_.AutoTitleSettings->titlelen, clip->length / clip->speed);
      if (project_.AutoTitleSettings->editmode == 0)
        t_ += MyQT::MyQT_AddTitleCard(output_, -1, copy, t_, project_.outwidth, project_.outheight,
                                      &cancelled_);
      else
        queued_.push_back({copy, t_});
    }
  }

  const double speed = clip->speed;
  int32_t editmode = clip->editmode;
  // A source without video has nothing to lay over the program, so it is appended as a normal
  // clip.
  if (editmode == 1 && !MyQT::MyQT_FirstVideoTrack(source)) editmode = 0;

  if (editmode == 0 && clip->mediatype == SpotClass::kPicture) {
    // LayMediaRow opens the picture only for edit mode 0; a picture that was switched to that mode
    // just above still has to be opened.
    if (!rowPicture_)
      if (platform::FolderItemPtr file = clip->mediafile()) rowPicture_ = file->OpenAsPicture();
    platform::PicturePtr frame =
        Globals::FrameToPoster(rowPicture_, project_.outwidth, project_.outheight, clip->rotation, true);
    MyQT::MyQT_CreatePictureTrack(output_, frame, p_, clip->length, project_.outwidth, project_.outheight);
    clip->EDL_start = p_;
    clip->EDL_end = p_ + clip->length;
  } else if (editmode == 0) {
    // Scaling comes first, so the in point and length are in scaled time: a 20 s source at speed 2
    // lasts 10 s, and in point 4 with length 10 become 2 and 5.
    ScaleBySpeed(source, speed);
    const double start = clip->intime / speed;
    const double length = SpanWithin(start, clip->length / speed, source->Duration());
    if (length > 0) output_->AppendMovieSegment(source, start, length, true);
    // The overlap is cut out further down, which moves this clip earlier by ov_. Appended at 13
    // with 3 s of overlap, a 7 s clip is noted as running from 10 to 17.
    clip->EDL_start = t_ - ov_;
    clip->EDL_end = t_ + length - ov_;
    if (clip->mediatype == SpotClass::kMovie) {
      if (platform::QTSoundTrackPtr last = Globals::lastsoundtrack(output_)) {
        const int32_t id = last->TrackID();
        // Clips can share a sound track, so each track ID is entered once. The volume is pushed
        // together with it, which keeps the two lists parallel.
        if (std::find(project_.LiveSndTrackID.begin(), project_.LiveSndTrackID.end(), id) ==
            project_.LiveSndTrackID.end()) {
          project_.LiveSndTrackID.push_back(id);
          project_.LiveSndClipVol.push_back(clip->volume / 512.0);
        }
      }
    }
  }
  if (editmode == 0 && ov_ > 0) {
    // The video-over clips covered the start of this clip's picture and left a silence under
    // themselves: both go. A picture has no sound for them to play over: it is laid on a track of
    // its own from the row start, after them (that track, counted from 0, is the longest one), and
    // nothing is cut.
    if (clip->mediatype != SpotClass::kPicture) {
      // With 3 s of video-over laid at 10, the next clip is appended at 13. Its picture loses 13
      // to 16 and the sound loses the gap from 10 to 13, so both end at the same time again.
      if (platform::QTVideoTrackPtr longest = MyQT::MyQT_LastVideoTrack(output_))
        longest->DeleteTrackSegment(p_, ov_);
      if (!Globals::firstsoundtrack(output_)) output_->NewSoundTrack();
      MyQT::MyQT_deleteAllSountrackSegment(output_, p_ - ov_, ov_);
    }
    ov_ = 0;
  }
  if (editmode == 1) {
    if (!MyQT::MyQT_FirstVideoTrack(output_))
      output_->NewVideoTrack(project_.outwidth, project_.outheight, 600.0);
    ScaleBySpeed(source, speed);
    const double start = clip->intime / speed;
    if (clip->mediatype == SpotClass::kPicture) HoldStill(source, start + clip->length / speed);
    platform::QTVideoTrackPtr from = MyQT::MyQT_FirstVideoTrack(source);
    // Limited by the video track rather than the whole movie, as sound running on past the picture
    // cannot be inserted here.
    const double length = SpanWithin(start, clip->length / speed, from->Duration());
    if (length > 0) {
      if (platform::QTVideoTrackPtr into = MyQT::MyQT_LastVideoTrack(output_))
        into->InsertVideoTrackSegment(from, start, length, t_, false, false);
    }
    clip->EDL_start = t_;
    clip->EDL_end = t_ + length;
    // Video-over clips in a row add up: 3 s and 2 s take 5 s from the next normal clip.
    ov_ += length;
  }

  // Read back from the movie instead of summed, so the next row starts at the real end after all
  // inserts and cuts.
  t_ = output_->Duration();
  if (bufferMovie_ && bufferLength_ > 0) {
    output_->AppendMovieSegment(bufferMovie_, bufferStart_, bufferLength_, false);
    t_ += bufferLength_;
  }
  // The stored time is the position after the row and its buffer: a 5 s clip laid at 10 with a 2 s
  // buffer gives 17.
  if (static_cast<size_t>(row) < project_.proginpoints.size()) project_.proginpoints[row] = t_;
}

// The result has to be editable because speed and still length are applied by scaling it in place.
// A file that cannot be opened for editing is opened read-only and inserted into a temporary
// movie, which is used instead. Null means that neither way worked.
ReelMovieBuild::MoviePtr ReelMovieBuild::OpenSource(const platform::FolderItemPtr& file) {
  MoviePtr source;
  if (file->IsWriteable()) source = platform::OpenEditableMovie(file);
  if (!source) {
    platform::MoviePtr readOnly = platform::OpenAsMovieWithPropertiesMBS(file, false, false, -1);
    if (!readOnly) return nullptr;
    platform::FolderItemPtr copyFile = platform::GetTemporaryFolderItem();
    if (!copyFile) return nullptr;
    // Noted before the movie is created, so the destructor also removes a file left by a failed
    // attempt.
    temporaries_.push_back(copyFile);
    source = platform::CreateMovie(copyFile);
    if (!source) return nullptr;
    source->InsertMovieSegment(readOnly, 0, platform::DurationMBS(readOnly), 0, false);
  }
  source->SetSaveOnClose(false);
  return source;
}

// The movie itself is changed, so call this once for each opened source: a second call would apply
// the speed again. A speed of 1, zero, a negative one or NaN leaves it alone.
void ReelMovieBuild::ScaleBySpeed(const MoviePtr& source, double speed) {
  if (speed == 1.0 || !(speed > 0)) return;
  const double duration = source->Duration();
  source->ScaleMovieSegment(0, duration, duration / speed, false);
}

// Only lengthens: a still of 2 s needed until 6 is stretched to 6, while one of 10 s stays. An
// empty movie has nothing to stretch.
void ReelMovieBuild::HoldStill(const MoviePtr& source, double until) {
  const double have = source->Duration();
  if (have > 0 && std::isfinite(until) && until > have) source->ScaleMovieSegment(0, have, until, false);
}

// Cuts a span at the end of its source: start 8 and length 5 in a source of 10 s leave 2, and a
// start of 12 leaves 0. A division by a zero speed gives infinity or NaN, which also counts as 0.
double ReelMovieBuild::SpanWithin(double start, double length, double duration) {
  if (!std::isfinite(start) || !std::isfinite(length)) return 0;
  return std::max(0.0, std::min(length, duration - start));
}

// The progress display goes before the question is asked, and the clip's row is selected to show
// which one is meant. The answer is not used here; the callers stop the build.
void ReelMovieBuild::AskUnopenable(const SpotPtr& clip) {
  CloseProgress();
  if (project_.lbLibSpots)
    project_.lbLibSpots->SetListIndex(project_.ID2LbIndex(project_.lbLibSpots.get(), clip->ID));
  Globals::UserChoice(2, Language::LNG_ERROROPENINGMOVIE() + " " + clip->spottitle,
                      Language::LNG_REPAIRANDTRYAGAIN(), Language::LNG_OK(), "", false, &project_);
}

// Collects whether the sources differ in size or shape. The flags are never taken back, and
// FitTracks and Finish read them after the walk.
void ReelMovieBuild::NoteSize(const MoviePtr& source) {
  const int32_t w = source->MovieWidth();
  const int32_t h = source->MovieHeight();
  if (firstHeight_ == 0)
    firstHeight_ = h;
  else if (firstHeight_ < h)
    multiSize_ = true;
  if (firstWidth_ == 0)
    firstWidth_ = w;
  else if (firstWidth_ != w)
    multiSize_ = true;

  if (multiAspect_) return;
  if (w == 0 || h == 0) {
    multiAspect_ = true;
    return;
  }
  const double a = static_cast<double>(w) / static_cast<double>(h);
  // 0 stands for "no shape seen yet"; a real ratio cannot be 0 because both sides were checked
  // above. Equal shapes at different sizes, such as 640 by 480 and 320 by 240, pass as one aspect.
  if (firstAspect_ == 0) {
    firstAspect_ = a;
    if (!project_.acceptableAspect(a)) multiAspect_ = true;
  } else if (a != firstAspect_ || !project_.acceptableAspect(a)) {
    multiAspect_ = true;
  }
}

// A chapter has to stay on one line of the text, so each line break becomes a blank, and a CR LF
// pair becomes two.
std::string ReelMovieBuild::ChapterLineText(const std::string& marker) {
  std::string text;
  for (char c : marker) {
    if (c == '\r' || c == '\n') {
      text += ' ';
      continue;
    }
    // Braces open descriptors and brackets open time stamps in this text format, so they are
    // escaped, as is the backslash itself.
    if (c == '\\' || c == '{' || c == '[') text += '\\';
    text += c;
  }
  return text;
}

void ReelMovieBuild::AddChapter(const SpotPtr& clip) {
  if (clip->chapmarker.empty() || clip->hideinmenus) return;
  chapters_ += Globals::FormatTotalTime(t_, 2, true) + ChapterLineText(clip->chapmarker) + "\r";
}

// ---- Extra sound tracks ---------------------------------------------------------------------------

void ReelMovieBuild::LaySoundClip(const SoundEvent& event) {
  const SpotClass& clip = *event.clip;
  const MoviePtr& source = event.source;
  platform::QTSoundTrackPtr from = Globals::firstsoundtrack(source);
  if (!from) return;  // nothing to lay: no track is made or changed
  // The sound goes into the auxiliary movie, so the program's length stays the same for all
  // events.
  const double total = output_->Duration();
  // Made for the first clip that really has sound; a program without one gets no auxiliary file.
  if (!auxMovie_) {
    project_.AuxAudioFile = platform::GetTemporaryFolderItem();
    auxMovie_ = platform::CreateMovie(project_.AuxAudioFile);
    if (!auxMovie_) return;
    auxMovie_->SetSaveOnClose(true);
  }
  // Track numbers outside 0 to 3 go to the nearest slot: 7 becomes 3 and -1 becomes 0.
  const size_t slot = static_cast<size_t>(std::clamp(clip.tracknum, 0, 3));
  if (!slots_[slot]) slots_[slot] = auxMovie_->NewSoundTrack();
  platform::QTSoundTrack& track = *slots_[slot];

  double p = event.time;
  const double speed = clip.speed;
  ScaleBySpeed(source, speed);
  from = Globals::firstsoundtrack(source);
  const double start = clip.intime / speed;
  const double length = SpanWithin(start, clip.length / speed, from->Duration());
  // A length of 0 must not enter the loop, as a looping clip would never advance. With length 4,
  // start time 1 and a 10 s program, copies go in at 1, 5 and 9; the overrun up to 13 is trimmed
  // in LayExtraTracks.
  if (length > 0) {
    event.clip->EDL_start = p;
    do {
      track.InsertSoundTrackSegment(from, start, length, p, false, true);
      event.clip->EDL_end = event.clip->EDL_start + clip.length;
      p += length;
      platform::YieldToEventLoop();
    } while (clip.loops && p < total);
  }
  // Removes what an earlier, looping clip on the same track left after this one, up to the
  // program's end.
  if (p < total) track.DeleteTrackSegment(p, total - p);
}

// Ends the sound of earlier rows on this track, loops included. Events come in row order, so later
// clips are laid after the cut. A slot not yet used has nothing to end.
void ReelMovieBuild::CutAtSilence(const SoundEvent& event) {
  const size_t slot = static_cast<size_t>(std::clamp(event.clip->tracknum, 0, 3));
  if (!slots_[slot]) return;
  platform::QTSoundTrack& track = *slots_[slot];
  const double t = event.time;
  track.InsertEmptySoundTrackSegment(t, track.Duration() - t);
  // The duration is read again because the insert has lengthened the track: 20 s with a silence at
  // 8 grow to 32, and cutting from 8 to the end leaves 8.
  track.DeleteTrackSegment(t, track.Duration() - t);
}

void ReelMovieBuild::LayExtraTracks(double duration) {
  for (size_t i = 0; i < 4; ++i) {
    const platform::QTSoundTrackPtr& slot = slots_[i];
    if (!slot) continue;
    platform::QTSoundTrackPtr track = output_->NewSoundTrack();
    track->SetVolume(i < project_.TrackVolume.size() ? project_.TrackVolume[i] : 256);
    MyQT::MyQT_NameTrack(output_, track->TrackID(), TrackName(i));
    if (preview_ && i < project_.PreviewSoundTrack.size()) project_.PreviewSoundTrack[i] = track;
    // The last round of a loop can run past the program; trimmed here, the extra sound does not
    // lengthen the movie.
    if (slot->Duration() > duration) slot->DeleteTrackSegment(duration, slot->Duration() - duration);
    // The new track is empty, so appending starts at 0 and the sounds keep their program times.
    track->AppendSoundTrackSegment(slot, 0, slot->Duration(), false, true);
    platform::YieldToEventLoop();
  }
}

// ---- After the walk -------------------------------------------------------------------------------

void ReelMovieBuild::FitTracks() {
  const int32_t W = project_.outwidth;
  const int32_t H = project_.outheight;
  for (int32_t i = 1; i <= platform::TrackCountMBS(output_); ++i) {
    platform::QTTrackMBSPtr track = platform::GetTrackIndexMBS(output_, i);
    if (track && IsVideoType(track->MediaType())) {
      const int32_t w = track->width();
      const int32_t h = track->height();
      int32_t x = 0, y = 0, fw = 0, fh = 0;
      switch (project_.AspectFittingStyle) {
        case 0:
          track->SetTrackMatrix(platform::ToInt32(W / 2.0 - w / 2.0), platform::ToInt32(H / 2.0 - h / 2.0), w,
                                h);
          break;
        case 1: {
          if (w > 0 && h > 0) {
            // The smaller factor keeps the whole picture in the frame: 1280 by 720 in 640 by 480
            // gives min(0.5, 0.667), so 640 by 360.
            const double m = std::min(static_cast<double>(W) / w, static_cast<double>(H) / h);
            if (m != 1.0) {
              const int32_t w2 = platform::ToInt32(w * m);
              const int32_t h2 = platform::ToInt32(h * m);
              track->SetTrackMatrix(platform::ToInt32(W / 2.0 - w2 / 2.0),
                                    platform::ToInt32(H / 2.0 - h2 / 2.0), w2, h2);
            }
            Globals::FitRect(W, H, static_cast<double>(w) / h, x, y, fw, fh, false);
            track->SetTrackDimensions(fw, fh);
            track->SetTrackMatrix(x, y, fw, fh);
          }
          break;
        }
        case 2:
          if (w > 0 && h > 0) {
            Globals::FitRect(W, H, static_cast<double>(w) / h, x, y, fw, fh, true);
            track->SetTrackDimensions(fw, fh);
            // The clip region is in the track's own coordinates, so the offset changes sign: with
            // x at -100, the visible part starts 100 pixels into the track.
            MyQT::MyQT_SetTrackClipRgn(track, -x, -y, W, H);
            track->SetTrackMatrix(x, y, fw, fh);
          }
          break;
        case 3:
          // Stretching to the full frame is done only when the sources differed; otherwise the
          // tracks keep their size.
          if (multiAspect_ || multiSize_) {
            track->SetTrackDimensions(W, H);
            track->SetTrackMatrix(0, 0, W, H);
          }
          break;
        default:
          break;
      }
    }
    platform::YieldToEventLoop();
  }
}

std::shared_ptr<platform::EditableMovie> ReelMovieBuild::Finish() {
  // Sound clips and silences, in row order, end their loops at the program's real end.
  for (const SoundEvent& event : soundEvents_) {
    if (event.source)
      LaySoundClip(event);
    else
      CutAtSilence(event);
  }

  const double d = output_->Duration();
  // The closing time stamp gives the last chapter its end.
  if (!chapters_.empty()) chapters_ += Globals::FormatTotalTime(d, 2, true);
  LayExtraTracks(d);
  project_.SetPreviewMovieLiveSoundVolumes(output_);
  if (!chapters_.empty()) {
    project_.LastChapterText = kChapterHeader + "\n" + chapters_;
    MyQT::MyQT_AddChapterTrack(output_, project_.LastChapterText);
  }

  if (!project_.AudioOnlyMode) {
    // Runs before the overlaid titles are added: those cards are drawn at the output size and must
    // not be fitted again.
    FitTracks();
    if (project_.DownstreamLetterboxAspect != 0)
      MyQT::MyQT_SetMovieDownstreamLetterBox(output_, project_.outwidth, project_.outheight,
                                             project_.DownstreamLetterboxAspect / 100.0,
                                             project_.DownstreamLetterBoxColor);
    for (const QueuedTitle& title : queued_) {
      MyQT::MyQT_AddTitleCard(output_, -1, title.settings, title.time, project_.outwidth, project_.outheight,
                              &cancelled_);
      // The card just drawn may have set cancelled_ itself, so this is checked after every card.
      if (CancelRequested()) return nullptr;
      platform::YieldToEventLoop();
    }
    // Styles 0 and 1 can leave parts of the frame uncovered, which black then fills.
    if (project_.AspectFittingStyle < 2 && multiAspect_)
      MyQT::MyQT_SetMovieBackground(output_, project_.outwidth, project_.outheight, platform::RGB(0, 0, 0));
    MyQT::MyQT_KillTimeCode(output_);
    MyQT::MyQT_RemoveMovieApertureModeDimensions(output_);
  }

  // Nothing is written once the user cancelled: the finishing steps are the last chance to stop.
  if (CancelRequested()) return nullptr;
  // Written before the program is flattened or saved, since the program's extra sound tracks were
  // taken from it.
  if (auxMovie_) auxMovie_->Save();

  if (flatten_) {
    output_->Flatten(destination_, false, true, true);
    // Without a destination a nonzero code is put in, so the test below treats it as a failure.
    const int32_t code = destination_ ? destination_->LastErrorCode() : -36;
    if (code != 0 && code != 101) {
      if (code != kCancelledCode)
        platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK() + " : " + std::to_string(code));
      return nullptr;
    }
    // The built movie served only as the source of the copy.
    output_->SetSaveOnClose(false);
    if (target_->Exists()) target_->Delete();
  } else {
    const int32_t code = output_->Save();
    if (code != 0) {
      platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK() + " : " + std::to_string(code));
      return nullptr;
    }
    // Only an unflattened preview still has its target file here; the project notes which file the
    // preview lives in.
    if (preview_) project_.PreviewTempFile = target_;
  }
  if (preview_) project_.PreviewMovie = output_;
  platform::SetTimeCodeDisplayedMBS(output_, false);
  MoviePtr result = output_;
  // The builder lets go of the movie, which from now on belongs to the caller.
  output_ = nullptr;
  return result;
}

#pragma once
// The camera capture window: a live preview of the camera, the preview size, the video and sound
// input settings, the capture folder, and movies and stills recorded into that folder under the
// file name field, each handed to the project window that opened the window as a new clip.
//
// At most one exists in the application (wndProject::ShowCaptureWindow finds it); it stays bound to
// the project that opened it (getparent) until it closes.
//
// Behaviour beyond the plain recording:
//   - No camera, or one that does not open: the message, and the window closes; preferences 14 and
//     28 are then left as they were.
//   - Whether a device previews is asked of the grabber (Ready), never read from the title; a camera
//     that stops delivering leaves the title "No Device" and "Capture Movie" beeps.
//   - A start is refused (buttons enabled again, Recording false, no file left) for: no device (a
//     beep), an empty name or one holding "/", or "." or ".." (a beep, focus in the name field), no
//     capture folder (a beep), a folder or target that cannot be written ("Permissions Error"), and
//     any non-zero LastError after SetDataOutput or StartRecord (the number as the message).
//   - A capture never overwrites: while name + ".mov" (or ".jpg" for a still) exists, the name is
//     counted up by IncrementString and the field shows the name used. Names compare exactly.
//   - The stop sequence waits at most kStopWaitMs for the grabber; a grabber that does not finish is
//     released, the partial file removed and "Unable to complete task." shown.
//   - The movie waiting for tmrMove is kept apart from `f` (pendingMove_), so a still taken in the
//     meantime neither replaces it nor is lost.
//   - The hand-off records its undo step and marks the project only when ImportSpot made a clip;
//     otherwise "Unable to complete task." and the file stays in the capture folder.
//   - While another command changes the project (an import, a build, a long delete), a hand-off
//     waits, with the labels it was taken under, and the waiting ones are handed over in order once
//     that command ends (tmrHandOff); a close waits for them too. The project going drops them:
//     the files stay in the capture folder.
//   - Closing while a recording or a time-lapse runs first ends it as Stop does: the file is
//     complete; the prompt and the hand-off follow while the project stays open, else the file
//     stays in the capture folder. A close asked for during the stop sequence, a time-lapse start
//     or stop, a shot, the prompt or one of the window's dialogs waits for it to end (the status
//     tick carries it out).
// The time-lapse (wndCaptureLarge_TimeLapse.cpp) is described there.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/media/Movie.h"
#include "platform/media/QTPictureMovieTrackMBS.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/EditField.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/QTGrabberMBS.h"
#include "platform/ui/Rectangle.h"
#include "platform/ui/Separator.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"

class wndProject;

class wndCaptureLarge : public platform::Window {
 public:
  // The longest the stop sequence waits for the grabber to finish its file.
  static constexpr int32_t kStopWaitMs = 10000;

  wndCaptureLarge();
  ~wndCaptureLarge() override;

  // The one open capture window, or nullptr.
  static std::shared_ptr<wndCaptureLarge> OpenWindow();

  std::shared_ptr<platform::QTGrabberMBS> q;
  wndProject* src = nullptr;
  bool Recording = false;
  platform::FolderItemPtr f;
  std::string mcapFolderPath;
  double recstarttime = 0;
  double recduration = 0;
  // Time-lapse: ticks are the platform's 64-bit Ticks (sixtieths of a second).
  int64_t NextAutocaptureTicks = 0;
  int64_t AutoCaptureIntervalTicks = 0;  // above 0 exactly while a time-lapse runs
  bool AutoCaptureShutterSound = false;
  int32_t AutoCaptureFrameCounter = 1;
  bool AutoCaptureSaveAsStills = false;
  platform::QTPictureMovieTrackMBSPtr AutoCapPicTrack;
  platform::EditableMoviePtr AutoCapMovie;
  int32_t AutoCapMaxFrames = 0;

  platform::Canvas VideoGrabberDisplayMBS1;
  platform::PopupMenu popSize;
  platform::PushButton btnVideo;
  platform::PushButton btnAudio;
  platform::CheckBox chkPrompt;
  platform::BevelButton bvlBrowse;
  platform::Rectangle Rectangle1;
  platform::StaticText statCapFolder;
  platform::Separator Separator1;
  platform::StaticText statTitle11;
  platform::EditField efFilename;
  platform::CheckBox chkAutoFile;
  platform::StaticText statTitle1;
  platform::EditField efLabel;
  platform::CheckBox chkAutoLabel;
  platform::StaticText statChap1;
  platform::EditField efchapmarker;
  platform::CheckBox chkAutoChapter;
  platform::PushButton btnAuto;
  platform::PushButton btnPicture;
  platform::PushButton btnCapture;

  platform::Timer tmrPoll;
  platform::Timer durTimer;
  platform::Timer tmrStop;
  platform::Timer tmrMove;
  platform::Timer tmrHandOff;

  void btnPicture_Action();
  void btnVideo_Action();
  void bvlBrowse_Action();
  void tmrPoll_Action();
  void popSize_Change();
  void popSize_Open();
  void tmrMove_Action();
  void tmrHandOff_Action();
  void durTimer_Action();
  void tmrStop_Action();
  void btnCapture_Action();
  void btnAudio_Action();
  void btnAuto_Action();
  void VideoGrabberDisplayMBS1_Paint();

  void Event_Close() override;
  bool Event_CancelClose(bool appQuitting) override;
  bool Event_KeyDown(const std::string& key) override;
  wndProject* getparent() const { return src; }
  void UpdateWindow();
  void init(wndProject* project);
  void UpdateDurationWindow();
  void MoveCaptureToProject();
  void SetGworld();

  // The project window closes: a running recording ends without prompt or hand-off.
  void ProjectClosing();
  // True while a device previews (a video channel or a sound input).
  bool Ready() const;
  // The still or movie a hand-off will take next.
  platform::FolderItemPtr PendingMove() const { return pendingMove_ ? pendingMove_ : f; }
  bool InitCompleted() const { return initCompleted_; }
  // True while a shot must wait: a shot, a time-lapse start or stop, a stop sequence, a hand-off
  // or one of the window's dialogs is running, a movie records, or there is no grabber.
  bool ShotMustWait() const;

  // The size of every frame of a time-lapse movie.
  static constexpr int32_t kTimeLapseWidth = 640;
  static constexpr int32_t kTimeLapseHeight = 480;

 private:
  // Time-lapse (wndCaptureLarge_TimeLapse.cpp).
  void StartTimeLapse();
  // Ends the time-lapse; with allowPrompt false (the project is going) a movie is finished and
  // stays in the capture folder without prompt or hand-off.
  void StopTimeLapse(bool allowPrompt);
  // Leaves the time-lapse state and gives the buttons back their normal captions and defaults.
  void EndTimeLapseState();
  void TimeLapseTick();
  void AddTimeLapseFrame(const platform::PicturePtr& picture);
  // Closes the window when a close was asked for while it was busy.
  void CloseIfWanted();
  // Sets a flag for its lifetime.
  struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
  };

  void EnableButtons(bool on);
  void RefuseStart();
  // The free file `name` + `ext` in `folder`, counting the name up; the field shows it.
  platform::FolderItemPtr FreeTarget(const platform::FolderItemPtr& folder, const std::string& ext);
  // Runs the prompt loop for `movie`; false when the user threw the file away.
  bool PromptLoop(platform::FolderItemPtr& movie);
  void HandOff(const platform::FolderItemPtr& file);
  // Hands the waiting files over once no other command changes the project (or drops them when the
  // project went).
  void HandOffWaiting();
  // Makes the clip of `file` in the project under `labels`, as one undo step.
  void AddToProject(const platform::FolderItemPtr& file, const std::vector<std::string>& labels);
  void RunStopSequence(bool allowPrompt);

  bool initCompleted_ = false;
  bool stopping_ = false;
  bool closeWanted_ = false;
  bool projectClosing_ = false;
  bool handingOff_ = false;
  bool timeLapseBusy_ = false;  // a shot, or a time-lapse start or stop, is running
  bool inDialog_ = false;       // a settings or folder dialog of the window is up
  platform::FolderItemPtr pendingMove_;
  // Hand-offs waiting for another command that changes the project to end, oldest first.
  struct WaitingHandOff {
    platform::FolderItemPtr file;
    std::vector<std::string> labels;
  };
  std::vector<WaitingHandOff> waitingHandOffs_;
};

using wndCaptureLargePtr = std::shared_ptr<wndCaptureLarge>;

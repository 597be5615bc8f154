/*
 * Previews a camera and sound input, records movies, takes pictures and passes the files to the
 * project. tmrPoll lets the grabber work; durTimer drives the title and the time lapse. A movie
 * runs from btnCapture_Action through tmrStop to RunStopSequence, then through the prompt or
 * tmrMove to HandOff, which imports it or queues it while another command changes the project. The
 * event loop can run in between, so stopping_, handingOff_, timeLapseBusy_ and inDialog_ keep
 * these steps apart, and closeWanted_ remembers a close refused meanwhile. `f` is the capture
 * folder when idle and the movie during a capture.
 */
#include "capture/wndCaptureLarge.h"

#include <vector>
#include "capture/CaptureFormControls.h"

#include "app/ProjectPictures.h"
#include "assembly/MyQT.h"
#include "capture/wndCapturePrompt.h"
#include "model/UndoEngineClass.h"
#include "platform/core/Clock.h"
#include "platform/core/Color.h"
#include "platform/core/Keyboard.h"
#include "platform/core/Sound.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextAlignment.h"
#include "project_window/wndProject.h"
#include "services/Extensions.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {

// Both preference numbers are read in init and written in Event_Close; with another number the
// stored value would no longer be found.
constexpr int32_t kPrefCaptureSettings = 14;
constexpr int32_t kPrefCaptureSize = 28;
constexpr int32_t kNoCaptureComponent = -9405;

using CaptureForm::Field;
using CaptureForm::Label;

void Check(platform::CheckBox& c, const char* name, int32_t l, int32_t top, int32_t w,
           const std::string& text) {
  c.SetName(name);
  c.SetBounds(l, top, w, 20);
  c.SetTextFont("SmallSystem");
  c.SetTextSize(11);
  c.SetCaption(text);
  // The prompt box and the three automatic-name boxes all start checked.
  c.SetValue(true);
}

// A name that names one file in the capture folder.
bool UsableName(const std::string& name) {
  // A slash would lead into another folder, and "." and ".." name folders themselves.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

wndCaptureLarge::wndCaptureLarge()
    : platform::Window(platform::WindowKind::Document),
      VideoGrabberDisplayMBS1(*this),
      popSize(*this),
      btnVideo(*this),
      btnAudio(*this),
      chkPrompt(*this),
      bvlBrowse(*this),
      Rectangle1(*this),
      statCapFolder(*this),
      Separator1(*this),
      statTitle11(*this),
      efFilename(*this),
      chkAutoFile(*this),
      statTitle1(*this),
      efLabel(*this),
      chkAutoLabel(*this),
      statChap1(*this),
      efchapmarker(*this),
      chkAutoChapter(*this),
      btnAuto(*this),
      btnPicture(*this),
      btnCapture(*this),
      tmrPoll(*this),
      durTimer(*this),
      tmrStop(*this),
      tmrMove(*this),
      tmrHandOff(*this) {
  SetTitle(Language::LNG_CAPTURE());
  SetBounds(Left(), Top(), 640, 704);
  SetResizable(false);
  SetCloseButton(true);
  SetMinimizeButton(true);
  SetMaximizeButton(false);
  CenterOnScreen();

  VideoGrabberDisplayMBS1.SetName("VideoGrabberDisplayMBS1");
  VideoGrabberDisplayMBS1.SetBounds(51, 96, 546, 360);
  VideoGrabberDisplayMBS1.OnPaint = [this](platform::Graphics&) { VideoGrabberDisplayMBS1_Paint(); };
  popSize.SetName("popSize");
  popSize.SetBounds(17, 493, 138, 24);
  popSize.OnChange = [this] { popSize_Change(); };
  btnVideo.SetName("btnVideo");
  btnVideo.SetBounds(174, 493, 123, 19);
  btnVideo.SetTextFont("SmallSystem");
  btnVideo.SetTextSize(11);
  btnVideo.SetCaption(Language::LNG_VIDEOINPUT());
  btnVideo.OnAction = [this] { btnVideo_Action(); };
  btnAudio.SetName("btnAudio");
  btnAudio.SetBounds(315, 493, 123, 19);
  btnAudio.SetTextFont("SmallSystem");
  btnAudio.SetTextSize(11);
  btnAudio.SetCaption(Language::LNG_AUDIOINPUT());
  btnAudio.OnAction = [this] { btnAudio_Action(); };
  Check(chkPrompt, "chkPrompt", 463, 493, 169, Language::LNG_PROMPTAFTERCAPTURE());
  bvlBrowse.SetName("bvlBrowse");
  bvlBrowse.SetBounds(37, 529, 24, 24);
  bvlBrowse.SetIcon(foldr_16());
  bvlBrowse.SetHelpTag(Language::LNG_SELECTCAPTUREFOLDER());
  bvlBrowse.OnAction = [this] { bvlBrowse_Action(); };
  Rectangle1.SetName("Rectangle1");
  Rectangle1.SetBounds(68, 530, 544, 18);
  Rectangle1.SetFillColor(platform::RGB(0xE2, 0xE2, 0xE2));
  Rectangle1.SetBorderWidth(2);
  Rectangle1.SetBorderColor(platform::RGB(0x9A, 0x9A, 0x9A));
  statCapFolder.SetName("statCapFolder");
  statCapFolder.SetBounds(75, 532, 550, 15);
  statCapFolder.SetTextFont("SmallSystem");
  statCapFolder.SetTextSize(11);
  Separator1.SetName("Separator1");
  Separator1.SetBounds(17, 560, 600, 2);
  Label(statTitle11, "statTitle11", 32, 573, 87, 17, Language::LNG_FILENAME());
  Field(efFilename, "efFilename", 128, 573);
  Check(chkAutoFile, "chkAutoFile", 448, 572, 164, Language::LNG_AUTO());
  Label(statTitle1, "statTitle1", 32, 599, 86, 17, Language::LNG_LABEL());
  Field(efLabel, "efLabel", 128, 599);
  Check(chkAutoLabel, "chkAutoLabel", 448, 599, 164, Language::LNG_AUTO());
  Label(statChap1, "statChap1", 31, 624, 89, 21, Language::LNG_CHAPTERMARKER());
  Field(efchapmarker, "efchapmarker", 128, 626);
  Check(chkAutoChapter, "chkAutoChapter", 448, 626, 164, Language::LNG_AUTO());
  btnAuto.SetName("btnAuto");
  btnAuto.SetBounds(71, 664, 155, 20);
  btnAuto.SetCaption(Language::LNG_AUTOCAPTURE());
  btnAuto.OnAction = [this] { btnAuto_Action(); };
  btnPicture.SetName("btnPicture");
  btnPicture.SetBounds(240, 664, 155, 20);
  btnPicture.SetCaption(Language::LNG_CAPTUREPICTURE());
  btnPicture.OnAction = [this] { btnPicture_Action(); };
  btnCapture.SetName("btnCapture");
  btnCapture.SetBounds(409, 664, 155, 20);
  btnCapture.SetCaption(Language::LNG_CAPTUREMOVIE());
  btnCapture.SetDefault(true);
  btnCapture.OnAction = [this] { btnCapture_Action(); };

  tmrPoll.SetPeriod(50);
  tmrPoll.OnAction = [this] { tmrPoll_Action(); };
  durTimer.SetPeriod(250);
  durTimer.OnAction = [this] { durTimer_Action(); };
  // Runs before there is a grabber; until then the title reports that there is no device.
  durTimer.SetRunMode(platform::Timer::Mode::Multiple);
  tmrStop.SetPeriod(500);
  tmrStop.OnAction = [this] { tmrStop_Action(); };
  tmrMove.SetPeriod(500);
  tmrMove.OnAction = [this] { tmrMove_Action(); };
  tmrHandOff.SetPeriod(250);
  tmrHandOff.OnAction = [this] { tmrHandOff_Action(); };
}

wndCaptureLarge::~wndCaptureLarge() {
  f.reset();
  pendingMove_.reset();
  if (q) q->Release();
  q.reset();
  src = nullptr;
}

// Returns the first window of this class that is not closed, or null. The application may still
// list a closed one, which must not be reused.
std::shared_ptr<wndCaptureLarge> wndCaptureLarge::OpenWindow() {
  platform::Application& app = platform::App();
  for (int32_t i = 0; i < app.WindowCount(); ++i)
    if (auto w = std::dynamic_pointer_cast<wndCaptureLarge>(app.WindowAt(i)))
      if (!w->IsClosed()) return w;
  return nullptr;
}

void wndCaptureLarge::init(wndProject* project) {
  src = project;
  // Equal minimum and maximum pin the window to its present size.
  SetMinWidth(Width());
  SetMaxWidth(Width());
  SetMinHeight(Height());
  SetMaxHeight(Height());
  f = src ? src->CaptureFolder() : nullptr;
  mcapFolderPath = f ? f->AbsolutePath() : "";
  efFilename.SetText("CAP_" + Globals::GetUniqueFileName());
  UpdateWindow();
  Show();

  q = std::make_shared<platform::QTGrabberMBS>();
  if (!q->InitGrabber()) {
    q.reset();
    platform::MsgBox("Unable to create Grabber");
    // Closing here stores no preferences, because initCompleted_ is still false.
    Close();
    return;
  }
  q->InitVideo();
  const int32_t err = q->LastError();
  // Only these two codes end the start; any other error goes on to the sound and the preview.
  if (err == -1 || err == kNoCaptureComponent) {
    platform::MsgBox(err == -1 ? Language::LNG_CAPTURE_INIT_ERROR()
                               : Language::LNG_AUTHORING_COMPONENT_NOT_INSTALLED());
    q->Release();
    q.reset();
    Close();
    return;
  }
  q->InitSound();
  // Without stored settings, only the video compressor is chosen and the grabber's other defaults
  // stand.
  const std::string s = Prefs::GetAppPrefStr(kPrefCaptureSettings, "");
  if (s.empty())
    q->SetVideoCompressor("avc1");
  else
    q->SetSettings(s);
  SetGworld();
  q->Prepare(true, false);
  q->Poll();
  q->Update();
  tmrPoll.SetRunMode(platform::Timer::Mode::Multiple);
  q->StartPreview();
  // From here on Event_Close may store the settings. Set earlier, a failed start could overwrite
  // good ones.
  initCompleted_ = true;
  // The rows must exist before the stored index can select one; a repeated call adds none.
  popSize_Open();
  popSize.SetListIndex(Prefs::GetAppPrefInt(kPrefCaptureSize, 0));
}

bool wndCaptureLarge::Ready() const {
  // Needs a running preview and at least one input, so sound without a camera is enough.
  return q && q->Previewing() && (q->VideoChannelHandle() > 0 || q->SoundInputDriverHandle() > 0);
}

void wndCaptureLarge::UpdateWindow() {
  statCapFolder.SetText(
      Globals::TruncString(mcapFolderPath, statCapFolder.Width() - 10, true, "SmallSystem", 11));
  statCapFolder.SetHelpTag(mcapFolderPath);
}

void wndCaptureLarge::UpdateDurationWindow() {
  // The grabber keeps previewing while it records; the recording clock comes first then.
  if (q && q->Recording()) {
    // recduration is in microseconds here: 2,500,000 is shown as 2.5 seconds.
    SetTitle(Language::LNG_CAPTURING() + "... " +
             Globals::FormatTotalTime(recduration / 1000000.0, 3, false) + " (" +
             Globals::FormatFilesize(static_cast<double>(q->StorageSpaceRemaining())) + " " +
             Language::LNG_FREE() + ")");
  } else if (Ready()) {
    SetTitle(Language::LNG_PREVIEWING() + " " + q->VideoDeviceName() + " / " + q->AudioDeviceName());
  } else {
    SetTitle(Language::LNG_NODEVICE());
  }
}

// Points the grabber at the display's present rectangle in this window. It has to be called again
// whenever that rectangle changes, and each paint repeats it.
void wndCaptureLarge::SetGworld() {
  if (!q) return;
  q->SetCurrentVideoSize(
      platform::MakeIntegerRectMBS(VideoGrabberDisplayMBS1.Left(), VideoGrabberDisplayMBS1.Top(),
                                   VideoGrabberDisplayMBS1.Width(), VideoGrabberDisplayMBS1.Height()));
  q->OutputToWindow(this);
}

void wndCaptureLarge::VideoGrabberDisplayMBS1_Paint() {
  SetGworld();
}

void wndCaptureLarge::popSize_Open() {
  if (popSize.ListCount() > 0) return;
  popSize.AddRows({"Large", "Medium", "Small"});
}

void wndCaptureLarge::popSize_Change() {
  // With no row selected both stay 0, which leaves the display empty.
  int32_t w = 0, h = 0;
  switch (popSize.ListIndex()) {
    case 0:
      w = 640, h = 480;
      break;
    case 1:
      w = 320, h = 240;
      break;
    case 2:
      w = 160, h = 120;
      break;
    default:
      break;
  }
  // Centres the picture on the window's middle and on 240 down. At width 640, Medium goes to left
  // 320 - 160 = 160 and top 240 - 120 = 120; Large fills from 0, 0.
  VideoGrabberDisplayMBS1.SetBounds(Width() / 2 - w / 2, 240 - h / 2, w, h);
  SetGworld();
}

void wndCaptureLarge::tmrPoll_Action() {
  if (q) q->Poll();
}

void wndCaptureLarge::EnableButtons(bool on) {
  btnVideo.SetEnabled(on);
  btnAudio.SetEnabled(on);
  btnPicture.SetEnabled(on);
  btnAuto.SetEnabled(on);
  btnCapture.SetEnabled(on);
}

// Undoes what btnCapture_Action has disabled; each refusal after that point has to come through
// here. If `f` already names a movie, it goes back to the project's capture folder.
void wndCaptureLarge::RefuseStart() {
  EnableButtons(true);
  if (f && !f->Directory()) f = src ? src->CaptureFolder() : nullptr;
}

platform::FolderItemPtr wndCaptureLarge::FreeTarget(const platform::FolderItemPtr& folder,
                                                    const std::string& ext) {
  std::string name = efFilename.Text();
  platform::FolderItemPtr target = folder->Child(name + ext);
  // Counts the name up until no such file exists, so nothing is overwritten. A null child ends the
  // loop as well and is returned, so callers must test for it.
  while (target && target->Exists()) {
    name = Globals::IncrementString(name);
    target = folder->Child(name + ext);
  }
  // The field shows the name really used, since the prompt and the next count start from it.
  if (name != efFilename.Text()) efFilename.SetText(name);
  return target;
}

void wndCaptureLarge::btnCapture_Action() {
  // The caption is the button's state: any text but the capture one means that this press is a
  // stop.
  if (btnCapture.Caption() != Language::LNG_CAPTUREMOVIE()) {
    // Stop request.
    btnCapture.SetEnabled(false);
    // The stop runs from the timer, after this handler has returned; the disabled button takes no
    // second press meanwhile.
    tmrStop.SetRunMode(platform::Timer::Mode::Single);
    return;
  }
  if (stopping_ || handingOff_ || timeLapseBusy_ || AutoCaptureIntervalTicks > 0) {
    platform::Beep();
    return;
  }
  // The capture button itself stays enabled, as it becomes the stop button.
  btnVideo.SetEnabled(false);
  btnAudio.SetEnabled(false);
  btnPicture.SetEnabled(false);
  btnAuto.SetEnabled(false);
  AutoCaptureIntervalTicks = 0;
  if (!Ready()) {
    platform::Beep();
    RefuseStart();
    return;
  }
  if (!UsableName(efFilename.Text())) {
    platform::Beep();
    RefuseStart();
    efFilename.SetFocus();
    return;
  }
  // durTimer_Action sets the start at its first tick with Recording true, so the time shown can
  // lag by about one 250 ms period.
  recstarttime = 0;
  // Asked of the project again, so a folder chosen since the last capture counts.
  platform::FolderItemPtr folder = src ? src->CaptureFolder() : nullptr;
  if (!folder) {
    platform::Beep();
    RefuseStart();
    return;
  }
  if (!folder->IsWriteable()) {
    platform::MsgBox(Language::LNG_PERMISSIONERROR());
    RefuseStart();
    return;
  }
  platform::FolderItemPtr target = FreeTarget(folder, ".mov");
  if (!target) {
    platform::MsgBox(Language::LNG_PERMISSIONERROR());
    RefuseStart();
    return;
  }
  // From here to the end of the stop sequence `f` names the movie, not the folder.
  f = target;
  q->SetDataOutput(f, 1);
  int32_t err = q->LastError();
  if (err == 0) {
    q->StartRecord();
    err = q->LastError();
  }
  if (err != 0) {
    // The output is taken off the grabber before its file is deleted, and the preview is started
    // again.
    q->SetDataOutput(nullptr, 0);
    if (f->Exists()) f->Delete();
    platform::MsgBox(std::to_string(err));
    q->StartPreview();
    RefuseStart();
    return;
  }
  // Set only after a start without error, so the clock, the space key and a close act on real
  // recordings.
  Recording = true;
  btnCapture.SetCaption(Language::LNG_STOP());
}

void wndCaptureLarge::tmrStop_Action() {
  RunStopSequence(!projectClosing_);
}

void wndCaptureLarge::RunStopSequence(bool allowPrompt) {
  // Both tmrStop and a close can ask for the stop; the later one finds nothing left to do.
  if (stopping_ || !Recording) return;
  stopping_ = true;
  tmrStop.SetRunMode(platform::Timer::Mode::Off);
  btnCapture.SetEnabled(false);
  Recording = false;
  // Kept in a local because `f` is reassigned below, before or after the movie is handed over.
  platform::FolderItemPtr movie = f;
  bool ok = false;
  if (q) {
    q->Stop();
    // Microseconds() counts in microseconds and the limit is in milliseconds, hence the factor
    // 1000.
    const double deadline = platform::Microseconds() + kStopWaitMs * 1000.0;
    // The grabber needs polling to finish. `q` is tested on each round because the event loop can
    // run other handlers.
    while (q && q->Recording() && platform::Microseconds() < deadline) {
      q->Poll();
      platform::YieldToEventLoop();
    }
    if (q && q->Recording()) {
      // The grabber did not finish: give the device back and drop what it wrote.
      q->Release();
      // With `q` null, Ready() is false and further captures are refused.
      q.reset();
    } else if (q) {
      // A movie counts only if the grabber reports no error and the file is really there.
      ok = q->LastError() == 0 && movie && movie->Exists();
      q->SetDataOutput(nullptr, 0);
      q->StartPreview();
    }
  }
  if (!ok) {
    if (movie && movie->Exists()) movie->Delete();
    // Back to the folder the movie was meant for, without asking for one in the middle of a stop.
    f = movie ? movie->Parent() : nullptr;
    if (allowPrompt) platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK());
  } else if (!allowPrompt) {
    // The window goes with its project: the file stays in the capture folder.
    f.reset();
  } else if (chkPrompt.Value()) {
    if (PromptLoop(movie)) {
      HandOff(movie);
    }
    f.reset();
  } else {
    // The movie waits apart from `f`, which a new capture may set before tmrMove fires 500 ms
    // later.
    pendingMove_ = movie;
    f.reset();
    tmrMove.SetRunMode(platform::Timer::Mode::Single);
  }
  btnCapture.SetCaption(Language::LNG_CAPTUREMOVIE());
  EnableButtons(true);
  // Must be cleared before the Close below, which Event_CancelClose would otherwise refuse again.
  stopping_ = false;
  if (closeWanted_) {
    closeWanted_ = false;
    Close();
  }
}

// Asks for the names until they can be used. Returns false once the user has declined and the
// movie is deleted; true means `movie` names the file to hand over, renamed or not.
bool wndCaptureLarge::PromptLoop(platform::FolderItemPtr& movie) {
  const std::string before = efFilename.Text();
  for (;;) {
    auto prompt = platform::NewWindow<wndCapturePrompt>();
    const bool save = prompt->init(*this, efFilename, efLabel, efchapmarker);
    prompt->Close();
    if (!save) {
      movie->Delete();
      return false;
    }
    const std::string name = efFilename.Text();
    // An unchanged name needs no move; testing it as a target would find the movie itself or
    // reject it needlessly.
    if (name == before) return true;
    platform::FolderItemPtr folder = movie->Parent();
    platform::FolderItemPtr target = folder && UsableName(name) ? folder->Child(name) : nullptr;
    // An unusable or taken name brings the prompt back with the fields as the user left them.
    if (!target || target->Exists()) {
      platform::Beep();
      continue;
    }
    if (!movie->MoveFileTo(*target)) {
      // The movie keeps its old name and is handed over under it.
      platform::MsgBox(Language::LNG_ERROR() + " " + std::to_string(movie->LastErrorCode()));
      return true;
    }
    // The parameter is a reference, so the caller hands over the file under its new name.
    movie = target;
    return true;
  }
}

void wndCaptureLarge::tmrMove_Action() {
  // Never inside a shot or a time-lapse start or stop (its prompt shows the same fields).
  if (timeLapseBusy_) {
    tmrMove.SetRunMode(platform::Timer::Mode::Single);
    return;
  }
  MoveCaptureToProject();
}

void wndCaptureLarge::MoveCaptureToProject() {
  // A waiting movie comes first, and only the pointer used is cleared, so `f` of a capture started
  // since then is left alone.
  platform::FolderItemPtr file = pendingMove_ ? pendingMove_ : f;
  if (pendingMove_)
    pendingMove_.reset();
  else
    f.reset();
  // Outside a capture `f` names the capture folder, which is no file to hand over.
  if (file && file->Directory()) file.reset();
  HandOff(file);
}

void wndCaptureLarge::HandOff(const platform::FolderItemPtr& file) {
  // An import can show a message and let events in; the flag makes a new capture or a close wait.
  handingOff_ = true;
  if (file && src && !src->IsClosed()) {
    // Copied now, because the fields are counted up below, perhaps long before a queued file is
    // imported.
    const std::vector<std::string> labels{efLabel.Text(), efchapmarker.Text()};
    // A queue that is not empty takes new files too, even if no command is running, so clips
    // arrive in the order they were captured.
    if (!waitingHandOffs_.empty() || platform::BusyGuard::ChangeRunning(*src)) {
      // A clip added inside another command's run would be taken back by that command's undo:
      // it waits (after any waiting already) until the command ends.
      waitingHandOffs_.push_back({file, labels});
      tmrHandOff.SetRunMode(platform::Timer::Mode::Multiple);
    } else {
      AddToProject(file, labels);
    }
  }
  // An empty name stays empty. The counting does not depend on whether the import succeeded.
  if (chkAutoFile.Value() && !efFilename.Text().empty())
    efFilename.SetText(Globals::IncrementString(efFilename.Text()));
  if (chkAutoLabel.Value() && !efLabel.Text().empty())
    efLabel.SetText(Globals::IncrementString(Extensions::fileroot(efLabel.Text())));
  if (chkAutoChapter.Value() && !efchapmarker.Text().empty())
    efchapmarker.SetText(Globals::IncrementString(Extensions::fileroot(efchapmarker.Text())));
  handingOff_ = false;
}

// Needs an open project, which its callers check beforehand.
void wndCaptureLarge::AddToProject(const platform::FolderItemPtr& file,
                                   const std::vector<std::string>& labels) {
  platform::BusyGuard changing(*src, platform::BusyGuard::Marks::ChangesContent);
  // The state for undo is saved before the import but added to the undo list only after success,
  // so a failed import leaves no empty step.
  auto event = src->UndoSaveFull(Language::LNG_CAPTURE(), false);
  const std::string id = src->ImportSpot(file, -1, nullptr, labels);
  if (!id.empty()) {
    if (src->undo) src->undo->appendevent(event);
    src->FlushLibSpotList();
    src->SetProjectDirty(true);
  } else {
    platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK());
  }
}

void wndCaptureLarge::tmrHandOff_Action() {
  HandOffWaiting();
  CloseIfWanted();
}

// Imports the queued files once no command is changing the project. Both the timer and a close
// come through here.
void wndCaptureLarge::HandOffWaiting() {
  if (waitingHandOffs_.empty() || handingOff_) return;
  if (projectClosing_ || !src || src->IsClosed()) {
    // The project went: the files stay in the capture folder.
    waitingHandOffs_.clear();
  } else if (platform::BusyGuard::ChangeRunning(*src)) {
    // The timer keeps running, so the next try comes 250 ms later.
    return;
  }
  tmrHandOff.SetRunMode(platform::Timer::Mode::Off);
  handingOff_ = true;
  while (!waitingHandOffs_.empty()) {
    // Copied and taken out before the import, which may let new entries in; the loop picks those
    // up too, while handingOff_ stops a nested run.
    const WaitingHandOff next = waitingHandOffs_.front();
    waitingHandOffs_.erase(waitingHandOffs_.begin());
    AddToProject(next.file, next.labels);
  }
  handingOff_ = false;
}

void wndCaptureLarge::durTimer_Action() {
  if (Recording) {
    // 0 means a capture whose first tick this is; btnCapture_Action sets it for each start.
    if (recstarttime == 0) recstarttime = platform::Microseconds();
    recduration = platform::Microseconds() - recstarttime;
  } else {
    recduration = 0;
  }
  // During a time lapse TimeLapseTick takes the place of the title update here.
  if (AutoCaptureIntervalTicks > 0)
    TimeLapseTick();
  else
    UpdateDurationWindow();
  CloseIfWanted();
}

void wndCaptureLarge::btnVideo_Action() {
  if (!q) return;
  // Timers go on while the dialog is open; until this handler returns, a close is put off.
  FlagScope dialog(inDialog_);
  // The grabber is stopped for the dialog, then prepared again before the preview resumes with the
  // new settings.
  q->Stop();
  q->AskVideoSettings();
  q->Prepare(true, false);
  q->StartPreview();
  UpdateWindow();
  UpdateDurationWindow();
}

void wndCaptureLarge::btnAudio_Action() {
  if (!q) return;
  FlagScope dialog(inDialog_);
  q->Stop();
  q->AskAudioSettings();
  q->Prepare(true, false);
  q->StartPreview();
  UpdateWindow();
  UpdateDurationWindow();
}

void wndCaptureLarge::bvlBrowse_Action() {
  if (!src) return;
  FlagScope dialog(inDialog_);
  // During a capture `f` is the movie, so browsing starts from its folder and leaves `f` alone;
  // the choice then counts from the next capture.
  const bool holdsCapture = f && !f->Directory();
  platform::FolderItemPtr chosen = src->BrowseCaptureFolder(holdsCapture ? f->Parent() : f);
  if (!holdsCapture) f = chosen;
  mcapFolderPath = chosen ? chosen->AbsolutePath() : "";
  UpdateWindow();
}

void wndCaptureLarge::btnPicture_Action() {
  // A shot never runs inside another, a stop sequence, a prompt, a hand-off or a dialog.
  if (ShotMustWait()) {
    platform::Beep();
    return;
  }
  // Holds until any return below, so no early exit can leave it set. Meanwhile tmrMove_Action
  // waits and btnCapture_Action refuses.
  FlagScope shooting(timeLapseBusy_);
  platform::PicturePtr pic = q->GrabPicture();
  if (!pic) {
    // Nothing came from the camera: nothing is counted or written.
    platform::Beep();
    return;
  }
  ++AutoCaptureFrameCounter;
  const bool timeLapse = AutoCaptureIntervalTicks > 0;
  if (timeLapse && AutoCaptureShutterSound) {
    if (platform::SoundPtr shutter = camera_sfx()) shutter->Play();
  }
  if (timeLapse && !AutoCaptureSaveAsStills) {
    // A frame of the time-lapse movie: no file of its own, nothing handed over.
    AddTimeLapseFrame(pic);
    return;
  }
  platform::FolderItemPtr folder = src ? src->CaptureFolder() : nullptr;
  if (!folder) {
    platform::Beep();
    return;
  }
  if (!folder->IsWriteable()) {
    platform::MsgBox(Language::LNG_PERMISSIONERROR());
    return;
  }
  // An unusable name gives null and ends in the same message as a failed save.
  platform::FolderItemPtr still = UsableName(efFilename.Text()) ? FreeTarget(folder, ".jpg") : nullptr;
  if (!still || !pic->Save(still->AbsolutePath(), "JPEG")) {
    platform::MsgBox(Language::LNG_PERMISSIONERROR());
    return;
  }
  // Handed over at once, without the prompt; a movie waiting for its hand-off stays apart.
  HandOff(still);
}

bool wndCaptureLarge::Event_KeyDown(const std::string& key) {
  if (platform::TextEquals(key, "w") && platform::Keyboard::CommandKey()) {
    // The shortcut is ignored while a movie is recorded; the capture has to be stopped first.
    if (!Recording) Close();
    return false;
  }
  // Space stops as the button does. The test for an enabled button keeps a second press from
  // starting the timer again.
  if (key == " " && Recording && btnCapture.Enabled()) {
    btnCapture.SetEnabled(false);
    tmrStop.SetRunMode(platform::Timer::Mode::Single);
  }
  return false;
}

// Has to come before the window closes with its project. The stop sequence then asks nothing, and
// unfinished hand-overs leave their files in the capture folder.
void wndCaptureLarge::ProjectClosing() {
  projectClosing_ = true;
}

bool wndCaptureLarge::Event_CancelClose(bool /*appQuitting*/) {
  // Hand-offs whose command has ended go before the window does (a quit that waited for that
  // command comes here before the timer has run).
  HandOffWaiting();
  // Closing now would take the window away from under a step still running, so the close is
  // refused and remembered.
  if (stopping_ || handingOff_ || timeLapseBusy_ || inDialog_ || !waitingHandOffs_.empty()) {
    closeWanted_ = true;
    return true;
  }
  const bool projectStays = !projectClosing_ && src && !src->IsClosed();
  // With the prompt box off, this leaves the movie in pendingMove_, and Event_Close hands it over.
  if (Recording) RunStopSequence(projectStays);
  if (AutoCaptureIntervalTicks > 0) StopTimeLapse(projectStays);
  return false;
}

void wndCaptureLarge::Event_Close() {
  tmrPoll.SetRunMode(platform::Timer::Mode::Off);
  tmrMove.SetRunMode(platform::Timer::Mode::Off);
  tmrStop.SetRunMode(platform::Timer::Mode::Off);
  tmrHandOff.SetRunMode(platform::Timer::Mode::Off);
  // tmrMove is off by now, so a movie still waiting for it has to go here.
  if (pendingMove_ && !projectClosing_) MoveCaptureToProject();
  // Read before the grabber is released below, and only if the start had completed.
  if (initCompleted_ && q) {
    Prefs::SaveAppPref(kPrefCaptureSettings, q->Settings());
    Prefs::SaveAppPref(kPrefCaptureSize, popSize.ListIndex());
  }
  if (q) {
    q->Stop();
    q->Release();
  }
}

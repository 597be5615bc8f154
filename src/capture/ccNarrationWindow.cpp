/*
 * Takes one sound grabber through preview and recording, with the owner deciding about files. The
 * grabber comes from Initialize or, failing that, from the first StartRecording. The record button
 * toggles between StartRecording, which asks the owner for a file, and StopRecording, which hands
 * that file back with its length. pollTimer lets the grabber work; tmrUpdate drives the clock, the
 * blinking and the meter. `recording` decides what the handlers may do, and `q` may be null at any
 * time between calls.
 */
#include "capture/ccNarrationWindow.h"

#include <filesystem>
#include <system_error>

#include "app/ProjectPictures.h"
#include "assembly/MyQT.h"
#include "platform/core/Clock.h"
#include "platform/core/Color.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/QTGrabberMBS.h"
#include "platform/ui/Rectangle.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Timer.h"
#include "services/Language.h"
#include "services/LevelCanvas.h"

ccNarrationWindow::ccNarrationWindow(platform::Window& owner) : platform::ContainerControl(owner) {
  SetBounds(0, 0, 192, 93);

  recFlasher = std::make_unique<platform::Rectangle>(*this);
  recFlasher->SetName("recFlasher");
  // Spans 8 to 46 across and 33 to 71 down, the record button 11 to 43 and 36 to 68, so it reaches
  // 3 pixels past the button on each side.
  recFlasher->SetBounds(8, 33, 38, 38);
  recFlasher->SetVisible(false);
  recFlasher->SetFillColor(platform::Color{0xFF, 0x14, 0x17});
  recFlasher->SetBorderWidth(1);
  recFlasher->SetBorderColor(platform::Color{0, 0, 0});

  GroupBox1 = std::make_unique<platform::GroupBox>(*this);
  GroupBox1->SetName("GroupBox1");
  GroupBox1->SetBounds(2, 2, 186, 89);
  GroupBox1->SetTextFont("SmallSystem");
  GroupBox1->OnMouseEnter = [this] { GroupBox1_MouseEnter(); };
  GroupBox1->OnMouseExit = [this] { GroupBox1_MouseExit(); };

  LevelCanvas1 = std::make_unique<LevelCanvas>(*this);
  LevelCanvas1->SetName("LevelCanvas1");
  LevelCanvas1->SetBounds(56, 43, 80, 18);
  LevelCanvas1->horiz = true;

  bvlSetup = std::make_unique<platform::BevelButton>(*this);
  bvlSetup->SetName("bvlSetup");
  bvlSetup->SetBounds(144, 33, 37, 32);
  bvlSetup->SetIcon(confg_16());
  bvlSetup->SetHelpTag(Language::LNG_INPUTSETTINGS());
  bvlSetup->SetLockRight(true);
  bvlSetup->OnAction = [this] { bvlSetup_Action(); };

  statDevice = std::make_unique<platform::StaticText>(*this);
  statDevice->SetName("statDevice");
  statDevice->SetBounds(14, 75, 167, 14);
  statDevice->SetTextFont("SmallSystem");

  bvlRecord = std::make_unique<platform::BevelButton>(*this);
  bvlRecord->SetName("bvlRecord");
  bvlRecord->SetBounds(11, 36, 32, 32);
  bvlRecord->SetBevel(platform::BevelButton::BevelStyle::Normal);
  bvlRecord->SetIcon(record_32());
  bvlRecord->SetHelpTag(Language::LNG_RECORDNARRATION());
  bvlRecord->SetLockLeft(true);
  bvlRecord->OnAction = [this] { bvlRecord_Action(); };

  pollTimer = std::make_unique<platform::Timer>();
  pollTimer->SetPeriod(50);
  pollTimer->SetRunMode(platform::Timer::Mode::Off);
  pollTimer->OnAction = [this] { pollTimer_Action(); };

  tmrUpdate = std::make_unique<platform::Timer>();
  tmrUpdate->SetPeriod(100);
  tmrUpdate->SetRunMode(platform::Timer::Mode::Off);
  tmrUpdate->OnAction = [this] { tmrUpdate_Action(); };
}

// A recording still running when the control goes is stopped so its file is complete, and the
// sound input is given back.
ccNarrationWindow::~ccNarrationWindow() {
  // The timers go off first because their handlers use the grabber and the child controls.
  pollTimer->SetRunMode(platform::Timer::Mode::Off);
  tmrUpdate->SetRunMode(platform::Timer::Mode::Off);
  if (q) {
    if (recording) q->Stop();
    q->Release();
  }
  recording = false;
  q.reset();
}

void ccNarrationWindow::GroupBox1_MouseEnter() {
  // During a recording tmrUpdate also keeps the duration and the blinking, so hovering must not
  // touch it.
  if (recording) return;
  tmrUpdate->SetRunMode(platform::Timer::Mode::Multiple);
  previewlevels = true;
}

void ccNarrationWindow::GroupBox1_MouseExit() {
  // Without this, a pointer leaving the box would stop the clock and the owner's updates in
  // mid-recording.
  if (recording) return;
  tmrUpdate->SetRunMode(platform::Timer::Mode::Off);
  previewlevels = false;
}

void ccNarrationWindow::bvlSetup_Action() {
  if (!q) return;
  q->AskAudioSettings();
  q->StartPreview();
  q->Prepare(true, false);
  q->Update();
  q->SetSoundLevelMeterEnabled(true);
  statDevice->SetText(q->AudioDeviceInputName());
  // The owner gets the new settings as a string, the form Initialize takes from `settings`; that
  // field is not changed here.
  if (SettingsChanged) SettingsChanged(q->Settings());
}

void ccNarrationWindow::bvlRecord_Action() {
  RecButtonAction();
}

void ccNarrationWindow::pollTimer_Action() {
  if (q) q->Poll();
}

void ccNarrationWindow::tmrUpdate_Action() {
  if (!recording) {
    recstarttime = 0;
    recduration = 0;
  } else {
    const double now = platform::Microseconds();
    // StartRecording has already set the start, so this covers only a start of 0.
    if (recstarttime == 0) recstarttime = now;
    // Microseconds to seconds: a start at 2,000,000 and a tick at 4,500,000 give 2.5.
    recduration = (now - recstarttime) / 1000000.0;
    if (updatetimerevent) updatetimerevent(recduration);
    recFlasher->SetVisible(!recFlasher->Visible());
  }
  // Idle, the meter moves only while the pointer is over the box, even if the timer runs.
  if ((recording || previewlevels) && q) LevelCanvas1->set(q->GetSoundLevelMeterValue());
}

void ccNarrationWindow::Event_Resized() {
  resize();
  platform::ContainerControl::Event_Resized();
}

void ccNarrationWindow::RecButtonAction() {
  if (recording) {
    StopRecording();
  } else {
    StartRecording();
  }
}

void ccNarrationWindow::StartRecording() {
  // Asked first, so that a veto leaves no new grabber and requests no file.
  if (RecButtonPushed && RecButtonPushed()) return;
  // A start without Initialize makes its own grabber, with the format of MyQT::InitGrabber and not
  // that of `settings`.
  if (!q) {
    q = std::make_shared<platform::QTGrabberMBS>();
    MyQT::InitGrabber(q);
  }
  recfile = RequestFolderItem ? RequestFolderItem() : nullptr;
  // Without a file there is no recording, but the grabber is kept for the next try.
  if (!recfile) return;
  q->SetDataOutput(recfile, 1);
  int32_t err = q->LastError();
  // Recording is started only if the output was accepted; either error ends in the same clean-up
  // below.
  if (err == 0) {
    q->SetSoundLevelMeterEnabled(true);
    q->StartRecord();
    err = q->LastError();
  }
  if (err != 0) {
    // Nothing was recorded: the control stays ready and the owner's file is not left behind.
    lasterror = err;
    // With an error_code, remove reports a failure without throwing, so the preview restart and
    // the message still follow.
    std::error_code ec;
    std::filesystem::remove(recfile->NativePath(), ec);
    recfile.reset();
    q->StartPreview();
    platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK());
    return;
  }
  bvlRecord->SetIcon(splay_24());
  recording = true;
  // The recording's file starts here, so its length counts from here, whatever the owner's
  // RecordStart handler does before it returns.
  recstarttime = platform::Microseconds();
  recstoptime = 0;
  // Raised once `recording` and the start time are set, so the handler can rely on both.
  if (RecordStart) RecordStart();
  pollTimer->SetRunMode(platform::Timer::Mode::Multiple);
  tmrUpdate->SetRunMode(platform::Timer::Mode::Multiple);
}

void ccNarrationWindow::StopRecording() {
  // The press ends the recording: the grabber's stop may wait for the input's last sound, and that
  // wait is neither in the file nor part of the recording's length.
  recstoptime = platform::Microseconds();
  // The owner may have cleared the grabber while recording; the stop still ends the recording.
  if (q) q->Stop();
  // The owner hears of the stop while Recording() is still true; ProcessSoundFile comes after it
  // has turned false.
  if (RecordStop) RecordStop();
  recording = false;
  bvlRecord->SetIcon(record_32());
  recFlasher->SetVisible(false);
  if (recfile) {
    platform::FolderItemPtr f = recfile;
    // Emptied before the handler runs, so a recording started from there can set its own file.
    recfile.reset();
    // Worked out before the handler, since an idle tick of tmrUpdate sets recstarttime back to 0.
    // A start at 1,000,000 and a stop at 4,500,000 give 3.5 seconds.
    const double seconds = (recstoptime - recstarttime) / 1000000.0;
    if (ProcessSoundFile) ProcessSoundFile(f, seconds);
  }
  if (q) {
    q->StartPreview();
    q->SetSoundLevelMeterEnabled(true);
  }
}

// Does nothing when idle, unlike RecButtonAction, which would start a recording.
void ccNarrationWindow::stoprecord() {
  if (recording) StopRecording();
}

// Gives the input back. `recording` is left as it is, so a running recording still has to be ended
// by StopRecording; the next start makes a new grabber.
void ccNarrationWindow::clear() {
  if (q) q->Release();
  q.reset();
}

void ccNarrationWindow::resize() {
  GroupBox1->SetBounds(0, 0, Width(), Height());
  // A narrow control gets an upright meter with 6 pixels free above and below: at height 93 it is
  // 81 high.
  if (Width() < 160) {
    LevelCanvas1->SetWidth(16);
    LevelCanvas1->SetHeight(Height() - 12);
    LevelCanvas1->SetTop(6);
    LevelCanvas1->horiz = false;
  } else {
    LevelCanvas1->SetWidth(bvlSetup->Left() - (bvlRecord->Left() + bvlRecord->Width()) - 12);
    LevelCanvas1->SetHeight(16);
    LevelCanvas1->SetTop(Height() / 2 - 8);
    LevelCanvas1->horiz = true;
  }
  // Keeps 12 pixels free at the right: at width 192 the 37-pixel button goes to 143.
  bvlSetup->SetLeft(Width() - bvlSetup->Width() - 12);
}

void ccNarrationWindow::Initialize() {
  // A grabber already made is kept, whatever `settings` holds by now.
  if (q) return;
  statDevice->SetText(Language::LNG_INITIALIZING() + "...");
  q = std::make_shared<platform::QTGrabberMBS>();
  q->InitGrabber();
  q->InitSound();
  lasterror = q->LastError();
  q->Prepare(true, false);
  q->Update();
  // `settings` must be filled before this call to have an effect; empty, the built-in format is
  // used.
  if (settings.empty()) {
    q->SetAudioInputParameters(16, 1, "ima4");
    q->SetAudioInputRate(44000.0);
  } else {
    q->SetSettings(settings);
  }
  q->SetSoundLevelMeterEnabled(true);
  statDevice->SetText(q->AudioDeviceInputName());
  tmrUpdate->SetRunMode(platform::Timer::Mode::Multiple);
}

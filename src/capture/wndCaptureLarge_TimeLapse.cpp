// The capture window's time-lapse: started by "Time-Lapse..." through the settings dialog
// (wndAutoCapture), driven by the 250 ms status tick, stopped by "Stop" or the frame limit.
//
// The shots make one movie (every shot one 640 x 480 frame lasting 1/defaultFPS s, the camera's
// picture fitted in with black around it) or a picture series (every shot a JPEG still handed to the
// project at once, as "Capture Picture" does outside a time-lapse).
//
// Beyond the plain schedule:
//   - A movie start that fails ends the time-lapse state at once: no capture folder (a beep), a
//     folder, name or file that cannot be written ("Permissions Error"), a movie or track that cannot
//     be made ("Unable to complete task."). Nothing was written, so nothing is left to stop.
//   - The movie file is name + ".mov" counted up until free, so a file that was there is never
//     replaced; the movie is written only when the time-lapse stops.
//   - A stop with no frame taken writes no file: no prompt, no clip. A movie that cannot be written
//     shows "Unable to complete task." and hands nothing over.
//   - No nesting: a shot, a start or a stop never runs inside another, inside a dialog of the window
//     or a hand-off. A shot that comes due meanwhile waits for the next tick; a press beeps.
//   - The stop gives "Capture Movie" back its place as the default button.
//   - Closing the window while a time-lapse runs ends it as "Stop" does (Event_CancelClose).
#include <algorithm>
#include <string>

#include "capture/wndAutoCapture.h"
#include "capture/wndCaptureLarge.h"
#include "platform/core/Clock.h"
#include "platform/core/Color.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Dialogs.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"

namespace {

// A name that names one file in the capture folder.
bool UsableName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

bool wndCaptureLarge::ShotMustWait() const {
  return timeLapseBusy_ || inDialog_ || stopping_ || handingOff_ || Recording || !q;
}

void wndCaptureLarge::CloseIfWanted() {
  if (!closeWanted_ || stopping_ || handingOff_ || timeLapseBusy_ || inDialog_ || !waitingHandOffs_.empty())
    return;
  closeWanted_ = false;
  Close();
}

void wndCaptureLarge::btnAuto_Action() {
  if (timeLapseBusy_ || inDialog_ || stopping_ || handingOff_ || Recording) {
    platform::Beep();
    return;
  }
  if (btnAuto.Caption() == Language::LNG_AUTOCAPTURE())
    StartTimeLapse();
  else
    StopTimeLapse(true);
  CloseIfWanted();
}

void wndCaptureLarge::StartTimeLapse() {
  FlagScope busy(timeLapseBusy_);
  wndAutoCapture()->init(*this);
  if (AutoCaptureIntervalTicks <= 0) return;
  if (projectClosing_ || !src || src->IsClosed()) {
    // The project went while the dialog was up: the window closes next, without a time-lapse.
    EndTimeLapseState();
    return;
  }
  if (AutoCaptureSaveAsStills) return;  // every shot finds its own file

  platform::FolderItemPtr folder = src ? src->CaptureFolder() : nullptr;
  if (!folder) {
    platform::Beep();
    EndTimeLapseState();
    return;
  }
  if (!folder->IsWriteable()) {
    platform::MsgBox(Language::LNG_PERMISSIONERROR());
    EndTimeLapseState();
    return;
  }
  if (!UsableName(efFilename.Text())) {
    platform::Beep();
    EndTimeLapseState();
    efFilename.SetFocus();
    return;
  }
  platform::FolderItemPtr target = FreeTarget(folder, ".mov");
  platform::EditableMoviePtr movie = target ? platform::CreateMovie(target) : nullptr;
  if (!movie) {
    platform::MsgBox(Language::LNG_PERMISSIONERROR());
    EndTimeLapseState();
    return;
  }
  auto track = std::make_shared<platform::QTPictureMovieTrackMBS>();
  if (!track->CreateTrack(movie, kTimeLapseWidth, kTimeLapseHeight)) {
    movie->SetSaveOnClose(false);
    platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK());
    EndTimeLapseState();
    return;
  }
  track->SetFrameDuration(1.0 / Globals::defaultFPS);
  f = target;
  AutoCapMovie = movie;
  AutoCapPicTrack = track;
}

void wndCaptureLarge::EndTimeLapseState() {
  AutoCaptureIntervalTicks = 0;
  NextAutocaptureTicks = 0;
  AutoCaptureFrameCounter = 1;
  if (AutoCapMovie) AutoCapMovie->SetSaveOnClose(false);
  AutoCapPicTrack.reset();
  AutoCapMovie.reset();
  btnAuto.SetCaption(Language::LNG_AUTOCAPTURE());
  btnAuto.SetDefault(false);
  btnCapture.SetEnabled(true);
  btnCapture.SetDefault(true);
}

void wndCaptureLarge::AddTimeLapseFrame(const platform::PicturePtr& picture) {
  if (!AutoCapPicTrack || picture->Width() < 1 || picture->Height() < 1) return;
  platform::PicturePtr frame = picture;
  if (picture->Width() != kTimeLapseWidth || picture->Height() != kTimeLapseHeight) {
    // The whole picture, its aspect kept, black around it.
    const double scale = std::min(static_cast<double>(kTimeLapseWidth) / picture->Width(),
                                  static_cast<double>(kTimeLapseHeight) / picture->Height());
    const int32_t w = std::clamp(platform::ToInt32(picture->Width() * scale), 1, kTimeLapseWidth);
    const int32_t h = std::clamp(platform::ToInt32(picture->Height() * scale), 1, kTimeLapseHeight);
    frame = picture->Scaled(w, h);
    if (frame && (w != kTimeLapseWidth || h != kTimeLapseHeight)) {
      platform::PicturePtr framed = platform::NewPicture(kTimeLapseWidth, kTimeLapseHeight, 32);
      if (framed) {
        platform::Graphics& g = framed->Graphics();
        g.SetForeColor(platform::RGB(0, 0, 0));
        g.FillRect(0, 0, kTimeLapseWidth, kTimeLapseHeight);
        g.DrawPicture(frame, (kTimeLapseWidth - w) / 2, (kTimeLapseHeight - h) / 2);
      }
      frame = framed;
    }
  }
  if (frame) AutoCapPicTrack->AddPicture(frame);
}

void wndCaptureLarge::StopTimeLapse(bool allowPrompt) {
  FlagScope busy(timeLapseBusy_);
  // The state ends at once: from the next tick on the title is the normal one, also under the prompt.
  AutoCaptureIntervalTicks = 0;
  NextAutocaptureTicks = 0;
  AutoCaptureFrameCounter = 1;
  platform::QTPictureMovieTrackMBSPtr track = std::move(AutoCapPicTrack);
  platform::EditableMoviePtr movie = std::move(AutoCapMovie);
  AutoCapPicTrack.reset();
  AutoCapMovie.reset();
  platform::FolderItemPtr file = f && !f->Directory() ? f : nullptr;
  f.reset();

  if (!AutoCaptureSaveAsStills && track && movie && file) {
    if (track->SampleCount() == 0) {
      // Nothing was taken: no file is written, nothing is offered or handed over.
      track->CloseTrack();
      movie->SetSaveOnClose(false);
    } else {
      track->CloseTrack();
      track->Close();
      const int32_t error = track->LastSaveError();
      movie->SetSaveOnClose(false);
      if (error != 0 || !file->Exists()) {
        if (allowPrompt) platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK());
      } else if (!allowPrompt) {
        // The window goes with its project: the movie stays in the capture folder.
      } else if (chkPrompt.Value()) {
        // A project that went while the prompt was up gets nothing; the movie stays in the folder.
        if (PromptLoop(file) && !projectClosing_) HandOff(file);
      } else if (!projectClosing_) {
        HandOff(file);
      }
    }
  }
  track.reset();
  movie.reset();
  EndTimeLapseState();
}

void wndCaptureLarge::TimeLapseTick() {
  if (!ShotMustWait()) {
    if (AutoCapMaxFrames > 0 && AutoCapMaxFrames < AutoCaptureFrameCounter) {
      btnAuto.Push();
      return;
    }
    if (platform::Ticks() >= NextAutocaptureTicks) {
      btnPicture.Push();
      if (AutoCaptureIntervalTicks <= 0) return;
      NextAutocaptureTicks = platform::Ticks() + AutoCaptureIntervalTicks;
    }
  }
  // A shot that waits is due now: the countdown shows 0.
  const int64_t remaining = std::max<int64_t>(0, NextAutocaptureTicks - platform::Ticks());
  SetTitle(Language::LNG_AUTOCAPTURE() + " [" + std::to_string(AutoCaptureFrameCounter) + "] in  " +
           Globals::FormatTotalTime(static_cast<double>(remaining) / 60.0, 3, false));
}

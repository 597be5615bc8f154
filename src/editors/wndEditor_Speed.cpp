// The clip editor's speed slider and typed speed, the volume slider and its shortcuts, the duration
// display, and the split of the clip at the playhead.
#include <cmath>

#include "assembly/MyQT.h"
#include "editors/wndEditor.h"
#include "model/SpotClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/wndInput.h"

bool wndEditor::HasMovie() const {
  return MoviePlayer1.Movie() != nullptr;
}

void wndEditor::sldSpeed_ValueChanged() {
  if (!HasMovie()) return;
  const double s = -static_cast<double>(sldSpeed.Value());
  double speed = 1.0;
  if (s > 0)
    speed = s / 1000.0 * 5.0 + 1.0;
  else if (s < 0)
    speed = (s + 1000.0) / 1000.0;
  if (speed < 0.1) speed = 0.1;
  mspeed = speed;
  MoviePlayer1.SetRate(speed);
  UpdateStatSpeed();
  UpdateTimeDisplay();
}

void wndEditor::SetSpeedSlider(double /*speed*/) {
  const double m = mspeed;
  double x = 0;
  if (m > 1)
    x = (m * 1000.0 - 1000.0) / 5.0;
  else if (m < 1)
    x = m * 1000.0 - 1000.0;
  const int32_t value = platform::ToInt32(-x);
  // The handler runs also when the value stays, so the speed, the text and the rate always agree.
  if (sldSpeed.Value() == value)
    sldSpeed_ValueChanged();
  else
    sldSpeed.SetValue(value);
}

void wndEditor::UpdateStatSpeed() {
  statSpeed.SetText(std::to_string(static_cast<int64_t>(std::trunc(mspeed * 100.0 + 1e-9))) + "%");
}

bool wndEditor::statSpeed_MouseDown(int32_t, int32_t) {
  if (!statSpeed.Enabled()) return false;
  for (;;) {
    const auto input = wndInput();
    const std::string text = input->init(Language::LNG_SPEED(), "Enter speed in percent:");
    // The input window ends only by its OK, which hides it. Ended any other way (closed, the
    // application quitting) it gives no answer: asking again would never end, so nothing changes.
    if (input->IsClosed() || input->Visible() || platform::App().Quitting()) return false;
    const double speed = platform::Val(text) / 100.0;
    if (speed >= 0.1 && speed <= 6.0) {
      mspeed = speed;
      break;
    }
  }
  SetSpeedSlider(mspeed);
  return false;
}

bool wndEditor::statMidSpeed_MouseDown(int32_t, int32_t) {
  if (!statMidSpeed.Enabled()) return false;
  if (sldSpeed.Value() == 0)
    sldSpeed_ValueChanged();
  else
    sldSpeed.SetValue(0);
  return false;
}

void wndEditor::sldVolume_ValueChanged() {
  if (platform::MoviePtr movie = MoviePlayer1.Movie()) platform::SetVolumeMBS(movie, sldVolume.volume());
}

bool wndEditor::cnvSpkrLoud_MouseDown(int32_t, int32_t) {
  if (cnvSpkrLoud.Enabled()) sldVolume.Setvolume(512);
  return false;
}

bool wndEditor::statMidVol_MouseDown(int32_t, int32_t) {
  if (statMidVol.Enabled()) sldVolume.Setvolume(255);
  return false;
}

bool wndEditor::cnvSpkrSoft_MouseDown(int32_t, int32_t) {
  if (cnvSpkrSoft.Enabled()) sldVolume.Setvolume(0);
  return false;
}

void wndEditor::UpdateTimeDisplay() {
  const double d =
      IsPlaying ? (MoviePlayer1.Position() - mSelStart) / mspeed : (mSelEnd - mSelStart) / mspeed;
  ptDur.Settext(Language::LNG_DURATION() + ": " + Globals::FormatTotalTime(d, 4, false));
}

void wndEditor::bvlSplit_Action() {
  SplitClip();
}

void wndEditor::SplitClip() {
  platform::MoviePtr movie = MoviePlayer1.Movie();
  if (!movie || !mspot || !src) {
    platform::Beep();
    return;
  }
  MoviePlayer1.Stop();
  const int32_t scale = platform::TimeScaleMBS(movie);
  const int64_t next = MyQT::MyQT_NextFrame(movie);
  const double P = static_cast<double>(next) / scale;
  // The cut must leave both parts a length: after the in mark and before the out mark.
  if (!(mSelStart < P && P + 1.0 / scale < mSelEnd)) {
    platform::Beep();
    return;
  }
  // The split belongs to this edit: the first one takes the snapshot that OK records.
  if (!splitSnapshot_) {
    dirtyBeforeSplit_ = src->ProjectDirty;
    splitSnapshot_ = src->UndoSaveFull(Language::LNG_EDIT(), false);
  }
  platform::SetTimeMBS(movie, next);
  SpotClassPtr n = mspot->clone();
  n->ID = src->GetNewSpotID();
  n->intime = mSelStart;
  n->length = P - mSelStart;
  n->editmode = meditmode;
  n->useasbufer = false;
  platform::SetTimeMBS(movie, next + 1);
  mSelStart = static_cast<double>(next + 1) / scale;
  MoviePlayer1.SetPosition(mSelStart);
  if (mspot->mediatype == SpotClass::kMovie) {
    mspot->posterposition = mSelStart;
    mspot->posterpic = Globals::FrameToPoster(platform::MoviePictureMBS(movie, mSelStart), src->PosterWidth,
                                              src->PosterHeight, 0, false);
  }
  src->SetProjectDirty(true);
  MoviePlayer1.SetSelStart(mSelStart);
  MoviePlayer1.SetSelLength(mSelEnd - mSelStart);
  src->spots->SetValue(n->ID, n);
  splitIDs_.push_back(n->ID);
  // The new row goes directly above the edited clip's row, whichever row is selected.
  platform::ListBox& list = *src->lbLibSpots;
  int32_t row = -1;
  for (int32_t r = 0; r < list.ListCount(); ++r) {
    if (list.CellTag(r, 0).StringValue() == mspot->ID) {
      row = r;
      break;
    }
  }
  if (row < 0) row = list.ListCount();
  list.InsertRow(row, "");
  list.SetCellTag(row, 0, n->ID);
  list.SetCellCheck(row, 0, n->show);
  if (row <= listindex) ++listindex;
  src->FlushLibSpotList();
  src->GetLibTotalTime();
  src->SetViewerDirty(true);
}

void wndEditor::TakeBackSplits() {
  if (!src || splitIDs_.empty()) return;
  platform::ListBox& list = *src->lbLibSpots;
  for (const std::string& id : splitIDs_) {
    for (int32_t r = list.ListCount() - 1; r >= 0; --r)
      if (list.CellTag(r, 0).StringValue() == id) list.RemoveRow(r);
    src->spots->Remove(id);
  }
  splitIDs_.clear();
  // The edited clip as it was when the editor opened (its copy in ue). The split changed only its
  // poster; the live clip keeps its place and the values others worked out for it.
  if (ue && ue->data.size() >= 2) {
    if (auto before = ue->data[1].ObjectValue<SpotClass>()) {
      mspot->posterposition = before->posterposition;
      mspot->posterpic = before->posterpic;
    }
  }
  src->FlushLibSpotList();
  src->GetLibTotalTime();
  src->SetProjectDirty(dirtyBeforeSplit_);
}

// Opening a clip in the editor (init, the open layout, the controls by kind of clip) and the end of
// an edit: OK, Cancel and the Close event that writes the edits into the clip as one undo step.
#include <algorithm>

#include "editors/wndEditor.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Text.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/BusyGuard.h"
#include "project_window/wndProject.h"
#include "services/CarbonDeclares.h"
#include "services/Globals.h"
#include "services/Language.h"

void wndEditor::Event_Open() {
  resize();
  popTrack.DeleteAllRows();
  for (int32_t i = 0; i < 4; ++i)
    popTrack.AddRow(i < static_cast<int32_t>(Globals::TrackNames.size()) ? Globals::TrackNames[i] : "");
  bvlPause.SetLeft(bvlPlay.Left());
  bvlPause.SetTop(bvlPlay.Top());
  for (platform::Control* c : std::initializer_list<platform::Control*>{
           &chkhideinmenus, &chkUseAsBuffer, &statAgency, &efAgency, &statClient, &efClient, &statComments,
           &efComments, &statDate, &efDate, &statJob, &efJobNum})
    c->SetVisible(false);
  MoviePlayer1.SetEditingEnabled(true);
  MoviePlayer1.SetSpeaker(false);
  MoviePlayer1.SetFocus();
  platform::Window::Event_Open();
}

void wndEditor::init(wndProject& project, const std::shared_ptr<SpotClass>& spot, int32_t row,
                     double position) {
  // Without a clip there is nothing to edit: the project is free for the next edit at once.
  if (!spot) {
    project.Editing = false;
    Close();
    return;
  }
  src = &project;
  listindex = row;
  mspot = spot;
  mPosition = position;
  CarbonDeclares::SetWindowGrowTab(project, false);

  ue = std::make_shared<UndoableEventClass>();
  ue->type = UndoableEventClass::kClipEdit;
  ue->tag = Language::LNG_EDIT();
  ue->appendparam(listindex, mspot->clone());

  statWndTitle.SetText(mspot->filename);
  efAgency.SetText(mspot->agency);
  efClient.SetText(mspot->client);
  efComments.SetText(mspot->comments);
  efchapmarker.SetText(mspot->chapmarker);
  efspottitle.SetText(mspot->spottitle);
  efkeywords.SetText(mspot->keywords);
  efDate.SetText(mspot->sdate());
  efJobNum.SetText(mspot->jobnum);
  shown_ = {efAgency.Text(),    efClient.Text(),   efComments.Text(), efchapmarker.Text(),
            efspottitle.Text(), efkeywords.Text(), efJobNum.Text()};
  chkUseAsBuffer.SetValue(mspot->useasbufer);
  chkhideinmenus.SetValue(mspot->hideinmenus);
  meditmode = mspot->editmode;

  mSelStart = mspot->intime;
  mSelEnd = mspot->intime + mspot->length;
  mspeed = mspot->speed;
  // No movie yet: the slider's handler leaves mspeed exactly the clip's speed.
  SetSpeedSlider(mspeed);
  UpdateStatSpeed();

  platform::FolderItemPtr file = mspot->mediafile();
  if (file && file->Exists()) {
    if (mspot->mediatype == SpotClass::kPicture) {
      // Read-only use: a picture the user may not write opens too.
      if (platform::MoviePtr movie = platform::OpenAsMovie(file)) {
        movie->ScaleMovieSegment(0, movie->Duration(), 30.0);
        MoviePlayer1.SetMovie(movie);
        MoviePlayer1.SetSelStart(0);
        MoviePlayer1.SetSelLength(mspot->length);
      }
      for (platform::Control* c :
           std::initializer_list<platform::Control*>{&sldVolume, &sldSpeed, &cnvFast, &cnvSlow, &cnvSpkrLoud,
                                                     &cnvSpkrSoft, &statSpeed, &statMidVol, &statMidSpeed})
        c->SetEnabled(false);
    } else {
      if (platform::MoviePtr movie = platform::OpenAsMovieMBS(file)) {
        platform::SetVolumeMBS(movie, mspot->volume);
        MoviePlayer1.SetMovie(movie);
      }
      MoviePlayer1.SetSelStart(mspot->intime);
      MoviePlayer1.SetSelLength(mspot->length);
    }
  }
  if (!HasMovie() && mspot->mediatype == SpotClass::kPicture) {
    bvlSplit.SetEnabled(false);
    bvlPoster.SetEnabled(false);
  }
  mSelStart = mspot->intime;
  mSelEnd = mspot->intime + mspot->length;

  MoviePlayer1.SetAutoResize(false);
  sldVolume.Setvolume(mspot->volume);
  MoviePlayer1.SetEditingEnabled(true);
  if (position > 0.0) MoviePlayer1.SetPosition(position);
  updatewindow();

  if (mspot->mediatype == SpotClass::kSound) {
    MoviePlayer1.SetTop(ptDur.Top() - MoviePlayer1.ControllerHeight() - 7);
    // Only the bar shows: the box would run over the controls below it.
    MoviePlayer1.FitToBar();
    ImageWell1.SetLeft(156);
    ImageWell1.SetTop(78);
    ImageWell1.SetVisible(true);
    bvlPoster.SetEnabled(false);
  } else if (mspot->mediatype == SpotClass::kMovie) {
    // Stored sizes of 0 fall back on the opened movie's natural size, else the designed player.
    double w = mspot->width;
    double h = mspot->height;
    if ((w <= 0 || h <= 0) && HasMovie()) {
      w = MoviePlayer1.Movie()->BaseMovieWidth();
      h = MoviePlayer1.Movie()->BaseMovieHeight();
    }
    if (HasMovie() && !MoviePlayer1.HasPicture()) {
      // A movie without picture shows only its bar, where a sound clip's bar stands.
      MoviePlayer1.SetTop(ptDur.Top() - MoviePlayer1.ControllerHeight() - 7);
      MoviePlayer1.FitToBar();
    } else if (w > 0 && h > 0) {
      if (h <= w) {
        const int32_t height = platform::ToInt32(MoviePlayer1.Width() * h / w);
        MoviePlayer1.SetHeight(height);
        MoviePlayer1.SetTop(platform::ToInt32(134.0 - height / 2.0));
      } else {
        const int32_t width = platform::ToInt32(MoviePlayer1.Height() * w / h);
        MoviePlayer1.SetWidth(width);
        MoviePlayer1.SetLeft(platform::ToInt32(Width() / 2.0 - width / 2.0));
      }
    }
  }
  UpdateTimeDisplay();
  // The project window's close and the application's quit wait until the edit has ended, the
  // project's own follow-up in finishededit included, and then ask their questions.
  platform::BusyGuard busy(project);
  ShowModalWithin(project);
}

void wndEditor::updatewindow() {
  if (!mspot) return;
  if (mspot->mediatype == SpotClass::kMovie || mspot->mediatype == SpotClass::kPicture) {
    popEditMode.SetVisible(true);
    if (popEditMode.ListIndex() != meditmode) popEditMode.SetListIndex(meditmode);
    popTrack.SetVisible(false);
    chkLoop.SetVisible(false);
    cnvLoop.SetVisible(false);
  } else if (mspot->mediatype == SpotClass::kSound) {
    popEditMode.SetVisible(false);
    popTrack.SetVisible(true);
    chkLoop.SetVisible(true);
    cnvLoop.SetVisible(true);
  }
  chkLoop.SetValue(mspot->loops);
  popTrack.SetListIndex(std::max(mspot->tracknum, 0));
}

void wndEditor::popEditMode_Change() {
  if (popEditMode.ListIndex() < 0) return;
  meditmode = popEditMode.ListIndex();
  updatewindow();
}

void wndEditor::btnOK_Action() {
  MoviePlayer1.Stop();
  if (src) src->finishededit(false);
}

void wndEditor::btnCancel_Action() {
  MoviePlayer1.Stop();
  canceled = true;
  if (src) src->finishededit(true);
}

void wndEditor::Event_Close() {
  wndProject* project = src;
  // The cleanup runs on every path, also when a step of the commit fails.
  struct Cleanup {
    wndEditor& editor;
    wndProject* project;
    ~Cleanup() {
      if (project) {
        project->Editing = false;
        CarbonDeclares::SetWindowGrowTab(*project, true);
      }
      editor.MoviePlayer1.Stop();
      editor.MoviePlayer1.SetMovie(nullptr);
    }
  } cleanup{*this, project};
  if (project && mspot) {
    if (canceled) {
      TakeBackSplits();
    } else {
      if (mSelEnd > mSelStart) {
        mspot->intime = mSelStart;
        mspot->length = mSelEnd - mSelStart;
      }
      // A field changes line ends (CR becomes LF) as it shows a text: a text the user did not
      // change goes back exactly as the clip held it.
      auto take = [](platform::EditField& field, const std::string& shown, std::string& value) {
        if (field.Text() != shown) value = field.Text();
      };
      take(efAgency, shown_[0], mspot->agency);
      take(efClient, shown_[1], mspot->client);
      take(efComments, shown_[2], mspot->comments);
      take(efchapmarker, shown_[3], mspot->chapmarker);
      take(efspottitle, shown_[4], mspot->spottitle);
      take(efkeywords, shown_[5], mspot->keywords);
      take(efJobNum, shown_[6], mspot->jobnum);
      mspot->useasbufer = chkUseAsBuffer.Value();
      mspot->hideinmenus = chkhideinmenus.Value();
      mspot->volume = sldVolume.volume();
      mspot->loops = chkLoop.Value();
      mspot->tracknum = std::max(popTrack.ListIndex(), 0);
      project->SetBufferMovie(mspot->ID, chkUseAsBuffer.Value());
      if (mspot->mediatype != SpotClass::kSound) mspot->editmode = meditmode;
      if (mspot->mediatype == SpotClass::kMovie && posterdirty && HasMovie()) {
        mspot->posterposition = mposterpos;
        mspot->posterpic = Globals::FrameToPoster(platform::MoviePictureMBS(MoviePlayer1.Movie(), mposterpos),
                                                  project->PosterWidth, project->PosterHeight, 0, false);
      }
      mspot->speed = mspeed;
      project->UpdateReelUseCounts();
      project->SetProjectDirty(true);
      project->SetViewerDirty(true);
      // After a split the whole-project snapshot takes the splits and the edits back in one step.
      if (project->undo) project->undo->appendevent(splitSnapshot_ ? splitSnapshot_ : ue);
      ue.reset();
      splitSnapshot_.reset();
    }
  }
  platform::Window::Event_Close();
}

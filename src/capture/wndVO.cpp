/*
 * Drives a narration recording and turns the finished file into sound clips. init prepares the
 * recorder and shows the window; the recorder then calls back: start opens the first take, the
 * take keys and buttons move or close the open take, stop ends it, and the processing of the sound
 * file saves it and adds one clip per take. The take points are shared by all these steps and stay
 * in ticks, 60 to the second, until they are shown or stored. Event_Close releases everything and
 * clears src, so code that runs afterwards must not count on the project pointer.
 */
#include "capture/wndVO.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "model/SpotClass.h"
#include "platform/core/Clock.h"
#include "platform/core/Color.h"
#include "platform/core/Date.h"
#include "platform/core/Dictionary.h"
#include "platform/core/Graphics.h"
#include "platform/core/Text.h"
#include "platform/media/Movie.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/StaticText.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {

constexpr int32_t kPrefAudioInputSettings = 15;
constexpr int32_t kPrefCaptureFolder = 33;

std::string TwoDigits(int32_t v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

std::string TimeText(double seconds) {
  return Globals::FormatTotalTime(seconds, 3, false);
}

// Puts the recording at `dest`, replacing what is there only once the recording is in place.
bool PlaceRecording(const std::string& from, const std::string& dest) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Renaming or copying a file onto itself is avoided here. A destination that does not exist yet
  // also lands in the false branch, and the error it may leave is cleared before the rename.
  if (fs::equivalent(from, dest, ec)) return true;
  ec.clear();
  fs::rename(from, dest, ec);
  if (!ec) return true;
  // Another volume: a copy beside the destination, then a rename over it.
  const std::string temp = dest + ".part-" + Globals::GetUniqueIDString();
  ec.clear();
  // The old destination is untouched up to here, so a copy that fails halfway, for instance on a
  // full disk, costs only the temporary file.
  fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, dest, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  // The result no longer depends on this removal: the recording is already in place, and a failure
  // merely leaves the source file behind.
  fs::remove(from, ec);
  return true;
}

}  // namespace

wndVO::wndVO() : platform::Window(platform::WindowKind::Drawer) {
  SetWidth(354);
  SetHeight(452);
  SetResizable(false);
  SetCloseButton(false);
  SetTitle(Language::LNG_RECORDNARRATION());

  // The callbacks capture this without owning it. The recorder control is a member of the window,
  // so it goes away together with the window they point to.
  ccNarrationWindow1 = std::make_unique<ccNarrationWindow>(*this);
  ccNarrationWindow1->SetName("ccNarrationWindow1");
  ccNarrationWindow1->SetBounds(32, 304, 298, 103);
  ccNarrationWindow1->SetLockBottom(true);
  ccNarrationWindow1->RequestFolderItem = [this] { return ccNarrationWindow1_RequestFolderItem(); };
  ccNarrationWindow1->ProcessSoundFile = [this](const platform::FolderItemPtr& f, double s) {
    ccNarrationWindow1_ProcessSoundFile(f, s);
  };
  ccNarrationWindow1->SettingsChanged = [this](const std::string& s) {
    ccNarrationWindow1_SettingsChanged(s);
  };
  ccNarrationWindow1->RecordStart = [this] { ccNarrationWindow1_RecordStart(); };
  ccNarrationWindow1->RecordStop = [this] { ccNarrationWindow1_RecordStop(); };
  ccNarrationWindow1->updatetimerevent = [this](double s) { ccNarrationWindow1_updatetimerevent(s); };

  btnClose = std::make_unique<platform::PushButton>(*this);
  btnClose->SetName("btnClose");
  btnClose->SetBounds(140, 422, 80, 20);
  btnClose->SetDefault(true);
  btnClose->SetLockBottom(true);
  btnClose->SetCaption(Language::LNG_CLOSE());
  btnClose->OnAction = [this] { btnClose_Action(); };

  MoviePlayer1 = std::make_unique<platform::MoviePlayer>(*this);
  MoviePlayer1->SetName("MoviePlayer1");
  MoviePlayer1->SetBounds(32, 29, 298, 204);
  MoviePlayer1->SetAutoPlay(false);
  MoviePlayer1->SetSpeaker(false);
  MoviePlayer1->SetStepButtons(false);
  MoviePlayer1->SetHasBorder(false);
  MoviePlayer1->SetLooping(false);

  statTitle = std::make_unique<platform::StaticText>(*this);
  statTitle->SetName("statTitle");
  statTitle->SetBounds(36, 0, 295, 20);
  statTitle->SetAlignment(platform::TextAlignment::Center);
  statTitle->SetText(Language::LNG_RECORDNARRATION());

  chkAdjustClipLen = std::make_unique<platform::CheckBox>(*this);
  chkAdjustClipLen->SetName("chkAdjustClipLen");
  chkAdjustClipLen->SetBounds(44, 275, 274, 20);
  chkAdjustClipLen->SetVisible(false);
  chkAdjustClipLen->SetValue(true);
  chkAdjustClipLen->SetCaption(Language::LNG_ADJUSTPICLENTONAR());
  chkAdjustClipLen->OnAction = [this] { chkAdjustClipLen_Action(); };

  bvlTakeIn = std::make_unique<platform::BevelButton>(*this);
  bvlTakeIn->SetName("bvlTakeIn");
  bvlTakeIn->SetBounds(76, 245, 95, 22);
  bvlTakeIn->SetVisible(false);
  bvlTakeIn->SetEnabled(false);
  bvlTakeIn->SetCaption(Language::LNG_MARKIN());
  bvlTakeIn->OnAction = [this] { bvlTakeIn_Action(); };

  bvlTakeOut = std::make_unique<platform::BevelButton>(*this);
  bvlTakeOut->SetName("bvlTakeOut");
  bvlTakeOut->SetBounds(183, 245, 95, 22);
  bvlTakeOut->SetVisible(false);
  bvlTakeOut->SetEnabled(false);
  bvlTakeOut->SetCaption(Language::LNG_GOODTAKE());
  bvlTakeOut->OnAction = [this] { bvlTakeOut_Action(); };

  ListBox1 = std::make_unique<platform::ListBox>(*this);
  ListBox1->SetName("ListBox1");
  ListBox1->SetBounds(402, 21, 241, 204);
  ListBox1->SetTextFont("SmallSystem");
  ListBox1->OnCellBackgroundPaint = [](platform::Graphics& g, int32_t row, int32_t) {
    if (row % 2 == 1) {
      g.SetForeColor(platform::Color{240, 240, 255});
      g.FillRect(0, 0, g.Width(), g.Height());
    }
    return false;
  };
}

wndVO::~wndVO() {
  // Covers a window destroyed without Event_Close having run, since only that method sets closed_.
  // After a normal close mfile is already null.
  if (!closed_ && mfile) {
    mfile->Delete();
    mfile.reset();
  }
}

platform::FolderItemPtr wndVO::ccNarrationWindow1_RequestFolderItem() {
  // Without a project or a capture folder the recorder gets no file item. The unique part of the
  // name is asked for with the same folder, prefix and extension that the final name uses.
  if (!src) return nullptr;
  platform::FolderItemPtr folder = src->CaptureFolder();
  if (!folder) return nullptr;
  return folder->Child("tpnar_" + Globals::GetUniqueIDString(folder, "tpnar_", ".mov") + ".mov");
}

void wndVO::ccNarrationWindow1_SettingsChanged(const std::string& settings) {
  Prefs::SaveAppPref(kPrefAudioInputSettings, settings);
}

void wndVO::ccNarrationWindow1_RecordStart() {
  btnClose->SetEnabled(false);
  if (MoviePlayer1->Movie()) {
    // The preview starts from the beginning at volume 0, so its sound does not play along with the
    // narrator. When the clip is to be fitted to the narration, the picture stays still instead of
    // playing.
    MoviePlayer1->SetPosition(0);
    MoviePlayer1->SetVolume(0);
    if (!(chkAdjustClipLen->Visible() && chkAdjustClipLen->Value())) MoviePlayer1->Play();
  }
  ListBox1->DeleteAllRows();
  bvlTakeIn->SetEnabled(true);
  bvlTakeOut->SetEnabled(true);
  // The takes count from the moments the recorder started and stopped, which are what its file
  // holds; starting the player and the grabber's stop take time of their own.
  baseintime = platform::TicksAt(ccNarrationWindow1->recstarttime);
  // Both lists shrink to one open take that starts with the recording, which drops the takes of an
  // earlier recording. They must keep equal length, because takes are read from both by the same
  // index.
  subin.assign(1, static_cast<double>(baseintime));
  subout.assign(1, 0);
}

void wndVO::ccNarrationWindow1_RecordStop() {
  // Closes the open take at the recorder's own stop time. Without live logging and take keys this
  // is the only take and spans the whole recording.
  subout.back() = static_cast<double>(platform::TicksAt(ccNarrationWindow1->recstoptime));
  MoviePlayer1->Stop();
  btnClose->SetEnabled(true);
  bvlTakeIn->SetEnabled(false);
  bvlTakeOut->SetEnabled(false);
}

void wndVO::ccNarrationWindow1_updatetimerevent(double) {
  // Shows the time since the open take's in point, not since the recording began, so Mark In and
  // Good Take both restart the display at zero. With an in point of 6000 and a current tick of
  // 6090 it shows 1.5 seconds.
  statTitle->SetText(TimeText((static_cast<double>(platform::Ticks()) - subin.back()) / 60.0));
}

void wndVO::btnClose_Action() {
  MoviePlayer1->Stop();
  ccNarrationWindow1->stoprecord();
  // The window may have been closed while the recorder stopped, as the handler of the finished
  // sound file does when it ends. A second Close is then skipped.
  if (closed_) return;
  MoviePlayer1->SetMovie(nullptr);
  Close();
}

void wndVO::chkAdjustClipLen_Action() {
  // Kept in the project, from where init restores the choice the next time the window opens.
  if (src) src->LastNarrAdjustClipLen = chkAdjustClipLen->Value();
}

void wndVO::bvlTakeIn_Action() {
  DoTakeIn();
}

void wndVO::bvlTakeOut_Action() {
  DoTakeOut();
}

void wndVO::Event_Open() {
  ccNarrationWindow1->resize();
  platform::Window::Event_Open();
}

// Every ending deletes the temporary program movie and gives the sound input back.
void wndVO::Event_Close() {
  closed_ = true;
  MoviePlayer1->Stop();
  // The player lets go of the movie before its file is deleted.
  MoviePlayer1->SetMovie(nullptr);
  if (mfile) {
    mfile->Delete();
    mfile.reset();
  }
  ccNarrationWindow1->stoprecord();
  ccNarrationWindow1->clear();
  // Cleared after the recorder has stopped, so a callback that fires during the stop still finds
  // the project.
  src = nullptr;
  platform::Window::Event_Close();
}

bool wndVO::Event_KeyDown(const std::string& key) {
  // The keys bypass the enabled state of the two buttons, so the recording test inside DoTakeIn
  // and DoTakeOut is what keeps them from changing takes while nothing is recorded.
  if (platform::TextEquals(key, "i")) DoTakeIn();
  if (platform::TextEquals(key, "o")) DoTakeOut();
  return false;
}

void wndVO::FitPlayer(int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return;
  if (h <= w) {
    // A wide or square movie fills the width of 298 and is centered vertically on 145: 1920 by
    // 1080 gives a height of 168 and a top of 61.
    const int32_t height = static_cast<int32_t>(std::lround(298.0 * h / w));
    MoviePlayer1->SetWidth(298);
    MoviePlayer1->SetHeight(height);
    MoviePlayer1->SetTop(145 - height / 2);
  } else {
    // A tall movie fills the height of 204 and is centered in the window: 1080 by 1920 gives a
    // width of 115 and, in a window 354 wide, a left edge of 120.
    const int32_t width = static_cast<int32_t>(std::lround(204.0 * w / h));
    MoviePlayer1->SetHeight(204);
    MoviePlayer1->SetWidth(width);
    MoviePlayer1->SetLeft(Width() / 2 - width / 2);
  }
}

bool wndVO::init(wndProject* project, const platform::FolderItemPtr& file,
                 const std::shared_ptr<platform::Movie>& movie, bool livelogging, bool show) {
  src = project;
  mfile = file;
  mlivelogging = livelogging;
  MoviePlayer1->SetVisible(movie != nullptr);
  if (movie) FitPlayer(movie->BaseMovieWidth(), movie->BaseMovieHeight());
  // The stored input settings are handed over before Initialize runs, and lasterror is read right
  // after it. Only the two codes tested below end the setup; any other value lets it go on.
  ccNarrationWindow1->settings = Prefs::GetAppPrefStr(kPrefAudioInputSettings, "");
  ccNarrationWindow1->Initialize();
  const int32_t err = ccNarrationWindow1->lasterror;
  if (err == -1 || err == -9405) {
    Close();
    // The window was never shown, so no Close event ran: the temporary movie and the sound input
    // go here.
    if (mfile) {
      mfile->Delete();
      mfile.reset();
    }
    ccNarrationWindow1->clear();
    platform::MsgBox(err == -1 ? Language::LNG_CAPTURE_INIT_ERROR()
                               : Language::LNG_AUTHORING_COMPONENT_NOT_INSTALLED());
    return false;
  }
  MoviePlayer1->SetMovie(movie);
  if (project) {
    // The box is offered only for a picture or title clip outside live logging, but its value is
    // restored for any clip found, because the value is also read while the box is hidden.
    if (SpotClassPtr spot = project->lb2spot(project->lbLibSpots.get(), -1)) {
      chkAdjustClipLen->SetVisible(
          (spot->mediatype == SpotClass::kPicture || spot->mediatype == SpotClass::kTitle) && !livelogging);
      chkAdjustClipLen->SetValue(project->LastNarrAdjustClipLen);
    }
  }
  ListBox1->SetColumnCount(3);
  ListBox1->SetColumnWidths("20%,40%,40%");
  ListBox1->SetHasHeading(true);
  ListBox1->SetHeading(0, Language::LNG_TAKE());
  ListBox1->SetHeading(1, Language::LNG_DURATION());
  ListBox1->SetHeading(2, Language::LNG_TOTAL());
  setupwindow();
  // Blocks until the modal session ends, so true means that the setup succeeded, not that
  // something was recorded.
  if (show && project) ShowModalWithin(*project);
  return true;
}

void wndVO::setupwindow() {
  ListBox1->SetVisible(mlivelogging);
  bvlTakeIn->SetVisible(mlivelogging);
  bvlTakeOut->SetVisible(mlivelogging);
  if (!mlivelogging) {
    // A left edge of 2000 puts the unused control far outside the window's width of 354.
    ListBox1->SetLeft(2000);
    // Runs after FitPlayer and must not undo its centering. A tall movie, 204 high and narrower
    // than 298, keeps its left edge; a player of the full width moves to 35.
    if (MoviePlayer1->Height() != 204 || MoviePlayer1->Width() == 298) MoviePlayer1->SetLeft(35);
  } else {
    MoviePlayer1->SetLeft(2000);
    ListBox1->SetLeft(61);
  }
}

void wndVO::DoTakeIn() {
  ++takeIns_;
  if (!ccNarrationWindow1->recording) return;
  // Moves the in point of the open take to now, so what was recorded since the previous take ended
  // belongs to no take.
  subin.back() = static_cast<double>(platform::Ticks());
}

void wndVO::DoTakeOut() {
  ++takeOuts_;
  if (!ccNarrationWindow1->recording) return;
  const double now = static_cast<double>(platform::Ticks());
  // Closes the open take and starts the next one at the same tick. With an in point of 1000, a
  // press at 1600 logs 10 seconds; Mark In at 1900 and a press at 2200 log 5 more, and the total
  // column shows 15, without the gap.
  subout.back() = now;
  const size_t n = subout.size() - 1;
  const double duration = subout[n] - subin[n];
  goodTakesTotalTime += duration;
  ListBox1->AddRowCells(
      {std::to_string(n + 1), TimeText(duration / 60.0), TimeText(goodTakesTotalTime / 60.0)});
  subin.push_back(now);
  subout.push_back(now);
}

void wndVO::ccNarrationWindow1_ProcessSoundFile(const platform::FolderItemPtr& file, double seconds) {
  if (!file) return;
  // Event_Close clears src, so the local pointer keeps the project usable should the window close
  // while a dialog is up.
  wndProject* project = src;
  std::string suggested;
  if (project && !project->lastnarrfilename.empty()) {
    suggested = Globals::IncrementString(project->lastnarrfilename);
  } else {
    platform::Date now;
    // Without an earlier name, the time makes one: 5 March at 14:07:09 ends in _0305140709.
    suggested = Language::LNG_NAR_ABBREV() + "_" + TwoDigits(now.Month()) + TwoDigits(now.Day()) +
                TwoDigits(now.Hour()) + TwoDigits(now.Minute()) + TwoDigits(now.Second());
  }
  platform::FolderItemPtr chosen;
  for (;;) {
    platform::SaveAsDialog dialog;
    dialog.SetInitialDirectory(file->Parent());
    dialog.SetSuggestedFileName(suggested);
    chosen = dialog.ShowModal();
    if (!chosen) {
      platform::MessageDialog ask;
      ask.SetMessage(Language::LNG_SAVEDIRTYGENERIC1() + " " + suggested + "?");
      ask.SetExplanation(Language::LNG_SAVEDIRTYGENERIC2());
      ask.ActionButton().SetCaption(Language::LNG_SAVE());
      ask.AlternateActionButton().SetCaption(Language::LNG_DONTSAVE());
      ask.AlternateActionButton().SetVisible(true);
      ask.CancelButton().SetVisible(false);
      platform::MessageDialogButton* answer = ask.ShowModal();
      if (answer == &ask.ActionButton()) continue;
      // "Don't Save" throws the recording away; a question dismissed without either button keeps
      // it in the capture folder. Either way no clip comes.
      if (answer == &ask.AlternateActionButton()) file->Delete();
      Close();
      return;
    }
    break;
  }
  // The project is changed only after the file has reached its final place, so a failed move
  // leaves neither a clip nor an undo step.
  if (!PlaceRecording(file->NativePath(), chosen->NativePath())) {
    platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK());
    Close();
    return;
  }
  if (!project) {
    Close();
    return;
  }

  // Good takes when some were logged live (the open last take is dropped), else every take.
  size_t count = subin.size();
  // Three entries mean two good takes and one still open, so two clips result. With a single entry
  // no good take was logged, and the take that the stop closed is used.
  if (mlivelogging && subin.size() > 1) count = subin.size() - 1;
  // Saved ahead of the loop, so that undo restores the state before the first clip was added.
  project->UndoSaveFull(Language::LNG_RECORDNARRATION(), true);
  platform::ListBox& list = *project->lbLibSpots;
  const std::string display = chosen->DisplayName();
  const std::string saveInfo = chosen->GetSaveInfo();
  const int64_t size = chosen->Length();
  const double date = Globals::Now();
  int32_t lastRow = -1;
  for (size_t k = 0; k < count; ++k) {
    auto spot = std::make_shared<SpotClass>();
    spot->ID = project->GetNewSpotID();
    spot->path = saveInfo;
    spot->filename = display + "_" + std::to_string(k + 1);
    spot->spottitle = spot->filename;
    // Each clip refers to the same file and differs in its window onto it. With a base of 1000, a
    // take from 1600 to 2200 gets an in time of 10 seconds and a length of 10, while totallength
    // holds the whole recording.
    spot->intime = (subin[k] - static_cast<double>(baseintime)) / 60.0;
    spot->length = (subout[k] - subin[k]) / 60.0;
    spot->totallength = seconds;
    spot->mediatype = SpotClass::kSound;
    spot->tracknum = 1;
    spot->loops = false;
    spot->show = true;
    spot->ddate = date;
    spot->filesize = size;
    project->spots->SetValue(spot->ID, spot);
    // The box holds the project's last choice also while live logging hides it; that choice
    // still fits the selected picture to the recording.
    if (chkAdjustClipLen->Value()) {
      SpotClassPtr selected = project->lb2spot(&list, -1);
      // Half a second longer than the whole recording, not the single take: 12 seconds give 12.5.
      if (selected && selected->mediatype == SpotClass::kPicture) selected->length = seconds + 0.5;
    }
    const int32_t selectedRow = list.ListIndex();
    // Without a selection the clips go to the end of the library; otherwise each is inserted at
    // the row selected at that moment.
    if (selectedRow < 0) {
      list.AddRow("");
      lastRow = list.LastIndex();
    } else {
      list.InsertRow(selectedRow, "");
      lastRow = selectedRow;
    }
    // The tag ties the row to the clip stored under the same ID in spots.
    list.SetCellTag(lastRow, 0, spot->ID);
    list.SetCellCheck(lastRow, 0, true);
  }
  project->FlushLibSpotList();
  project->SetProjectDirty(true);
  project->SetViewerDirty(true);
  // The next recording's suggested name is counted up from this one.
  project->lastnarrfilename = display;
  project->UpdateSpotLibraryListbox();
  Prefs::SaveAppPref(kPrefCaptureFolder, chosen->Parent() ? chosen->Parent()->GetSaveInfo() : std::string());
  // The selection closes this window through the project window; the handler then closes it
  // itself in case the selection made by code did not.
  if (lastRow >= 0) list.SetListIndex(lastRow);
  Close();
}

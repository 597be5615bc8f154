#pragma once
// The clip editor: one clip of a project edited against its picture and sound, shown as a drawer
// modally within its project window. The marks, the poster time, the speed and the edit mode are
// held here and written into the clip when the editor closes without Cancel, as one undo step; the
// split changes the project at once but belongs to the same step (see SplitClip).
//
// Files: wndEditor.cpp (window, controls, small events), wndEditor_Speed.cpp (speed, volume,
// duration display, split), wndEditor_Commit.cpp (opening and committing), wndEditor_Transport.cpp
// (player events, marks, keys), MyQT_Editor.cpp (the movie helpers the editor calls).
//
// Decisions:
// - Setting the speed slider always runs its change handler, so mspeed, the percent text, the
//   display and the player's rate agree after a typed speed (100.1 becomes 100 %). The typed speed
//   is asked for again until it lies in 10 to 600 %, unless the input window ended without its OK
//   (closed, the application quitting): then nothing changes.
// - Marks stay in order inside the movie: an in mark at or after the out mark, or an out mark at
//   or before the in mark, beeps and changes nothing; slip keeps the selection's length as a
//   positive span, stops the out mark at the movie's end and beeps when no length is left. The
//   commit writes intime and length only when out > in.
// - The edit-mode popup changes a pending value (meditmode); the commit writes it, Cancel drops it.
// - The split is refused with a beep unless the player holds a movie and the cut lies inside the
//   marks. Its new row goes directly above the edited clip's row. The new clip takes the pending
//   edit mode and is never a buffer clip; only a movie clip gets a new poster. Before the first
//   split the editor takes a full snapshot; OK records that snapshot instead of ue, Cancel takes
//   the splits back and restores the project's changed mark.
// - The split marks the preview out of date at once: the program already holds the new clip, so a
//   preview shown while the editor is still open must not pass for the current program.
// - A movie clip stored without a size is fitted by the opened movie's natural size. Pictures open
//   read-only; one that does not open leaves the player empty, its controls disabled. A poster is
//   committed only while the player holds a movie.
// - The window has no close box: the window manager's close presses Cancel. Cancel stops playback
//   as OK does, and the close's cleanup runs on every path.
// - While the editor is up its project window is busy: its close and the application's quit wait
//   until the edit has ended, then ask their questions.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/EditField.h"
#include "platform/ui/ImageWell.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Separator.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"
#include "services/LittleVSlider.h"
#include "services/PillTextDisplay.h"

class wndProject;
class SpotClass;
class UndoableEventClass;

class wndEditor : public platform::Window {
 public:
  wndEditor();
  ~wndEditor() override;

  // ---- Fields ----
  std::shared_ptr<SpotClass> mspot;  // the live clip of the project's dictionary
  int32_t listindex = -1;
  bool IsPlaying = false;
  wndProject* src = nullptr;
  bool canceled = false;
  double mSelStart = 0;
  double mSelEnd = 0;
  std::shared_ptr<UndoableEventClass> ue;
  double mspeed = 1.0;
  double mposterpos = 0;
  bool posterdirty = false;
  // The edit mode chosen in the popup, written by the commit.
  int32_t meditmode = 0;
  // The position the editor was asked to open at (seconds of the clip's media).
  double mPosition = 0;

  // ---- Controls ----
  platform::MoviePlayer MoviePlayer1;
  platform::BevelButton bvlSelAll, bvlIn, bvlOut, bvlPlaySel, bvlPlay, bvlPause, bvlSplit, bvlPoster, bvlSlip;
  platform::PopupMenu popEditMode;
  PillTextDisplay ptDur;
  platform::PopupMenu popTrack;
  platform::CheckBox chkLoop;
  platform::Canvas cnvLoop;
  platform::ImageWell ImageWell1;
  platform::Canvas cnvFast;
  LittleVSlider sldSpeed;
  platform::StaticText statMidSpeed;
  platform::Canvas cnvSlow;
  platform::StaticText statSpeed;
  platform::Canvas cnvSpkrLoud;
  LittleVSlider sldVolume;
  platform::StaticText statMidVol;
  platform::Canvas cnvSpkrSoft;
  platform::StaticText statWndTitle;
  platform::Separator Separator1;
  platform::StaticText statTitle;
  platform::EditField efspottitle;
  platform::StaticText statChap;
  platform::EditField efchapmarker;
  platform::StaticText statKeywords;
  platform::EditField efkeywords;
  platform::PushButton btnCancel;
  platform::PushButton btnOK;
  platform::PushButton PushButton3;
  platform::StaticText statAgency;
  platform::EditField efAgency;
  platform::StaticText statClient;
  platform::EditField efClient;
  platform::StaticText statDate;
  platform::EditField efDate;
  platform::StaticText statJob;
  platform::EditField efJobNum;
  platform::StaticText statComments;
  platform::EditField efComments;
  platform::CheckBox chkUseAsBuffer;
  platform::CheckBox chkhideinmenus;

  // ---- Handlers ----
  void MoviePlayer1_Play();
  void MoviePlayer1_Stop();
  void MoviePlayer1_Open();
  void MoviePlayer1_MouseExit();
  void bvlPause_Action();
  bool cnvSpkrLoud_MouseDown(int32_t x, int32_t y);
  bool cnvSpkrSoft_MouseDown(int32_t x, int32_t y);
  void PushButton3_Action();
  void btnOK_Action();
  void sldVolume_ValueChanged();
  void btnCancel_Action();
  void bvlPoster_Action();
  void bvlIn_Action();
  void bvlOut_Action();
  void bvlPlaySel_Action();
  void bvlPlay_Action();
  void bvlSplit_Action();
  void bvlSelAll_Action();
  void popEditMode_Change();
  bool statMidVol_MouseDown(int32_t x, int32_t y);
  void bvlSlip_Action();
  void sldSpeed_ValueChanged();
  bool statSpeed_MouseDown(int32_t x, int32_t y);
  bool statMidSpeed_MouseDown(int32_t x, int32_t y);

  void Event_Open() override;
  void Event_Close() override;
  bool Event_KeyDown(const std::string& key) override;
  void Event_EnableMenuItems() override;
  void Event_Resizing();
  void Event_Activate() override;

  // ---- Methods ----
  void init(wndProject& project, const std::shared_ptr<SpotClass>& spot, int32_t row, double position);
  void setin();
  void setout();
  void setposter();
  void playselected();
  void UpdateTimeDisplay();
  wndProject* getparent() const { return src; }
  void SplitClip();
  void destructor();
  void updatewindow();
  void resize();
  void slip();
  void UpdateStatSpeed();
  void SetSpeedSlider(double speed);

 private:
  bool HasMovie() const;
  // The frame step of the key table: the next frame's duration (1/defaultFPS when unknown), x 20
  // with Option.
  double FrameStep() const;
  // Cancel after splits: takes out the clips and rows the splits added, puts the edited clip's
  // poster back as it was when the editor opened (the split changes nothing else of it) and
  // restores the project's changed mark.
  void TakeBackSplits();

  std::shared_ptr<UndoableEventClass> splitSnapshot_;  // full snapshot before the first split
  bool dirtyBeforeSplit_ = false;
  std::vector<std::string> splitIDs_;  // clips the splits added
  // The texts the fields showed after loading (agency, client, comments, chapter marker, label,
  // keywords, job number).
  std::array<std::string, 7> shown_;
};

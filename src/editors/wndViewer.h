#pragma once
// The viewer: plays one movie over a small bar of its own. Three uses, told apart by init:
// - the program viewer (m_oneclipindex -1): the program movie a project built into a temporary
//   file; it follows the playhead in the project's clip list (the locate link), shows when the
//   program is out of date, and opens the clip editor at the program position;
// - the one-clip viewer: one clip's media between its marks; it opens the editor on that clip;
// - the animation viewer (no project): a new animation sequence, offered for saving.
// The program and one-clip viewer are one shared window (wndViewer()); every animation sequence
// gets a window of its own. While a program is rebuilt, the shared viewer carries the build's
// progress bar in place of its time display.
//
// Files: wndViewer.cpp (window, controls, init, layout, menus, close), wndViewer_Playback.cpp
// (player events, the timer and the locate link), wndViewer_Keys.cpp (keys, mouse, edit),
// wndViewer_Progress.cpp (the progress display), wndViewer_Save.cpp (saving an animation and the
// close question).
//
// Decisions:
// - init from another project first clears the previous owner's preview (ClearPreview), so that
//   project's list clicks and keys no longer drive a movie it did not build.
// - The close stops the player once: its Stop event comes inside Stop, so Playing is false after it.
// - Bounds read from the preferences are moved and shrunk onto the screen's available area. An
//   aspect ratio that is 0, negative or not finite locks nothing.
// - The resize rule, when the aspect-kept height would pass the screen, takes the available height
//   - 80 and narrows the width to (height - 40) x aspect ratio, the width the picture needs at that
//   height; the rule then gives the same size on every later pass.
// - A playhead exactly on a cut belongs to the clip that starts there: the locate link and the up
//   and down arrows look rows up a movie unit after the playhead, so a jump to a clip selects that
//   clip and the next jump goes on from it.
// - The one-clip viewer keeps its clip's ID: edit opens that clip wherever its row now is and
//   beeps when it is gone. Its up and down arrows do nothing (its playhead is a time in the clip's
//   media). In the program viewer the arrows pass over rows whose clip is not in the program.
// - Saving moves the temporary movie to the chosen file (across file systems too); a file the user
//   agreed to replace is replaced through a temporary file beside it. An unwritable choice or a
//   failed move shows "Write Error" and keeps the temporary movie, the window and the unsaved mark.
//   A saved file is never deleted by the viewer. The suggested name has no leading space.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/media/Movie.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Rectangle.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "services/PillTextDisplay.h"
#include "services/ProgressInterface.h"

class wndProject;

class wndViewer : public platform::Window, public ProgressInterface {
 public:
  wndViewer();
  ~wndViewer() override;

  // ---- Fields ----
  wndProject* src = nullptr;             // the owning project; none for an animation viewer
  bool Playing = false;                  // between the player's Play and Stop events
  bool lockaspect = true;                // a resize keeps the project's output aspect ratio
  bool changing = false;                 // while set the timer does nothing
  platform::FolderItemPtr m_deletefile;  // the temporary movie file deleted when replaced or closed
  double lastposition = 0;               // the stopped playhead last noted by the timer
  bool mEcho = false;                    // a change of the stopped playhead is reported
  bool m_locate = false;                 // the locate link is on
  bool dirty = false;                    // the program movie no longer matches the project
  bool AudioOnlyMode = false;
  int32_t m_oneclipindex = -1;  // -1 program viewer; else the clip's row when shown (0 animation)
  bool m_savefileonclose = false;
  std::string m_windowtitle;
  std::string m_oneclipid;  // the one-clip viewer's clip

  // ---- Controls ----
  platform::Rectangle rectBackground;  // the window's grey behind the controls
  platform::MoviePlayer MoviePlayer1;
  platform::BevelButton bvlEdit;
  PillTextDisplay PillTextDisplay1;  // the time display
  platform::PushButton btnSave;
  platform::ProgressBar ProgressBar1;
  platform::StaticText ProgMsg;
  platform::Timer Timer1;

  // ---- Handlers ----
  void btnSave_Action();
  void Timer1_Action();
  void MoviePlayer1_Stop();
  void MoviePlayer1_Play();
  void bvlEdit_Action();
  void AddMenuHandlers();
  void Event_Resized() override;
  void Event_Moved() override;
  void Event_Close() override;
  void Event_Open() override;
  bool Event_KeyDown(const std::string& key) override;
  bool Event_MouseDown(int32_t x, int32_t y) override;
  bool Event_CancelClose(bool appQuitting) override;
  bool _mnuViewerLocate_Action();
  bool _mnuViewerActualSize_Action();

  // ---- Methods ----
  // src is nullptr for an animation viewer; file is the temporary file behind the movie (deleted
  // when the viewer gets another movie or closes), or nullptr.
  void init(wndProject* project, const platform::MoviePtr& movie, const platform::FolderItemPtr& file,
            double position, bool audioOnly, int32_t oneclipindex, const std::string& title,
            bool savefileonclose);
  wndProject* getparent() const { return src; }
  void destructor();
  void edit();
  void setposition(double time, bool echo);
  void togglePlay();
  void setDirty(bool flag);
  bool SaveFile();

  void progInc(int32_t amount) override;
  void progInit(const std::string& message, int32_t maximum, bool keepLayout) override;
  void progSetVal(int32_t value) override;
  void progclose() override;

 private:
  // The resize rule's first step: the height that keeps the project's aspect ratio.
  void KeepAspect();
  void Layout();
  // The program time whose row is the clip playing at t: t itself, or just after t when t lies on
  // a cut, which belongs to the clip that starts there.
  double PastCut(double t) const;
  // The locate link's report of the playhead to the project window.
  void Report(double t);
  // Jumps to the start of the program clip before (-1) or after (+1) the one playing.
  void JumpClip(int32_t direction);
  // Removes the movie from the player and deletes the temporary file when it is still there.
  void DropMovie();
  // Moves the temporary movie to `target`; false leaves the temporary movie where it was.
  bool PlaceMovie(const platform::FolderItemPtr& target);

  bool resizing_ = false;
  std::weak_ptr<platform::Window> srcAlive_;  // whether the project window still exists
  // The size last stored in the preferences (the designed size at first).
  int32_t storedWidth_ = 640;
  int32_t storedHeight_ = 522;
};

using wndViewerPtr = std::shared_ptr<wndViewer>;

// The shared viewer window, made on first use and anew after it closed.
wndViewerPtr wndViewer();
// The shared viewer when one is open; nullptr otherwise (never makes one).
wndViewerPtr ExistingViewer();

#pragma once
// The voice-over window: records narration with its recorder control while the program movie
// plays muted, or sound alone; with live logging the recording is cut into takes by "Mark In" and
// "Good Take". A finished recording is saved under a chosen name and its takes become sound clips
// on the narration track of the project, as one undo step.
//
// Takes: subin and subout hold each take's in and out point in ticks (64-bit, as Ticks); the last
// element is the open take. The window deletes its temporary program movie (mfile) whenever it
// closes, the Close button included.
//
// Saving: choosing the recording itself keeps it; an existing file is replaced only once the
// recording is in place (a rename, or a copy to a temporary file beside it and a rename); a failed
// move shows "Unable to complete task.", keeps the recording and adds no clip. Cancelling the save
// dialog first asks whether to save: "Save" shows the dialog again, "Don't Save" deletes the
// recording; a question dismissed without either keeps the recording in the capture folder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/ccNarrationWindow.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Window.h"

namespace platform {
class CheckBox;
class ListBox;
class Movie;
class MoviePlayer;
class PushButton;
class StaticText;
class BevelButton;
}  // namespace platform
class wndProject;

class wndVO : public platform::Window {
 public:
  wndVO();
  ~wndVO() override;

  wndProject* src = nullptr;  // the project narrated (not owned)
  platform::FolderItemPtr mfile;
  std::vector<double> subout{0};
  std::vector<double> subin{0};
  int64_t baseintime = 0;
  bool mlivelogging = false;
  double goodTakesTotalTime = 0;

  std::unique_ptr<ccNarrationWindow> ccNarrationWindow1;
  std::unique_ptr<platform::PushButton> btnClose;
  std::unique_ptr<platform::MoviePlayer> MoviePlayer1;
  std::unique_ptr<platform::StaticText> statTitle;
  std::unique_ptr<platform::CheckBox> chkAdjustClipLen;
  std::unique_ptr<platform::BevelButton> bvlTakeIn;
  std::unique_ptr<platform::BevelButton> bvlTakeOut;
  std::unique_ptr<platform::ListBox> ListBox1;

  platform::FolderItemPtr ccNarrationWindow1_RequestFolderItem();
  void ccNarrationWindow1_ProcessSoundFile(const platform::FolderItemPtr& file, double seconds);
  void ccNarrationWindow1_SettingsChanged(const std::string& settings);
  void ccNarrationWindow1_RecordStart();
  void ccNarrationWindow1_RecordStop();
  void ccNarrationWindow1_updatetimerevent(double seconds);
  void btnClose_Action();
  void chkAdjustClipLen_Action();
  void bvlTakeIn_Action();
  void bvlTakeOut_Action();
  void Event_Open() override;
  void Event_Close() override;
  bool Event_KeyDown(const std::string& key) override;

  // Sets the window up for the project and shows it modally within it; returns once it is hidden
  // or closed. With `show` false (tests) the window is set up and left to the caller. False when
  // the recorder could not be set up (the window is then closed, its message shown).
  bool init(wndProject* project, const platform::FolderItemPtr& file,
            const std::shared_ptr<platform::Movie>& movie, bool livelogging, bool show = true);
  wndProject* getparent() const { return src; }
  void setupwindow();
  void DoTakeIn();
  void DoTakeOut();
  // How often each take key arrived, recording or not.
  int32_t TakeInCount() const { return takeIns_; }
  int32_t TakeOutCount() const { return takeOuts_; }
  // Fits the player to a movie's picture size; a size of 0 keeps the designed player.
  void FitPlayer(int32_t width, int32_t height);

 private:
  bool closed_ = false;
  int32_t takeIns_ = 0;
  int32_t takeOuts_ = 0;
};

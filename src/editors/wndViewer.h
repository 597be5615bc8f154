#pragma once
// The application's one viewer window: plays the preview of a project (the program movie or one
// clip's media) in a movie player, and carries movie building's progress bar when a build runs
// while it shows. It deletes the temporary file it was given when it gets another movie or closes,
// and a project's preview is dropped (ClearPreview) when the viewer showing it closes.
// Only what the project window relies on is here; the viewer's own menus, keys and timer-driven
// following of the playhead come with the editing and preview windows.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/media/Movie.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"
#include "services/ProgressInterface.h"

class wndProject;

class wndViewer : public platform::Window, public ProgressInterface {
 public:
  wndViewer();
  ~wndViewer() override;

  platform::MoviePlayer MoviePlayer1;
  platform::StaticText statTime;  // the position, or the out-of-date message
  platform::ProgressBar ProgressBar1;
  platform::StaticText statProgress;

  wndProject* src = nullptr;
  wndProject* getparent() const { return src; }
  platform::FolderItemPtr mFile;  // the temporary file shown; deleted when replaced or at close
  int32_t mClipIndex = -1;        // -1: the whole program
  bool mAudioOnly = false;
  bool mSaveOnClose = false;
  bool mDirty = false;
  bool mEcho = false;
  bool Playing = false;
  double lastposition = 0;

  // Shows the movie at the position, dropping (and deleting the file of) what was shown before.
  void init(wndProject& project, const platform::MoviePtr& movie, const platform::FolderItemPtr& file,
            double position, bool audioOnly, int32_t clipIndex, const std::string& title, bool saveOnClose);
  void setDirty(bool flag);
  void setposition(double time, bool echo);
  void togglePlay();

  void progInc(int32_t amount) override;
  void progInit(const std::string& message, int32_t maximum, bool keepLayout) override;
  void progSetVal(int32_t value) override;
  void progclose() override;

  void Event_Close() override;

 private:
  void DropMovie();
  void ShowTime();
};

using wndViewerPtr = std::shared_ptr<wndViewer>;

// The one viewer window, made on first use.
wndViewerPtr wndViewer();
// The viewer window when one exists; nullptr otherwise (never makes one).
wndViewerPtr ExistingViewer();

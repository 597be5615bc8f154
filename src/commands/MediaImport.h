#pragma once
// One run of the import loop: a list of files made into clips of a project window, one by one, at
// one target row, under an optional progress window (wndProject::ImportFolderitemArray creates and
// runs it; File > Import and a drop of files call that).
//
// The progress window is titled "Importing N Items" and advances one step per file (ImportSpot
// moves it and draws each new clip's poster). Before each file the cancel keys are tested (Esc or
// Ctrl+.): a cancel closes the progress window and ends the run at once; clips already made stay and
// an appending import does not scroll. Each file that gives no clip is passed over without a
// message. The loop yields to the event loop after every file (painting each window at most about
// thirty times a second meanwhile), and the files are read ahead on the media workers
// (platform::MediaReadAhead) while it makes clips of those before them; the clips are the same. The
// file being made into a clip is read beside the event loop (ReadSpotFromFile), so the windows
// repaint and a cancel is noted however long one file takes; the cancel ends the run before the next
// file. With row -1 the clips are appended in list order and the list scrolls to the last one; with
// row r each clip is inserted at r, above the ones before it, so the block at r holds them in
// reverse order.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/FolderItem.h"

class wndProject;
class wndProgress;

class MediaImport {
 public:
  MediaImport(wndProject& window, std::vector<platform::FolderItemPtr> items, int32_t row,
              std::shared_ptr<class wndProgress> progress);

  void Run();
  bool Cancelled() const { return cancelled_; }
  int32_t Position() const { return position_; }  // entries handled so far

 private:
  wndProject& window_;
  std::vector<platform::FolderItemPtr> items_;
  int32_t row_;
  std::shared_ptr<class wndProgress> progress_;
  int32_t position_ = 0;
  bool cancelled_ = false;
};

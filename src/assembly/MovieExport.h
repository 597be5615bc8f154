#pragma once
// One export of a project's program to a movie file: a reference movie, a self-contained copy
// (flattened) or a converted movie (the converter's own settings and save dialogs).
//
// What the user finds afterwards:
//   - A chosen file is written to a temporary file in its folder and renamed over it only when the
//     build, the flatten or the conversion and every write succeeded; until then an old file there
//     stays as it was.
//   - A cancel at any point (the save dialog, the build, the flatten, the converter: code -128)
//     leaves nothing at the path and shows nothing.
//   - A failure leaves nothing either and is reported once: the build reports its own; a write or
//     conversion that fails afterwards shows "Unable to complete task. : <code>".
//   - A target that is the project file or one of the program's media files gets "Write Error"
//     before anything is written (the converter's own save dialog answers -47 for a media file).
//   - The file is revealed (preference 29) only after success; a converted file never.
//   - Temporary files (the build's, the converter's reference movie) are gone when it returns.
//   - A close of the project or a quit asked for meanwhile waits for the export to end (the project
//     window is busy throughout), so a quit never stops an export half way.
#include <cstdint>
#include <memory>

#include "platform/core/FolderItem.h"

class wndProject;

class MovieExport {
 public:
  enum class Mode { Reference, SelfContained, Converted };

  MovieExport(wndProject& project, Mode mode) : project_(project), mode_(mode) {}

  // The file chosen in the save dialog; the converted mode takes none (the converter asks).
  // True when a file was written.
  bool Run(const platform::FolderItemPtr& target);
  int32_t LastErrorCode() const { return error_; }

 private:
  bool RunToFile(const platform::FolderItemPtr& target);
  bool RunConverted();
  void Report(int32_t code);

  wndProject& project_;
  Mode mode_;
  int32_t error_ = 0;
};

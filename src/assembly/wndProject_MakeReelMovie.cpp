// The program movie: the project's checked clips in list order, built by a ReelMovieBuild.
#include <string>

#include "assembly/ReelMovieBuild.h"
#include "platform/core/System.h"
#include "platform/media/Movie.h"
#include "platform/ui/BusyGuard.h"
#include "project_window/wndProject.h"

std::shared_ptr<platform::EditableMovie> wndProject::MakeReelMovie(bool flatten,
                                                                   const platform::FolderItemPtr& destination,
                                                                   bool preview, bool progressInViewer,
                                                                   int32_t firstRow) {
  // One build per project at a time; the window's close waits for it.
  platform::BusyGuard guard(*this, "MakeReelMovie:" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  if (!guard) {
    platform::Beep();
    return nullptr;
  }
  // Rows and clips stay as they are while the build yields: commands that would change them wait.
  platform::BusyGuard changing(*this, platform::BusyGuard::Marks::ChangesContent);
  ReelMovieBuild build(*this, flatten, destination, preview, progressInViewer, firstRow);
  return build.Run();
}

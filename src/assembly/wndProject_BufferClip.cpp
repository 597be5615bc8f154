// The buffer clip: the one clip movie building plays after every clip of the program's main run.
// A mark on the clip (useasbufer); only a marked clip that is also checked (show) counts. None of
// these operations records undo or marks the project changed: their callers do that.
#include <string>
#include <vector>

#include "model/SpotClass.h"
#include "platform/core/Variant.h"
#include "platform/ui/Application.h"
#include "project_window/wndProject.h"

namespace {
// The clips of `spots` in dictionary order, taken before a walk that yields to the event loop, so
// that events run during the walk cannot pull the dictionary from under it.
std::vector<SpotClassPtr> ClipsOf(const platform::DictionaryPtr& spots) {
  std::vector<SpotClassPtr> clips;
  if (!spots) return clips;
  for (const platform::Variant& value : spots->Values())
    if (SpotClassPtr clip = value.ObjectValue<SpotClass>()) clips.push_back(std::move(clip));
  return clips;
}
}  // namespace

SpotClassPtr wndProject::GetBufferMovieSpot() {
  // No yield: the running total asks this after every edit, and menus and builds ask it in the
  // middle of their own work, where other commands must not run.
  for (const SpotClassPtr& clip : ClipsOf(spots))
    if (clip->useasbufer && clip->show) return clip;
  return nullptr;
}

void wndProject::SetBufferMovie(const std::string& id, bool flag) {
  const std::vector<SpotClassPtr> clips = ClipsOf(spots);
  for (size_t i = 0; i < clips.size(); ++i) {
    if (i > 0) platform::YieldToEventLoop();
    SpotClass& clip = *clips[i];
    if (flag)
      clip.useasbufer = clip.ID == id;
    else if (clip.ID == id)
      clip.useasbufer = false;
  }
  Refresh();  // the rows show the buffer label of every marked clip
  UpdateWindowIndicators();
}

void wndProject::ClearBufferMovie() {
  if (SpotClassPtr buffer = GetBufferMovieSpot()) SetBufferMovie(buffer->ID, false);
  Refresh();
}

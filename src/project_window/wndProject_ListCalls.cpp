// See the header. Each body is the call of the project window's command named in its comment.
#include "project_window/wndProject_ListCalls.h"

#include "platform/core/System.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

namespace ListCalls {

// w.DeleteSelectedSpots(list, withMedia)
void DeleteSelectedSpots(wndProject&, platform::ListBox*, bool) {
  platform::Beep();
}
// w.EditMovie(clip, row, position)
void EditMovie(wndProject&, const std::shared_ptr<SpotClass>&, int32_t, double) {
  platform::Beep();
}
// w.EditTitles(clip, row)
void EditTitles(wndProject&, const std::shared_ptr<SpotClass>&, int32_t) {
  platform::Beep();
}
// w.ReelAddSpot()
void ReelAddSpot(wndProject&) {
  platform::Beep();
}
// w.SpotToggleShow(list)
void SpotToggleShow(wndProject&, platform::ListBox*) {
  platform::Beep();
}
// w.ClipDuplicate(list)
void ClipDuplicate(wndProject&, platform::ListBox*) {
  platform::Beep();
}
// w.lbRevealInFinder(list)
void lbRevealInFinder(wndProject&, platform::ListBox*) {
  platform::Beep();
}
// w.PreviewOneClip(list)
void PreviewOneClip(wndProject&, platform::ListBox*) {
  platform::Beep();
}
// wndViewer()->setposition(w.GetProgramIntimeByClip(row), false)
void ShowRowInPreview(wndProject&, int32_t) {
  platform::Beep();
}
// wndViewer()->togglePlay()
void TogglePreviewPlay(wndProject&) {
  platform::Beep();
}
// if (w.IsMultiSize(false) && !w.AskedAspect) w.GetUserAspectSettings();
// Until the movie settings exist the question is not asked and nothing beeps: the drop itself
// went through.
void AskAspectAfterDrop(wndProject&) {}

}  // namespace ListCalls

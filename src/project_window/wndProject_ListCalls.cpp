// See the header. Each body is the call of the project window's command named in its comment.
#include "project_window/wndProject_ListCalls.h"

#include "editors/wndViewer.h"
#include "platform/core/System.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

namespace ListCalls {

// w.DeleteSelectedSpots(list, withMedia)
void DeleteSelectedSpots(wndProject& w, platform::ListBox* list, bool withMedia) {
  w.DeleteSelectedSpots(list, withMedia);
}
// w.EditMovie(clip, row, position)
void EditMovie(wndProject& w, const std::shared_ptr<SpotClass>& clip, int32_t row, double position) {
  w.EditMovie(clip, row, position);
}
// w.EditTitles(clip, row)
void EditTitles(wndProject& w, const std::shared_ptr<SpotClass>& clip, int32_t row) {
  w.EditTitles(clip, row);
}
// w.ReelAddSpot()
void ReelAddSpot(wndProject& w) {
  w.ReelAddSpot();
}
// w.SpotToggleShow(list)
void SpotToggleShow(wndProject& w, platform::ListBox* list) {
  w.SpotToggleShow(list);
}
// w.ClipDuplicate(list)
void ClipDuplicate(wndProject& w, platform::ListBox* list) {
  w.ClipDuplicate(list);
}
// w.lbRevealInFinder(list)
void lbRevealInFinder(wndProject& w, platform::ListBox* list) {
  w.lbRevealInFinder(list);
}
// w.PreviewOneClip(list)
void PreviewOneClip(wndProject& w, platform::ListBox* list) {
  w.PreviewOneClip(list);
}
// wndViewer()->setposition(w.GetProgramIntimeByClip(row), false)
void ShowRowInPreview(wndProject& w, int32_t row) {
  wndViewer()->setposition(w.GetProgramIntimeByClip(row), false);
}
// wndViewer()->togglePlay()
void TogglePreviewPlay(wndProject&) {
  wndViewer()->togglePlay();
}
void AskAspectAfterDrop(wndProject& w) {
  if (w.IsMultiSize(false) && !w.AskedAspect) w.GetUserAspectSettings();
}

}  // namespace ListCalls

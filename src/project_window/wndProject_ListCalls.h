#pragma once
// The project window's commands that the clip list's keys, clicks and double clicks hand over to.
// The list calls them only through these functions. Each one whose command is not built yet beeps
// and changes nothing (no `Editing` flag is left set, no window opens); its body names the command
// it stands for, so joining it up is a one-line change here.
#include <cstdint>
#include <memory>

namespace platform {
class ListBox;
}
class SpotClass;
class wndProject;

namespace ListCalls {

void DeleteSelectedSpots(wndProject& w, platform::ListBox* list, bool withMedia);
void EditMovie(wndProject& w, const std::shared_ptr<SpotClass>& clip, int32_t row, double position);
void EditTitles(wndProject& w, const std::shared_ptr<SpotClass>& clip, int32_t row);
void ReelAddSpot(wndProject& w);
void SpotToggleShow(wndProject& w, platform::ListBox* list);
void ClipDuplicate(wndProject& w, platform::ListBox* list);
void lbRevealInFinder(wndProject& w, platform::ListBox* list);
// One clip alone in the viewer (Option-double-click).
void PreviewOneClip(wndProject& w, platform::ListBox* list);
// Moves the open preview to the program start of the row's clip.
void ShowRowInPreview(wndProject& w, int32_t row);
// Starts or stops the open preview.
void TogglePreviewPlay(wndProject& w);
// The fitting question after a drop of clips of differing sizes.
void AskAspectAfterDrop(wndProject& w);

}  // namespace ListCalls

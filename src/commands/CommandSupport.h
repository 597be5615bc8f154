#pragma once
// Small helpers the clip commands share.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
class FolderItem;
class ListBox;
class Picture;
}  // namespace platform
class SpotClass;
class UndoableEventClass;
class wndProject;

namespace commands {

// Whether the item names an existing regular file (not a folder, device or named pipe); only such
// a file may be opened as a picture without blocking or moved to the Trash.
bool IsRegularFile(const std::shared_ptr<platform::FolderItem>& file);
// The picture in a clip's media file, read only from a regular file; nullptr otherwise.
std::shared_ptr<platform::Picture> OpenClipPicture(const std::shared_ptr<platform::FolderItem>& file);
// The selected rows of the list, first to last.
std::vector<int32_t> SelectedRows(const platform::ListBox& list);
// A clip-edit undo step (row and clone of each selected row's clip) built without recording it, for
// commands that decide only after the change whether a step is due.
std::shared_ptr<UndoableEventClass> SelectedClipEditsStep(wndProject& window, const std::string& tag);

// Refuses, with a beep, an action that would change the project while another change of it runs
// and yields to the event loop (an import, a drop, a build, a changing menu command): true when
// refused. Commands that change a project call it first, so that none runs inside another.
bool RefusedWhileChanging(wndProject& window);
// The same refusal for a step that a changing command may take itself (opening an editor from a
// changing menu command): refused, with a beep, only when asked from inside the yields of a change.
bool RefusedInsideChange(wndProject& window);
// Binds a menu command of the project window that changes the project: refused as above, and marked
// as a change of the project while it runs. The enabling pass disables these items meanwhile.
void AddChangingMenuHandler(wndProject& window, const std::string& name, std::function<bool()> command);
void AddChangingMenuHandler(wndProject& window, const std::string& name,
                            std::function<bool(int32_t)> command);
// The item names bound by AddChangingMenuHandler.
const std::set<std::string>& ChangingMenuItemNames();

// Lets the event loop run during a long loop over rows, at most once every 20 ms: yielding after
// every one of thousands of rows would cost seconds.
class RowLoopYield {
 public:
  void operator()();

 private:
  int64_t last_ = 0;
};

}  // namespace commands

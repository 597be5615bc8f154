#pragma once
// Drives menus and toolbars in tests as the user would: what a window's menu bar and a toolbar show,
// opening menus and clicking items, pressing shortcut keys, clicking tool buttons.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/MenuItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace tessatest {

// How a window's native menu bar shows one item.
struct ShownMenuItem {
  bool Shown = false;    // the item is in the window's menu bar
  std::string Text;      // as the user reads it (mnemonic marks gone, "&&" shown as "&")
  std::string Shortcut;  // the shortcut column, as shown ("Ctrl+Shift+S"); empty for none
  bool Enabled = false;
  bool Checked = false;
  bool Separator = false;
  bool Submenu = false;
  bool HasIcon = false;
};
ShownMenuItem ShownInMenuBar(platform::Window& window, const platform::MenuItem& item);
// The titles of the window's menus, in order, as the user reads them; empty without a menu bar.
std::vector<std::string> MenuBarTitles(platform::Window& window);
// Opens the menus that lead to `item` (their enabling pass runs) and clicks it. Returns false when
// the item is not shown or is disabled when the menus open (nothing is chosen then).
bool ClickMenuItem(platform::Window& window, const platform::MenuItem& item);
// Presses a key combination ("Cmd+Shift+S", "Shift+I", "Return") in the window, at its focused
// control or the window itself, as the desktop delivers it.
void PressKeys(platform::Window& window, const std::string& keys);
// Runs `action` once, at the first pass of the event loop while `depth` or more cancellable jobs run
// one inside another (1: any job; 2: a title card inside a build): the user acting while the job
// works, as in `RunInJob esc([&] { PressKeys(window, "Esc"); });`. Nothing runs when that never
// happens before the object is gone.
class RunInJob {
 public:
  explicit RunInJob(std::function<void()> action, int32_t depth = 1);
  ~RunInJob();
  RunInJob(const RunInJob&) = delete;
  RunInJob& operator=(const RunInJob&) = delete;
  bool Ran() const;

 private:
  struct Poster;
  std::unique_ptr<Poster> poster_;
};
// Puts the keyboard on `first` and presses Tab `presses` times; the controls that had the keyboard,
// `first` included, in order (nullptr where none of the window's had it).
std::vector<platform::Control*> TabWalk(platform::Window& window, platform::Control& first, int32_t presses);
// Height of the strip above the content (menu bar and toolbar); 0 when nothing shows there.
int32_t TopStripHeight(platform::Window& window);

// How a toolbar shows one button.
struct ShownToolButton {
  bool Shown = false;
  std::string Caption;
  std::string HelpTag;
  bool Enabled = false;
  bool Separator = false;
  bool HasIcon = false;
};
ShownToolButton ShownInToolbar(platform::Toolbar& toolbar, const platform::ToolButton& button);
// Clicks the button with the mouse (a disabled button ignores the click). Returns false when the
// button does not show.
bool ClickToolButton(platform::Toolbar& toolbar, const platform::ToolButton& button);

}  // namespace tessatest

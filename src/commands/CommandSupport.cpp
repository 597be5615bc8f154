/*
 * Holds the shared guards and helpers of commands that act on the project window. A changing
 * command is registered by name and wrapped, so that each call first passes the refusal test and
 * then runs under a change mark that lasts until it returns. The other helpers read files and the
 * selection or let long loops yield.
 */
#include "commands/CommandSupport.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "model/SpotClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/core/System.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

namespace commands {

bool IsRegularFile(const std::shared_ptr<platform::FolderItem>& file) {
  if (!file) return false;
  // With the error code, a missing or unreadable path yields false instead of an exception.
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(file->AbsolutePath()), error);
}

std::shared_ptr<platform::Picture> OpenClipPicture(const std::shared_ptr<platform::FolderItem>& file) {
  if (!IsRegularFile(file)) return nullptr;
  return file->OpenAsPicture();
}

std::vector<int32_t> SelectedRows(const platform::ListBox& list) {
  std::vector<int32_t> rows;
  const int32_t count = list.ListCount();
  for (int32_t row = 0; row < count; ++row)
    if (list.Selected(row)) rows.push_back(row);
  return rows;
}

std::shared_ptr<UndoableEventClass> SelectedClipEditsStep(wndProject& window, const std::string& tag) {
  auto event = std::make_shared<UndoableEventClass>();
  event->type = UndoableEventClass::kClipEdit;
  event->tag = tag;
  platform::ListBox* list = window.lbLibSpots.get();
  for (int32_t row : SelectedRows(*list)) {
    const SpotClassPtr spot = window.lb2spot(list, row);
    if (!spot) continue;
    // The parameters come in pairs, row then clone, and a row without a clip adds neither, so the
    // pairing holds.
    event->appendparam(row);
    event->appendparam(spot->clone());
  }
  return event;
}

bool RefusedWhileChanging(wndProject& window) {
  if (!platform::BusyGuard::ChangeRunning(window)) return false;
  platform::Beep();
  return true;
}

bool RefusedInsideChange(wndProject& window) {
  if (!platform::BusyGuard::InsideChange(window)) return false;
  platform::Beep();
  return true;
}

namespace {
std::set<std::string>& ChangingNames() {
  // Created on first use and never destroyed, so the set stays usable during static initialization
  // and program exit.
  static auto* names = new std::set<std::string>;
  return *names;
}
}  // namespace

namespace {
// A changing command runs under the window's change mark, or is refused with a beep while another
// change runs; handled either way, so a refused command never falls through to the application.
template <typename Run>
bool RunChanging(wndProject& window, const Run& run) {
  // Tested before the guard below is set, so that the command does not meet its own mark. A
  // refusal returns true, which counts as handled.
  if (RefusedWhileChanging(window)) return true;
  platform::BusyGuard changing(window, platform::BusyGuard::Marks::ChangesContent);
  return run();
}
}  // namespace

void AddChangingMenuHandler(wndProject& window, const std::string& name, std::function<bool()> command) {
  ChangingNames().insert(name);
  window.AddMenuHandler(name,
                        [&window, command = std::move(command)] { return RunChanging(window, command); });
}

void AddChangingMenuHandler(wndProject& window, const std::string& name,
                            std::function<bool(int32_t)> command) {
  ChangingNames().insert(name);
  window.AddMenuHandler(name, [&window, command = std::move(command)](int32_t index) {
    // Binds the index so that both handler forms share RunChanging. The reference captures are
    // enough, because the inner function runs before this call returns.
    return RunChanging(window, [&] { return command(index); });
  });
}

const std::set<std::string>& ChangingMenuItemNames() {
  return ChangingNames();
}

void RowLoopYield::operator()() {
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  // Calls at 100, 110 and 125 ms yield at 100 and 125. The steady clock keeps the spacing
  // independent of changes to the system time.
  if (now - last_ < 20) return;
  last_ = now;
  platform::YieldToEventLoop();
}

}  // namespace commands

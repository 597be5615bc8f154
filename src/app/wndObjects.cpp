/*
 * Lists the objects alive in the running program and marks those that appeared since the last
 * look. Opening the window takes the first census, and later calls of update() take further ones.
 * A census copies the runtime's data into local vectors, fills the list from them while events
 * run, and at the end keeps the identifiers and the memory use as the baseline for the next one.
 */
#include "app/wndObjects.h"

#include <algorithm>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyGuard.h"
#include "services/Globals.h"

wndObjects::wndObjects() : ListBox1(*this), EditField1(*this), PushButton1(*this) {
  SetTitle("Untitled");
  SetBounds(Left(), Top(), 402, 412);
  SetResizable(true);
  SetMinWidth(64);
  SetMinHeight(64);
  SetCloseButton(true);
  SetMinimizeButton(true);

  ListBox1.SetName("ListBox1");
  ListBox1.SetBounds(19, 60, 363, 304);
  ListBox1.SetColumnCount(3);
  ListBox1.SetHasHeading(false);
  ListBox1.SetGridLinesVertical(true);
  ListBox1.SetLockLeft(true);
  ListBox1.SetLockTop(true);
  ListBox1.SetLockRight(true);
  ListBox1.SetLockBottom(true);

  EditField1.SetName("EditField1");
  EditField1.SetBounds(17, 18, 365, 22);
  EditField1.SetBorder(true);
  EditField1.SetLockLeft(true);
  EditField1.SetLockTop(true);
  EditField1.SetLockRight(true);

  PushButton1.SetName("PushButton1");
  PushButton1.SetBounds(302, 376, 80, 20);
  PushButton1.SetCaption("Close");
  PushButton1.SetLockRight(true);
  PushButton1.SetLockBottom(true);
  PushButton1.OnAction = [this] { PushButton1_Action(); };
}

wndObjects::~wndObjects() = default;

void wndObjects::PushButton1_Action() {
  Close();
}

void wndObjects::Event_Open() {
  platform::Window::Event_Open();
  update();
}

void wndObjects::update() {
  // Events run between the rows, so this method can be entered again before it ends; the guard
  // turns such a call away.
  platform::BusyGuard guard(*this, "wndObjects.update");
  if (!guard) {
    platform::Beep();
    return;
  }
  const int32_t count = platform::Runtime::ObjectCount();
  // The census reads its own snapshot, so the rows stay consistent while events run between them.
  std::vector<int64_t> ids;
  ids.reserve(static_cast<size_t>(count));
  std::vector<std::string> classes;
  std::vector<int32_t> refs;
  for (int32_t i = 0; i < count; ++i) {
    ids.push_back(platform::Runtime::ObjectID(i));
    classes.push_back(platform::Runtime::ObjectClass(i));
    refs.push_back(platform::Runtime::ObjectRefs(i));
  }
  // A sorted copy, as the binary search below needs order. It is empty at the first census, so
  // every row is then marked NEW.
  std::vector<int64_t> previous = objList;
  std::sort(previous.begin(), previous.end());

  ListBox1.DeleteAllRows();
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(i);
    std::string text = platform::Str(i) + ")  " + platform::Str(ids[at]);
    // Object 1041 at position 3 reads "3)  1041", or "NEW 3)  1041" if the previous census did not
    // hold it.
    if (!std::binary_search(previous.begin(), previous.end(), ids[at])) text = "NEW " + text;
    ListBox1.AddRow(text);
    const int32_t row = ListBox1.LastIndex();
    ListBox1.SetCell(row, 1, classes[at]);
    ListBox1.SetCell(row, 2, platform::Str(refs[at]));
    platform::YieldToEventLoop();
    // Leaving here keeps the old objList and oldmemused, so a census broken off at this point does
    // not become the baseline.
    if (IsClosed()) return;
  }
  const int64_t used = platform::Runtime::MemoryUsed();
  EditField1.SetText(platform::Str(used) + "(" +
                     Globals::Format(static_cast<double>(platform::Runtime::MemoryUsed() - oldmemused), "#") +
                     ") / " + platform::Str(count) + " Objects");
  oldmemused = platform::Runtime::MemoryUsed();
  objList.clear();
  for (int32_t i = 0; i < count; ++i) {
    objList.push_back(ids[static_cast<size_t>(i)]);
    platform::YieldToEventLoop();
  }
}

std::shared_ptr<class wndObjects> wndObjects() {
  // The function hides the class of the same name, so the type has to be written with the word
  // class.
  std::shared_ptr<class wndObjects> window = platform::SharedWindow<class wndObjects>();
  window->Show();
  return window;
}

#pragma once
// The developers' object list: a census of the objects alive in the program (platform::Runtime),
// one row per object with its position, identifier, class and reference count, "NEW " before the
// objects that were not there at the window's previous census, and a summary line with the memory
// in use, its change since the previous census and the number of objects. Reached through its shared
// instance (wndObjects()); App::_mnuToolsDump_Action brings it up to date.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/EditField.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Window.h"

class wndObjects : public platform::Window {
 public:
  wndObjects();
  ~wndObjects() override;

  // The identifiers seen by the previous census, and the memory in use then (bytes).
  std::vector<int64_t> objList;
  int64_t oldmemused = 0;

  platform::ListBox ListBox1;
  platform::EditField EditField1;
  platform::PushButton PushButton1;

  void PushButton1_Action();
  void Event_Open() override;
  // Takes a census and rewrites the list and the summary line. It lets events run after every row;
  // meanwhile a close of the window waits for it, and a second census asked for only beeps.
  void update();
};

// The open object list, or a new one, opened and shown at once (its first census included).
std::shared_ptr<wndObjects> wndObjects();

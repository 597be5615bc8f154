#pragma once
// The automatic-titles window: which clip field every automatic title shows, and the title editor
// on the project's automatic-title settings. Not modal. The project keeps its field until the window
// closes; a close that changes it, and a confirmed Settings, mark the project changed and its
// preview out of date. The project closes these windows before it asks to be saved.
#include <cstdint>
#include <memory>

#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"

class wndProject;

class wndAutoTitle : public platform::Window {
 public:
  wndAutoTitle();
  ~wndAutoTitle() override;

  wndProject* src = nullptr;

  platform::StaticText StaticText2;
  platform::PopupMenu popAutoTitlesField1;
  platform::PushButton PushButton1;

  void PushButton1_Action();
  void Event_Close() override;
  void Event_Open() override;
  void init(wndProject* project);
  wndProject* getparent() const { return src; }

 private:
  // A field the popup has no row for, kept unless the user picks a row.
  int32_t loadedField_ = 0;
};

using wndAutoTitlePtr = std::shared_ptr<wndAutoTitle>;

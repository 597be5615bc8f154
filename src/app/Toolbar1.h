#pragma once
// The project window's toolbar: Save | Capture, Titles, Narration, Mixer | Preview, Export. It only
// builds its items; the window that owns it sets their captions, enables them and carries out their
// clicks (bound to its Action event), telling the items apart by Name.
#include "platform/ui/Toolbar.h"

class Toolbar1 : public platform::Toolbar {
 public:
  explicit Toolbar1(platform::Window& owner);
  ~Toolbar1() override;

  // The items, in toolbar order.
  platform::ToolButtonPtr toolSave;
  platform::ToolButtonPtr ToolItem3;  // separator
  platform::ToolButtonPtr toolCapture;
  platform::ToolButtonPtr toolTitles;
  platform::ToolButtonPtr toolVO;
  platform::ToolButtonPtr toolMixer;
  platform::ToolButtonPtr ToolItem1;  // separator
  platform::ToolButtonPtr toolPreview;
  platform::ToolButtonPtr toolExport;
};

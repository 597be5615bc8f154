// The toolbar's clicks, by the clicked button's name. So far the save button saves the project and
// the mixer button shows or hides the mixer, lays the window out again and marks the project
// changed; the other buttons come with their commands.
#include "platform/core/System.h"
#include "platform/ui/Toolbar.h"
#include "project_window/wndProject.h"

void wndProject::Toolbar11_Action(platform::ToolButton& item) {
  if (item.Name() == "toolSave") {
    SaveProject(false);
  } else if (item.Name() == "toolMixer") {
    HasMixer = !HasMixer;
    Resize();
    SetProjectDirty(true);
  } else if (item.Name() == "toolPreview") {
    ShowPreview(0.0);
  } else if (item.Name() == "toolExport") {
    ExportMovie();
  } else {
    platform::Beep();
  }
}

// The toolbar's clicks, by the clicked button's name. Buttons whose commands are not part of the
// program yet are disabled by the enabling pass; a click that reaches one anyway beeps.
#include "commands/CommandSupport.h"
#include "platform/core/Keyboard.h"
#include "platform/core/System.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Toolbar.h"
#include "project_window/wndProject.h"

void wndProject::Toolbar11_Action(platform::ToolButton& item) {
  const std::string name = item.Name();
  // Buttons that change the project wait while another command changes it.
  const bool changes = name == "toolTitles" || name == "toolMixer" || name == "toolVO";
  if (changes && commands::RefusedWhileChanging(*this)) return;
  if (name == "toolSave") {
    SaveProject(false);
  } else if (name == "toolTitles") {
    InsertTitle(lbLibSpots.get(), platform::Keyboard::OptionKey() ? lbLibSpots->ListIndex() : -1);
  } else if (name == "toolMixer") {
    HasMixer = !HasMixer;
    Resize();
    SetProjectDirty(true);
  } else if (name == "toolCapture") {
    ShowCaptureWindow();
  } else if (name == "toolPreview") {
    ShowPreview(0.0);
  } else if (name == "toolExport") {
    ExportMovie();
  } else if (name == "toolVO") {
    RecordNarration();
  }
}

// The movie settings command: the dialog, then what it means for the project, however it closed.
#include "assembly/wndAspect.h"
#include "project_window/wndProject.h"

void wndProject::GetUserAspectSettings() {
  if (AspectWindowOpen) return;
  auto dialog = std::make_shared<wndAspect>();
  dialog->init(*this);
  AskedAspect = true;
  SetProjectDirty(true);
  SetViewerDirty(true);
  CloseOpenViewers();
}

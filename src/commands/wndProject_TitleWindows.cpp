// The project's title windows: automatic titles and the menu text.
#include "platform/ui/Window.h"
#include "project_window/wndProject.h"
#include "titles/wndAutoTitle.h"
#include "titles/wndMenuText.h"

bool wndProject::_mnuAutoTitle_Action() {
  auto window = platform::NewWindow<wndAutoTitle>();
  window->init(this);
  SetProjectDirty(true);
  return false;
}

bool wndProject::_mnuMenuText_Action() {
  auto window = platform::NewWindow<wndMenuText>();
  window->init(this);
  return false;
}

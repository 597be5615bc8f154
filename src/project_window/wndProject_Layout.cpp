// The project window's layout and title. Resize places the clip list, the total-time display, the
// search field, the mixer group and the drag prompts for the window's size and the mixer's state;
// UpdateTitle shows the project's name and whether the program has sound only.
#include <string>

#include "platform/core/Text.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/StaticText.h"
#include "project_window/ccSearch.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/PillTextDisplay.h"

void wndProject::Resize() {
  const double w = Width();
  const double h = Height();
  // Halves are taken in floating point; every position keeps only its whole part.
  const int32_t half = platform::ToInt32(w / 2 - 10);

  platform::ListBox& list = *lbLibSpots;
  list.SetLeft(0);
  list.SetWidth(Width());
  list.SetHeight(platform::ToInt32(HasMixer ? h - 150 : h - 50));

  PillTextDisplay& total = *ptdLibTotalTime;
  total.SetTop(list.Top() + list.Height() + 7);
  total.SetWidth(half);
  total.SetLeft(list.Left() + 4);

  ccSearch1->SetTop(total.Top() - 3);
  ccSearch1->SetWidth(half);
  ccSearch1->SetLeft(platform::ToInt32(w / 2) + 5);

  mixgroup->SetVisible(HasMixer);
  mixgroup->SetTop(total.Top() + total.Height() + 10);
  Globals::center(*mixgroup);

  for (int32_t i = 0; i < 3; ++i) {
    platform::StaticText& prompt = *statDragPrompt[i];
    prompt.SetWidth(list.Width() - 10);
    prompt.SetLeft(list.Left() + 5);
    prompt.SetTop(list.DefaultRowHeight() * (i + 1) + 10);
  }

  Refresh(true);
}

void wndProject::UpdateTitle() {
  std::string title = ProjName;
  const bool audioOnly = GetShowCount() >= 1 && NoVideoSelected();
  if (audioOnly) title += " [Audio Only Mode]";
  const bool renamed = title != Title();
  SetTitle(title);
  // The Window menu lists projects by title, so a listed project's new title rebuilds it.
  if (renamed && myindex >= 0) Globals::UpdateOpenWindowMenu();
  mixgroup->SetEnabled(!audioOnly);
  // Entering sound-only mode takes the mixer away; leaving it does not bring it back.
  if (audioOnly && !AudioOnlyMode && HasMixer) {
    HasMixer = false;
    Resize();
  }
  AudioOnlyMode = audioOnly;
  platform::EnableMenuItems();
}

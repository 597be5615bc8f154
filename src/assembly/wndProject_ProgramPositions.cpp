// Program time against the clip list: which row plays at a time, where a row starts, following the
// viewer's playhead, and opening the clip's editor at the clip time that a program time stands for.
// Times come from the program-time contract the last build wrote (proginpoints, EDL_start).
#include <algorithm>

#include "commands/CommandSupport.h"
#include "editors/wndEditor.h"
#include "model/SpotClass.h"
#include "platform/core/System.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

int32_t wndProject::FindClipByTime(double t) {
  const int32_t n = static_cast<int32_t>(proginpoints.size()) - 1;
  for (int32_t row = 0; row <= n; ++row) {
    // Events run while this yields may shorten the list; a row that is gone ends the walk.
    if (row >= static_cast<int32_t>(proginpoints.size())) break;
    const double end = proginpoints[static_cast<size_t>(row)];
    if (end != -1 && !(t > end)) return row;
    platform::YieldToEventLoop();
  }
  return n;
}

double wndProject::GetProgramIntimeByClip(int32_t row) {
  if (row >= 1 && row < static_cast<int32_t>(proginpoints.size()))
    if (SpotClassPtr clip = lb2spot(lbLibSpots.get(), row)) return clip->EDL_start;
  return 0;
}

void wndProject::IndicateViewerPosition(double t) {
  const int32_t row = FindClipByTime(t);
  if (lbLibSpots->ListIndex() != row) lbLibSpots->SetListIndex(row);
}

// The clip time counts forward from the clip's in point by the program time since the clip began
// (EDL_start), scaled by its speed, and stays within the clip's in and out points. Counting back
// from the row's end would be off by the buffer clip that plays after the clip within the same row.
void wndProject::EditAtProgramPosition(double t) {
  // No editor opens while another command changes the project (see EditMovie).
  if (commands::RefusedInsideChange(*this)) return;
  CloseOpenEditors();
  const int32_t row = FindClipByTime(t);
  if (row != -1 && row < lbLibSpots->ListCount()) {
    SpotClassPtr clip = lb2spot(lbLibSpots.get(), row);
    if (clip && (clip->mediatype == 0 || clip->mediatype == 2)) {
      double position = clip->intime + (t - clip->EDL_start) * clip->speed;
      position = std::min(std::max(position, clip->intime), clip->intime + clip->length);
      Editing = true;
      auto editor = platform::NewWindow<wndEditor>();
      // Opened before init: its open event fills the track popup, which init then sets to the clip's
      // track.
      platform::OpenWindow(editor);
      editor->SetTitle(clip->filename);
      editor->init(*this, clip, row, position);
      if (row < lbLibSpots->ListCount()) lbLibSpots->SetCellCheck(row, 0, clip->show);
    } else if (clip && clip->mediatype == 4) {
      EditTitles(clip, row);
    }
  }
  SetProjectDirty(true);
}

// Mouse handling of the clip list: a double click opens the current clip (title editor, clip
// editor, or with Option the clip alone in the viewer), a click in the current row's top right
// corner opens the clip editor, a click on another row moves the open preview to that clip, and the
// cursor shows the row dividers. The commands called keep their own books.
#include "commands/CommandSupport.h"
#include "editors/wndViewer.h"
#include "model/SpotClass.h"
#include "platform/core/Dictionary.h"
#include "platform/core/Keyboard.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

void wndProject::lbLibSpots_DoubleClick() {
  platform::ListBox& list = *lbLibSpots;
  const int32_t row = list.ListIndex();
  if (row == -1) return;
  const std::string id = list.CellTag(row, 0).StringValue();
  SpotClassPtr clip = ID2Spot(id);
  if (!clip) return;
  if (platform::Keyboard::OptionKey()) {
    PreviewOneClip(&list);
  } else if (commands::RefusedWhileChanging(*this)) {
    return;  // no editor while another command changes the project
  } else if (clip->mediatype == SpotClass::kTitle) {
    EditTitles(clip, row);
  } else {
    EditMovie(clip, row, 0.0);
  }
}

bool wndProject::lbLibSpots_CellClick(int32_t row, int32_t /*column*/, int32_t x, int32_t y) {
  platform::ListBox& list = *lbLibSpots;
  const int32_t current = list.ListIndex();
  if (row == current) {
    // The edit mark's corner: whatever the clip's kind, the clip editor.
    if (x > list.Width() - 30 && y < 30) EditMovie(lb2spot(&list, current), current, 0.0);
  } else if (PreviewMovie) {
    wndViewer()->setposition(GetProgramIntimeByClip(row), false);
  }
  return false;
}

void wndProject::lbLibSpots_MouseMove(int32_t /*x*/, int32_t y) {
  const int32_t rh = LBLibRowHeight > 0 ? LBLibRowHeight : 60;
  int32_t m = y % rh;
  if (m < 0) m += rh;
  lbLibSpots->SetMouseCursor(m < 4 ? platform::MouseCursor::SplitterVertical : platform::MouseCursor::Arrow);
}

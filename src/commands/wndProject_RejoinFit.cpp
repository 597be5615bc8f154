// Rejoining the pieces of a split movie clip, and fitting a run of pictures to a sound clip.
#include <algorithm>
#include <string>
#include <vector>

#include "commands/CommandSupport.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/ListboxExtensions.h"

namespace {

// Whether the clip of row b continues the clip of row a: both movies of one media file, b starting
// after a starts and no more than 0.1 s after a ends, or up to one output frame before (a split
// leaves the pieces abutting or a frame apart).
bool Continues(const SpotClassPtr& a, const SpotClassPtr& b) {
  if (!a || !b || a->mediatype != SpotClass::kMovie || b->mediatype != SpotClass::kMovie) return false;
  platform::FolderItemPtr fa = a->mediafile();
  platform::FolderItemPtr fb = b->mediafile();
  if (!fa || !fb || fa->AbsolutePath() != fb->AbsolutePath()) return false;
  if (a->intime == b->intime) return false;
  const double frame = 1.0 / (Globals::outFPS > 0 ? Globals::outFPS : 30);
  const double gap = b->intime - (a->intime + a->length);
  return gap >= -frame - 1e-9 && gap < 0.1;
}

}  // namespace

bool wndProject::_mnuToolsRejoin_Action() {
  platform::ListBox& list = *lbLibSpots;
  if (list.SelCount() > 1 && ListboxExtensions::IsSelContiguous(list)) {
    int32_t first = -1;
    int32_t last = -1;
    ListboxExtensions::GetSelectionBoundries(list, first, last);
    RejoinClips(&list, first, last, true, true);
  }
  return false;
}

void wndProject::RejoinClips(platform::ListBox* list, int32_t rowA, int32_t rowB, bool ask, bool report) {
  if (!list) return;
  const int32_t lo = std::min(rowA, rowB);
  const int32_t hi = std::max(rowA, rowB);
  const int32_t n = list->ListCount();
  if (n == 0 || lo == hi || lo < 0 || hi >= n) return;

  // The step is recorded before the pieces are compared, so a rejoin that finds nothing to merge or
  // that the user declines still shows under Edit > Undo; replaying it restores the same project.
  UndoSaveFull(Language::LNG_REJOINCLIPS(), true);
  int32_t lastMatched = lo;
  for (int32_t i = lo; i < hi; ++i) {
    if (!Continues(lb2spot(list, i), lb2spot(list, i + 1))) break;
    lastMatched = i + 1;
  }
  if (lastMatched == lo) {
    if (report) platform::MsgBox("These clips do not appear to match.");
    return;
  }
  if (ask && Globals::UserChoice(3, "Do you want to rejoin these clips?", "They look like they match.",
                                 Language::LNG_YES(), Language::LNG_NO(), false, nullptr) != 1)
    return;

  SpotClassPtr first = lb2spot(list, lo);
  SpotClassPtr last = lb2spot(list, lastMatched);
  // The merged clip runs from the first piece's in point to the last piece's end.
  first->length = last->intime + last->length - first->intime;
  for (int32_t row = lastMatched; row > lo; --row) {
    Globals::SafeRemove(spots, list->CellTag(row, 0).StringValue());
    list->RemoveRow(row);
  }
  list->SetListIndex(lo);
  FlushLibSpotList();
  SetProjectDirty(true);
  SetViewerDirty(true);
  GetLibTotalTime();
}

bool wndProject::SelectionOKForFitSelectionToAudio(platform::ListBox* list) {
  if (!list || list->SelCount() < 2) return false;
  int32_t first = -1;
  int32_t last = -1;
  ListboxExtensions::GetSelectionBoundries(*list, first, last);
  SpotClassPtr sound = lb2spot(list, first);
  if (!sound || sound->mediatype != SpotClass::kSound) return false;
  for (int32_t row = first + 1; row <= last; ++row) {
    if (!list->Selected(row)) return false;
    SpotClassPtr pic = lb2spot(list, row);
    if (!pic || pic->mediatype != SpotClass::kPicture) return false;
  }
  return true;
}

void wndProject::FitSelectionToAudio(platform::ListBox* list) {
  if (!SelectionOKForFitSelectionToAudio(list)) return;
  UndoSaveFull(Language::LNG_FITSLIDESHOWTOAUDIO(), true);
  int32_t first = -1;
  int32_t last = -1;
  ListboxExtensions::GetSelectionBoundries(*list, first, last);
  SpotClassPtr sound = lb2spot(list, first);
  // The pictures share the time the sound plays in the program: its length at its speed.
  const double speed = sound->speed > 0 ? sound->speed : 1.0;
  const double d = sound->length / speed;
  const int32_t k = last - first;
  for (int32_t row = first + 1; row <= last; ++row) {
    lb2spot(list, row)->length = d / k;
    list->InvalidateCell(row, -1);
  }
  FlushLibSpotList();
  SetProjectDirty(true);
  SetViewerDirty(true);
  GetLibTotalTime();
}

bool wndProject::_mnuToolsFitSlideshowToAudio_Action() {
  FitSelectionToAudio(lbLibSpots.get());
  return false;
}

bool wndProject::_mnuLB_FitSelectionToAudio_Action() {
  FitSelectionToAudio(lbLibSpots.get());
  return false;
}

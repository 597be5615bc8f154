// The clip list against the model. The rows of lbLibSpots are the working view of the current
// library: refilled from the library (only the clips that match the search term), written back into
// it after edits, and read for the program's running time and the video-over marks.
//
// A row or library ID whose clip is missing from `spots` is tolerated everywhere: it is not listed,
// adds nothing to the totals and is dropped from the library at the next write-back.
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/Text.h"
#include "platform/core/Variant.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/StaticText.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/PillTextDisplay.h"

namespace {

// The clip ID a row carries in the tag of its column 0 cell.
std::string RowID(const platform::ListBox& list, int32_t row) {
  return list.CellTag(row, 0).StringValue();
}

std::vector<std::string> RowIDs(const platform::ListBox& list) {
  std::vector<std::string> ids;
  const int32_t count = list.ListCount();
  ids.reserve(static_cast<size_t>(count));
  for (int32_t row = 0; row < count; ++row) ids.push_back(RowID(list, row));
  return ids;
}

// Whether the search term filters the clip out: it is listed when the term occurs, ignoring case,
// in its chapter marker, its label or its keywords.
bool MatchesSearch(const SpotClass& clip, const std::string& term) {
  if (term.empty()) return true;
  return platform::Contains(clip.chapmarker, term) || platform::Contains(clip.spottitle, term) ||
         platform::Contains(clip.keywords, term);
}

// length / speed; a speed that is not a positive number (a damaged file) counts as normal speed,
// so the total never becomes infinite.
double ScaledLength(const SpotClass& clip) {
  const double speed = std::isfinite(clip.speed) && clip.speed > 0 ? clip.speed : 1.0;
  return clip.length / speed;
}

}  // namespace

void wndProject::UpdateSpotLibraryListbox() {
  platform::ListBox& list = *lbLibSpots;
  list.DeleteAllRows();

  std::vector<std::string> ids;
  if (CurLibID.empty()) {
    if (spots)
      for (const platform::Variant& key : spots->Keys()) ids.push_back(key.StringValue());
  } else {
    const int32_t index = FindLibID(CurLibID);
    if (index >= 0 && libs[static_cast<size_t>(index)]) ids = libs[static_cast<size_t>(index)]->spotid;
  }

  for (const std::string& id : ids) {
    SpotClassPtr clip = ID2Spot(id);
    if (!clip || !MatchesSearch(*clip, SearchTerm)) continue;
    list.AddRow("");
    const int32_t row = list.LastIndex();
    list.SetCellTag(row, 0, id);
    list.SetCellCheck(row, 0, clip->show);
  }

  UpdateReelUseCounts();
  GetLibTotalTime();
}

void wndProject::FlushLibSpotList() {
  const int32_t index = FindLibID(CurLibID);
  if (index >= 0 && libs[static_cast<size_t>(index)]) {
    ReelClass& library = *libs[static_cast<size_t>(index)];
    const std::vector<std::string> rows = RowIDs(*lbLibSpots);
    if (SearchTerm.empty()) {
      library.spotid = rows;
    } else {
      // The rows show only the clips that match the search term. The library keeps every clip the
      // rows do not show, in its place; the places of the shown clips take the rows in row order,
      // and rows beyond those places (clips added meanwhile) follow at the end.
      const std::unordered_set<std::string> shown(rows.begin(), rows.end());
      std::vector<std::string> merged;
      merged.reserve(library.spotid.size() + rows.size());
      size_t next = 0;
      for (const std::string& id : library.spotid) {
        if (shown.count(id) != 0) {
          if (next < rows.size()) merged.push_back(rows[next++]);
        } else if (ID2Spot(id)) {
          merged.push_back(id);
        }
      }
      for (; next < rows.size(); ++next) merged.push_back(rows[next]);
      library.spotid = std::move(merged);
    }
  }
  UpdateWindowIndicators();
}

void wndProject::FlushReelSpotList() {
  const int32_t index = FindReelID(CurReelID);
  if (index < 0 || !reels[static_cast<size_t>(index)]) return;
  reels[static_cast<size_t>(index)]->spotid = RowIDs(*lbReelSpots);
}

void wndProject::UpdateReelUseCounts() {
  if (!spots) return;
  const std::vector<std::string> reelRows = RowIDs(*lbReelSpots);
  for (const platform::Variant& value : spots->Values()) {
    SpotClassPtr clip = value.ObjectValue<SpotClass>();
    if (!clip) continue;
    clip->usecount = 0;
    for (const std::string& id : reelRows)
      if (id == clip->ID) ++clip->usecount;
  }
}

double wndProject::GetLibTotalTime() {
  platform::ListBox& list = *lbLibSpots;
  const bool audioOnly = NoVideoSelected();
  SpotClassPtr buffer = GetBufferMovieSpot();
  const double bufferLength = buffer ? ScaledLength(*buffer) : 0.0;

  double total = 0.0;
  int32_t count = 0;
  int32_t previousEditMode = 0;  // of the last checked clip that is not the buffer clip
  const int32_t rows = list.ListCount();
  for (int32_t row = 0; row < rows; ++row) {
    SpotClassPtr clip = lb2spot(&list, row);
    if (!clip) continue;
    const bool counts = clip->show && !clip->useasbufer;
    if (counts) {
      switch (clip->mediatype) {
        case SpotClass::kMovie:
          total += ScaledLength(*clip) + bufferLength;
          ++count;
          break;
        case SpotClass::kPicture:
          total += clip->length;
          ++count;
          break;
        case SpotClass::kTitle:
          if (clip->titles) {
            total += clip->titles->leadin + clip->titles->titlelen + clip->titles->leadout;
            ++count;
          }
          break;
        case SpotClass::kSound:
          if (audioOnly) {
            total += ScaledLength(*clip);
            ++count;
          }
          break;
        default:
          break;
      }
    }

    // The clip's place in a run of video-over clips: 1 first of a run, 2 inside it, 3 first clip
    // after it, 0 none.
    if (clip->editmode == 1)
      clip->EditModeIndication = previousEditMode == 0 ? 1 : 2;
    else
      clip->EditModeIndication = previousEditMode == 1 ? 3 : 0;
    if (!clip->show && previousEditMode == 1) clip->EditModeIndication = 2;
    if (counts) previousEditMode = clip->editmode;
  }

  ptdLibTotalTime->Settext(std::to_string(count) + " clips, " + Globals::FormatTotalTime(total, 3, false));
  ptdLibTotalTime->Refresh();

  const bool empty = rows == 0 && SearchTerm.empty();
  for (const auto& prompt : statDragPrompt) prompt->SetVisible(empty);
  if (empty) {
    AskedAspect = false;
    MultiAspect = false;
  }
  list.InvalidateCell(-1, -1);
  UpdateTitle();
  return total;
}

void wndProject::UpdateWindowIndicators() {
  const bool empty = lbLibSpots->ListCount() == 0;
  for (const auto& prompt : statDragPrompt) prompt->SetVisible(empty);
}

void wndProject::ReorderRowTimer_Action() {
  GetLibTotalTime();
  Refresh(true);
}

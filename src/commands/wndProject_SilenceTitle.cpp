// Silence clips, title cards and the clearing of chapter markers.
#include <string>

#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/Keyboard.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuBar.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"

namespace {

// Enters the clip and gives it a row at `row` (-1: at the end).
void AddClipRow(wndProject& w, platform::ListBox& list, const SpotClassPtr& clip, int32_t row) {
  // The clip goes into spots before its row exists, because the row holds only the clip's ID and
  // code reading the row must find the clip under it.
  w.spots->SetValue(clip->ID, clip);
  if (row == -1)
    list.AddRow("");
  else
    list.InsertRow(row, "");
  // LastIndex is the row just made by either branch, so an appended and an inserted row are filled
  // in the same way.
  const int32_t index = list.LastIndex();
  // This tag is the row's only link to its clip: Sort moves it between rows and RejoinClips uses
  // it to remove the clip from spots.
  list.SetCellTag(index, 0, clip->ID);
  list.SetCellCheck(index, 0, clip->show);
}

}  // namespace

bool wndProject::_mnuTrackSilence_Action(int32_t index) {
  // The menu index is the track number. With a row selected the silence goes in before it; with
  // none, ListIndex is -1 and it goes to the end.
  InsertSilence(lbLibSpots.get(), lbLibSpots->ListIndex(), index);
  return false;
}

void wndProject::InsertSilence(platform::ListBox* list, int32_t row, int32_t track) {
  // Only tracks 0 to 3 are accepted, and the check comes before the undo step so that a refused
  // call records nothing.
  if (!list || track < 0 || track > 3) return;
  UndoSaveFull(Language::LNG_INSERTSILENCE(), true);
  auto clip = std::make_shared<SpotClass>();
  clip->ID = GetNewSpotID();
  clip->mediatype = SpotClass::kSilence;
  clip->show = true;
  clip->tracknum = track;
  // A track without an entry in TrackNames gets an empty name instead of an index past the end.
  const std::string trackName = static_cast<size_t>(track) < Globals::TrackNames.size()
                                    ? Globals::TrackNames[static_cast<size_t>(track)]
                                    : "";
  clip->spottitle = Language::LNG_SILENCE() + " " + trackName + " " + Language::LNG_TRACK();
  AddClipRow(*this, *list, clip, row);
  FlushLibSpotList();
  SetProjectDirty(true);
  SetViewerDirty(true);
  GetLibTotalTime();
}

bool wndProject::_mnuInsertTitle_Action() {
  // With the Option key held the card goes in at the current row; otherwise -1 appends it.
  InsertTitle(lbLibSpots.get(), platform::Keyboard::OptionKey() ? lbLibSpots->ListIndex() : -1);
  return false;
}

void wndProject::InsertTitle(platform::ListBox* list, int32_t row) {
  if (!list) return;
  UndoSaveFull(Language::LNG_INSERTTITLE(), true);
  auto clip = std::make_shared<SpotClass>();
  clip->ID = GetNewSpotID();
  clip->mediatype = SpotClass::kTitle;
  clip->show = true;
  clip->filesize = 0;
  // The card works on a clone, so setting its text below does not write into LastTitleSettings.
  clip->titles = LastTitleSettings ? LastTitleSettings->clone() : std::make_shared<TitleSettingsClass>();
  clip->titles->text = Language::LNG_NEWTITLE();
  clip->spottitle = clip->titles->text;
  // A card has no media to give it a duration, so its length comes from its title settings.
  clip->length = clip->titles->titlelen;
  AddClipRow(*this, *list, clip, row);
  FlushLibSpotList();
  SetProjectDirty(true);
  SetViewerDirty(true);
  platform::EnableMenuItems();
  GetLibTotalTime();
}

bool wndProject::_mnuClearChapters_Action() {
  ClearChapters(lbLibSpots.get(), false);
  return false;
}

void wndProject::ClearChapters(platform::ListBox* list, bool allRows) {
  if (!list || list->SelCount() == 0) return;
  UndoSaveFull(Language::LNG_CLEARCHAPTERS(), true);
  const int32_t count = list->ListCount();
  for (int32_t row = 0; row < count; ++row) {
    if (!allRows && !list->Selected(row)) continue;
    SpotClassPtr spot = lb2spot(list, row);
    if (!spot) continue;
    spot->chapmarker.clear();
    list->InvalidateCell(row, -1);
  }
  SetProjectDirty(true);
  // The built movie's chapters come from the markers.
  SetViewerDirty(true);
}

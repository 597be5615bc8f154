// Sort, rotation, edit mode and speed of the clip list's clips. Each change refreshes everything
// it touches: rows written back, project and preview marked, totals and video-over marks redone.
#include <algorithm>
#include <string>
#include <vector>

#include "commands/CommandSupport.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/wndInput.h"

namespace {

// One row's clip ID with the key it is sorted by. Sizes and dates fill number, the other keys fill
// text, and the unused member keeps its default.
struct SortEntry {
  std::string id;
  std::string text;
  double number = 0;
};

}  // namespace

bool wndProject::_mnuSortChoice_Action(int32_t index) {
  Sort(lbLibSpots.get(), index);
  return false;
}

// Reads each row's ID and key into entries, sorts those, then writes the IDs back into the same
// rows. No row is added or removed and no clip is altered; only the pairing of rows and clips
// changes.
void wndProject::Sort(platform::ListBox* list, int32_t key) {
  if (!list) return;
  std::string label;
  switch (key) {
    case 1:
      label = Language::LNG_LABEL();
      break;
    case 2:
      label = Language::LNG_FILESIZE();
      break;
    case 3:
      label = Language::LNG_DATE();
      break;
    case 4:
      label = Language::LNG_CHAPTERMARKER();
      break;
    case 5:
      label = Language::LNG_FILENAME();
      break;
    default:
      break;
  }
  std::vector<SortEntry> entries;
  const int32_t count = list->ListCount();
  for (int32_t row = 0; row < count; ++row) {
    SortEntry entry;
    entry.id = list->CellTag(row, 0).StringValue();
    // A row without a clip sorts as an empty clip would, and keeps its ID paired with its key.
    SpotClassPtr spot = lb2spot(list, row);
    const SpotClass empty;
    const SpotClass& clip = spot ? *spot : empty;
    switch (key) {
      case 1:
        // Quotation marks are dropped from the key alone, so a label written as "Beach" sorts
        // under B and the clip keeps its marks.
        entry.text = platform::ReplaceAll(clip.spottitle, "\"", "");
        break;
      case 2:
        entry.number = static_cast<double>(clip.filesize);
        break;
      case 3:
        entry.number = clip.ddate;
        break;
      case 4:
        entry.text = clip.chapmarker;
        break;
      case 5:
        entry.text = clip.filename;
        break;
      default:
        break;
    }
    entries.push_back(std::move(entry));
  }
  // Saved after the keys are read but before any tag is rewritten, so undo returns to the former
  // order.
  UndoSaveFull(Language::LNG_SORTBY() + " " + label, true);
  if (key == 2 || key == 3) {
    // The sort is ascending and stable: sizes 300, 100, 300 become 100, 300, 300, with the two
    // equal clips in their former order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SortEntry& a, const SortEntry& b) { return a.number < b.number; });
  } else if (key >= 1 && key <= 5) {
    std::stable_sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
      return platform::CompareText(a.text, b.text) < 0;
    });
  }
  for (int32_t row = 0; row < count; ++row) {
    const std::string& id = entries[static_cast<size_t>(row)].id;
    list->SetCellTag(row, 0, id);
    SpotClassPtr spot = ID2Spot(id);
    // The check box belongs to the row, not the tag, so it must be set again from the clip that
    // has moved in. An ID without a clip leaves it unchecked.
    list->SetCellCheck(row, 0, spot && spot->show);
  }
  // Row and column -1 redraw the whole list, since any row may now show another clip.
  list->InvalidateCell(-1, -1);
  FlushLibSpotList();
  SetProjectDirty(true);
  SetViewerDirty(true);
  GetLibTotalTime();
}

bool wndProject::_mnuRotateCW_Action() {
  RotateSelectedClipPics(1);
  return false;
}

bool wndProject::_mnuRotateCCW_Action() {
  // Three clockwise quarter turns equal one counterclockwise.
  RotateSelectedClipPics(3);
  return false;
}

bool wndProject::_mnuRotate180_Action() {
  RotateSelectedClipPics(2);
  return false;
}

void wndProject::RotateSelectedClipPics(int32_t quarterTurns) {
  platform::ListBox& list = *lbLibSpots;
  // Brings any count into 0 to 3, negative ones included: -1 gives -1 + 4 = 3, and 5 gives 1. A
  // full turn gives 0 and ends here without an undo step.
  const int32_t turns = ((quarterTurns % 4) + 4) % 4;
  if (turns == 0) return;
  // The state must be captured before the loop changes the clips, but it is appended to the undo
  // engine only after a picture has turned, so a selection without pictures leaves no step.
  const UndoableEventClassPtr before = commands::SelectedClipEditsStep(*this, Language::LNG_ROTATE());
  bool rotated = false;
  for (int32_t row : commands::SelectedRows(list)) {
    SpotClassPtr spot = lb2spot(&list, row);
    if (!spot || spot->mediatype != SpotClass::kPicture) continue;
    // The stored value is the total rotation, kept in 0 to 3: a clip at 3 turned by 2 more gives 5
    // % 4 = 1.
    spot->rotation = (((spot->rotation + turns) % 4) + 4) % 4;
    rotated = true;
    // The picture is read from the media file, not from the scaled copy, so the total rotation is
    // applied once to an unturned source and turns do not add up.
    std::shared_ptr<platform::Picture> pic = commands::OpenClipPicture(spot->mediafile());
    if (pic) {
      if (pic->Width() != outwidth || pic->Height() != outheight) {
        // The rotation is part of the copy's name, as in tp_beach_640x480r1.jpg, so a new rotation
        // normally gets a new file. The clip's present copy is passed along because only that one
        // may be overwritten.
        platform::FolderItemPtr copy = CreateScaledPictureFile(pic, spot->filename, outwidth, outheight,
                                                               spot->rotation, spot->scaledpicturefile);
        // Without a copy the clip keeps no reference to a copy of another rotation.
        spot->scaledpicturefile = copy ? copy->GetSaveInfo() : std::string();
      }
      spot->posterpic = Globals::FrameToPoster(pic, PosterWidth, PosterHeight, spot->rotation, false);
    }
    list.InvalidateCell(row, -1);
  }
  // Rotation changes no clip's length, so the totals are not redone below.
  if (!rotated) return;
  if (undo) undo->appendevent(before);
  SetProjectDirty(true);
  SetViewerDirty(true);
}

bool wndProject::_mnuEditModeNormal_Action() {
  SetSelectedEditMode(0);
  return false;
}

bool wndProject::_mnuEditModeVideoOver_Action() {
  SetSelectedEditMode(1);
  return false;
}

void wndProject::SetSelectedEditMode(int32_t mode) {
  platform::ListBox& list = *lbLibSpots;
  const std::vector<int32_t> selected = commands::SelectedRows(list);
  if (selected.empty()) return;
  // Saved only once the selection is known not to be empty, and before the first clip changes.
  UndoSaveSelectedClipEdits(Language::LNG_EDIT());
  for (int32_t row : selected) {
    if (SpotClassPtr spot = lb2spot(&list, row)) spot->editmode = mode;
    list.InvalidateCell(row, -1);
  }
  GetLibTotalTime();
  SetProjectDirty(true);
  SetViewerDirty(true);
}

bool wndProject::_mnuSpeed_Action() {
  double speed = 0;
  // The dialog has no Cancel: it comes back, with the text last entered, until the entry lies
  // within 10 to 600 percent.
  do {
    const std::string text =
        wndInput()->init(Language::LNG_SPEED(), Language::LNG_ENTERSPEEDINPERCENT() + ":");
    // Turns percent into a factor, so 250 gives 2.5. The range test is negated as a whole so that
    // a value that is not a number also asks again.
    speed = platform::Val(text) / 100.0;
  } while (!(speed >= 0.1 && speed <= 6.0));
  SetSelectedSpeed(speed);
  return false;
}

// Stores a factor, with 1.0 as normal speed, and leaves the clip's length alone. Playing time is
// length divided by speed, so 10 seconds at 2.0 plays for 5, which is why the totals are redone.
void wndProject::SetSelectedSpeed(double speed) {
  platform::ListBox& list = *lbLibSpots;
  const std::vector<int32_t> selected = commands::SelectedRows(list);
  if (selected.empty()) return;
  UndoSaveSelectedClipEdits(Language::LNG_SPEED());
  for (int32_t row : selected) {
    if (SpotClassPtr spot = lb2spot(&list, row)) spot->speed = speed;
    list.InvalidateCell(row, -1);
  }
  SetProjectDirty(true);
  SetViewerDirty(true);
  GetLibTotalTime();
}

// The project's IDs, its default library and reel, and the lookups from IDs, list rows and the
// selection to clips, files and media types. Every lookup reports absence by an empty result.
#include <cmath>
#include <string>

#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "platform/core/Clock.h"
#include "platform/core/Variant.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/ListboxExtensions.h"

namespace {

// The microsecond clock as a whole decimal number without sign or separators. Read afresh at each
// call, so a caller that finds the value taken simply asks again once the clock has moved on.
std::string ClockID() {
  const double micros = platform::Microseconds();
  const long long whole = std::isfinite(micros) && micros > 0 ? std::llround(micros) : 0;
  return std::to_string(whole);
}

int32_t FindByID(const std::vector<ReelClassPtr>& records, const std::string& id) {
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i] && records[i]->id == id) return static_cast<int32_t>(i);
  return -1;
}

// The clip ID a row carries in the tag of its column 0 cell.
std::string RowID(const platform::ListBox& list, int32_t row) {
  return list.CellTag(row, 0).StringValue();
}

}  // namespace

// ---- IDs ---------------------------------------------------------------------------------------

std::string wndProject::GetNewSpotID() {
  for (;;) {
    std::string id = ClockID();
    if (!spots || !spots->HasKey(id)) return id;
  }
}

std::string wndProject::GetNewLibID() {
  for (;;) {
    std::string id = ClockID();
    if (FindLibID(id) == -1) return id;
  }
}

std::string wndProject::GetNewReelID() {
  for (;;) {
    std::string id = ClockID();
    if (FindReelID(id) == -1) return id;
  }
}

// ---- Default library and reel --------------------------------------------------------------------

ReelClassPtr wndProject::GetDefaultLib() {
  auto lib = std::make_shared<ReelClass>();
  lib->name = "Library 1";
  lib->creationdate = Globals::Now();
  lib->id = GetNewLibID();
  return lib;
}

ReelClassPtr wndProject::GetDefaultReel() {
  auto reel = std::make_shared<ReelClass>();
  reel->name = "Reel1";
  reel->creationdate = Globals::Now();
  reel->id = GetNewReelID();
  return reel;
}

// ---- Libraries and reels by ID ---------------------------------------------------------------------

int32_t wndProject::FindLibID(const std::string& id) const {
  return FindByID(libs, id);
}

int32_t wndProject::FindReelID(const std::string& id) const {
  return FindByID(reels, id);
}

ReelClassPtr wndProject::ID2Lib(const std::string& id) const {
  const int32_t i = FindLibID(id);
  return i < 0 ? nullptr : libs[static_cast<size_t>(i)];
}

ReelClassPtr wndProject::ID2Reel(const std::string& id) const {
  const int32_t i = FindReelID(id);
  return i < 0 ? nullptr : reels[static_cast<size_t>(i)];
}

// ---- Clips by ID and by row ------------------------------------------------------------------------

SpotClassPtr wndProject::ID2Spot(const std::string& id) const {
  // One lookup: an absent key gives nil, which is no clip.
  return spots ? spots->Value(id).ObjectValue<SpotClass>() : nullptr;
}

platform::FolderItemPtr wndProject::id2file(const std::string& id) const {
  SpotClassPtr spot = ID2Spot(id);
  return spot ? spot->mediafile() : nullptr;
}

SpotClassPtr wndProject::lb2spot(const platform::ListBox* list, int32_t row) const {
  if (!list || row >= list->ListCount()) return nullptr;
  const int32_t used = row >= 0 ? row : list->ListIndex();
  if (used < 0) return nullptr;
  return ID2Spot(RowID(*list, used));
}

platform::FolderItemPtr wndProject::lb2file(const platform::ListBox* list, int32_t row) const {
  if (!list || row < 0 || row >= list->ListCount()) return nullptr;
  SpotClassPtr spot = ID2Spot(RowID(*list, row));
  if (!spot || spot->mediatype == SpotClass::kPicture) return nullptr;
  return spot->mediafile();
}

int32_t wndProject::lb2mediatype(const platform::ListBox* list, int32_t row) const {
  if (!list) return -1;
  if (row < 0 && list->SelCount() >= 2) {
    // The type every selected row's clip shares; -1 as soon as two differ.
    int32_t kept = -1;
    bool found = false;
    for (int32_t i = 0; i < list->ListCount(); ++i) {
      if (!list->Selected(i)) continue;
      SpotClassPtr spot = lb2spot(list, i);
      if (!spot) continue;
      if (!found) {
        kept = spot->mediatype;
        found = true;
      } else if (spot->mediatype != kept) {
        return -1;
      }
    }
    return kept;
  }
  const int32_t used = row == -1 ? list->ListIndex() : row;
  if (used < 0 || used >= list->ListCount()) return -1;
  SpotClassPtr spot = ID2Spot(RowID(*list, used));
  return spot ? spot->mediatype : -1;
}

int32_t wndProject::ID2LbIndex(const platform::ListBox* list, const std::string& id) const {
  if (!list) return -1;
  const int32_t count = list->ListCount();
  for (int32_t i = 0; i < count; ++i)
    if (RowID(*list, i) == id) return i;
  return -1;
}

platform::DictionaryPtr wndProject::SelectedLibSpots() const {
  auto selected = std::make_shared<platform::Dictionary>();
  const platform::ListBox* list = lbLibSpots.get();
  if (!list) return selected;
  for (int32_t i = 0; i < list->ListCount(); ++i) {
    if (!list->Selected(i)) continue;
    if (SpotClassPtr spot = lb2spot(list, i)) selected->SetValue(spot->ID, spot);
  }
  return selected;
}

bool wndProject::SpotIsInUse(const std::string& id) const {
  SpotClassPtr spot = ID2Spot(id);
  if (!spot) return false;
  if (spot->useasbufer) return true;
  for (const ReelClassPtr& reel : reels) {
    if (!reel) continue;
    for (const std::string& each : reel->spotid)
      if (each == id) return true;
  }
  return false;
}

// ---- The checked rows ------------------------------------------------------------------------------

int32_t wndProject::GetShowCount() const {
  return ListboxExtensions::checkedcount(lbLibSpots.get());
}

bool wndProject::NoVideoSelected() const {
  const platform::ListBox* list = lbLibSpots.get();
  if (!list) return true;
  for (int32_t i = 0; i < list->ListCount(); ++i) {
    SpotClassPtr spot = lb2spot(list, i);
    if (!spot || !spot->show) continue;
    if (spot->width >= 1 || spot->height >= 1 || spot->mediatype == SpotClass::kTitle) return false;
  }
  return true;
}

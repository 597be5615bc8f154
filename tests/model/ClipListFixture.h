#pragma once
// A real project window, offscreen, with clips put straight into its `spots` and rows into its clip
// list, for the tests of the lookups and of the buffer clip.
#include <gtest/gtest.h>

#include <string>

#include "model/SpotClass.h"
#include "platform/core/Clock.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

namespace mdltest {

class ClipListFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    w = wndProject::NewProjectWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->spots, nullptr);
    ASSERT_NE(w->lbLibSpots, nullptr);
    list = w->lbLibSpots.get();
  }

  void TearDown() override {
    platform::ResetClockForTesting();
    if (w) {
      w->SetProjectDirty(false);
      w->Close();
    }
  }

  // A clip in `spots` (not in the list).
  SpotClassPtr NewClip(const std::string& id, int32_t mediatype = SpotClass::kMovie, bool show = true) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = id;
    clip->mediatype = mediatype;
    clip->show = show;
    w->spots->SetValue(id, clip);
    return clip;
  }

  // A row whose tag is `id` and whose check box is `checked`.
  int32_t AddRow(const std::string& id, bool checked = true) {
    list->AddRow("");
    const int32_t row = list->LastIndex();
    list->SetCellTag(row, 0, id);
    list->SetCellCheck(row, 0, checked);
    return row;
  }

  // A clip and its row, the check box mirroring `show`.
  SpotClassPtr AddClip(const std::string& id, int32_t mediatype = SpotClass::kMovie, bool show = true) {
    SpotClassPtr clip = NewClip(id, mediatype, show);
    AddRow(id, show);
    return clip;
  }

  void Select(const std::vector<int32_t>& rows) {
    for (int32_t i = 0; i < list->ListCount(); ++i) list->SetSelected(i, false);
    for (int32_t r : rows) list->SetSelected(r, true);
  }

  // Makes the microsecond clock give `values` one per reading, then count on by one.
  static void ClockSequence(std::vector<int64_t> values) {
    auto state = std::make_shared<std::pair<std::vector<int64_t>, size_t>>(std::move(values), 0);
    platform::SetClockForTesting([state]() -> int64_t {
      auto& [seq, next] = *state;
      const int64_t v =
          next < seq.size() ? seq[next] : seq.back() + static_cast<int64_t>(next - seq.size() + 1);
      ++next;
      return v;
    });
  }

  std::shared_ptr<wndProject> w;
  platform::ListBox* list = nullptr;
};

}  // namespace mdltest

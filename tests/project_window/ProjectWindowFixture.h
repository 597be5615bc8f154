#pragma once
// A real project window, offscreen, opened as an empty project with one library and one reel that
// are current, and helpers that put clips into it the way a project file or an import would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

namespace pwtest {

class ProjectWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    w = wndProject::NewProjectWindow();
    ASSERT_NE(w, nullptr);
    list = w->lbLibSpots.get();
    library = w->GetDefaultLib();
    w->libs.push_back(library);
    w->CurLibID = library->id;
    reel = w->GetDefaultReel();
    w->reels.push_back(reel);
    w->CurReelID = reel->id;
  }

  void TearDown() override {
    if (w && !w->IsClosed()) {
      w->SetProjectDirty(false);
      w->Close();
    }
  }

  // A clip entered in `spots` and at the end of the current library (not yet listed).
  SpotClassPtr NewClip(const std::string& id, int32_t mediatype = SpotClass::kMovie, double length = 5.0,
                       bool show = true) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = id;
    clip->mediatype = mediatype;
    clip->length = length;
    clip->show = show;
    if (mediatype == SpotClass::kMovie || mediatype == SpotClass::kPicture) {
      clip->width = 320;
      clip->height = 240;
    }
    w->spots->SetValue(id, clip);
    library->spotid.push_back(id);
    return clip;
  }

  // The clip IDs of the list's rows, in order.
  std::vector<std::string> RowIDs() const {
    std::vector<std::string> ids;
    for (int32_t row = 0; row < list->ListCount(); ++row) ids.push_back(list->CellTag(row, 0).StringValue());
    return ids;
  }

  std::vector<bool> RowChecks() const {
    std::vector<bool> checks;
    for (int32_t row = 0; row < list->ListCount(); ++row) checks.push_back(list->CellCheck(row, 0));
    return checks;
  }

  std::shared_ptr<wndProject> w;
  platform::ListBox* list = nullptr;
  ReelClassPtr library;
  ReelClassPtr reel;
};

}  // namespace pwtest

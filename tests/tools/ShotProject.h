#pragma once
// A project for the screenshot tools: a new project window whose clip list holds "Beach 1",
// "Beach 2", ...: one 720 x 480 movie file cut at each in point for the same length.
#include <memory>
#include <string>
#include <vector>

#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "project_window/wndProject.h"

namespace shot {

struct ShotProject {
  std::shared_ptr<wndProject> window;
  ReelClassPtr library;
};

inline ShotProject ProjectOfBeachClips(const std::string& movie, const std::vector<double>& ins,
                                       double length) {
  ShotProject project{wndProject::NewProjectWindow(), nullptr};
  wndProject& w = *project.window;
  project.library = w.GetDefaultLib();
  w.libs.push_back(project.library);
  w.CurLibID = project.library->id;
  for (size_t i = 0; i < ins.size(); ++i) {
    auto c = std::make_shared<SpotClass>();
    c->ID = std::to_string(i + 1);
    c->path = platform::FolderItem::FromPath(movie)->GetSaveInfo();
    c->filename = "beach.mov";
    c->spottitle = "Beach " + c->ID;
    c->intime = ins[i];
    c->length = length;
    c->width = 720;
    c->height = 480;
    w.spots->SetValue(c->ID, c);
    project.library->spotid.push_back(c->ID);
  }
  w.UpdateSpotLibraryListbox();
  return project;
}

}  // namespace shot

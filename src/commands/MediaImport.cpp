#include "commands/MediaImport.h"

#include "platform/core/Text.h"
#include "platform/media/MediaReadAhead.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PacedRepaints.h"
#include "project_window/wndProject.h"
#include "services/Language.h"
#include "services/wndProgress.h"

MediaImport::MediaImport(wndProject& window, std::vector<platform::FolderItemPtr> items, int32_t row,
                         std::shared_ptr<class wndProgress> progress)
    : window_(window), items_(std::move(items)), row_(row), progress_(std::move(progress)) {}

void MediaImport::Run() {
  platform::CancelScope cancelScope;
  // The loop yields after every file; a repaint of the list and the progress window at each yield
  // would cost more than reading the file.
  platform::PacedRepaints pacedRepaints;
  const auto n = static_cast<int32_t>(items_.size());
  // The files are read ahead on the media workers while the loop makes clips of those read before.
  std::vector<std::string> paths;
  paths.reserve(items_.size());
  for (const platform::FolderItemPtr& file : items_)
    paths.push_back(file ? file->NativePath() : std::string());
  platform::MediaReadAhead readAhead(std::move(paths));
  struct Lend {
    wndProject& window;
    platform::MediaReadAhead* before;
    Lend(wndProject& w, platform::MediaReadAhead& ahead) : window(w), before(w.importReadAhead) {
      window.importReadAhead = &ahead;
    }
    ~Lend() { window.importReadAhead = before; }
  } lend(window_, readAhead);
  if (progress_) {
    progress_->SetTitle(Language::LNG_IMPORTING() + " " + platform::Str(n) + " " + Language::LNG_ITEMS());
    progress_->progInit(Language::LNG_IMPORTING(), n, true);
  }
  for (position_ = 0; position_ < n; ++position_) {
    if (platform::UserCancelled()) {
      cancelled_ = true;
      if (progress_) progress_->progclose();
      return;
    }
    if (const platform::FolderItemPtr& file = items_[position_])
      window_.ImportSpot(file, row_, progress_, {});
    platform::YieldToEventLoop();
  }
  if (row_ == -1 && window_.lbLibSpots)
    window_.lbLibSpots->SetScrollPosition(window_.lbLibSpots->LastIndex());
}

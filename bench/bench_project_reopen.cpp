// Opening and closing a small project again and again, as a long session does: what an open keeps
// after its window has closed. Each run reports the heap in use that it added per open
// ("kept_per_open", bytes) over many opens, after a first round has made whatever is made once.
// Target: below 100 bytes per open, which is the allocator's noise; a window that leaves anything
// behind in a process-wide cache shows as hundreds of bytes or more.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "model/FileTypes.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "project_window/wndProject.h"

namespace {

const std::string& BenchFolder() {
  static const std::string folder = [] {
    const std::string made = tessabench::StartOffscreenApplication();
    FileTypes::_Initialize();
    platform::Interaction::BeginScript();  // nobody answers dialogs
    return made;
  }();
  return folder;
}

void Dispose(const std::shared_ptr<wndProject>& w) {
  w->SetProjectDirty(false);
  w->Close();
  platform::YieldToEventLoop();
}

// A project of a few title cards, saved once.
std::string ProjectFile() {
  static const std::string path = [] {
    const std::string file = BenchFolder() + "/Small.tpj";
    std::shared_ptr<wndProject> w = wndProject::NewProjectWindow();
    w->OpenProject(nullptr);
    for (int32_t i = 0; i < 5; ++i) {
      auto clip = std::make_shared<SpotClass>();
      clip->ID = std::to_string(100000 + i);
      clip->spottitle = "Card " + std::to_string(i);
      clip->mediatype = SpotClass::kTitle;
      clip->titles = std::make_shared<TitleSettingsClass>();
      clip->posterpic = platform::NewPicture(84, 63, 32);
      w->spots->SetValue(clip->ID, clip);
      w->libs[0]->spotid.push_back(clip->ID);
    }
    platform::FolderItemPtr item = platform::FolderItem::FromPath(file);
    item->CreateBinaryFile()->Close();
    w->projectsaveinfo = item->GetSaveInfo();
    w->SetProjectDirty(true);
    if (!w->SaveProject(false)) std::abort();
    Dispose(w);
    return file;
  }();
  return path;
}

void OpenAndClose(const std::string& path) {
  std::shared_ptr<wndProject> w = wndProject::NewProjectWindow();
  w->OpenProject(platform::FolderItem::FromPath(path));
  if (w->IsClosed()) std::abort();
  Dispose(w);
  platform::Interaction::BeginScript();  // forgets the dialogs of this open
}

size_t HeapInUse() {
  malloc_trim(0);
  return mallinfo2().uordblks;
}

void BM_ReopenProject(benchmark::State& state) {
  const std::string path = ProjectFile();
  const int64_t opens = state.range(0);
  for (int64_t i = 0; i < 200; ++i) OpenAndClose(path);  // what is made once is made now
  double kept = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    for (int64_t i = 0; i < opens; ++i) OpenAndClose(path);
    const size_t after = HeapInUse();
    kept = (static_cast<double>(after) - static_cast<double>(before)) / static_cast<double>(opens);
  }
  state.counters["kept_per_open"] = kept;
}
BENCHMARK(BM_ReopenProject)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The interchange XML document of a 2,000-clip project (movies, pictures, looping sounds, title
// cards, a buffer clip, chapter markers; program times set as a build leaves them): planned, written
// and committed to its file. The whole document should take well under 0.2 s. The timing pass that
// precedes it in a real run is the program build's own benchmark.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "fcp_xml/FcpXmlExport.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Dictionary.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

namespace {

constexpr int32_t kClips = 2000;
// The clips share these files in turn: clip 1234 uses file 34, so each file is referred to by 40
// clips or more.
constexpr int32_t kFiles = 50;

struct Project {
  std::shared_ptr<wndProject> w;
  std::filesystem::path folder;
  double seconds = 0;
};

Project MakeProject() {
  tessabench::StartOffscreenApplication();
  Project p;
  // The process ID in the name keeps two runs at the same time out of each other's folder.
  p.folder = std::filesystem::temp_directory_path() / ("bench_fcp_xml_" + std::to_string(::getpid()));
  std::filesystem::create_directories(p.folder);
  for (int32_t i = 0; i < kFiles; ++i)
    std::ofstream(p.folder / ("media " + std::to_string(i) + ".mov")) << "x";
  Globals::TrackNames = {"Music", "Narration", "Effects 1", "Effects 2"};
  p.w = wndProject::NewProjectWindow();
  wndProject& w = *p.w;
  w.outheight = 480;
  w.TrackVolume = {400, 400, 400, 400, 0};
  double t = 0;
  // Registers a clip in both spots and the list box, then returns it so that the caller can set
  // what differs by kind.
  auto add = [&](int32_t kind, int32_t i) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = std::to_string(1000000 + i);
    clip->mediatype = kind;
    // The ampersand and angle brackets make the writer escape every title.
    clip->spottitle = "Clip & <" + std::to_string(i) + ">.mov";
    clip->path = (p.folder / ("media " + std::to_string(i % kFiles) + ".mov")).string();
    clip->show = true;
    clip->length = 4;
    clip->totallength = 10;
    clip->moviespecs = i % 2 ? "640X480 Stereo" : "640X480 Mono";
    w.spots->SetValue(clip->ID, clip);
    w.lbLibSpots->AddRow("");
    const int32_t row = w.lbLibSpots->LastIndex();
    w.lbLibSpots->SetCellTag(row, 0, clip->ID);
    w.lbLibSpots->SetCellCheck(row, 0, true);
    return clip;
  };
  // Added first, the buffer takes row 0 and clip i lands on row i + 1, hence the extra entry in
  // proginpoints. Its number, 2000, lies past those of the other clips, so its ID is its own.
  SpotClassPtr buffer = add(SpotClass::kMovie, kClips);
  buffer->useasbufer = true;
  buffer->length = 1;
  w.proginpoints.assign(kClips + 1, -1);
  for (int32_t i = 0; i < kClips; ++i) {
    // Of every five clips the fourth is a sound and the fifth a title. For the rest the comparison
    // itself gives the kind, 1 or 0: clip 6 gets 1, clip 7 gets 0.
    const int32_t kind = i % 5 == 4 ? SpotClass::kTitle : (i % 5 == 3 ? SpotClass::kSound : i % 3 == 0);
    SpotClassPtr clip = add(kind, i);
    if (i % 10 == 0) clip->chapmarker = "Chapter " + std::to_string(i);
    if (kind == SpotClass::kSound) {
      // Every tenth sound is looping music under the next stretch of the program.
      clip->loops = i % 50 == 3;
      // Looping sounds take track 0 and the others tracks 1 to 3, within the four names set above;
      // clip 8 goes to track 3.
      clip->tracknum = clip->loops ? 0 : 1 + i % 3;
      clip->length = clip->loops ? 20 : 1.5;
      // A sound starts at the current time but does not move it on, so it lies under the clips
      // that follow, and its entry in proginpoints stays -1.
      clip->EDL_start = t;
      clip->EDL_end = t + clip->length;
      continue;
    }
    if (kind == SpotClass::kTitle) {
      clip->titles = std::make_shared<TitleSettingsClass>();
      clip->titles->text = "Title\r" + std::to_string(i);
      clip->titles->fadein = 10;
      clip->titles->fadeout = 10;
      clip->EDL_start = t;
      // The duration is asked for once the text and fades are set, and moves the program time on.
      t += clip->titles->geteffectiveduration();
      clip->EDL_end = t;
      w.proginpoints[static_cast<size_t>(i + 1)] = t;
      continue;
    }
    clip->EDL_start = t;
    t += 4;
    clip->EDL_end = t;
    t += 1;  // the buffer
    // The entry holds the time after the clip and its buffer: a clip starting at 0 ends at 4 and
    // stores 5.
    w.proginpoints[static_cast<size_t>(i + 1)] = t;
  }
  p.seconds = t;
  return p;
}

void BM_WriteDocument(benchmark::State& state) {
  Project p = MakeProject();
  const std::string target = (p.folder / "program.xml").string();
  for (auto _ : state) {
    // Each iteration plans afresh with a new exporter, and planning comes before writing. The
    // project is built once, outside the timing.
    FcpXmlExport run(*p.w, p.w->lbLibSpots.get(), true, true);
    run.PlanDocument(p.seconds);
    platform::AtomicFile file(target);
    run.WriteDocument(*file.Stream());
    if (!file.Commit()) state.SkipWithError("the document could not be committed");
  }
  // The size is read here because the folder is deleted below.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(target));
  p.w->SetProjectDirty(false);
  p.w->Close();
  platform::YieldToEventLoop();
  std::filesystem::remove_all(p.folder);
}
// The library chooses the number of iterations; the time it reports is for one document, to be
// held against 200 ms.
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

}  // namespace

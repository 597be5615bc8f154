// A project save killed at any moment (power loss, kill -9, a crash) leaves the previous project or
// the new one, never a torn file, and what it leaves beside the project is cleared by the next save.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "model/ProjectFileFixture.h"
#include "model/ProjectFileWriter.h"
#include "support/InterruptedSave.h"
#include "support/app/ProjectSnapshot.h"

namespace {

constexpr int32_t kClips = 480;  // with their posters, a file of about 8 MB
const char* const kMarker = "saved as version ";

std::string Marker(int32_t version) {
  char digits[7];
  std::snprintf(digits, sizeof digits, "%06d", version);
  return kMarker + std::string(digits);
}

class InterruptedProjectSave : public filetest::ProjectFileFixture {
 protected:
  // Title cards with posters (of the clip list's size) and a few silences: no clip needs a media
  // file to open.
  std::shared_ptr<wndProject> LargeProject() {
    std::shared_ptr<wndProject> w = NewWindow();
    w->OpenProject(nullptr);
    // Identifiers a new project draws afresh each time, fixed so that every writer writes the same bytes.
    w->CurReelID = "7001";
    w->CurLibID = w->libs[0]->id = "4001";
    std::vector<platform::PicturePtr> posters;
    for (int32_t p = 0; p < 8; ++p) {
      platform::PicturePtr poster = platform::NewPicture(84, 63, 32);
      for (int32_t x = 0; x < 84; ++x)
        for (int32_t y = 0; y < 63; ++y)
          poster->SetPixel(x, y, platform::Color{uint8_t(x * 3), uint8_t(y * 4), uint8_t(p * 30)});
      posters.push_back(poster);
    }
    for (int32_t i = 0; i < kClips; ++i) {
      auto clip = std::make_shared<SpotClass>();
      clip->ID = std::to_string(100000 + i);
      clip->spottitle = "Clip " + std::to_string(i);
      clip->comments = i == 0 ? Marker(0) : "take " + std::to_string(i);
      clip->mediatype = i % 8 == 7 ? SpotClass::kSilence : SpotClass::kTitle;
      if (clip->mediatype == SpotClass::kTitle) {
        clip->titles = std::make_shared<TitleSettingsClass>();
        clip->titles->text = "Card " + std::to_string(i);
      }
      clip->length = 2.0;
      clip->posterpic = posters[static_cast<size_t>(i) % posters.size()];
      w->spots->SetValue(clip->ID, clip);
      w->libs[0]->spotid.push_back(clip->ID);
    }
    w->UpdateSpotLibraryListbox();
    return w;
  }

  static void SetVersion(wndProject& w, int32_t version) { w.ID2Spot("100000")->comments = Marker(version); }

  static bool Save(wndProject& w, const std::string& path) {
    return ProjectFileWriter(w).Save(*platform::FolderItem::FromPath(path));
  }
};

// Run by the test below as a separate process, which it kills.
TEST_F(InterruptedProjectSave, DISABLED_Writer) {
  const std::string into = tessatest::InterruptedSaveFolder();
  if (into.empty()) GTEST_SKIP() << "runs only as the writer of KilledSaves";
  std::shared_ptr<wndProject> w = LargeProject();
  tessatest::ServeSaves([&](int32_t version) {
    SetVersion(*w, version);
    return Save(*w, into + "/Large.tpj");
  });
}

TEST_F(InterruptedProjectSave, KilledSavesLeaveTheOldOrTheNewProjectAndNoTemporaries) {
  const std::string into = tessatest::MakeTempFolder("interrupted");
  const std::string target = into + "/Large.tpj";
  std::shared_ptr<wndProject> w = LargeProject();
  ASSERT_TRUE(Save(*w, target));
  const std::string first = tessatest::ReadFileBytes(target);
  ASSERT_GT(first.size(), 6u << 20);
  const size_t at = first.find(kMarker);
  ASSERT_NE(at, std::string::npos);

  tessatest::ProjectSnapshotOptions options;
  options.reels = false;
  options.listRows = false;
  int32_t checks = 0;
  tessatest::InterruptedSaves run;
  run.writerTest = "InterruptedProjectSave.DISABLED_Writer";
  run.folder = into;
  run.target = target;
  run.kills = 15;
  // The version a file holds: its bytes are exactly those of that version. Now and then the file is
  // also opened as the user would, and must give back the whole project.
  run.versionOf = [&](const std::string& path) -> int32_t {
    std::string bytes = tessatest::ReadFileBytes(path);
    if (bytes.size() != first.size() || bytes.find(kMarker) != at) return -1;
    const int32_t version = std::atoi(bytes.substr(at + std::string(kMarker).size(), 6).c_str());
    const size_t after = at + Marker(0).size();
    if (bytes.compare(0, at, first, 0, at) != 0 || bytes.compare(at, after - at, Marker(version)) != 0 ||
        bytes.compare(after, std::string::npos, first, after) != 0) {
      return -1;
    }
    if (checks++ % 8 == 0) {
      std::shared_ptr<wndProject> opened = NewWindow();
      opened->OpenProject(platform::FolderItem::FromPath(path));
      SetVersion(*w, version);
      tessatest::ExpectSameProject(tessatest::DescribeProject(*w, options),
                                   tessatest::DescribeProject(*opened, options));
      opened->SetProjectDirty(false);
      opened->Close();
    }
    return version;
  };
  tessatest::RunInterruptedSaves(run);
}

}  // namespace

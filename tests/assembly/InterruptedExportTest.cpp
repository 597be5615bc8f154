// Movie exports killed at any moment (kill -9, a crash) leave the previous movie or the new one at
// the user's path, at most one temporary beside it (cleared by the next export), and nothing that
// grows in the temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "assembly/wndExport.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "support/ColourToneClips.h"
#include "support/FileTestHelpers.h"
#include "support/InterruptedSave.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

namespace fs = std::filesystem;
using platform::DialogButton;
using platform::DialogRequest;
using platform::Interaction;

const std::string kMarker = "tessaversion";

std::string Marker(int32_t version) {
  char digits[7];
  std::snprintf(digits, sizeof digits, "%06d", version);
  return kMarker + digits;
}

enum class Mode { Reference, SelfContained };

// The temporary folder the writers share, and the folder of the clips' media that every process of
// the test exports (a reference movie names its media), both beside the folder of the target.
std::string SharedTemporaryFolder(const std::string& folder) {
  return folder + "-tmp";
}
std::string MediaFolder(const std::string& folder) {
  return folder + "-media";
}

// The clips' media, made once in this process and copied where every process finds them.
void ShareMedia(const std::string& folder) {
  const std::string media = MediaFolder(folder);
  fs::create_directories(media);
  fs::copy_file(tessatest::ColourToneMovie("red", 160, 120, 1.0, 440), media + "/red.mov");
  fs::copy_file(tessatest::ColourPicture("green", 160, 120), media + "/green.png");
  fs::copy_file(tessatest::ColourToneMovie("blue", 160, 120, 1.5, 880), media + "/blue.mov");
}

// A project of a movie, a picture and another movie; the first clip's chapter marker carries the
// version, so that every version is a movie of the same size.
class ExportProject {
 public:
  explicit ExportProject(const std::string& media) {
    w_ = wndProject::NewProjectWindow();
    first_ = Add(SpotClass::kMovie, media + "/red.mov", 1.0);
    Add(SpotClass::kPicture, media + "/green.png", 1.0);
    Add(SpotClass::kMovie, media + "/blue.mov", 1.5);
    w_->ProjName = "Killed";
    SetVersion(0);
  }
  ~ExportProject() {
    w_->SetProjectDirty(false);
    w_->Close();
  }
  void SetVersion(int32_t version) { first_->chapmarker = Marker(version); }

  // The export as the user runs it: the export dialog, the mode, Next, the save dialog. True when
  // the movie was written and nothing was reported.
  bool Export(Mode mode, const std::string& target) {
    tessatest::DialogScript script;
    Interaction::AnswerWindow([=](const DialogRequest& request) {
      auto* dialog = dynamic_cast<wndExport*>(request.ModalWindow);
      ASSERT_NE(dialog, nullptr);
      (mode == Mode::Reference ? dialog->radRef : dialog->radFulSelf).SetValue(true);
      dialog->PushButton1.Push();
    });
    Interaction::AnswerSave(target);
    if (fs::exists(target)) Interaction::AnswerMessage(DialogButton::Action, "already exists");
    const size_t before = Interaction::History().size();
    w_->ExportMovie();
    for (size_t i = before; i < Interaction::History().size(); ++i)
      if (Interaction::History()[i].Kind == platform::DialogKind::Message &&
          Interaction::History()[i].Message.find("already exists") == std::string::npos)
        return false;
    return fs::exists(target);
  }

 private:
  SpotClassPtr Add(int32_t mediatype, const std::string& path, double seconds) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = std::to_string(w_->spots->Count() + 1);
    clip->mediatype = mediatype;
    clip->path = platform::FolderItem::FromPath(path)->GetSaveInfo();
    clip->filename = fs::path(path).filename().string();
    clip->length = seconds;
    clip->width = 160;
    clip->height = 120;
    w_->spots->SetValue(clip->ID, clip);
    w_->lbLibSpots->AddRow("");
    w_->lbLibSpots->SetCellTag(w_->lbLibSpots->LastIndex(), 0, clip->ID);
    w_->lbLibSpots->SetCellCheck(w_->lbLibSpots->LastIndex(), 0, true);
    return clip;
  }

  std::shared_ptr<wndProject> w_;
  SpotClassPtr first_;
};

// The writer process: exports on request into the folder the test handed it, with its temporary
// files in the folder the writers share.
void ServeExports(Mode mode) {
  const std::string into = tessatest::InterruptedSaveFolder();
  if (into.empty()) GTEST_SKIP() << "runs only as the writer of a killed-export test";
  setenv("TMPDIR", SharedTemporaryFolder(into).c_str(), 1);
  ExportProject project(MediaFolder(into));
  tessatest::ServeSaves([&](int32_t version) {
    project.SetVersion(version);
    return project.Export(mode, into + "/Killed.mov");
  });
}

TEST(InterruptedExport, DISABLED_ReferenceWriter) {
  ServeExports(Mode::Reference);
}

TEST(InterruptedExport, DISABLED_SelfContainedWriter) {
  ServeExports(Mode::SelfContained);
}

// The regular files of a folder.
size_t FileCount(const std::string& folder) {
  size_t n = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) n += entry.is_regular_file();
  return n;
}

void RunKilledExports(Mode mode, const std::string& writer) {
  const std::string into = tessatest::MakeTempFolder("interrupted-export");
  const std::string shared = SharedTemporaryFolder(into);
  fs::create_directories(shared);
  ShareMedia(into);
  const std::string target = into + "/Killed.mov";

  // The bytes of version 0 as an export in this process writes them; another version differs in its
  // marker only. Two exports of one version differ in the movie's creation date: those bytes are left
  // out of the comparison.
  std::string reference;
  std::string volatileBytes;  // 1 where two exports of one version may differ
  {
    const std::string own = tessatest::MakeTempFolder("export-versions");
    ExportProject project(MediaFolder(into));
    const auto exportTo = [&](const std::string& name) {
      EXPECT_TRUE(project.Export(mode, own + "/" + name));
      return tessatest::ReadFileBytes(own + "/" + name);
    };
    const std::string first = exportTo("a.mov");
    ::sleep(1);
    const std::string again = exportTo("b.mov");
    ASSERT_EQ(first.size(), again.size());
    ASSERT_GT(first.size(), 1000u);
    volatileBytes.assign(first.size(), 0);
    for (size_t i = 0; i < first.size(); ++i)
      if (first[i] != again[i]) {
        // A date is a whole field of up to eight bytes: its other bytes may happen to agree here.
        for (size_t j = i >= 7 ? i - 7 : 0; j < std::min(first.size(), i + 8); ++j) volatileBytes[j] = 1;
      }
    EXPECT_LE(std::count(volatileBytes.begin(), volatileBytes.end(), 1), 64) << "more than the dates differ";
    reference = first;
    fs::copy_file(own + "/a.mov", target);
    fs::remove_all(own);
  }
  const std::string markerAt = Marker(0);
  const size_t at = reference.find(markerAt);
  ASSERT_NE(at, std::string::npos);

  tessatest::InterruptedSaves run;
  run.writerTest = writer;
  run.folder = into;
  run.target = target;
  run.kills = 12;
  // The version a movie holds: its bytes are those of an export of that version (its creation date
  // aside); -1 for a torn or mixed file.
  run.versionOf = [&](const std::string& path) -> int32_t {
    const std::string bytes = tessatest::ReadFileBytes(path);
    if (bytes.size() != reference.size() || bytes.compare(at, kMarker.size(), kMarker) != 0) return -1;
    const int32_t version = std::atoi(bytes.substr(at + kMarker.size(), 6).c_str());
    std::string expected = reference;
    for (size_t from = at; (from = expected.find(markerAt, from)) != std::string::npos;
         from += markerAt.size())
      expected.replace(from, markerAt.size(), Marker(version));
    for (size_t i = 0; i < bytes.size(); ++i)
      if (!volatileBytes[i] && bytes[i] != expected[i]) return -1;
    return version;
  };
  // Nothing gathers in the temporary folder: what a killed writer left there is gone once the next
  // writer has completed an export.
  run.afterCompletedSave = [&] { EXPECT_EQ(FileCount(shared), 0u) << "files left in the temporary folder"; };
  tessatest::RunInterruptedSaves(run);
  for (const std::string& folder : {shared, MediaFolder(into), into}) fs::remove_all(folder);
}

TEST(InterruptedExport, KilledReferenceExportsLeaveTheOldOrTheNewMovieAndNoTemporaries) {
  RunKilledExports(Mode::Reference, "InterruptedExport.DISABLED_ReferenceWriter");
}

TEST(InterruptedExport, KilledSelfContainedExportsLeaveTheOldOrTheNewMovieAndNoTemporaries) {
  RunKilledExports(Mode::SelfContained, "InterruptedExport.DISABLED_SelfContainedWriter");
}

}  // namespace

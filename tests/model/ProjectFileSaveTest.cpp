// Saving projects: where the file goes, what a completed save changes, a failed save that must
// leave the old file and the changed state alone, the sibling product's files, the close question,
// and save-and-open round trips that must give back the whole project.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/ProjectFileBytes.h"
#include "model/ProjectFileFixture.h"
#include "platform/core/SpecialFolder.h"
#include "platform/ui/ListBox.h"
#include "services/Language.h"
#include "services/LittleVSlider.h"
#include "services/Prefs.h"
#include "support/MediaFixtures.h"
#include "support/app/ProjectSnapshot.h"

namespace {

using ProjectFileSave = filetest::ProjectFileFixture;

size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

class ProjectFileSaveWithProject : public filetest::ProjectFileFixture {
 protected:
  // A changed untitled project holding one title card.
  std::shared_ptr<wndProject> Dirty() {
    std::shared_ptr<wndProject> w = NewWindow();
    w->OpenProject(nullptr);
    auto card = std::make_shared<SpotClass>();
    card->ID = "1";
    card->mediatype = SpotClass::kTitle;
    card->spottitle = "Card";
    w->spots->SetValue(card->ID, card);
    w->libs[0]->spotid.push_back(card->ID);
    w->UpdateSpotLibraryListbox();
    w->SetProjectDirty(true);
    return w;
  }
};

TEST_F(ProjectFileSaveWithProject, NeverSavedProjectOffersTheDefaultNameInTheProjectsFolder) {
  std::shared_ptr<wndProject> w = Dirty();
  const std::string projects =
      platform::DocumentsFolder()->Child(Language::LNG_APP_PROJECTS())->AbsolutePath();
  std::filesystem::remove_all(projects);

  platform::Interaction::AnswerSave("");  // cancelled
  EXPECT_FALSE(w->SaveProject(false));
  const platform::DialogRequest ask = platform::Interaction::History().back();
  EXPECT_EQ(ask.Kind, platform::DialogKind::SaveFile);
  EXPECT_EQ(ask.SuggestedName, "My Movie Project.tpj");
  EXPECT_EQ(ask.StartFolder, projects);
  EXPECT_EQ(ask.Parent, w.get());
  EXPECT_EQ(ask.Extensions, (std::vector<std::string>{".tpj"}));
  EXPECT_TRUE(std::filesystem::is_directory(projects));  // made even though the user cancelled
  EXPECT_TRUE(w->ProjectDirty);
  EXPECT_TRUE(w->projectsaveinfo.empty());
}

TEST_F(ProjectFileSaveWithProject, SaveWritesTheFileAndRecordsIt) {
  std::shared_ptr<wndProject> w = Dirty();
  const std::string path = folder + "/Summer.Trip.tpj";
  platform::Interaction::AnswerSave(path);
  ASSERT_TRUE(w->SaveProject(false));

  const std::string bytes = tessatest::ReadFileBytes(path);
  EXPECT_EQ(bytes.substr(0, 4), "LVpj");
  EXPECT_FALSE(w->ProjectDirty);
  EXPECT_FALSE(w->Modified());
  EXPECT_EQ(w->ProjName, "Summer");
  EXPECT_EQ(w->Title(), "Summer");
  const platform::FolderItemPtr file = platform::FolderItem::FromPath(path);
  EXPECT_EQ(w->projectsaveinfo, file->GetSaveInfo());
  EXPECT_EQ(Prefs::GetAppPrefStr(35, ""), file->Parent()->GetSaveInfo());
  ASSERT_FALSE(Globals::RecentFiles.empty());
  EXPECT_EQ(Globals::RecentFiles[0]->SaveInfo, w->projectsaveinfo);
  EXPECT_EQ(EntriesIn(folder), 1u);  // no temporary file left behind

  // Save again: the same file, no dialog.
  w->SetProjectDirty(true);
  const size_t asked = platform::Interaction::History().size();
  ASSERT_TRUE(w->SaveProject(false));
  EXPECT_EQ(platform::Interaction::History().size(), asked);
  EXPECT_FALSE(w->ProjectDirty);

  // Save As: the dialog starts in the file's folder with its name.
  platform::Interaction::AnswerSave("");
  EXPECT_FALSE(w->SaveProject(true));
  const platform::DialogRequest ask = platform::Interaction::History().back();
  EXPECT_EQ(ask.StartFolder, folder);
  EXPECT_EQ(ask.SuggestedName, "Summer.Trip.tpj");

  // The menu and toolbar actions.
  w->SetProjectDirty(true);
  EXPECT_FALSE(w->_FileSave_Action());
  EXPECT_FALSE(w->ProjectDirty);
  platform::Interaction::AnswerSave(folder + "/Copy");
  w->_FileSaveAs_Action();
  EXPECT_TRUE(std::filesystem::exists(folder + "/Copy.tpj"));
  EXPECT_EQ(w->ProjName, "Copy");
}

TEST_F(ProjectFileSaveWithProject, FailedSaveKeepsTheOldFileAndTheChanges) {
  std::shared_ptr<wndProject> w = Dirty();
  const std::string path = folder + "/Kept.tpj";
  platform::Interaction::AnswerSave(path);
  ASSERT_TRUE(w->SaveProject(false));
  const std::string before = tessatest::ReadFileBytes(path);
  const std::string info = w->projectsaveinfo;

  // Much more to write than the disk takes.
  for (int i = 0; i < 50; ++i) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = "big" + std::to_string(i);
    clip->posterpic = platform::NewPicture(100, 100);
    w->spots->SetValue(clip->ID, clip);
  }
  w->SetProjectDirty(true);
  w->ProjName = "Edited";
  platform::Interaction::AnswerMessage(platform::DialogButton::Action, "Write Error");
  bool saved = true;
  {
    tessatest::FileSizeLimit limit(static_cast<int64_t>(before.size()) + 1000);
    saved = w->SaveProject(false);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(tessatest::ReadFileBytes(path), before);
  EXPECT_TRUE(w->ProjectDirty);
  EXPECT_EQ(w->ProjName, "Edited");
  EXPECT_EQ(w->projectsaveinfo, info);
  EXPECT_EQ(EntriesIn(folder), 1u);

  // A target that cannot be made at all.
  platform::Interaction::AnswerSave(folder + "/missing/folder/New.tpj");
  platform::Interaction::AnswerMessage(platform::DialogButton::Action, "Write Error");
  EXPECT_FALSE(w->SaveProject(true));
  EXPECT_TRUE(w->ProjectDirty);
  EXPECT_EQ(w->projectsaveinfo, info);
}

TEST_F(ProjectFileSaveWithProject, SiblingProductFileIsNeverOverwrittenByPlainSave) {
  using namespace filebytes;
  const std::string lvp = Header() + Atom("ccid", "1") + Atom("cttl", "Card") + Num("cmed", 4) +
                          Atom("rrid", "r1") + Atom("rnam", "Reel A") + Atom("rsid", "1");
  std::shared_ptr<wndProject> w = OpenBytes(lvp, "Wedding.lvp");
  ASSERT_EQ(w->reels.size(), 1u);
  w->SetProjectDirty(true);

  platform::Interaction::AnswerSave("");
  EXPECT_FALSE(w->SaveProject(false));
  const platform::DialogRequest ask = platform::Interaction::History().back();
  EXPECT_EQ(ask.Kind, platform::DialogKind::SaveFile);
  EXPECT_EQ(ask.SuggestedName, "Wedding.tpj");
  EXPECT_EQ(ask.StartFolder, folder);

  platform::Interaction::AnswerSave(folder + "/Wedding.tpj");
  ASSERT_TRUE(w->SaveProject(false));
  EXPECT_EQ(tessatest::ReadFileBytes(folder + "/Wedding.lvp"), lvp);
  EXPECT_EQ(w->projectsaveinfo, platform::FolderItem::FromPath(folder + "/Wedding.tpj")->GetSaveInfo());
  // From now on plain saves go to the new file.
  w->SetProjectDirty(true);
  EXPECT_TRUE(w->SaveProject(false));
}

TEST_F(ProjectFileSaveWithProject, SaveInTheCloseQuestionThatDoesNotSaveKeepsTheWindow) {
  std::shared_ptr<wndProject> w = Dirty();
  // Save, then cancel the save dialog.
  platform::Interaction::AnswerMessage(platform::DialogButton::Action, Language::LNG_SAVEDIRTYPROJECT1());
  platform::Interaction::AnswerSave("");
  EXPECT_FALSE(w->Close());
  EXPECT_FALSE(w->IsClosed());
  EXPECT_TRUE(w->ProjectDirty);

  // Save, and the file cannot be written.
  platform::Interaction::AnswerMessage(platform::DialogButton::Action, Language::LNG_SAVEDIRTYPROJECT1());
  platform::Interaction::AnswerSave(folder + "/missing/x.tpj");
  platform::Interaction::AnswerMessage(platform::DialogButton::Action, "Write Error");
  EXPECT_FALSE(w->Close());
  EXPECT_FALSE(w->IsClosed());

  // Save, and it is written: the window closes.
  platform::Interaction::AnswerMessage(platform::DialogButton::Action, Language::LNG_SAVEDIRTYPROJECT1());
  platform::Interaction::AnswerSave(folder + "/Closed.tpj");
  EXPECT_TRUE(w->Close());
  EXPECT_TRUE(std::filesystem::exists(folder + "/Closed.tpj"));
}

// A project file's bytes without its first atom, the current reel's id: reels are not stored, so an
// opened project's reel is a new one.
std::string WithoutCurrentReel(const std::string& bytes) {
  constexpr size_t kHeader = 20;
  if (bytes.size() < kHeader + 8 || bytes.compare(kHeader + 4, 4, "prid") != 0) return bytes;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + kHeader);
  const size_t length = (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | size_t(p[3]);
  return bytes.substr(0, kHeader) + bytes.substr(std::min(bytes.size(), kHeader + 4 + length));
}

// A project of real media, as an import would leave it: every clip bound to its file.
void FillWithMedia(wndProject& w) {
  filetest::ProjectFileFixture::FillSample(w);
  struct Binding {
    const char* id;
    tessatest::MediaFixture fixture;
  };
  const Binding bindings[] = {{"1001", tessatest::MediaFixture::SilentMov},
                              {"1002", tessatest::MediaFixture::Png},
                              {"1003", tessatest::MediaFixture::MonoAiff},
                              {"1006", tessatest::MediaFixture::RedGreenMov}};
  for (const Binding& b : bindings) {
    SpotClassPtr clip = w.ID2Spot(b.id);
    const platform::FolderItemPtr file =
        platform::FolderItem::FromPath(tessatest::MediaFixturePath(b.fixture));
    clip->path = file->GetSaveInfo();
    clip->filename = file->Name();
    w.AttachMedia(clip);
    ASSERT_FALSE(clip->offline) << b.id;
  }
  w.UpdateSpotLibraryListbox();
}

TEST_F(ProjectFileSave, SaveAndOpenGiveBackTheWholeProject) {
  std::shared_ptr<wndProject> w = NewWindow();
  w->OpenProject(nullptr);
  FillWithMedia(*w);
  // The check boxes are the clips' show flags; uncheck one from the list as the user would.
  w->lbLibSpots->SetCellCheck(1, 0, false);
  w->ID2Spot(w->lbLibSpots->CellTag(1, 0).StringValue())->show = false;
  // A poster of the clip list's size, every pixel its own, as posters are stored by the thousand.
  platform::PicturePtr poster = platform::NewPicture(84, 63, 32);
  for (int32_t y = 0; y < 63; ++y)
    for (int32_t x = 0; x < 84; ++x)
      poster->SetPixel(x, y, platform::Color{uint8_t(x * 3), uint8_t(y * 4), uint8_t(x * y)});
  w->ID2Spot("1002")->posterpic = poster;
  w->SetProjectDirty(true);
  tessatest::ProjectSnapshotOptions options;
  options.reels = false;
  const std::string expected = tessatest::DescribeProject(*w, options);

  std::string path = folder + "/Round.tpj";
  platform::Interaction::AnswerSave(path);
  ASSERT_TRUE(w->SaveProject(false));
  const std::string firstBytes = tessatest::ReadFileBytes(path);
  // Three more cycles: nothing drifts (mixer levels included), and each save writes the same bytes
  // but for the current reel, which an open makes afresh.
  for (int cycle = 0; cycle < 4; ++cycle) {
    std::shared_ptr<wndProject> opened = NewWindow();
    opened->OpenProject(platform::FolderItem::FromPath(path));
    ASSERT_FALSE(opened->IsClosed());
    EXPECT_FALSE(opened->ProjectDirty);
    tessatest::ExpectSameProject(expected, tessatest::DescribeProject(*opened, options));
    EXPECT_EQ(opened->TrackVolume[0], 400);
    EXPECT_EQ(opened->LiveTrackMixerVol, 0.5);
    path = folder + "/Round" + std::to_string(cycle) + ".tpj";
    platform::Interaction::AnswerSave(path);
    ASSERT_TRUE(opened->SaveProject(true));
    EXPECT_EQ(WithoutCurrentReel(tessatest::ReadFileBytes(path)), WithoutCurrentReel(firstBytes))
        << "cycle " << cycle;
  }
}

}  // namespace

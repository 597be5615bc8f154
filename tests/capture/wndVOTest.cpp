// The voice-over window with a real project window, the test microphone and the test clock: takes
// logged live or not become narration clips; the save dialog's cases; the temporary movie goes.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/wndVO.h"
#include "model/UndoEngineClass.h"
#include "platform/core/Clock.h"
#include "platform/core/FolderItem.h"
#include "platform/media/CaptureEngine.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/QTGrabberMBS.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

using namespace platform;

std::atomic<int64_t> gNow{0};

class VoiceOver : public pwtest::ProjectWindowFixture {
 protected:
  void SetUp() override {
    pwtest::ProjectWindowFixture::SetUp();
    gNow = 60000000;  // tick 3600
    // Each reading moves on by a microsecond, as a real clock would: clip IDs come from it.
    SetClockForTesting([] { return gNow.fetch_add(1); });
    SetCaptureDevicesForTesting(
        {{"Test Microphone", false, "sine=frequency=500:sample_rate=48000:samples_per_frame=480"}});
    folder = tessatest::MakeTempFolder("vo");
    std::filesystem::create_directories(folder + "/capture");
    Prefs::SaveAppPref(33, FolderItem::FromPath(folder + "/capture")->GetSaveInfo());
    Prefs::SaveAppPref(32, false);
    movieFile = folder + "/program.mov";
    std::ofstream(movieFile) << "x";
    vo = std::make_shared<wndVO>();
  }
  void TearDown() override {
    if (vo && !vo->IsClosed()) vo->Close();
    vo.reset();
    ResetCaptureDevicesForTesting();
    ResetClockForTesting();
    pwtest::ProjectWindowFixture::TearDown();
  }
  // Moves the clock on by whole ticks, letting the microphone deliver what came meanwhile.
  void Advance(int64_t ticks) {
    for (int64_t i = 0; i < ticks; ++i) {
      ++tick;
      gNow = (tick * 1000000 + 59) / 60;
      if (vo->ccNarrationWindow1->q) ASSERT_TRUE(vo->ccNarrationWindow1->q->SettleForTesting());
    }
  }
  int64_t tick = 3600;
  std::string folder, movieFile;
  std::shared_ptr<wndVO> vo;
};

TEST_F(VoiceOver, TakesBecomeNarrationClips) {
  // Steps: 'r' record, 'i' Mark In, 'o' Good Take, 's' stop; each after `wait` ticks.
  struct Step {
    char what;
    int64_t wait;
  };
  struct Expected {
    double intime, length;
  };
  struct Case {
    const char* name;
    bool live;
    std::vector<Step> steps;
    std::vector<Expected> clips;
  };
  const std::vector<Case> cases = {
      {"no live logging", false, {{'r', 0}, {'s', 90}}, {{0, 1.5}}},
      {"three good takes and an unfinished fourth",
       true,
       {{'r', 0}, {'o', 60}, {'i', 30}, {'o', 60}, {'o', 120}, {'s', 30}},
       {{0, 1}, {1.5, 1}, {2.5, 2}}},
      {"live logging without a good take", true, {{'r', 0}, {'i', 30}, {'s', 60}}, {{0.5, 1}}},
      {"take keys without live logging", false, {{'r', 0}, {'o', 60}, {'s', 30}}, {{0, 1}, {1, 0.5}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    vo = std::make_shared<wndVO>();
    std::ofstream(movieFile) << "x";
    ASSERT_TRUE(vo->init(w.get(), FolderItem::FromPath(movieFile), nullptr, c.live, false));
    vo->Open();
    EXPECT_EQ(vo->ListBox1->Visible(), c.live);
    list->SetListIndex(-1);  // no row selected: the clips are appended
    const int32_t before = list->ListCount();
    const std::string saved = folder + "/Take" + std::to_string(n);
    tessatest::DialogScript script;
    Interaction::AnswerSave(saved);
    for (const Step& s : c.steps) {
      Advance(s.wait);
      if (s.what == 'r') vo->ccNarrationWindow1->RecButtonAction();
      if (s.what == 'i') vo->DoTakeIn();
      if (s.what == 'o') vo->DoTakeOut();
      if (s.what == 's') {
        EXPECT_FALSE(vo->btnClose->Enabled());
        vo->ccNarrationWindow1->RecButtonAction();
      }
    }
    script.Verify();
    EXPECT_TRUE(vo->IsClosed());
    EXPECT_FALSE(std::filesystem::exists(movieFile));
    ASSERT_TRUE(std::filesystem::exists(saved));
    ASSERT_EQ(list->ListCount(), before + static_cast<int32_t>(c.clips.size()));
    for (size_t k = 0; k < c.clips.size(); ++k) {
      SpotClassPtr clip = w->lb2spot(list, before + static_cast<int32_t>(k));
      ASSERT_TRUE(clip);
      EXPECT_EQ(clip->filename, "Take" + std::to_string(n) + "_" + std::to_string(k + 1));
      EXPECT_EQ(clip->spottitle, clip->filename);
      EXPECT_EQ(clip->mediatype, SpotClass::kSound);
      EXPECT_EQ(clip->tracknum, 1);
      EXPECT_NEAR(clip->intime, c.clips[k].intime, 1e-9);
      EXPECT_NEAR(clip->length, c.clips[k].length, 1e-9);
      EXPECT_EQ(clip->filesize, static_cast<int64_t>(std::filesystem::file_size(saved)));
      EXPECT_GT(clip->totallength, 0);
      EXPECT_EQ(GetFolderItem(clip->path)->NativePath(), saved);
    }
    EXPECT_EQ(list->ListIndex(), list->ListCount() - 1);
    EXPECT_EQ(w->lastnarrfilename, "Take" + std::to_string(n));
    EXPECT_TRUE(w->ProjectDirty);
    EXPECT_EQ(w->undo->undomenutext().find(Language::LNG_RECORDNARRATION()) != std::string::npos, true)
        << w->undo->undomenutext();
  }
  // The next suggestion counts the last name up.
  EXPECT_EQ(w->lastnarrfilename, "Take4");
}

TEST_F(VoiceOver, CancellingTheSaveAsksFirst) {
  for (bool dontSave : {false, true}) {
    SCOPED_TRACE(dontSave ? "don't save" : "save after all");
    vo = std::make_shared<wndVO>();
    std::ofstream(movieFile) << "x";
    ASSERT_TRUE(vo->init(w.get(), FolderItem::FromPath(movieFile), nullptr, false, false));
    vo->Open();
    const int32_t before = list->ListCount();
    FolderItemPtr recorded;
    auto request = vo->ccNarrationWindow1->RequestFolderItem;
    vo->ccNarrationWindow1->RequestFolderItem = [&] { return recorded = request(); };
    tessatest::DialogScript script;
    Interaction::AnswerSave("");
    Interaction::AnswerMessage(dontSave ? DialogButton::Alternate : DialogButton::Action,
                               Language::LNG_SAVEDIRTYGENERIC1());
    const std::string saved = folder + (dontSave ? "/Dropped" : "/Kept");
    if (!dontSave) Interaction::AnswerSave(saved);
    vo->ccNarrationWindow1->RecButtonAction();
    Advance(30);
    vo->ccNarrationWindow1->RecButtonAction();
    script.Verify();
    ASSERT_TRUE(recorded);
    EXPECT_FALSE(recorded->Exists());
    EXPECT_TRUE(vo->IsClosed());
    EXPECT_FALSE(std::filesystem::exists(movieFile));
    EXPECT_EQ(list->ListCount(), before + (dontSave ? 0 : 1));
    EXPECT_EQ(std::filesystem::exists(saved), !dontSave);
  }
}

TEST_F(VoiceOver, TheCloseButtonEndsTheWindowWithoutAClip) {
  ASSERT_TRUE(vo->init(w.get(), FolderItem::FromPath(movieFile), nullptr, false, false));
  vo->Open();
  vo->btnClose_Action();
  EXPECT_TRUE(vo->IsClosed());
  EXPECT_FALSE(std::filesystem::exists(movieFile));
  EXPECT_EQ(list->ListCount(), 0);
}

TEST_F(VoiceOver, ThePlayerFitsTheMovie) {
  struct Case {
    int32_t w, h, left, top, width, height;
  };
  for (const Case& c : {Case{596, 392, 35, 47, 298, 196}, Case{300, 408, 102, 29, 150, 204}}) {
    auto window = std::make_shared<wndVO>();
    window->FitPlayer(c.w, c.h);
    window->setupwindow();
    EXPECT_EQ(window->MoviePlayer1->Left(), c.left);
    EXPECT_EQ(window->MoviePlayer1->Top(), c.top);
    EXPECT_EQ(window->MoviePlayer1->Width(), c.width);
    EXPECT_EQ(window->MoviePlayer1->Height(), c.height);
    window->Close();
  }
}

}  // namespace

namespace {

TEST_F(VoiceOver, RecordNarrationInAudioOnlyModeRunsTheWindowWithoutAMovie) {
  w->AudioOnlyMode = true;
  bool sawWindow = false;
  {
    tessatest::DialogScript script;
    platform::Interaction::AnswerWindow([&](const platform::DialogRequest&) {
      ASSERT_TRUE(w->OpenNarWIndow);
      sawWindow = true;
      EXPECT_FALSE(w->OpenNarWIndow->MoviePlayer1->Visible());
      EXPECT_FALSE(w->OpenNarWIndow->mfile);
      w->OpenNarWIndow->btnClose_Action();
    });
    w->RecordNarration();
  }
  EXPECT_TRUE(sawWindow);
  EXPECT_FALSE(w->OpenNarWIndow);
  w->StopNarration();  // none open: nothing
}

}  // namespace

// The voice-over window with a real project window, the test microphone and the test clock: takes
// logged live or not become narration clips; the save dialog's cases; the temporary movie goes.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/CaptureMediaChecks.h"
#include "capture/wndVO.h"
#include "model/UndoEngineClass.h"
#include "platform/core/Clock.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Keyboard.h"
#include "platform/media/CaptureEngine.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/QTGrabberMBS.h"
#include "platform/ui/StaticText.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "support/MediaFixtures.h"
#include "support/SoundServer.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"
#include "support/app/ProjectSnapshot.h"

namespace {

using namespace platform;

std::atomic<int64_t> gNow{0};

// A source whose pitch is 300 Hz for its first half second and 150 Hz higher every half second on.
const char* const kSteppedPitch = "aevalsrc=0.5*sin(2*PI*(300+150*floor(t/0.5))*t):s=48000:n=480";
double PitchAt(double seconds) {
  return 300 + 150 * std::floor(seconds / 0.5);
}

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
  // The microphone's pitch steps up every half second, so each clip's in point tells by its tone
  // which moment of the recording it starts at.
  SetCaptureDevicesForTesting({{"Pitch Microphone", false, kSteppedPitch}});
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
    // Saved without an extension, the recording still opens as a movie by its content.
    const MoviePtr reopened = OpenAsMovie(FolderItem::FromPath(saved));
    ASSERT_TRUE(reopened);
    EXPECT_GT(reopened->Duration(), 0);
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
      const double at = c.clips[k].intime + 0.1;
      EXPECT_NEAR(capturetest::ToneAt(saved, at, 0.25), PitchAt(at), PitchAt(at) * 0.08) << "clip " << k;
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
    w->lastnarrfilename = "Intro";
    Interaction::AnswerMessage(dontSave ? DialogButton::Alternate : DialogButton::Action,
                               Language::LNG_SAVEDIRTYGENERIC1(), [](const DialogRequest& r) {
                                 EXPECT_EQ(r.Message, "Do yo want to save Intro-1?");
                                 EXPECT_EQ(r.Explanation, "If you don't save, it will be lost.");
                                 EXPECT_EQ(r.ActionCaption, "Save");
                                 EXPECT_EQ(r.AlternateCaption, "Don't Save");
                               });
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
  // A movie without a picture size keeps the designed player.
  for (const Case& c :
       {Case{596, 392, 35, 47, 298, 196}, Case{300, 408, 102, 29, 150, 204}, Case{0, 0, 35, 29, 298, 204}}) {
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

namespace {

// A recorded file handed to the save step directly, as the recorder hands it over.
class VoiceOverSave : public VoiceOver {
 protected:
  std::string Recorded(const std::string& name = "tpnar_test.mov") {
    const std::string path = folder + "/capture/" + name;
    std::ofstream(path) << "recorded sound";
    return path;
  }
  void Ready(bool live = false) {
    std::ofstream(movieFile) << "x";
    ASSERT_TRUE(vo->init(w.get(), FolderItem::FromPath(movieFile), nullptr, live, false));
    vo->Open();
  }
};

TEST_F(VoiceOverSave, SuggestedNames) {
  struct Case {
    std::string last, suggested;  // suggested "" : "NAR_" and ten digits of now
  };
  int n = 0;
  for (const Case& c : {Case{"", ""}, Case{"Intro", "Intro-1"}, Case{"Intro-1", "Intro-2"},
                        Case{"Take9", "Take10"}, Case{"NAR_0412153005", "NAR_412153006"}}) {
    SCOPED_TRACE(c.last);
    vo = std::make_shared<wndVO>();
    Ready();
    w->lastnarrfilename = c.last;
    std::string suggested;
    tessatest::DialogScript script;
    const std::string chosen = "named" + std::to_string(++n);
    Interaction::Answer({DialogKind::SaveFile,
                         "",
                         {DialogButton::Action, {folder + "/" + chosen}, {}, {}},
                         [&suggested](const DialogRequest& r) { suggested = r.SuggestedName; }});
    vo->ccNarrationWindow1_ProcessSoundFile(FolderItem::FromPath(Recorded()), 1.0);
    script.Verify();
    if (c.suggested.empty()) {
      ASSERT_EQ(suggested.size(), 14u) << suggested;
      EXPECT_EQ(suggested.substr(0, 4), "NAR_");
      EXPECT_EQ(suggested.find_first_not_of("0123456789", 4), std::string::npos) << suggested;
    } else {
      EXPECT_EQ(suggested, c.suggested);
    }
    EXPECT_EQ(w->lastnarrfilename, chosen);
  }
}

// Where the recording goes: onto itself, over an existing file, or nowhere when the move fails
// (the recording stays and no clip, no undo step comes). Every ending closes the window and removes
// the temporary program movie; a save points preference 33 at the chosen folder.
TEST_F(VoiceOverSave, SaveCases) {
  struct Case {
    std::string name;
    std::string chosen;  // relative to the test folder; "*" the recording itself
    bool existing;       // a file is at the chosen place before
    bool moved;
  };
  const std::vector<Case> cases{
      {"the recording itself", "*", false, true},
      {"replacing an existing file", "elsewhere/Old", true, true},
      {"a folder that is not there", "missing/New", false, false},
  };
  std::filesystem::create_directories(folder + "/elsewhere");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vo = std::make_shared<wndVO>();
    Ready();
    const std::string recorded = Recorded();
    const std::string chosen = c.chosen == "*" ? recorded : folder + "/" + c.chosen;
    if (c.existing) std::ofstream(chosen) << "old file, longer than the recording";
    const int32_t rows = list->ListCount();
    const std::string undoBefore = w->undo->undomenutext();
    Prefs::SaveAppPref(33, FolderItem::FromPath(folder + "/capture")->GetSaveInfo());
    tessatest::DialogScript script;
    Interaction::AnswerSave(chosen);
    // The save dialog itself asks before it lets an existing file be chosen.
    if (c.existing || c.chosen == "*") Interaction::AnswerMessage(DialogButton::Action, "already exists");
    if (!c.moved) Interaction::AnswerMessage(DialogButton::Action, Language::LNG_UNABLETOCOMPLETETASK());
    vo->ccNarrationWindow1_ProcessSoundFile(FolderItem::FromPath(recorded), 2.0);
    script.Verify();
    EXPECT_TRUE(vo->IsClosed());
    EXPECT_FALSE(std::filesystem::exists(movieFile));
    if (!c.moved) {
      EXPECT_TRUE(std::filesystem::exists(recorded));
      EXPECT_EQ(list->ListCount(), rows);
      EXPECT_EQ(w->undo->undomenutext(), undoBefore);
      continue;
    }
    ASSERT_TRUE(std::filesystem::exists(chosen));
    EXPECT_EQ(std::filesystem::file_size(chosen), std::string("recorded sound").size());
    if (chosen != recorded) EXPECT_FALSE(std::filesystem::exists(recorded));
    ASSERT_EQ(list->ListCount(), rows + 1);
    SpotClassPtr clip = w->lb2spot(list, list->ListIndex());  // the row added last
    ASSERT_TRUE(clip);
    EXPECT_EQ(GetFolderItem(clip->path)->NativePath(), chosen);
    EXPECT_EQ(GetFolderItem(Prefs::GetAppPrefStr(33, ""))->NativePath(),
              std::filesystem::path(chosen).parent_path().string());
  }
}

// With a row selected the take clips stand in take order directly above it and the last of them is
// selected; the clips are one undo step, and Undo and Redo give back the whole project as it was.
TEST_F(VoiceOverSave, RowPlacementAndUndoRedo) {
  for (const char* id : {"a", "b", "c"}) NewClip(id);
  w->UpdateSpotLibraryListbox();
  ASSERT_EQ(list->ListCount(), 3);
  list->SetListIndex(1);
  vo = std::make_shared<wndVO>();
  Ready(true);
  const std::string before = tessatest::DescribeProject(*w);
  tessatest::DialogScript script;
  Interaction::AnswerSave(folder + "/Placed");
  vo->ccNarrationWindow1->RecButtonAction();
  Advance(30);
  vo->DoTakeOut();
  Advance(30);
  vo->DoTakeOut();
  Advance(30);
  vo->ccNarrationWindow1->RecButtonAction();
  script.Verify();
  const std::vector<std::string> ids = RowIDs();
  ASSERT_EQ(ids.size(), 5u);
  EXPECT_EQ(ids[0], "a");
  EXPECT_EQ(ids[3], "b");
  EXPECT_EQ(ids[4], "c");
  EXPECT_EQ(w->lb2spot(list, 1)->filename, "Placed_1");
  EXPECT_EQ(w->lb2spot(list, 2)->filename, "Placed_2");
  EXPECT_EQ(list->ListIndex(), 2);
  const std::string after = tessatest::DescribeProject(*w);
  EXPECT_NE(w->undo->undomenutext().find(Language::LNG_RECORDNARRATION()), std::string::npos);
  w->_EditUndo_Action();
  tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
  w->_EditRedo_Action();
  tessatest::ExpectSameProject(after, tessatest::DescribeProject(*w));
}

// The adjust box: shown for a selected picture or title card without live logging, with the
// project's last choice; a checked box, shown or not, fits a selected picture to the narration.
TEST_F(VoiceOverSave, TheAdjustBox) {
  struct Case {
    std::string name;
    int32_t mediatype;
    bool live, lastChoice;
    bool shown;
    double length;  // the selected clip's length afterwards
  };
  const std::vector<Case> cases{
      {"picture", SpotClass::kPicture, false, true, true, 2.5},
      {"picture, box unchecked", SpotClass::kPicture, false, false, true, 5},
      {"picture with live logging", SpotClass::kPicture, true, true, false, 2.5},
      {"picture with live logging, box unchecked", SpotClass::kPicture, true, false, false, 5},
      {"title card", SpotClass::kTitle, false, true, true, 5},
      {"movie", SpotClass::kMovie, false, true, false, 5},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "clip" + std::to_string(++n);
    NewClip(id, c.mediatype, 5.0);
    w->UpdateSpotLibraryListbox();
    list->SetListIndex(list->ListCount() - 1);
    w->LastNarrAdjustClipLen = c.lastChoice;
    vo = std::make_shared<wndVO>();
    Ready(c.live);
    EXPECT_EQ(vo->chkAdjustClipLen->Visible(), c.shown);
    EXPECT_EQ(vo->chkAdjustClipLen->Value(), c.lastChoice);
    tessatest::DialogScript script;
    Interaction::AnswerSave(folder + "/Fit" + std::to_string(n));
    vo->ccNarrationWindow1_ProcessSoundFile(FolderItem::FromPath(Recorded()), 2.0);
    script.Verify();
    EXPECT_DOUBLE_EQ(w->spots->Value(id).ObjectValue<SpotClass>()->length, c.length);
  }
}

// A microphone that does not open, or none at all: the message, the window closed without being
// shown, its temporary program movie gone.
TEST_F(VoiceOverSave, FailingMicrophones) {
  struct Case {
    std::string name;
    std::vector<TestCaptureDevice> devices;
    std::string message;
  };
  TestCaptureDevice failing{"Test Microphone", false, "sine=frequency=500:sample_rate=48000", true};
  const std::vector<Case> cases{
      {"does not open (-1)", {failing}, "Error initializing capture."},
      {"none (-9405)", {}, "No recording device found.\r\rIs your Firewire camera plugged in?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCaptureDevicesForTesting(c.devices);
    vo = std::make_shared<wndVO>();
    std::ofstream(movieFile) << "x";
    tessatest::DialogScript script;
    Interaction::AnswerMessage(DialogButton::Action, c.message);
    EXPECT_FALSE(vo->init(w.get(), FolderItem::FromPath(movieFile), nullptr, false));
    script.Verify();
    EXPECT_TRUE(vo->IsClosed());
    EXPECT_FALSE(std::filesystem::exists(movieFile));
  }
}

// Input settings chosen in one voice-over window are kept in preference 15 and start the recorder
// of the next.
TEST_F(VoiceOverSave, InputSettingsCarryToTheNextWindow) {
  GrabberSettings pcm;
  pcm.AudioDevice = "Test Microphone";
  pcm.SoundFormat = "raw ";
  Prefs::SaveAppPref(15, "");
  Ready();
  vo->ccNarrationWindow1_SettingsChanged(pcm.ToText());
  EXPECT_EQ(Prefs::GetAppPrefStr(15, ""), pcm.ToText());
  vo->btnClose_Action();
  vo = std::make_shared<wndVO>();
  Ready();
  EXPECT_EQ(vo->ccNarrationWindow1->settings, pcm.ToText());
  EXPECT_EQ(vo->ccNarrationWindow1->q->Settings(), pcm.ToText());
  Prefs::SaveAppPref(15, "");
}

// Record Narration from the project: with live logging a temporary file but no movie; without it
// the program movie is built for the window without becoming the project's preview. Either way the
// project window is busy while the window is up and the temporary file is gone afterwards.
TEST_F(VoiceOverSave, RecordNarrationWithAndWithoutLiveLogging) {
  const std::string id = w->ImportSpot(
      FolderItem::FromPath(tessatest::MediaFixturePath(tessatest::MediaFixture::SilentMov)), -1, nullptr, {});
  ASSERT_FALSE(id.empty());
  list->SetListIndex(0);
  for (bool live : {true, false}) {
    SCOPED_TRACE(live ? "live logging" : "program movie");
    Prefs::SaveAppPref(32, live);
    std::string temp;
    bool busy = false, player = true;
    {
      tessatest::DialogScript script;
      Interaction::AnswerWindow([&](const DialogRequest&) {
        ASSERT_TRUE(w->OpenNarWIndow);
        ASSERT_TRUE(w->OpenNarWIndow->mfile);
        temp = w->OpenNarWIndow->mfile->NativePath();
        busy = w->Busy();
        player = w->OpenNarWIndow->MoviePlayer1->Visible();
        EXPECT_EQ(w->OpenNarWIndow->mlivelogging, live);
        w->OpenNarWIndow->btnClose_Action();
      });
      w->RecordNarration();
    }
    EXPECT_TRUE(busy);
    EXPECT_EQ(player, !live);
    EXPECT_FALSE(w->PreviewMovie);
    EXPECT_FALSE(temp.empty());
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_FALSE(w->OpenNarWIndow);
  }
  Prefs::SaveAppPref(32, false);
}

// Record Narration with live logging hides the adjust box, yet the project's last choice still
// decides whether the selected picture is fitted to the recording.
TEST_F(VoiceOverSave, LiveLoggingFitsThePictureByTheLastChoice) {
  Prefs::SaveAppPref(32, true);
  for (const bool lastChoice : {true, false}) {
    SCOPED_TRACE(lastChoice ? "last choice: fit" : "last choice: keep");
    const std::string id = lastChoice ? "fit" : "keep";
    NewClip(id, SpotClass::kPicture, 5.0);
    w->UpdateSpotLibraryListbox();
    list->SetListIndex(list->ListCount() - 1);
    w->LastNarrAdjustClipLen = lastChoice;
    bool shown = true;
    {
      tessatest::DialogScript script;
      Interaction::AnswerWindow([&](const DialogRequest&) {
        ASSERT_TRUE(w->OpenNarWIndow);
        vo = w->OpenNarWIndow;
        shown = vo->chkAdjustClipLen->Visible();
        Interaction::AnswerSave(folder + "/Live-" + id);
        vo->ccNarrationWindow1->RecButtonAction();
        Advance(30);
        vo->ccNarrationWindow1->RecButtonAction();  // stops: the save dialog, one clip
      });
      w->RecordNarration();
    }
    EXPECT_FALSE(shown);
    // Half a second recorded: a fitted picture lasts the recording + 0.5 s.
    EXPECT_NEAR(w->spots->Value(id).ObjectValue<SpotClass>()->length, lastChoice ? 1.0 : 5.0, 0.01);
    vo.reset();
  }
  Prefs::SaveAppPref(32, false);
}

}  // namespace

namespace {

// The take keys: nothing while no recording runs; during one the list numbers the good takes with
// their durations and running total, and the elapsed time counts from each new take. The project
// window routes "s"/"i", "g"/"o" and the space bar to the open window and runs none of its own key
// commands meanwhile.
TEST_F(VoiceOverSave, TakeKeysThroughTheProjectWindow) {
  NewClip("a");
  w->UpdateSpotLibraryListbox();
  list->SetListIndex(-1);
  vo = std::make_shared<wndVO>();
  Ready(true);
  w->OpenNarWIndow = vo;
  EXPECT_TRUE(w->Event_KeyDown("i"));
  EXPECT_TRUE(w->Event_KeyDown("o"));
  EXPECT_EQ(vo->subin.size(), 1u);
  EXPECT_EQ(vo->ListBox1->ListCount(), 0);
  EXPECT_EQ(vo->goodTakesTotalTime, 0);

  tessatest::DialogScript script;
  Interaction::AnswerSave(folder + "/Keys");
  vo->ccNarrationWindow1->RecButtonAction();
  Advance(30);
  EXPECT_TRUE(w->Event_KeyDown("g"));  // take 1: 0.5 s
  Advance(12);
  vo->ccNarrationWindow1_updatetimerevent(0);
  EXPECT_EQ(vo->statTitle->Text(), "0.2sec");
  Advance(18);
  EXPECT_TRUE(w->Event_KeyDown("s"));  // the next take starts here
  Advance(60);
  EXPECT_TRUE(w->Event_KeyDown("o"));  // take 2: 1 s
  platform::Keyboard::SetModifierState(true, false, false);
  EXPECT_TRUE(w->Event_KeyDown("w"));
  platform::Keyboard::ReleaseAll();
  EXPECT_TRUE(w->Event_KeyDown("t"));
  EXPECT_FALSE(w->IsClosed());
  ASSERT_EQ(vo->ListBox1->ListCount(), 2);
  EXPECT_EQ(vo->ListBox1->Cell(0, 0), "1");
  EXPECT_EQ(vo->ListBox1->Cell(0, 1), "0.5sec");
  EXPECT_EQ(vo->ListBox1->Cell(0, 2), "0.5sec");
  EXPECT_EQ(vo->ListBox1->Cell(1, 0), "2");
  EXPECT_EQ(vo->ListBox1->Cell(1, 1), "1.0sec");
  EXPECT_EQ(vo->ListBox1->Cell(1, 2), "1.5sec");
  Advance(30);
  EXPECT_TRUE(w->Event_KeyDown(" "));  // stops: the save dialog, two clips
  script.Verify();
  EXPECT_FALSE(vo->ccNarrationWindow1->recording);
  EXPECT_TRUE(vo->IsClosed());
  EXPECT_EQ(list->ListCount(), 3);
  w->OpenNarWIndow.reset();
}

}  // namespace

namespace {

// With a program movie, a recording plays it muted from its start; with the adjust box shown and
// checked (a picture selected) the movie is muted at its start but does not play.
TEST_F(VoiceOverSave, TheProgramMoviePlaysMutedUnlessAPictureIsFitted) {
  const auto movie =
      OpenAsMovie(FolderItem::FromPath(tessatest::MediaFixturePath(tessatest::MediaFixture::SilentMov)));
  ASSERT_TRUE(movie);
  for (bool fitted : {false, true}) {
    SCOPED_TRACE(fitted ? "picture fitted" : "movie plays");
    const std::string id = fitted ? "picture" : "movie";
    NewClip(id, fitted ? SpotClass::kPicture : SpotClass::kMovie);
    w->UpdateSpotLibraryListbox();
    list->SetListIndex(list->ListCount() - 1);
    w->LastNarrAdjustClipLen = true;
    vo = std::make_shared<wndVO>();
    std::ofstream(movieFile) << "x";
    ASSERT_TRUE(vo->init(w.get(), FolderItem::FromPath(movieFile), movie, false, false));
    vo->Open();
    EXPECT_TRUE(vo->MoviePlayer1->Visible());
    EXPECT_FALSE(vo->MoviePlayer1->Speaker());
    vo->MoviePlayer1->SetPosition(1.0);
    tessatest::DialogScript script;
    Interaction::AnswerSave(folder + "/Muted-" + id);
    vo->ccNarrationWindow1->RecButtonAction();
    EXPECT_EQ(vo->MoviePlayer1->Volume(), 0);
    EXPECT_EQ(vo->MoviePlayer1->Rate() != 0, !fitted);
    if (fitted) {
      EXPECT_EQ(vo->MoviePlayer1->Position(), 0);
    }
    Advance(30);
    vo->ccNarrationWindow1->RecButtonAction();
    script.Verify();
    EXPECT_EQ(vo->MoviePlayer1->Rate(), 0);
    // Half a second recorded: a fitted picture lasts the recording + 0.5 s; a movie keeps its length.
    EXPECT_NEAR(w->spots->Value(id).ObjectValue<SpotClass>()->length, fitted ? 1.0 : 5.0, 0.01);
  }
}

}  // namespace

namespace {

// Recordings go to "tpnar_" files that are new in the capture folder, also within one tick.
TEST_F(VoiceOverSave, RecordingFilesAreNewInTheCaptureFolder) {
  Ready();
  FolderItemPtr first = vo->ccNarrationWindow1_RequestFolderItem();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Name().rfind("tpnar_", 0), 0u) << first->Name();
  EXPECT_EQ(std::filesystem::path(first->NativePath()).parent_path().string(), folder + "/capture");
  std::ofstream(first->NativePath()) << "taken";
  FolderItemPtr second = vo->ccNarrationWindow1_RequestFolderItem();
  ASSERT_TRUE(second);
  EXPECT_NE(second->NativePath(), first->NativePath());
  EXPECT_FALSE(second->Exists());
}

// A microphone on a real sound server and the real clock: the server delivers its sound late, so
// the grabber's stop waits for it. The clip lasts from the press that started the recording to the
// press that stopped it, and so does the sound in the file.
TEST_F(VoiceOverSave, ARecordingLastsFromPressToPress) {
  if (!tessatest::SoundServer::Available()) GTEST_SKIP() << "pulseaudio is not installed";
  ResetClockForTesting();
  ResetCaptureDevicesForTesting();
  tessatest::SoundServer server;
  ASSERT_TRUE(server.Start(tessatest::MakeTempFolder("pulse"))) << "the private sound server did not start";
  auto runFor = [](double seconds) {
    const double end = Microseconds() + seconds * 1e6;
    while (Microseconds() < end) YieldToEventLoop();
  };
  int n = 0;
  for (double seconds : {1.0, 2.5}) {
    SCOPED_TRACE(seconds);
    vo = std::make_shared<wndVO>();
    Ready();
    ASSERT_EQ(vo->ccNarrationWindow1->lasterror, 0);
    runFor(0.3);
    list->SetListIndex(-1);
    const int32_t before = list->ListCount();
    const std::string saved = folder + "/Spoken" + std::to_string(++n) + ".mov";
    tessatest::DialogScript script;
    Interaction::AnswerSave(saved);
    const double pressedStart = Microseconds();
    vo->ccNarrationWindow1->bvlRecord->Push();
    ASSERT_TRUE(vo->ccNarrationWindow1->recording);
    runFor(seconds);
    const double pressedStop = Microseconds();
    vo->ccNarrationWindow1->bvlRecord->Push();
    script.Verify();
    const double pressed = (pressedStop - pressedStart) / 1e6;
    ASSERT_EQ(list->ListCount(), before + 1);
    SpotClassPtr clip = w->lb2spot(list, before);
    ASSERT_TRUE(clip);
    // A tick is a sixtieth of a second; starting the grabber takes a little of the pressed time.
    EXPECT_NEAR(clip->length, pressed, 0.1) << "pressed for " << pressed << " s";
    EXPECT_NEAR(clip->totallength, pressed, 0.1);
    EXPECT_NEAR(clip->intime, 0, 1e-9);
    tessatest::FfprobeReport probe;
    ASSERT_TRUE(tessatest::RunFfprobe(saved, probe));
    EXPECT_NEAR(probe.duration, pressed, 0.1) << "pressed for " << pressed << " s";
  }
}

}  // namespace

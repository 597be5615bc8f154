// The clip editor on a real project window, offscreen, with the player's test clock and silent
// output: layout by kind of clip, the key table and marks, speed and volume, the commit and Cancel,
// and the split with its undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/MenuBar1.h"
#include "editors/wndEditor.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/Keyboard.h"
#include "platform/core/Picture.h"
#include "platform/core/System.h"
#include "platform/media/MoviePlaybackEngine.h"
#include "platform/media/SoundOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/wndInput.h"
#include "support/ColourToneClips.h"
#include "support/ControlGrab.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"
#include "support/TextFit.h"
#include "support/UiScript.h"
#include "support/WindowDriver.h"
#include "support/app/ProjectSnapshot.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

using platform::Keyboard;

class EditorTest : public pwtest::ProjectWindowFixture {
 protected:
  void SetUp() override {
    ProjectWindowFixture::SetUp();
    Keyboard::ReleaseAll();
    Globals::defaultFPS = 30;
  }
  void TearDown() override {
    Keyboard::ReleaseAll();
    ProjectWindowFixture::TearDown();
  }

  // A listed clip of the kind on the file, in point 2 s, length 3 s.
  SpotClassPtr Clip(const std::string& id, int32_t kind, const std::string& path, int32_t width = 320,
                    int32_t height = 240) {
    SpotClassPtr clip = NewClip(id, kind, 3.0);
    clip->path = path;
    clip->intime = 2.0;
    clip->width = width;
    clip->height = height;
    clip->filename = id + ".mov";
    w->UpdateSpotLibraryListbox();
    w->SetProjectDirty(false);
    return clip;
  }

  // Opens the editor on the row and runs `body` while it is up; `body` ends it (OK or Cancel).
  void Edit(int32_t row, const std::function<void(wndEditor&)>& body, double position = 0.0) {
    int32_t opened = 0;
    platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
      auto* editor = dynamic_cast<wndEditor*>(request.ModalWindow);
      ASSERT_NE(editor, nullptr);
      ++opened;
      editor->MoviePlayer1.Engine().UseTestTiming(clock);
      body(*editor);
      if (!editor->IsClosed()) editor->btnCancel.Push();
    });
    w->EditMovie(nullptr, row, position);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(w->Editing);
  }

  static void Key(wndEditor& e, const std::string& key) { EXPECT_FALSE(e.Event_KeyDown(key)); }

  // Moves the test clock in steps of 10 ms, as the player's timer would tick.
  void Advance(wndEditor& e, double seconds) {
    const int steps = static_cast<int>(std::lround(seconds / 0.01));
    for (int i = 0; i < steps; ++i) {
      clock->Advance(0.01);
      e.MoviePlayer1.Tick();
    }
  }

  // Plays with the Play button from `from` for `seconds`; the loudest sample heard (first channel).
  double PeakHeard(wndEditor& e, double from, double seconds) {
    e.MoviePlayer1.SetPosition(from);
    e.bvlPlay.Push();
    platform::SilentSoundOutput* out = e.MoviePlayer1.Engine().Silent();
    EXPECT_NE(out, nullptr);
    if (!out) return -1;
    out->SetRecording(true);
    Advance(e, seconds);
    const std::vector<float> heard = out->Recorded();
    e.bvlPause_Action();
    float peak = 0;
    for (size_t i = 0; i < heard.size(); i += static_cast<size_t>(out->Channels()))
      peak = std::max(peak, std::fabs(heard[i]));
    return peak;
  }

  // The frame number a frame-number movie shows in the player's picture area.
  static int ShownFrame(platform::MoviePlayer& p) {
    const platform::PicturePtr image = tessatest::GrabControl(p);
    if (!image) return -1;
    const platform::Color c = image->Pixel(image->Width() / 2, (image->Height() - p.ControllerHeight()) / 2);
    return tessatest::FrameNumberOf(c.Red, c.Green, c.Blue);
  }

  // The frame number a poster of a frame-number movie shows.
  static int PosterFrame(const SpotClass& clip) {
    if (!clip.posterpic) return -1;
    const platform::Color c =
        clip.posterpic->Pixel(clip.posterpic->Width() / 2, clip.posterpic->Height() / 2);
    return tessatest::FrameNumberOf(c.Red, c.Green, c.Blue);
  }

  std::shared_ptr<platform::TestClock> clock = std::make_shared<platform::TestClock>();
  std::string movie10 = tessatest::ColourToneMovie("red", 320, 240, 10.0, 440);
};

const std::string kLeft(1, char(28)), kRight(1, char(29)), kUp(1, char(30)), kDown(1, char(31));

// The editor's own window: the arrow cursor when it comes to the front (the opening command set
// the wait cursor).
TEST_F(EditorTest, ActivationShowsTheArrow) {
  Clip("m", SpotClass::kMovie, movie10);
  Edit(0, [&](wndEditor& e) {
    platform::App().SetMouseCursor(platform::MouseCursor::Wait);
    e.Event_Activate();
    EXPECT_EQ(platform::App().MouseCursor(), platform::MouseCursor::Arrow);
    EXPECT_EQ(e.getparent(), w.get());
  });
}

TEST_F(EditorTest, LayoutByKindOfClip) {
  struct Case {
    std::string what;
    int32_t kind, width, height;
    std::string file;
    int32_t left, top, w, h;
  };
  const std::string portrait = tessatest::ColourToneMovie("blue", 240, 320, 2.0, 0);
  const std::string sound = tessatest::ToneSound(440, 2.0);
  const std::vector<Case> cases = {
      {"720 x 480", SpotClass::kMovie, 720, 480, movie10, 38, 33, 303, 202},
      {"portrait", SpotClass::kMovie, 480, 720, portrait, 108, 21, 153, 230},
      // 303 x 0.75 = 227.25 and 134 - 227 / 2 = 20.5 each drop their fraction.
      {"0 x 0 takes the movie's size", SpotClass::kMovie, 0, 0, movie10, 38, 20, 303, 227},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->spots->Clear();
    library->spotid.clear();
    Clip("c", c.kind, c.file, c.width, c.height);
    Edit(0, [&](wndEditor& e) {
      EXPECT_EQ(e.MoviePlayer1.Left(), c.left);
      EXPECT_EQ(e.MoviePlayer1.Width(), c.w);
      EXPECT_EQ(e.MoviePlayer1.Height(), c.h);
      EXPECT_EQ(e.MoviePlayer1.Top(), c.top);
      EXPECT_FALSE(tessatest::ShowsCloseBox(e));
      EXPECT_FALSE(e.Resizable());
      for (platform::BevelButton* b : {&e.bvlSelAll, &e.bvlIn, &e.bvlOut, &e.bvlPlaySel, &e.bvlPlay,
                                       &e.bvlPause, &e.bvlSplit, &e.bvlPoster, &e.bvlSlip})
        EXPECT_NE(b->Icon(), nullptr) << b->Name();
      EXPECT_EQ(e.bvlSlip.HelpTag(), "Move Selection -m");
      EXPECT_EQ(e.bvlPause.Left(), e.bvlPlay.Left());
      EXPECT_EQ(e.bvlPause.Top(), e.bvlPlay.Top());
      EXPECT_EQ(e.btnOK.Top(), 438);
      EXPECT_EQ(e.btnCancel.Top(), 438);
      EXPECT_TRUE(e.popEditMode.Visible());
      EXPECT_FALSE(e.popTrack.Visible());
    });
  }
  // Without a picture only the bar shows, just above the duration display: its box covers nothing
  // below it.
  for (int32_t kind : {SpotClass::kSound, SpotClass::kMovie}) {
    SCOPED_TRACE(kind == SpotClass::kSound ? "a sound clip" : "a movie clip without picture");
    w->spots->Clear();
    library->spotid.clear();
    Clip("s", kind, sound, 0, 0);
    Edit(0, [&](wndEditor& e) {
      EXPECT_EQ(e.MoviePlayer1.Top(), e.ptDur.Top() - e.MoviePlayer1.ControllerHeight() - 7);
      EXPECT_EQ(e.MoviePlayer1.Height(), e.MoviePlayer1.ControllerHeight() + 2);
      EXPECT_EQ(e.MoviePlayer1.Width(), 303);
      EXPECT_LT(e.MoviePlayer1.Top() + e.MoviePlayer1.Height(), e.ptDur.Top());
      if (kind == SpotClass::kSound) {
        EXPECT_FALSE(e.popEditMode.Visible());
        EXPECT_TRUE(e.popTrack.Visible());
        EXPECT_TRUE(e.chkLoop.Visible());
        EXPECT_TRUE(e.ImageWell1.Visible());
        EXPECT_FALSE(e.bvlPoster.Enabled());
      }
    });
  }
}

// Every caption and popup row shows whole inside the window, in our fonts, for each kind of clip.
TEST_F(EditorTest, EveryTextShowsWhole) {
  Globals::TrackNames = {"Music", "Narration", "Effects 1", "Effects 2"};
  const std::string sound = tessatest::ToneSound(440, 2.0);
  for (int32_t kind : {SpotClass::kMovie, SpotClass::kSound}) {
    SCOPED_TRACE(kind == SpotClass::kSound ? "sound" : "movie");
    w->spots->Clear();
    library->spotid.clear();
    SpotClassPtr clip = Clip("c", kind, kind == SpotClass::kSound ? sound : movie10);
    clip->filename = "A holiday movie with a long name.mov";
    Edit(0, [&](wndEditor& e) {
      for (const std::string& cut : tessatest::CutTexts(e)) ADD_FAILURE() << cut;
    });
  }
}

TEST_F(EditorTest, KeysMarksAndJumps) {
  Clip("m", SpotClass::kMovie, movie10);
  Edit(0, [&](wndEditor& e) {
    platform::MoviePlayer& p = e.MoviePlayer1;
    // Marks 2 and 5, playhead 1: Up goes 2, 5, the end; Down 5 - 1/30, 2, 0.
    p.SetPosition(1.0);
    const double end = p.Duration();
    for (double expected : {2.0, 5.0, end}) {
      Key(e, kUp);
      EXPECT_NEAR(p.Position(), expected, 0.002);
    }
    for (double expected : {5.0 - 1.0 / 30, 2.0, 0.0}) {
      Key(e, kDown);
      EXPECT_NEAR(p.Position(), expected, 0.002);
    }
    // Frames of 0.04 s: Right steps one frame, Option x 20; Command-Left goes to 0.
    p.SetPosition(1.0);
    Key(e, kRight);
    EXPECT_NEAR(p.Position(), 1.04, 0.002);
    Keyboard::SetModifierState(false, true, false);
    Key(e, kRight);
    EXPECT_NEAR(p.Position(), 1.84, 0.002);
    Keyboard::SetModifierState(true, true, false);
    Key(e, kLeft);
    EXPECT_EQ(p.Position(), 0.0);
    Keyboard::ReleaseAll();

    // In and out marks; the poster follows the in mark on a movie; upper case acts.
    p.SetPosition(3.0);
    Key(e, "I");
    EXPECT_NEAR(e.mSelStart, 3.0, 0.002);
    EXPECT_TRUE(e.posterdirty);
    EXPECT_NEAR(e.mposterpos, 3.0, 0.002);
    p.SetPosition(4.0);
    Key(e, "o");
    EXPECT_NEAR(e.mSelEnd, 4.0, 0.002);
    EXPECT_NEAR(e.mposterpos, 3.0, 0.002) << "the out mark leaves the poster";
    // Refusals: an in mark at the out mark, an out mark before the in mark.
    int32_t beeps = platform::BeepCount();
    Key(e, "i");
    p.SetPosition(2.0);
    Key(e, "o");
    EXPECT_EQ(platform::BeepCount(), beeps + 2);
    EXPECT_NEAR(e.mSelStart, 3.0, 0.002);
    EXPECT_NEAR(e.mSelEnd, 4.0, 0.002);
    // Slip keeps the length; at the end the out mark stops there; with nothing left it beeps.
    p.SetPosition(6.0);
    Key(e, "m");
    EXPECT_NEAR(e.mSelStart, 6.0, 0.002);
    EXPECT_NEAR(e.mSelEnd, 7.0, 0.002);
    p.SetPosition(end - 0.5);
    Key(e, "M");
    EXPECT_NEAR(e.mSelEnd, end, 0.002);
    p.SetPosition(end);
    beeps = platform::BeepCount();
    Key(e, "m");
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    // Select-all.
    e.bvlSelAll.Push();
    EXPECT_EQ(e.mSelStart, 0.0);
    EXPECT_NEAR(e.mSelEnd, end, 0.002);
    // A key typed into a field is the field's.
    e.efspottitle.SetFocus();
    p.SetPosition(1.0);
    Key(e, "i");
    EXPECT_EQ(e.mSelStart, 0.0);
    e.MoviePlayer1.SetFocus();
  });
}

TEST_F(EditorTest, ShuttleRatesAndSpace) {
  Clip("m", SpotClass::kMovie, movie10);
  Edit(0, [&](wndEditor& e) {
    platform::MoviePlayer& p = e.MoviePlayer1;
    p.SetPosition(1.0);
    struct Step {
      std::string key;
      double rate;
      bool playing;
    };
    for (const Step& s :
         {Step{"l", 1.0, true}, Step{"l", 2.0, true}, Step{"l", 3.0, true}, Step{"l", 1.0, true},
          Step{"k", 0.0, false}, Step{"j", -1.0, true}, Step{"j", -2.0, true}, Step{"j", -3.0, true},
          Step{"j", -1.0, true}, Step{" ", 0.0, false}, Step{" ", 1.0, true}, Step{"K", 0.0, false}}) {
      SCOPED_TRACE(s.key);
      Key(e, s.key);
      EXPECT_EQ(e.IsPlaying, s.playing);
      EXPECT_EQ(p.Rate(), s.rate);
      EXPECT_EQ(e.bvlPause.Visible(), s.playing);
      EXPECT_EQ(e.bvlPlay.Visible(), !s.playing);
    }
    // K held: l and j stop and step one frame.
    Key(e, "l");
    Keyboard::SetKeyDown(0x28, true);
    const double at = p.Position();
    Key(e, "l");
    EXPECT_FALSE(e.IsPlaying);
    EXPECT_NEAR(p.Position(), at + 0.04, 0.002);
    Key(e, "j");
    EXPECT_NEAR(p.Position(), at, 0.002);
    Keyboard::SetKeyDown(0x28, false);
  });
}

TEST_F(EditorTest, PicturesAndSoundsStepByTheDefaultRate) {
  Clip("p", SpotClass::kPicture, tessatest::ColourPicture("green", 64, 48));
  Edit(0, [&](wndEditor& e) {
    EXPECT_NEAR(e.MoviePlayer1.Duration(), 30.0, 0.01);
    EXPECT_FALSE(e.sldSpeed.Enabled());
    EXPECT_FALSE(e.statMidVol.Enabled());
    e.MoviePlayer1.SetPosition(1.0);
    Key(e, kRight);
    EXPECT_NEAR(e.MoviePlayer1.Position(), 1.0 + 1.0 / 30, 0.002);
  });
}

TEST_F(EditorTest, SpeedSliderTypedSpeedAndVolume) {
  Clip("m", SpotClass::kMovie, movie10);
  Edit(0, [&](wndEditor& e) {
    struct Row {
      int32_t value;
      double speed;
      std::string text;
    };
    for (const Row& r : {Row{-1000, 6.0, "600%"}, Row{-500, 3.5, "350%"}, Row{-200, 2.0, "200%"},
                         Row{-100, 1.5, "150%"}, Row{100, 0.9, "90%"}, Row{500, 0.5, "50%"},
                         Row{900, 0.1, "10%"}, Row{1000, 0.1, "10%"}, Row{0, 1.0, "100%"}}) {
      // Playing, so that the player's rate reads back (a stopped player reads 0).
      e.bvlPlay.Push();
      e.sldSpeed.SetValue(r.value);
      EXPECT_NEAR(e.mspeed, r.speed, 1e-9) << r.value;
      EXPECT_EQ(e.statSpeed.Text(), r.text) << r.value;
      EXPECT_NEAR(e.MoviePlayer1.Rate(), r.speed, 1e-9) << "the player follows at once";
      e.bvlPause_Action();
      e.bvlPlay.Push();
      EXPECT_NEAR(e.MoviePlayer1.Rate(), r.speed, 1e-9) << "a new play starts at the clip's speed";
      e.bvlPause_Action();
    }
    // Typed: 5, 601 and a word ask again; 250 is taken.
    std::vector<std::string> answers = {"5", "601", "fast", "250"};
    int32_t asked = 0;
    for (const std::string& answer : answers) {
      platform::Interaction::AnswerWindow([&asked, answer](const platform::DialogRequest& request) {
        auto* input = dynamic_cast<class wndInput*>(request.ModalWindow);
        ASSERT_NE(input, nullptr);
        ++asked;
        input->EditField1.SetText(answer);
        input->PushButton1.Push();
      });
    }
    EXPECT_FALSE(e.statSpeed_MouseDown(1, 1));
    EXPECT_EQ(asked, 4);
    EXPECT_NEAR(e.mspeed, 2.5, 1e-9);
    EXPECT_EQ(e.sldSpeed.Value(), -300);
    EXPECT_EQ(e.statSpeed.Text(), "250%");
    // A typed speed that maps to the present value still agrees everywhere (100.1 gives 100 %).
    e.sldSpeed.SetValue(0);
    platform::Interaction::AnswerWindow([](const platform::DialogRequest& request) {
      auto* input = dynamic_cast<class wndInput*>(request.ModalWindow);
      ASSERT_NE(input, nullptr);
      input->EditField1.SetText("100.1");
      input->PushButton1.Push();
    });
    e.statSpeed_MouseDown(1, 1);
    EXPECT_EQ(e.mspeed, 1.0);
    EXPECT_EQ(e.statSpeed.Text(), "100%");
    // The mid mark; the duration display stopped and playing.
    e.sldSpeed.SetValue(-200);
    e.statMidSpeed_MouseDown(1, 1);
    EXPECT_EQ(e.sldSpeed.Value(), 0);
    EXPECT_EQ(e.mspeed, 1.0);
    e.sldSpeed.SetValue(-200);  // 2.0
    e.mSelStart = 2.0;
    e.mSelEnd = 12.0;
    e.UpdateTimeDisplay();
    EXPECT_EQ(e.ptDur.text(), Language::LNG_DURATION() + ": 05.0s");
    // Volume shortcuts reach the movie's volume at once.
    for (const auto& [click, volume] : std::vector<std::pair<std::function<bool()>, int32_t>>{
             {[&] { return e.cnvSpkrLoud_MouseDown(1, 1); }, 512},
             {[&] { return e.statMidVol_MouseDown(1, 1); }, 255},
             {[&] { return e.cnvSpkrSoft_MouseDown(1, 1); }, 0}}) {
      EXPECT_FALSE(click());
      EXPECT_EQ(e.sldVolume.volume(), volume);
      EXPECT_EQ(platform::VolumeMBS(e.MoviePlayer1.Movie()), volume);
    }
  });
}

TEST_F(EditorTest, OkWritesEveryFieldAndRecordsOneEditStep) {
  SpotClassPtr clip = Clip("m", SpotClass::kMovie, movie10);
  clip->comments = "line one\rline two \xC3\xA9\xE2\x82\xAC";
  clip->agency = "Agence \xC3\xA9t\xC3\xA9";
  clip->jobnum = "J-7";
  clip->hideinmenus = true;
  clip->tracknum = -3;
  Edit(0, [&](wndEditor& e) {
    e.MoviePlayer1.SetPosition(3.0);
    e.setin();
    e.MoviePlayer1.SetPosition(4.5);
    e.setout();
    e.efspottitle.SetText("Label");
    e.efchapmarker.SetText("Chapter");
    e.efkeywords.SetText("k1 k2");
    e.sldSpeed.SetValue(-200);
    e.sldVolume.Setvolume(300);
    e.popEditMode.SetListIndex(1);
    e.btnOK.Push();
  });
  EXPECT_NEAR(clip->intime, 3.0, 0.002);
  EXPECT_NEAR(clip->length, 1.5, 0.004);
  EXPECT_EQ(clip->spottitle, "Label");
  EXPECT_EQ(clip->chapmarker, "Chapter");
  EXPECT_EQ(clip->keywords, "k1 k2");
  EXPECT_EQ(clip->speed, 2.0);
  EXPECT_EQ(clip->volume, 300);
  EXPECT_EQ(clip->editmode, 1);
  EXPECT_EQ(clip->tracknum, 0);
  EXPECT_EQ(clip->comments, "line one\rline two \xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(clip->agency, "Agence \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(clip->jobnum, "J-7");
  EXPECT_TRUE(clip->hideinmenus);
  EXPECT_NEAR(clip->posterposition, 3.0, 0.002);
  ASSERT_NE(clip->posterpic, nullptr);
  EXPECT_TRUE(w->ProjectDirty);
  ASSERT_EQ(w->undo->undocount(), 1);
  EXPECT_EQ(w->undo->getevent(w->undo->pos)->tag, Language::LNG_EDIT());
  // Undo gives the clip back as it was.
  ASSERT_TRUE(w->undo->undoexecute());
  EXPECT_EQ(w->ID2Spot("m")->intime, 2.0);
  EXPECT_EQ(w->ID2Spot("m")->editmode, 0);
}

// Cancel, and the window manager's close (the editor has no close box: it presses Cancel), change
// nothing.
TEST_F(EditorTest, CancelChangesNothing) {
  Clip("m", SpotClass::kMovie, movie10);
  const std::string before = tessatest::DescribeProject(*w);
  for (bool windowManager : {false, true}) {
    SCOPED_TRACE(windowManager ? "window manager's close" : "Cancel");
    Edit(0, [&](wndEditor& e) {
      e.MoviePlayer1.SetPosition(3.0);
      e.setin();
      e.popEditMode.SetListIndex(1);
      e.efspottitle.SetText("changed");
      e.bvlPlay.Push();
      EXPECT_FALSE(w->Resizable()) << "the project window's grow box is off while the editor is up";
      if (windowManager)
        tessatest::RequestCloseFromWindowManager(e);
      else
        e.btnCancel.Push();
      EXPECT_TRUE(e.IsClosed());
      EXPECT_FALSE(e.IsPlaying) << "Cancel stops playback";
    });
    tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
    EXPECT_FALSE(w->ProjectDirty);
    EXPECT_EQ(w->undo->undocount(), 0);
    EXPECT_TRUE(w->Resizable());
  }
}

// The split as a table: where the cut falls against the frame boundary after the playhead, the two
// clips' in points and lengths, the row order, and the posters (a movie's edited clip shows the
// frame at its new in point; the new clip keeps the stored poster; a sound's posters stay).
TEST_F(EditorTest, SplitCases) {
  const std::string movie25 = tessatest::FrameNumberMovie(25, 8.0, 64, 48);
  const std::string movie30 = tessatest::FrameNumberMovie(30, 8.0, 64, 48);
  const std::string sound = tessatest::ToneSound(440, 10.0);
  struct Case {
    std::string what;
    int32_t kind;
    std::string file;
    bool buffer;
    double playhead;
    int32_t selected;
    double cut;       // end of the new clip; 0: refused with a beep
    int posterFrame;  // the edited clip's new poster; -1: kept
  };
  const std::vector<Case> cases = {
      {"inside the marks, 25 fps", SpotClass::kMovie, movie25, false, 3.0, 1, 3.04, 76},
      {"inside the marks, 30 fps", SpotClass::kMovie, movie30, false, 3.0, 1, 3.0 + 1.0 / 30, 91},
      {"another row selected", SpotClass::kMovie, movie25, false, 3.0, 0, 3.04, 76},
      {"no row selected", SpotClass::kMovie, movie25, false, 3.0, -1, 3.04, 76},
      {"a buffer clip", SpotClass::kMovie, movie25, true, 3.0, 1, 3.04, 76},
      // Without video frames the cut is one time unit (1/600 s) after the playhead.
      {"a sound clip", SpotClass::kSound, sound, false, 3.0, 1, 3.0 + 1.0 / 600, -1},
      {"the frame before the in mark", SpotClass::kMovie, movie25, false, 2.0 - 0.04, 1, 0, -1},
      {"on the last frame before the out mark", SpotClass::kMovie, movie25, false, 5.0 - 0.04, 1, 0, -1},
      {"past the out mark", SpotClass::kMovie, movie25, false, 6.0, 1, 0, -1},
      {"no movie", SpotClass::kMovie, "/nonexistent/missing.mov", false, 3.0, 1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->spots->Clear();
    library->spotid.clear();
    NewClip("first", SpotClass::kPicture);
    SpotClassPtr clip = Clip("m", c.kind, c.file);
    clip->useasbufer = c.buffer;
    clip->posterposition = 0.5;
    auto poster = std::make_shared<platform::Picture>(8, 8);
    clip->posterpic = poster;
    list->SetListIndex(c.selected);
    w->undo->reset();
    w->SetProjectDirty(false);
    const int32_t beeps = platform::BeepCount();
    Edit(1, [&](wndEditor& e) {
      e.MoviePlayer1.SetPosition(c.playhead);
      e.bvlPlay.Push();
      Key(e, "/");
      EXPECT_FALSE(e.IsPlaying) << "the split stops the player";
      if (c.cut == 0) {
        EXPECT_EQ(platform::BeepCount(), beeps + 1);
        EXPECT_EQ(RowIDs().size(), 2u);
        EXPECT_EQ(e.mSelStart, 2.0);
        EXPECT_EQ(clip->posterpic, poster);
        EXPECT_FALSE(w->ProjectDirty);
        return;
      }
      EXPECT_EQ(platform::BeepCount(), beeps);
      ASSERT_EQ(RowIDs().size(), 3u);
      EXPECT_EQ(RowIDs()[0], "first");
      EXPECT_EQ(RowIDs()[2], "m") << "the new row goes directly above the edited clip";
      SpotClassPtr n = w->ID2Spot(RowIDs()[1]);
      ASSERT_NE(n, nullptr);
      EXPECT_EQ(n->intime, 2.0);
      EXPECT_NEAR(n->intime + n->length, c.cut, 0.001);
      const double unit = 1.0 / platform::TimeScaleMBS(e.MoviePlayer1.Movie());
      EXPECT_NEAR(e.mSelStart, n->intime + n->length + unit, 1e-9) << "one time unit after the boundary";
      EXPECT_NEAR(e.MoviePlayer1.Position(), e.mSelStart, 0.001);
      EXPECT_NEAR(e.MoviePlayer1.SelStart(), e.mSelStart, 1e-9);
      EXPECT_NEAR(e.MoviePlayer1.SelLength(), 5.0 - e.mSelStart, 1e-9);
      EXPECT_FALSE(n->useasbufer);
      EXPECT_EQ(n->posterpic, poster) << "the new clip keeps the stored poster";
      EXPECT_EQ(n->posterposition, 0.5);
      if (c.posterFrame >= 0) {
        EXPECT_NEAR(clip->posterposition, e.mSelStart, 1e-9);
        EXPECT_EQ(PosterFrame(*clip), c.posterFrame);
      } else {
        EXPECT_EQ(clip->posterpic, poster);
      }
      EXPECT_TRUE(w->ProjectDirty);
      e.btnOK.Push();
    });
    if (c.cut > 0) {
      EXPECT_NEAR(clip->intime, c.cut, 0.002);
      EXPECT_NEAR(clip->intime + clip->length, 5.0, 1e-6);
    } else {
      EXPECT_EQ(clip->intime, 2.0);
      EXPECT_EQ(clip->length, 3.0);
    }
  }
}

// The splits belong to the editor's edit: Cancel after two splits, marks and an edit-mode change
// gives back the whole project and its changed mark; OK records one step that Undo and Redo take
// back and bring again whole. With the project saved and with it changed before.
TEST_F(EditorTest, SplitBelongsToTheEditOkUndoRedoAndCancel) {
  for (bool changedBefore : {false, true}) {
    SCOPED_TRACE(changedBefore ? "changed before" : "saved before");
    w->spots->Clear();
    library->spotid.clear();
    NewClip("first", SpotClass::kPicture);
    SpotClassPtr clip = Clip("m", SpotClass::kMovie, movie10);
    w->undo->reset();
    w->SetProjectDirty(changedBefore);
    const std::string before = tessatest::DescribeProject(*w);
    Edit(1, [&](wndEditor& e) {
      for (double at : {3.0, 4.0}) {
        e.MoviePlayer1.SetPosition(at);
        Key(e, "/");
      }
      ASSERT_EQ(RowIDs().size(), 4u);
      EXPECT_TRUE(w->ProjectDirty);
      e.MoviePlayer1.SetPosition(4.5);
      e.setout();
      e.popEditMode.SetListIndex(1);
      e.sldSpeed.SetValue(-200);
      e.btnCancel.Push();
    });
    tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
    EXPECT_EQ(w->ProjectDirty, changedBefore);
    EXPECT_EQ(w->undo->undocount(), 0);
    EXPECT_EQ(w->ID2Spot("m"), clip) << "the live clip stays in the dictionary";
    EXPECT_EQ(clip->editmode, 0);
    EXPECT_EQ(clip->speed, 1.0);

    Edit(1, [&](wndEditor& e) {
      e.MoviePlayer1.SetPosition(3.0);
      Key(e, "/");
      e.efspottitle.SetText("second part");
      e.btnOK.Push();
    });
    ASSERT_EQ(RowIDs().size(), 3u);
    EXPECT_TRUE(w->ProjectDirty);
    const std::string after = tessatest::DescribeProject(*w);
    ASSERT_EQ(w->undo->undocount(), 1);
    EXPECT_EQ(w->undo->getevent(w->undo->pos)->tag, Language::LNG_EDIT());
    ASSERT_TRUE(w->undo->undoexecute());
    tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
    ASSERT_TRUE(w->undo->redoexecute());
    tessatest::ExpectSameProject(after, tessatest::DescribeProject(*w));
    EXPECT_TRUE(w->ProjectDirty);
  }
}

TEST_F(EditorTest, WithoutMediaTheEditorStillCommitsItsTexts) {
  SpotClassPtr clip = Clip("m", SpotClass::kMovie, "/nonexistent/missing.mov");
  Edit(0, [&](wndEditor& e) {
    EXPECT_EQ(e.MoviePlayer1.Movie(), nullptr);
    const int32_t beeps = platform::BeepCount();
    Key(e, "/");
    EXPECT_EQ(platform::BeepCount(), beeps + 1) << "no split without a movie";
    e.bvlSelAll.Push();
    EXPECT_EQ(e.mSelStart, 2.0) << "select-all does nothing without a movie";
    EXPECT_EQ(e.mSelEnd, 5.0);
    for (const std::string& key :
         {kUp, kDown, kRight, std::string("l"), std::string("j"), std::string(" ")}) {
      Key(e, key);
      EXPECT_EQ(e.MoviePlayer1.Position(), 0.0) << "nothing to move";
      EXPECT_FALSE(e.IsPlaying);
    }
    const int32_t before = platform::BeepCount();
    Key(e, "m");
    EXPECT_EQ(platform::BeepCount(), before + 1) << "slip has no length to keep";
    EXPECT_EQ(e.mSelStart, 2.0);
    e.sldSpeed.SetValue(-200);
    EXPECT_EQ(e.mspeed, 1.0) << "the speed slider changes nothing without a movie";
    EXPECT_EQ(e.statSpeed.Text(), "100%");
    e.setposter();
    e.efkeywords.SetText("kw");
    e.btnOK.Push();
  });
  EXPECT_EQ(clip->keywords, "kw");
  EXPECT_EQ(clip->intime, 2.0);
  EXPECT_EQ(clip->posterposition, -1) << "no poster without a movie";
}

// The three volume marks are heard at once as the tone's level: 512 twice the level at 256, 255
// just under it, 0 silence.
TEST_F(EditorTest, VolumeMarksAreHeardAtTheirLevels) {
  Clip("m", SpotClass::kMovie, movie10);
  Edit(0, [&](wndEditor& e) {
    e.sldVolume.Setvolume(256);
    const double unity = PeakHeard(e, 1.0, 0.3);
    ASSERT_GT(unity, 0.05) << "the tone is heard at the clip's level";
    struct Mark {
      std::string what;
      std::function<bool()> click;
      double factor;
    };
    for (const Mark& m : {Mark{"loud icon", [&] { return e.cnvSpkrLoud_MouseDown(1, 1); }, 2.0},
                          Mark{"middle mark", [&] { return e.statMidVol_MouseDown(1, 1); }, 255.0 / 256},
                          Mark{"silent icon", [&] { return e.cnvSpkrSoft_MouseDown(1, 1); }, 0.0}}) {
      SCOPED_TRACE(m.what);
      EXPECT_FALSE(m.click());
      EXPECT_NEAR(PeakHeard(e, 1.0, 0.3), unity * m.factor, unity * 0.03);
    }
  });
}

// Duration: (out - in) / speed while stopped; (playhead - in) / speed while playing.
TEST_F(EditorTest, DurationDisplayStoppedAndPlaying) {
  Clip("m", SpotClass::kMovie, movie10);
  Edit(0, [&](wndEditor& e) {
    platform::MoviePlayer& p = e.MoviePlayer1;
    e.sldSpeed.SetValue(-200);  // 2.0
    p.SetPosition(2.0);
    e.setin();
    p.SetPosition(9.5);
    e.setout();
    e.mSelEnd = 12.0;  // the worked example's out point, past this movie's end
    e.UpdateTimeDisplay();
    EXPECT_EQ(e.ptDur.text(), Language::LNG_DURATION() + ": 05.0s");
    p.SetPosition(2.0);
    e.bvlPlay.Push();
    ASSERT_TRUE(e.IsPlaying);
    EXPECT_EQ(p.Rate(), 2.0) << "playback runs at the clip's speed";
    Advance(e, 3.0);
    EXPECT_NEAR(p.Position(), 8.0, 0.02);
    e.UpdateTimeDisplay();
    EXPECT_EQ(e.ptDur.text(), Language::LNG_DURATION() + ": 03.0s");
    e.bvlPause_Action();
    EXPECT_FALSE(e.IsPlaying);
    e.UpdateTimeDisplay();
    EXPECT_EQ(e.ptDur.text(), Language::LNG_DURATION() + ": 05.0s");
  });
}

// With times in frames, frame steps between the in and the out mark show as that many frames: 25
// steps at 25 frames per second are one second.
TEST_F(EditorTest, FrameStepsShowAsWholeFrames) {
  Clip("m", SpotClass::kMovie, movie10);
  const bool wasInFrames = Globals::DisplayTimeInFrames;
  const int32_t wasFps = Globals::outFPS;
  Globals::DisplayTimeInFrames = true;
  Globals::outFPS = 25;
  Edit(0, [&](wndEditor& e) {
    platform::MoviePlayer& p = e.MoviePlayer1;
    p.SetFocus();
    struct Case {
      double in;
      int steps;
      std::string shown;
    };
    for (const Case& c :
         {Case{0.0, 25, "01:00 "}, Case{2.0, 25, "01:00 "}, Case{3.0, 25, "01:00 "}, Case{0.2, 50, "02:00 "},
          Case{1.0, 24, "00:24 "}, Case{0.0, 38, "01:13 "}, Case{0.37, 25, "01:00 "}}) {
      SCOPED_TRACE(std::to_string(c.in) + " + " + std::to_string(c.steps));
      p.SetPosition(c.in);
      tessatest::PressKeys(e, "i");
      for (int i = 0; i < c.steps; ++i) tessatest::PressKeys(e, "Right");
      tessatest::PressKeys(e, "o");
      EXPECT_EQ(e.ptDur.text(), Language::LNG_DURATION() + ": " + c.shown);
      // The out mark goes back past the next in mark before the next case.
      e.mSelEnd = p.Duration();
    }
    // Every frame of the movie as the in mark: the marks' difference in doubles may lie a hair
    // below the frame count.
    for (int k = 0; k < 220; ++k) {
      p.SetPosition(k / 25.0);
      tessatest::PressKeys(e, "i");
      for (int i = 0; i < 25; ++i) tessatest::PressKeys(e, "Right");
      tessatest::PressKeys(e, "o");
      EXPECT_EQ(e.ptDur.text(), Language::LNG_DURATION() + ": 01:00 ") << k;
      e.mSelEnd = p.Duration();
    }
  });
  Globals::DisplayTimeInFrames = wasInFrames;
  Globals::outFPS = wasFps;
}

// The poster a commit stores is the frame at the poster mark, at 25 and 30 frames per second; the
// out mark leaves it.
TEST_F(EditorTest, PosterIsTheFrameAtTheMark) {
  struct Case {
    int fps;
    std::string keys;  // pressed at 3.02 s, 4.02 s ...
    int frame;         // -1: no poster stored
  };
  for (const Case& c :
       {Case{25, "p", 75}, Case{30, "p", 90}, Case{25, "pi", 100}, Case{30, "ip", 120}, Case{25, "o", -1}}) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps, keys " + c.keys);
    w->spots->Clear();
    library->spotid.clear();
    SpotClassPtr clip = Clip("m", SpotClass::kMovie, tessatest::FrameNumberMovie(c.fps, 8.0, 64, 48));
    clip->length = 5.0;
    Edit(0, [&](wndEditor& e) {
      double at = 3.02;
      for (char key : c.keys) {
        e.MoviePlayer1.SetPosition(at);
        Key(e, std::string(1, key));
        at += 1.0;
      }
      e.btnOK.Push();
    });
    if (c.frame < 0) {
      EXPECT_EQ(clip->posterposition, -1);
      EXPECT_EQ(clip->posterpic, nullptr);
    } else {
      EXPECT_NEAR(clip->posterposition, c.frame / double(c.fps) + 0.02, 0.002);
      EXPECT_EQ(PosterFrame(*clip), c.frame);
    }
  }
}

// OK on each kind of clip, field by field. The user's moves: marks at 2.5 and 4 s with a poster
// mark at 3 s, the edit-mode popup to AV, the track popup and the loop box where they show, the
// speed to 200 % and the loud icon where they are enabled, and new texts.
TEST_F(EditorTest, OkPerKindOfClip) {
  const std::string folder = tessatest::MediaFixtureFolder();
  const std::string readOnly = folder + "/editor_readonly.png";
  if (!std::filesystem::exists(readOnly)) {
    std::filesystem::copy_file(tessatest::ColourPicture("green", 64, 48), readOnly);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
  }
  const std::string broken = folder + "/editor_broken.png";
  std::ofstream(broken) << "no picture at all";
  struct Case {
    std::string what;
    int32_t kind;
    std::string file;
    bool opens;
    int32_t editmode, tracknum;
    bool loops;
    double speed;
    int32_t volume;
    bool poster;  // a new poster is stored
  };
  const std::vector<Case> cases = {
      {"movie", SpotClass::kMovie, movie10, true, 0, 3, false, 2.0, 512, true},
      {"sound", SpotClass::kSound, tessatest::ToneSound(440, 10.0), true, 1, 2, true, 2.0, 512, false},
      {"picture", SpotClass::kPicture, tessatest::ColourPicture("green", 64, 48), true, 0, 3, false, 1.5, 200,
       false},
      {"read-only picture", SpotClass::kPicture, readOnly, true, 0, 3, false, 1.5, 200, false},
      {"picture that does not open", SpotClass::kPicture, broken, false, 0, 3, false, 1.5, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->spots->Clear();
    library->spotid.clear();
    SpotClassPtr clip = Clip("c", c.kind, c.file);
    clip->editmode = 1;
    clip->tracknum = 3;
    clip->speed = 1.5;
    clip->volume = 200;
    clip->posterposition = 0.7;
    auto poster = std::make_shared<platform::Picture>(8, 8);
    clip->posterpic = poster;
    Edit(0, [&](wndEditor& e) {
      EXPECT_EQ(e.MoviePlayer1.Movie() != nullptr, c.opens);
      const bool picture = c.kind == SpotClass::kPicture;
      for (platform::Control* control : std::initializer_list<platform::Control*>{
               &e.sldVolume, &e.sldSpeed, &e.cnvSpkrLoud, &e.cnvSpkrSoft, &e.statSpeed, &e.statMidVol,
               &e.statMidSpeed})
        EXPECT_EQ(control->Enabled(), !picture) << control->Name();
      if (!c.opens) {
        EXPECT_FALSE(e.bvlSplit.Enabled());
      } else {
        if (picture) {
          EXPECT_NEAR(e.MoviePlayer1.Duration(), 30.0, 0.01);
        }
        for (const auto& [at, key] :
             std::vector<std::pair<double, std::string>>{{3.0, "p"}, {2.5, "i"}, {4.0, "o"}}) {
          e.MoviePlayer1.SetPosition(at);
          Key(e, key);
        }
      }
      if (e.popEditMode.Visible()) e.popEditMode.SetListIndex(0);
      if (e.popTrack.Visible()) e.popTrack.SetListIndex(2);
      if (e.chkLoop.Visible()) e.chkLoop.SetValue(true);
      if (e.sldSpeed.Enabled()) e.sldSpeed.SetValue(-200);
      if (e.cnvSpkrLoud.Enabled()) e.cnvSpkrLoud_MouseDown(1, 1);
      e.efspottitle.SetText("label " + c.what);
      e.efchapmarker.SetText("chapter");
      e.efkeywords.SetText("words");
      e.btnOK.Push();
    });
    EXPECT_NEAR(clip->intime, c.opens ? 2.5 : 2.0, 0.002);
    EXPECT_NEAR(clip->length, c.opens ? 1.5 : 3.0, 0.004);
    EXPECT_EQ(clip->editmode, c.editmode);
    EXPECT_EQ(clip->tracknum, c.tracknum);
    EXPECT_EQ(clip->loops, c.loops);
    EXPECT_EQ(clip->speed, c.speed);
    EXPECT_EQ(clip->volume, c.volume);
    EXPECT_EQ(clip->spottitle, "label " + c.what);
    EXPECT_EQ(clip->chapmarker, "chapter");
    EXPECT_EQ(clip->keywords, "words");
    if (c.poster) {
      EXPECT_NEAR(clip->posterposition, 2.5, 0.002);
      EXPECT_NE(clip->posterpic, poster);
    } else {
      EXPECT_EQ(clip->posterposition, 0.7);
      EXPECT_EQ(clip->posterpic, poster);
    }
    EXPECT_TRUE(w->ProjectDirty);
    ASSERT_EQ(w->undo->undocount(), 1);
    w->undo->reset();
  }
}

// Opened and closed with OK, untouched, a clip keeps its track and its edit mode: the popups show
// them from the clip list and from the viewer alike.
TEST_F(EditorTest, OkAloneKeepsTheTrackAndTheEditMode) {
  struct Case {
    std::string what;
    int32_t kind;
    std::string file;
    int32_t tracknum, editmode;
    bool fromViewer;
    std::string shownTrack;  // what a shown track popup reads
  };
  // As the application names the tracks when it starts.
  const std::vector<std::string> names = Globals::TrackNames;
  Globals::TrackNames = {Language::LNG_TRACK_MUSIC(), Language::LNG_TRACK_NARRATION(),
                         Language::LNG_TRACK_SFX1(), Language::LNG_TRACK_SFX2()};
  const std::string sound = tessatest::ToneSound(440, 10.0);
  const std::vector<Case> cases = {
      {"sound on Effects 1", SpotClass::kSound, sound, 2, 0, false, "Effects 1"},
      {"sound on Effects 2, from the viewer", SpotClass::kSound, sound, 3, 0, true, "Effects 2"},
      {"movie on track 3, video over", SpotClass::kMovie, movie10, 3, 1, false, ""},
      {"movie on track 3, from the viewer", SpotClass::kMovie, movie10, 3, 1, true, ""},
      {"picture on track 1", SpotClass::kPicture, tessatest::ColourPicture("green", 64, 48), 1, 1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->spots->Clear();
    library->spotid.clear();
    SpotClassPtr clip = Clip("c", c.kind, c.file);
    clip->tracknum = c.tracknum;
    clip->editmode = c.editmode;
    clip->EDL_start = 0;
    int32_t opened = 0;
    platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
      auto* e = dynamic_cast<wndEditor*>(request.ModalWindow);
      ASSERT_NE(e, nullptr);
      ++opened;
      EXPECT_EQ(e->popTrack.ListIndex(), c.tracknum);
      if (e->popTrack.Visible()) {
        EXPECT_EQ(e->popTrack.Text(), c.shownTrack);
      }
      EXPECT_EQ(e->popEditMode.ListIndex(), c.editmode);
      EXPECT_EQ(e->Focus(), &e->MoviePlayer1) << "the player has the keyboard";
      e->btnOK.Push();
    });
    if (c.fromViewer) {
      w->proginpoints = {3.0};
      w->EditAtProgramPosition(1.0);
    } else {
      w->EditMovie(nullptr, 0, 0.0);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(w->Editing);
    EXPECT_EQ(clip->tracknum, c.tracknum);
    EXPECT_EQ(clip->editmode, c.editmode);
    w->undo->reset();
  }
  Globals::TrackNames = names;
}

// Texts with carriage returns and characters beyond ASCII, in the visible and the hidden fields,
// come back from an OK exactly as the clip held them, and the date is not rewritten.
TEST_F(EditorTest, TextsWithCarriageReturnsAndAccentsComeBackUnchanged) {
  SpotClassPtr clip = Clip("m", SpotClass::kMovie, movie10);
  const std::string text = "first\rsecond\r\n\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC";
  std::vector<std::string*> fields = {&clip->agency,    &clip->client,   &clip->comments, &clip->chapmarker,
                                      &clip->spottitle, &clip->keywords, &clip->jobnum};
  for (size_t i = 0; i < fields.size(); ++i) *fields[i] = text + std::to_string(i);
  clip->ddate = 3000000000.5;
  clip->useasbufer = true;
  clip->hideinmenus = true;
  w->SetBufferMovie("m", true);
  Edit(0, [&](wndEditor& e) {
    EXPECT_FALSE(e.efAgency.Visible());
    EXPECT_FALSE(e.efComments.Visible());
    EXPECT_FALSE(e.chkhideinmenus.Visible());
    e.btnOK.Push();
  });
  for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(*fields[i], text + std::to_string(i)) << i;
  EXPECT_EQ(clip->ddate, 3000000000.5);
  EXPECT_TRUE(clip->useasbufer);
  EXPECT_TRUE(clip->hideinmenus);
}

// The program viewer's edit opens the clip at the clip time of the program time: 12.5 s into the
// media, shown in the player.
TEST_F(EditorTest, OpensAtTheProgramPositionFromTheViewer) {
  NewClip("first", SpotClass::kPicture)->EDL_start = 0;
  SpotClassPtr clip = Clip("m", SpotClass::kMovie, tessatest::FrameNumberMovie(25, 16.0, 64, 48));
  clip->intime = 10.0;
  clip->length = 5.0;
  clip->EDL_start = 4.0;
  w->proginpoints = {4.0, 9.0};
  int32_t opened = 0;
  platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
    auto* editor = dynamic_cast<wndEditor*>(request.ModalWindow);
    ASSERT_NE(editor, nullptr);
    ++opened;
    EXPECT_NEAR(editor->MoviePlayer1.Position(), 12.5, 0.002);
    EXPECT_EQ(ShownFrame(editor->MoviePlayer1), 312);
    EXPECT_NEAR(editor->mSelStart, 10.0, 1e-9);
    EXPECT_NEAR(editor->mSelEnd, 15.0, 1e-9);
    EXPECT_EQ(editor->listindex, 1);
    editor->btnCancel.Push();
  });
  w->EditAtProgramPosition(6.5);
  EXPECT_EQ(opened, 1);
  // From the clip list the playhead stays where the movie opened.
  Edit(1, [&](wndEditor& e) { EXPECT_EQ(e.MoviePlayer1.Position(), 0.0); });
}

// Jumps from the marks themselves, Command-Left with and without Option, frame steps on a sound, and
// keys typed into a field.
TEST_F(EditorTest, KeyTableEdges) {
  Clip("m", SpotClass::kMovie, movie10);
  Edit(0, [&](wndEditor& e) {
    platform::MoviePlayer& p = e.MoviePlayer1;
    const double end = p.Duration();
    struct Case {
      std::string what;
      double from;
      std::string key;
      bool command, option;
      double to;
    };
    for (const Case& c : {Case{"on the in mark, Up", 2.0, kUp, false, false, 5.0},
                          Case{"on the in mark, Down", 2.0, kDown, false, false, 0.0},
                          Case{"on the out mark, Up", 5.0, kUp, false, false, end},
                          Case{"on the out mark, Down", 5.0, kDown, false, false, 2.0},
                          Case{"Command-Left", 7.0, kLeft, true, false, 0.0},
                          Case{"Command-Option-Left", 7.0, kLeft, true, true, 0.0},
                          Case{"Option-Left: 20 frames back", 7.0, kLeft, false, true, 6.2},
                          Case{"Left", 7.0, kLeft, false, false, 6.96}}) {
      SCOPED_TRACE(c.what);
      p.SetPosition(c.from);
      Keyboard::SetModifierState(c.command, c.option, false);
      Key(e, c.key);
      Keyboard::ReleaseAll();
      EXPECT_NEAR(p.Position(), c.to, 0.002);
    }
    // Select-all leaves the poster mark.
    p.SetPosition(3.0);
    e.setposter();
    e.bvlSelAll.Push();
    EXPECT_NEAR(e.mposterpos, 3.0, 0.002);
    EXPECT_NEAR(e.mSelEnd, end, 0.002);
    // Keys typed into a field act on the field only.
    const double marks[2] = {e.mSelStart, e.mSelEnd};
    e.efkeywords.SetFocus();
    p.SetPosition(4.0);
    for (const std::string& key : {std::string("i"), std::string("o"), std::string("/"), std::string(" "),
                                   kRight, std::string("L"), std::string("m")}) {
      Key(e, key);
      EXPECT_EQ(p.Position(), 4.0) << key;
      EXPECT_FALSE(e.IsPlaying) << key;
    }
    EXPECT_EQ(e.mSelStart, marks[0]);
    EXPECT_EQ(e.mSelEnd, marks[1]);
    EXPECT_EQ(RowIDs().size(), 1u);
    p.SetFocus();
    // Upper-case L and J act as lower case.
    Key(e, "L");
    EXPECT_TRUE(e.IsPlaying);
    Key(e, "L");
    EXPECT_EQ(p.Rate(), 2.0);
    Key(e, "J");
    EXPECT_EQ(p.Rate(), -1.0);
    Key(e, "K");
    EXPECT_FALSE(e.IsPlaying);
  });
  // A sound steps by 1/30 s at 30 frames per second, also with Option x 20.
  w->spots->Clear();
  library->spotid.clear();
  Clip("s", SpotClass::kSound, tessatest::ToneSound(440, 10.0));
  Edit(0, [&](wndEditor& e) {
    e.MoviePlayer1.SetPosition(1.0);
    Key(e, kRight);
    EXPECT_NEAR(e.MoviePlayer1.Position(), 1.0 + 1.0 / 30, 0.002);
    Keyboard::SetModifierState(false, true, false);
    Key(e, kLeft);
    Keyboard::ReleaseAll();
    EXPECT_NEAR(e.MoviePlayer1.Position(), 1.0 + 1.0 / 30 - 20.0 / 30, 0.002);
  });
}

// Slip moves the marks to the playhead with the selection's length; the poster follows on a movie
// only. Play-selected loops only a sound whose loop box is on.
TEST_F(EditorTest, SlipAndPlaySelectedByKind) {
  struct Case {
    std::string what;
    int32_t kind;
    std::string file;
    bool loopBox;
    bool posterMoves, loops;
  };
  const std::string sound = tessatest::ToneSound(440, 10.0);
  for (const Case& c : {Case{"movie", SpotClass::kMovie, movie10, true, true, false},
                        Case{"sound, loop on", SpotClass::kSound, sound, true, false, true},
                        Case{"sound, loop off", SpotClass::kSound, sound, false, false, false}}) {
    SCOPED_TRACE(c.what);
    w->spots->Clear();
    library->spotid.clear();
    Clip("c", c.kind, c.file);
    Edit(0, [&](wndEditor& e) {
      platform::MoviePlayer& p = e.MoviePlayer1;
      e.chkLoop.SetValue(c.loopBox);
      p.SetPosition(6.0);
      Key(e, "m");
      EXPECT_NEAR(e.mSelStart, 6.0, 0.002);
      EXPECT_NEAR(e.mSelEnd, 9.0, 0.002);
      EXPECT_NEAR(p.SelStart(), 6.0, 0.002);
      EXPECT_NEAR(p.SelLength(), 3.0, 0.004);
      EXPECT_EQ(e.posterdirty, c.posterMoves);
      if (c.posterMoves) {
        EXPECT_NEAR(e.mposterpos, 6.0, 0.002);
      }
      p.SetPosition(1.0);
      Key(e, "s");
      EXPECT_TRUE(e.IsPlaying);
      EXPECT_TRUE(p.PlaySelection());
      EXPECT_EQ(p.Looping(), c.loops);
      EXPECT_NEAR(p.Position(), 6.0, 0.05) << "play-selected starts at the selection";
      Key(e, " ");
      EXPECT_FALSE(e.IsPlaying);
      EXPECT_TRUE(p.PlaySelection()) << "Space leaves the play settings";
      e.bvlPlay.Push();
      EXPECT_FALSE(p.PlaySelection());
      EXPECT_FALSE(p.Looping());
      e.bvlPause_Action();
    });
  }
}

// Typed speeds at both ends of the range are taken.
TEST_F(EditorTest, TypedSpeedsAtTheEndsAreTaken) {
  Clip("m", SpotClass::kMovie, movie10);
  Edit(0, [&](wndEditor& e) {
    struct Case {
      std::string typed;
      double speed;
      int32_t slider;
      std::string text;
    };
    for (const Case& c :
         {Case{"10", 0.1, 900, "10%"}, Case{"600", 6.0, -1000, "600%"}, Case{"150", 1.5, -100, "150%"}}) {
      SCOPED_TRACE(c.typed);
      int32_t asked = 0;
      platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
        auto* input = dynamic_cast<class wndInput*>(request.ModalWindow);
        ASSERT_NE(input, nullptr);
        ++asked;
        input->EditField1.SetText(c.typed);
        input->PushButton1.Push();
      });
      EXPECT_FALSE(e.statSpeed_MouseDown(1, 1));
      EXPECT_EQ(asked, 1);
      EXPECT_NEAR(e.mspeed, c.speed, 1e-9);
      EXPECT_EQ(e.sldSpeed.Value(), c.slider);
      EXPECT_EQ(e.statSpeed.Text(), c.text);
    }
    // An input window ended without its OK gives no answer: nothing changes and nothing asks again.
    int32_t asked = 0;
    platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
      auto* input = dynamic_cast<class wndInput*>(request.ModalWindow);
      ASSERT_NE(input, nullptr);
      ++asked;
      input->EditField1.SetText("fast");
      input->Close();
    });
    EXPECT_FALSE(e.statSpeed_MouseDown(1, 1));
    EXPECT_EQ(asked, 1);
    EXPECT_NEAR(e.mspeed, 1.5, 1e-9);
    EXPECT_EQ(e.statSpeed.Text(), "150%");
  });
}

// The project window's close waits while the editor is up; once OK has committed, the close asks
// its question and goes on.
TEST_F(EditorTest, TheProjectClosesOnlyAfterTheEditorHasEnded) {
  SpotClassPtr clip = Clip("m", SpotClass::kMovie, movie10);
  bool closedMeanwhile = true;
  Edit(0, [&](wndEditor& e) {
    EXPECT_FALSE(w->Close());
    closedMeanwhile = w->IsClosed();
    e.efkeywords.SetText("kept");
    platform::Interaction::AnswerMessage(platform::DialogButton::Alternate,
                                         Language::LNG_SAVEDIRTYPROJECT1());
    e.btnOK.Push();
  });
  EXPECT_FALSE(closedMeanwhile);
  EXPECT_EQ(clip->keywords, "kept") << "the commit came before the close";
  EXPECT_TRUE(w->IsClosed());
}

// Quit waits in the same way. Quitting closes every window of the process, so it runs in a child
// process that reports by its exit code.
TEST_F(EditorTest, QuitWaitsForTheEditor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SpotClassPtr clip = Clip("m", SpotClass::kMovie, movie10);
  auto child = [&] {
    bool refused = false;
    bool quittingMeanwhile = true;
    Edit(0, [&](wndEditor& e) {
      refused = !platform::App().Quit();
      quittingMeanwhile = platform::App().Quitting() || w->IsClosed();
      e.efkeywords.SetText("kept");
      platform::Interaction::AnswerMessage(platform::DialogButton::Alternate,
                                           Language::LNG_SAVEDIRTYPROJECT1());
      e.btnOK.Push();
    });
    int code = 0;
    if (!refused) code |= 1;
    if (quittingMeanwhile) code |= 2;
    if (clip->keywords != "kept") code |= 4;
    if (!platform::App().Quitting() || !w->IsClosed()) code |= 8;
    std::_Exit(code);
  };
  EXPECT_EXIT(child(), testing::ExitedWithCode(0), "");
}

// Without a clip the editor shows nothing and leaves its project free for the next edit.
TEST_F(EditorTest, InitWithoutAClipEndsTheEdit) {
  auto editor = platform::NewWindow<wndEditor>();
  w->Editing = true;
  editor->init(*w, nullptr, 0, 0.0);
  EXPECT_FALSE(w->Editing);
  EXPECT_TRUE(editor->IsClosed());
}

// Keys as the desktop delivers them: to the player they reach the key table (upper case too, Ctrl as
// Command, Alt as Option); typed into a field they stay there.
TEST_F(EditorTest, KeysFromTheDesktop) {
  Clip("m", SpotClass::kMovie, movie10);
  Edit(0, [&](wndEditor& e) {
    platform::MoviePlayer& p = e.MoviePlayer1;
    p.SetFocus();
    struct Case {
      std::string keys;
      double from, to;
    };
    for (const Case& c :
         {Case{"Right", 3.0, 3.04}, Case{"Left", 3.0, 2.96}, Case{"Alt+Right", 3.0, 3.8},
          Case{"Cmd+Left", 3.0, 0.0}, Case{"Up", 1.0, 2.0}, Case{"Down", 6.0, 5.0 - 1.0 / 30}}) {
      SCOPED_TRACE(c.keys);
      p.SetPosition(c.from);
      tessatest::PressKeys(e, c.keys);
      EXPECT_NEAR(p.Position(), c.to, 0.002);
    }
    p.SetPosition(3.0);
    tessatest::PressKeys(e, "Shift+I");
    EXPECT_NEAR(e.mSelStart, 3.0, 0.002);
    p.SetPosition(4.0);
    tessatest::PressKeys(e, "o");
    EXPECT_NEAR(e.mSelEnd, 4.0, 0.002);
    tessatest::PressKeys(e, "Space");
    EXPECT_TRUE(e.IsPlaying);
    tessatest::PressKeys(e, "k");
    EXPECT_FALSE(e.IsPlaying);

    e.efkeywords.SetFocus();
    p.SetPosition(1.0);
    for (const char* key : {"i", "Shift+O", "m", "Space", "l"}) tessatest::PressKeys(e, key);
    EXPECT_EQ(e.efkeywords.Text(), "iOml") << "the driver's Space carries no text";
    EXPECT_NEAR(e.mSelStart, 3.0, 0.002);
    EXPECT_NEAR(e.mSelEnd, 4.0, 0.002);
    EXPECT_FALSE(e.IsPlaying);
    EXPECT_EQ(p.Position(), 1.0);
  });
}

// A popup, the loop box or a slider that the user has just used with the mouse leaves the keys to
// the key table: Up and Down jump between the marks, Space plays, and the control keeps its value.
TEST_F(EditorTest, KeysAfterClickingAControlReachTheKeyTable) {
  struct Case {
    std::string what;
    int32_t kind;
    std::function<void(wndEditor&)> use;  // the mouse
    std::function<std::string(wndEditor&)> value;
  };
  const std::string sound = tessatest::ToneSound(440, 10.0);
  auto row = [](platform::PopupMenu& popup) {
    return std::to_string(popup.ListIndex()) + " " + popup.Text();
  };
  const std::vector<Case> cases = {
      {"edit mode V", SpotClass::kMovie, [](wndEditor& e) { tessatest::ChoosePopupRow(e.popEditMode, 1); },
       [&](wndEditor& e) { return row(e.popEditMode); }},
      {"track Effects 1", SpotClass::kSound, [](wndEditor& e) { tessatest::ChoosePopupRow(e.popTrack, 2); },
       [&](wndEditor& e) { return row(e.popTrack); }},
      {"loop box", SpotClass::kSound, [](wndEditor& e) { tessatest::ClickControl(e.chkLoop); },
       [](wndEditor& e) { return std::string(e.chkLoop.Value() ? "on" : "off"); }},
      {"speed slider", SpotClass::kMovie, [](wndEditor& e) { tessatest::ClickControl(e.sldSpeed); },
       [](wndEditor& e) { return std::to_string(e.sldSpeed.Value()); }},
      {"volume slider", SpotClass::kSound, [](wndEditor& e) { tessatest::ClickControl(e.sldVolume); },
       [](wndEditor& e) { return std::to_string(e.sldVolume.Value()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->spots->Clear();
    library->spotid.clear();
    Clip("c", c.kind, c.kind == SpotClass::kSound ? sound : movie10);
    Edit(0, [&](wndEditor& e) {
      platform::MoviePlayer& p = e.MoviePlayer1;
      p.SetPosition(1.0);
      c.use(e);
      const std::string used = c.value(e);
      tessatest::PressKeys(e, "Up");
      EXPECT_NEAR(p.Position(), 2.0, 0.002) << "Up jumps to the in mark";
      tessatest::PressKeys(e, "Up");
      EXPECT_NEAR(p.Position(), 5.0, 0.002) << "and on to the out mark";
      tessatest::PressKeys(e, "Down");
      EXPECT_NEAR(p.Position(), 2.0, 0.002) << "Down jumps back";
      tessatest::PressKeys(e, "Space");
      EXPECT_TRUE(e.IsPlaying) << "Space plays";
      tessatest::PressKeys(e, "k");
      EXPECT_FALSE(e.IsPlaying);
      EXPECT_EQ(c.value(e), used) << "the control keeps what the mouse chose";
    });
  }
}

// Leaving the player with the mouse gives the selection back to the marks.
TEST_F(EditorTest, MouseExitRestoresTheMarks) {
  Clip("m", SpotClass::kMovie, movie10);
  Edit(0, [&](wndEditor& e) {
    platform::MoviePlayer& p = e.MoviePlayer1;
    p.SetSelStart(6.0);
    p.SetSelLength(1.0);
    p.SetPosition(3.0);
    Key(e, kUp);
    EXPECT_NEAR(p.Position(), 6.0, 0.002) << "the jump reads the player's selection";
    e.MoviePlayer1_MouseExit();
    EXPECT_NEAR(p.SelStart(), 2.0, 1e-9);
    EXPECT_NEAR(p.SelLength(), 3.0, 1e-9);
  });
}

// Setting marks repaints the player; on a playing clip that keeps the frames rendered ahead (and
// the picture and sound going) rather than starting the read-ahead over at every mark, also after
// the volume was moved.
TEST_F(EditorTest, MarksWhilePlayingKeepThePlay) {
  Clip("m", SpotClass::kMovie, movie10);
  Edit(0, [&](wndEditor& e) {
    platform::MoviePlayer& p = e.MoviePlayer1;
    p.SetPosition(2.5);
    e.bvlPlay.Push();
    Advance(e, 0.3);
    const int64_t restarts = p.Engine().ReadAheadRestarts();
    Key(e, "i");
    Advance(e, 0.3);
    e.sldVolume.Setvolume(128);  // heard at once; the pictures stay as they are
    Key(e, "o");
    e.MoviePlayer1_MouseExit();
    Advance(e, 0.3);
    EXPECT_NEAR(e.mSelStart, 2.8, 0.02);
    EXPECT_NEAR(e.mSelEnd, 3.1, 0.02);
    EXPECT_TRUE(p.Engine().Playing());
    EXPECT_NEAR(p.Position(), 3.4, 0.02);
    EXPECT_EQ(p.Engine().ReadAheadRestarts(), restarts);
    e.bvlPause.Push();
  });
}

// While the editor is in front, Edit > Cut, Copy, Paste and Duplicate are disabled, also with a text
// field focused.
TEST_F(EditorTest, EditItemsAreDisabledWhileTheEditorIsInFront) {
  Clip("m", SpotClass::kMovie, movie10);
  platform::MenuBar* previous = platform::App().MenuBar();
  platform::App().SetMenuBar(&MenuBar1::Instance());
  // As if the application served them for whatever window is in front.
  const std::vector<std::string> items = {"mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuEditDuplicate"};
  for (const std::string& name : items) platform::App().AddMenuHandler(name, [] { return true; });
  Edit(0, [&](wndEditor& e) {
    for (bool field : {false, true}) {
      SCOPED_TRACE(field ? "a field focused" : "the player focused");
      if (field) e.efspottitle.SetFocus();
      platform::EnableMenuItems(&MenuBar1::Instance(), &e);
      for (const std::string& name : items)
        EXPECT_FALSE(MenuBar1::Instance().FindItem(name)->Enabled()) << name;
    }
  });
  for (const std::string& name : items) platform::App().RemoveMenuHandler(name);
  platform::App().SetMenuBar(previous);
}

}  // namespace

// Animation sequences: the menu command's checks, the sheet's entries and checks, and the movie
// built from pictures and from sampled movie frames, read back frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/wndAnimation.h"
#include "editors/wndViewer.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/core/System.h"
#include "platform/media/Movie.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

using platform::DialogButton;
using platform::Interaction;

namespace {

// Distinct colours, one per picture.
platform::Color Shade(int32_t i) {
  // Each step of i moves red and green by 30 in opposite directions, more than the 24 that Near
  // allows, so neighbouring pictures can be told apart. Shade(0) is (0, 255, 128) and Shade(7) is
  // (210, 45, 128). Keep i at 8 or below: 9 gives 270, which no longer fits a byte and wraps
  // round.
  return platform::Color(static_cast<uint8_t>(30 * i), static_cast<uint8_t>(255 - 30 * i), 128);
}

// Adds to the project window fixture the clips an animation can be made from and a way to read the
// finished movie back as colours. The window w and NewClip come from the base class.
class Animation : public pwtest::ProjectWindowFixture {
 protected:
  void TearDown() override {
    script.Verify();
    pwtest::ProjectWindowFixture::TearDown();
  }

  // n checked picture clips, each a 32 x 24 picture of its own colour.
  void Pictures(int32_t n) {
    // The files are PNG because it is lossless: the colour given to SetPixel is the one a reader
    // gets back. An ASSERT that fails in here leaves only this helper, not the test that called
    // it.
    const std::string folder = tessatest::MakeTempFolder("anim");
    for (int32_t i = 0; i < n; ++i) {
      platform::Picture pic(32, 24);
      for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 32; ++x) pic.SetPixel(x, y, Shade(i));
      const std::string path = folder + "/p" + std::to_string(i) + ".png";
      ASSERT_TRUE(platform::FolderItem::FromPath(path)->SaveAsPicture(pic));
      SpotClassPtr clip = NewClip("p" + std::to_string(i), SpotClass::kPicture);
      clip->path = platform::FolderItem::FromPath(path)->GetSaveInfo();
    }
    w->UpdateSpotLibraryListbox();
  }

  // The in point and length are in seconds. A length of 0 puts the in and out points at the same
  // moment.
  SpotClassPtr MovieClip(tessatest::MediaFixture fixture, double in, double length) {
    SpotClassPtr clip = NewClip("m", SpotClass::kMovie, length);
    clip->intime = in;
    clip->path = platform::FolderItem::FromPath(tessatest::MediaFixturePath(fixture))->GetSaveInfo();
    w->UpdateSpotLibraryListbox();
    return clip;
  }

  // The frames of the built movie: each one's colour at its middle.
  std::vector<platform::Color> Frames(const platform::EditableMoviePtr& movie, double frameDuration) {
    std::vector<platform::Color> colours;
    const double duration = platform::DurationMBS(movie);
    // Adding 0.5 before the cast rounds to the nearest whole number. A duration of 0.2499 s at
    // 1/12 s per frame gives 2.9988, which would otherwise be cut to 2 instead of 3.
    const int32_t count = static_cast<int32_t>(duration / frameDuration + 0.5);
    for (int32_t k = 0; k < count; ++k) {
      // Reading at the middle of a frame keeps clear of its edges, where a rounding error could
      // fetch the neighbour. With 1/12 s frames, k = 1 reads at 0.125 s, between the edges at
      // 0.083 s and 0.167 s.
      platform::PicturePtr frame = platform::MoviePictureMBS(movie, (k + 0.5) * frameDuration);
      // A frame that can't be read still adds a default colour, so later frames keep their index
      // and the mismatch shows up at the right place.
      colours.push_back(frame ? frame->Pixel(frame->Width() / 2, frame->Height() / 2) : platform::Color());
    }
    return colours;
  }

  tessatest::DialogScript script;
};

// Every channel must differ by less than 24, so small colour shifts in the movie pass while two
// neighbouring Shade colours, 30 apart in red and green, do not.
bool Near(const platform::Color& a, const platform::Color& b) {
  return std::abs(a.Red - b.Red) < 24 && std::abs(a.Green - b.Green) < 24 && std::abs(a.Blue - b.Blue) < 24;
}

// Eight pictures with a step of 3 give 0, 3, 6 forward. Reversed, the count starts at the last
// picture and gives 7, 4, 1, which is not the forward list turned round.
TEST_F(Animation, PicturesTakenByStepForwardAndReversed) {
  Pictures(8);
  struct Case {
    bool reverse;
    std::vector<int32_t> pictures;
  };
  for (const Case& c : {Case{false, {0, 3, 6}}, Case{true, {7, 4, 1}}}) {
    SCOPED_TRACE(c.reverse);
    platform::FolderItemPtr file;
    // The fourth argument is the step between pictures and the fifth the step between movie
    // frames. Here the second is 0 because no movie is checked.
    platform::EditableMoviePtr movie = w->BuildAnimationSequence(64, 48, c.reverse, 3, 0, 1.0 / 12, file);
    ASSERT_TRUE(movie);
    ASSERT_TRUE(file);
    EXPECT_NEAR(platform::DurationMBS(movie), 3.0 / 12, 1e-3) << "each picture lasts 1/12 s";
    const std::vector<platform::Color> frames = Frames(movie, 1.0 / 12);
    ASSERT_EQ(frames.size(), c.pictures.size());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(Near(frames[i], Shade(c.pictures[i]))) << i;
  }
}

// With four frames a second, a step of 2 samples every half second. From 0 to 2 s that is 0, 0.5,
// 1, 1.5 and 2: five frames, because the out point counts too. With length 0 the two points
// coincide and one frame is left.
TEST_F(Animation, MovieFramesSampledBetweenInAndOutPointsBothIncluded) {
  struct Case {
    tessatest::MediaFixture fixture;
    double in, length;
    int32_t step;
    bool reverse;
    int32_t frames;
  };
  for (const Case& c : {Case{tessatest::MediaFixture::FourFpsMov, 0.0, 2.0, 2, false, 5},
                        Case{tessatest::MediaFixture::FourFpsMov, 0.0, 2.0, 2, true, 5},
                        Case{tessatest::MediaFixture::FourFpsMov, 0.5, 0.0, 1, false, 1}}) {
    // gtest runs SetUp and TearDown only once round the whole body, so the loop calls them itself
    // to keep the clip of one case out of the next.
    SetUp();
    MovieClip(c.fixture, c.in, c.length);
    platform::FolderItemPtr file;
    platform::EditableMoviePtr movie = w->BuildAnimationSequence(0, 0, c.reverse, 1, c.step, 0.1, file);
    ASSERT_TRUE(movie);
    EXPECT_NEAR(platform::DurationMBS(movie), c.frames * 0.1, 1e-3);
    TearDown();
  }
  // The colours show the order: red for the first second of the movie, green for the second.
  for (bool reverse : {false, true}) {
    SetUp();
    MovieClip(tessatest::MediaFixture::RedGreenMov, 0.5, 1.0);
    platform::FolderItemPtr file;
    // From 0.5 s to 1.5 s a step of 25 frames leaves room for two samples, the first in the red
    // second and the other in the green one. Each lasts 0.5 s in the result.
    platform::EditableMoviePtr movie = w->BuildAnimationSequence(160, 120, reverse, 1, 25, 0.5, file);
    const std::vector<platform::Color> frames = Frames(movie, 0.5);
    ASSERT_EQ(frames.size(), 2u);
    const platform::Color red(255, 0, 0);
    const platform::Color green(0, 128, 0);  // the fixture's green
    EXPECT_TRUE(Near(frames[0], reverse ? green : red));
    EXPECT_TRUE(Near(frames[1], reverse ? red : green));
    TearDown();
  }
}

TEST_F(Animation, MenuCommandRefusesMixedOrUnusableClips) {
  struct Case {
    std::vector<int32_t> kinds;
    std::string message;
  };
  for (const Case& c : {Case{{}, Language::LNG_NOCLIPSCHECKED()},
                        Case{{SpotClass::kSound}, Language::LNG_INCOMPATIBLEMEDIA()},
                        Case{{SpotClass::kPicture, SpotClass::kMovie}, Language::LNG_INCOMPATIBLEMEDIA()}}) {
    SetUp();
    for (size_t i = 0; i < c.kinds.size(); ++i) NewClip("c" + std::to_string(i), c.kinds[i]);
    NewClip("off", SpotClass::kTitle, 4, false);  // unchecked clips of other kinds do not count
    w->UpdateSpotLibraryListbox();
    // The answer must be queued before the command runs, since the message comes up inside that
    // call. It also names the text expected.
    Interaction::AnswerMessage(DialogButton::Action, c.message);
    EXPECT_FALSE(w->_mnuCreateAnimationSequence_Action());
    script.Verify();
    TearDown();
  }
}

TEST_F(Animation, SheetShowsTheOutputSizeAndChecksItsEntries) {
  Pictures(2);
  // A chosen width of 720 at the shape 3:2: the project's output size is 720 x 480.
  w->AskedAspect = true;
  w->PreferredDisplayWidthSetting = "720";
  w->aspectratio = 1.5;
  // The suffix is a global counter that runs on from test to test, so only its change can be
  // checked, not its value.
  const int32_t suffix = Globals::AnimSeqFileSuffix;
  struct Bad {
    // The range is the tail of the message after the valid range text. It depends on which side
    // the entry fails: a width of 0 gives \": > 0\", a width of 5000 gives \": 1 - 4096\".
    std::string width, height, fps, step, range;
  };
  // This runs later, inside the menu command below, while the sheet is open. A failed ASSERT in it
  // leaves only the lambda.
  Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
    auto* sheet = dynamic_cast<wndAnimation*>(request.ModalWindow);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->efWidth.Text(), "720");
    EXPECT_EQ(sheet->efHeight.Text(), "480");
    EXPECT_EQ(sheet->statStep.Text(), Language::LNG_PICTURESTEP());
    // A step beyond what a whole number holds is refused before it is converted.
    for (const Bad& bad :
         {Bad{"720", "480", "0", "1", ": 30 - .03"}, Bad{"720", "480", "abc", "1", ": 30 - .03"},
          Bad{"720", "480", "31", "1", ": 30 - .03"}, Bad{"720", "480", "30", "0", ": > 0"},
          Bad{"720", "480", "30", "0.5", ": > 0"}, Bad{"720", "480", "30", "-3e9", ": > 0"},
          Bad{"720", "480", "30", "3e9", ": 1 - 2147483647"},
          Bad{"720", "480", "30", "1e300", ": 1 - 2147483647"}, Bad{"0", "480", "30", "1", ": > 0"},
          Bad{"720", "0.5", "30", "1", ": > 0"}, Bad{"5000", "480", "30", "1", ": 1 - 4096"},
          Bad{"720", "1e10", "30", "1", ": 1 - 4096"}}) {
      SCOPED_TRACE(bad.width + " x " + bad.height + ", " + bad.fps + " fps, step " + bad.step);
      // All four entries are written anew in each turn, so what the last case left behind can't
      // cause the refusal: exactly one entry is out of range.
      sheet->efWidth.SetText(bad.width);
      sheet->efHeight.SetText(bad.height);
      sheet->cmbFPS.SetText(bad.fps);
      sheet->cmbStep.SetText(bad.step);
      const int32_t beeps = platform::BeepCount();
      Interaction::AnswerMessage(DialogButton::Action, Language::LNG_VALIDRANGE() + bad.range);
      sheet->OKCancelButtonGroup1.OKButton.Push();
      EXPECT_EQ(platform::BeepCount(), beeps + 1);
      EXPECT_TRUE(sheet->Visible()) << "the sheet stays open";
    }
    // Valid entries at last: this Push is accepted, which lets the menu command go on to build the
    // movie.
    sheet->efWidth.SetText("64");
    sheet->efHeight.SetText("48");
    sheet->cmbFPS.SetText("12");
    sheet->cmbStep.SetText("1");
    sheet->OKCancelButtonGroup1.OKButton.Push();
  });
  EXPECT_TRUE(w->_mnuCreateAnimationSequence_Action());
  EXPECT_EQ(Globals::AnimSeqFileSuffix, suffix + 1) << "the movie was built and named";
  EXPECT_FALSE(w->ProjectDirty) << "the project does not change";
  // The movie is in a viewer of its own, which belongs to no project and offers to save it.
  const std::string name = "AnimationSequence" + std::to_string(suffix + 1);
  wndViewerPtr viewer;
  for (int32_t i = 0; i < platform::App().WindowCount(); ++i)
    if (auto shown = std::dynamic_pointer_cast<class wndViewer>(platform::App().WindowAt(i)))
      if (!shown->IsClosed() && shown->m_windowtitle == name) viewer = shown;
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->getparent(), nullptr);
  EXPECT_TRUE(viewer->m_savefileonclose);
  ASSERT_NE(viewer->m_deletefile, nullptr);
  // Kept apart from the viewer so that the file can still be asked about after the viewer has
  // closed.
  const platform::FolderItemPtr temporary = viewer->m_deletefile;
  Interaction::AnswerMessage(DialogButton::Alternate, name);
  EXPECT_TRUE(viewer->Close());
  EXPECT_FALSE(temporary->Exists()) << "not saved: the temporary movie goes";
}

TEST_F(Animation, SheetForMoviesAndWithoutAnOutputSize) {
  MovieClip(tessatest::MediaFixture::FourFpsMov, 0, 1);
  // A chosen width that is no number leaves the output size unset.
  w->AskedAspect = true;
  w->PreferredDisplayWidthSetting = "";
  w->outwidth = 0;
  w->outheight = 0;
  const int32_t suffix = Globals::AnimSeqFileSuffix;
  Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
    auto* sheet = dynamic_cast<wndAnimation*>(request.ModalWindow);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->efWidth.Text(), "640");
    EXPECT_EQ(sheet->efHeight.Text(), "480");
    EXPECT_EQ(sheet->statStep.Text(), Language::LNG_FRAMESTEP());
    sheet->OKCancelButtonGroup1_CancelButtonPressed();
  });
  // The command returns true once the sheet was shown, even when it was cancelled; false is for a
  // refused selection. The unchanged suffix is what proves that nothing was built.
  EXPECT_TRUE(w->_mnuCreateAnimationSequence_Action());
  EXPECT_EQ(Globals::AnimSeqFileSuffix, suffix) << "Cancel makes nothing";
}

}  // namespace

TEST(AnimationSheetFocus, TabGoesThroughTheEntriesInTheirOrder) {
  auto sheet = std::make_shared<wndAnimation>();
  sheet->Show();
  // Four Tab presses from the width entry visit five controls, the starting one included. The step
  // comes before the frame rate.
  const std::vector<platform::Control*> visited = tessatest::TabWalk(*sheet, sheet->efWidth, 4);
  const std::vector<platform::Control*> expected{&sheet->efWidth, &sheet->efHeight, &sheet->chkReverse,
                                                 &sheet->cmbStep, &sheet->cmbFPS};
  EXPECT_EQ(visited, expected);
  sheet->Close();
}

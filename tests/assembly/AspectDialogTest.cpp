/*
 * Plays the user in the movie settings dialog and checks what it shows on opening and what the
 * project holds after it closes. RunDialog queues a handler, then asks the project for its
 * settings; the handler gets the live wndAspect, works its controls and has to close it before the
 * request can return. Results are therefore read in two places: controls inside the handler,
 * project fields after RunDialog. Shapes appear as ratios in the project (1.85) and as hundredths
 * in the dialog (185). The last test carries a chosen shape through save, reopen and export, and
 * measures the finished movie.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "app/ProjectPictures.h"
#include "assembly/wndAspect.h"
#include "assembly/wndExport.h"
#include "model/ClipListFixture.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"
#include "services/Language.h"
#include "support/ColourToneClips.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"
#include "support/TextFit.h"
#include "support/UiScript.h"

namespace {

using platform::DialogRequest;
using platform::Interaction;
using AspectDialog = mdltest::ClipListFixture;

// Opens the settings dialog with the project as it is and lets `act` play the user.
void RunDialog(wndProject& w, const std::function<void(wndAspect&)>& act) {
  // The script lives until the dialog request has returned, so the answer queued below is in force
  // for the whole call.
  tessatest::DialogScript script;
  Interaction::AnswerWindow([&](const DialogRequest& request) {
    auto* dialog = dynamic_cast<wndAspect*>(request.ModalWindow);
    // A fatal assertion in a lambda leaves the lambda alone: `act` is then skipped, but RunDialog
    // itself goes on.
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
  });
  // The handler runs inside this call. That is why `act` and the caller's locals can be captured
  // by reference, and why `act` must leave the dialog closed.
  w.GetUserAspectSettings();
}

// Whether the dialog closes depends on its checks: a refused width keeps it open, and the caller
// then has to cancel.
void PressOK(wndAspect& d) {
  d.OKCancelButtonGroup1.OKButton.Push();
}

// The letterbox colour button shows the colour picture; every text shows whole.
TEST_F(AspectDialog, ColourButtonHasItsPictureAndTextsShowWhole) {
  RunDialog(*w, [&](wndAspect& d) {
    EXPECT_EQ(d.BevelButton1.Icon(), color_24x24());
    // Each cut text becomes a failure of its own, so one run names them all instead of stopping at
    // the first.
    for (const std::string& cut : tessatest::CutTexts(d)) ADD_FAILURE() << cut;
    PressOK(d);
  });
}

// Index 0, 1 and 2 stand for RadioButton1, RadioButton2 and RadioButton3. The opened movasp is
// mostly the ratio in hundredths (1.5 gives 150, 2.35 gives 235), but widescreen opens at 177
// while 1.78 is stored. Pressing OK must still write 1.78, not 1.77, so the ratio cannot simply be
// worked back from movasp.
TEST_F(AspectDialog, OpensOnTheStoredShapeAndWritesItBack) {
  const struct {
    const char* what;
    int32_t index;
    double ratio;
    // A nullptr makes an empty function, which tests false below: in those rows the user does
    // nothing but press OK.
    std::function<void(wndAspect&)> act;  // before OK
    int32_t movasp;                       // as opened
    int32_t newIndex;
    double newRatio;
  } cases[] = {
      {"custom 1.5", 2, 1.5, nullptr, 150, 2, 1.5},
      {"widescreen as stored", 1, 1.78, nullptr, 177, 1, 1.78},
      {"widescreen clicked", 1, 1.78, [](wndAspect& d) { d.RadioButton2.SetValue(true); }, 177, 1, 1.78},
      {"standard", 0, 1.33, nullptr, 133, 0, 1.33},
      {"custom clicked again after 4:3", 2, 2.35,
       [](wndAspect& d) {
         // The detour over 4:3 drops movasp to 133; going back to custom must bring 235 again, so
         // the custom shape has to outlive the other choice.
         d.RadioButton1.SetValue(true);
         EXPECT_EQ(d.movasp, 133);
         d.RadioButton3.SetValue(true);
         EXPECT_EQ(d.movasp, 235);
       },
       235, 2, 2.35},
  };
  for (const auto& c : cases) {
    w->AspectFittingIndex = c.index;
    w->aspectratio = c.ratio;
    // All cases share one project and each OK writes to it, so the letterbox is put back to none
    // before the next opening.
    w->DownstreamLetterboxAspect = 0;
    int32_t opened = 0;
    std::string caption;
    RunDialog(*w, [&](wndAspect& d) {
      // The dialog is at hand only inside the handler, so what is compared later is copied out
      // here.
      opened = d.movasp;
      caption = d.RadioButton3.Caption();
      EXPECT_EQ(d.statLBAspect.Text(), Language::LNG_NONE()) << c.what;
      EXPECT_EQ(d.lbasp, 0) << c.what;
      // With no letterbox the slider rests on the movie's own shape, for example on 150 in the
      // first case.
      EXPECT_EQ(d.Slider1.Value(), d.movasp) << c.what;
      if (c.act) c.act(d);
      PressOK(d);
    });
    EXPECT_EQ(opened, c.movasp) << c.what;
    if (c.index == 2) EXPECT_EQ(caption, "Custom " + platform::Str(c.ratio)) << c.what;
    EXPECT_EQ(w->AspectFittingIndex, c.newIndex) << c.what;
    EXPECT_DOUBLE_EQ(w->aspectratio, c.newRatio) << c.what;
    EXPECT_EQ(w->DownstreamLetterboxAspect, 0) << c.what;
    // The flag must be down again after closing, since a request made while it is set is ignored.
    EXPECT_FALSE(w->AspectWindowOpen) << c.what;
  }
}

TEST_F(AspectDialog, SliderAndKeysSetTheLetterbox) {
  RunDialog(*w, [](wndAspect& d) {
    // The slider counts hundredths: 185 reads "1.85:1" and lands unchanged in lbasp.
    d.Slider1.SetValue(185);
    EXPECT_EQ(d.statLBAspect.Text(), "1.85:1");
    EXPECT_EQ(d.lbasp, 185);
    d.Slider1.SetValue(130);  // 13 and 13.3 both read 13: no letterbox, the slider back on 133
    EXPECT_EQ(d.statLBAspect.Text(), Language::LNG_NONE());
    EXPECT_EQ(d.lbasp, 0);
    EXPECT_EQ(d.Slider1.Value(), 133);
    d.Slider1.SetValue(185);
    // Character 29 moves the slider up by one and 28 moves it down by one: 185 becomes 186, then
    // two steps down give 184, which is the value OK stores.
    EXPECT_FALSE(d.Event_KeyDown(std::string(1, static_cast<char>(29))));
    EXPECT_EQ(d.statLBAspect.Text(), "1.86:1");
    d.Event_KeyDown(std::string(1, static_cast<char>(28)));
    d.Event_KeyDown(std::string(1, static_cast<char>(28)));
    EXPECT_EQ(d.Slider1.Value(), 184);
    PressOK(d);
  });
  EXPECT_EQ(w->DownstreamLetterboxAspect, 184);
}

TEST_F(AspectDialog, ACustomShapeOutsideTheSliderWritesNoLetterbox) {
  for (double ratio : {0.4, 4.5}) {
    w->AspectFittingIndex = 2;
    w->aspectratio = ratio;
    RunDialog(*w, [&](wndAspect& d) {
      // The slider has to agree with movasp even for these extreme shapes. If it stopped at a
      // limit instead, it would differ from the movie's shape, and that difference is what a
      // letterbox looks like.
      EXPECT_EQ(d.Slider1.Value(), d.movasp);
      EXPECT_EQ(d.lbasp, 0);
      PressOK(d);
    });
    EXPECT_EQ(w->DownstreamLetterboxAspect, 0) << ratio;
    EXPECT_DOUBLE_EQ(w->aspectratio, ratio);
  }
}

// Numbers pass from 160 to 1280, both ends included; 159, 1300 and plain text are refused, while
// the words Largest and Smallest are accepted. SetText alone raises no complaint here; the single
// beep is counted after OK.
TEST_F(AspectDialog, WidthIsCheckedOnOKOnly) {
  const struct {
    const char* text;
    bool closes;
  } cases[] = {{"1300", false}, {"159", false},    {"abc", false},    {"160", true},
               {"1280", true},  {"Largest", true}, {"Smallest", true}};
  for (const auto& c : cases) {
    // The beep count is global, so it starts from zero in each case for the comparison with 1 to
    // hold.
    platform::ResetBeepCountForTesting();
    RunDialog(*w, [&](wndAspect& d) {
      d.ComboBox1.SetText(c.text);
      PressOK(d);
      // Checked while the handler still runs: a refused width leaves the dialog open with the
      // focus in the field, and without the Cancel below the request would have no end.
      EXPECT_EQ(d.IsClosed(), c.closes) << c.text;
      if (!c.closes) {
        EXPECT_EQ(platform::BeepCount(), 1) << c.text;
        EXPECT_TRUE(d.ComboBox1.HasFocus()) << c.text;
        d.OKCancelButtonGroup1.CancelButton.Push();  // Cancel always closes
      }
    });
    // The setting is kept as the text that was entered, so "Largest" is stored as that word and
    // not as a number.
    if (c.closes) EXPECT_EQ(w->PreferredDisplayWidthSetting, c.text);
  }
}

TEST_F(AspectDialog, CancelWritesNothingButMarksTheProject) {
  w->AspectFittingStyle = 1;
  // Cleared first, so that the dirty mark found below can come only from the dialog.
  w->SetProjectDirty(false);
  RunDialog(*w, [](wndAspect& d) {
    d.RadioButton2.SetValue(true);
    d.PopupMenu1.SetListIndex(0);
    d.Slider1.SetValue(240);
    // This width would be refused by OK; Cancel must close without checking it.
    d.ComboBox1.SetText("1300");
    d.OKCancelButtonGroup1.CancelButton.Push();
  });
  // RadioButton2 would have made this 1, the menu would have made the style 0, and the slider
  // would have made the letterbox 240; none of them may arrive.
  EXPECT_EQ(w->AspectFittingIndex, 0);
  EXPECT_EQ(w->AspectFittingStyle, 1);
  EXPECT_EQ(w->DownstreamLetterboxAspect, 0);
  EXPECT_TRUE(w->ProjectDirty);
  EXPECT_TRUE(w->AskedAspect);
  EXPECT_FALSE(w->AspectWindowOpen);

  // The close box acts as OK; a stored style out of range leaves "Stretch".
  w->AspectFittingStyle = 7;
  RunDialog(*w, [](wndAspect& d) {
    EXPECT_EQ(d.PopupMenu1.ListIndex(), 3);
    d.Slider1.SetValue(240);
    d.Close();
  });
  // Closing writes what the menu showed, so the stored 7 is replaced by 3.
  EXPECT_EQ(w->AspectFittingStyle, 3);
  EXPECT_EQ(w->DownstreamLetterboxAspect, 240);

  // While open, a second request does nothing.
  w->AspectWindowOpen = true;
  // No window answer is queued in this script: the request has to return without opening a dialog.
  tessatest::DialogScript none;
  w->GetUserAspectSettings();
  w->AspectWindowOpen = false;
}

TEST_F(AspectDialog, PreviewDrawsTheBars) {
  const platform::Color red = platform::RGB(255, 0, 0);
  const struct {
    int32_t movasp, lbasp;
    int32_t x, y;    // a point inside a bar
    int32_t px, py;  // a point inside the picture area
  } cases[] = {
      {133, 185, 40, 4, 40, 12},   // bars of 9 rows above and below a 82 x 62 frame at 24
      {178, 133, 16, 30, 30, 30},  // bars of 14 columns beside a 110 x 62 frame at 10
  };
  for (const auto& c : cases) {
    // The dialog is never shown here; the three fields are set by hand and the drawing goes to a
    // picture whose pixels can be read.
    wndAspect d;
    d.movasp = c.movasp;
    d.lbasp = c.lbasp;
    d.clr = red;
    platform::Picture pic(130, 62);
    d.DrawLetterBoxPreview(pic.Graphics());
    EXPECT_EQ(pic.Pixel(c.x, c.y), red) << c.movasp;
    EXPECT_NE(pic.Pixel(c.px, c.py), red) << c.movasp;
  }
}

// A self-contained movie exported as the user does it.
void Export(wndProject& w, const std::string& movie) {
  // Both answers are queued before the command starts, because the export window and then the save
  // dialog are asked for inside that one call.
  tessatest::DialogScript script;
  Interaction::AnswerWindow([](const DialogRequest& request) {
    auto* dialog = dynamic_cast<wndExport*>(request.ModalWindow);
    ASSERT_NE(dialog, nullptr);
    dialog->radFulSelf.SetValue(true);
    dialog->PushButton1.Push();
  });
  Interaction::AnswerSave(movie);
  w._mnuFileExport_Action();
}

// The size of a movie's picture, as ffprobe gives it.
std::pair<int, int> VideoSize(const std::string& movie) {
  tessatest::FfprobeReport probe;
  // A failed probe and a movie without a video stream both give 0 x 0, which cannot match a real
  // output size, so the caller's comparison fails.
  if (!tessatest::RunFfprobe(movie, probe)) return {0, 0};
  for (const tessatest::FfprobeStream& s : probe.streams)
    if (s.codecType == "video") return {s.width, s.height};
  return {0, 0};
}

// The shape the user chose in Movie Settings comes back with the project: the dialog shows it and
// a movie exported after reopening has it.
TEST_F(AspectDialog, TheChosenShapeComesBackWithTheProject) {
  // All cases write into one folder; the counter n keeps their files apart, as in Shape1.tpj,
  // Shape2.tpj and Before3.mov.
  const std::string folder = tessatest::MakeTempFolder("aspectreopen");
  struct Case {
    const char* what;
    std::function<void(wndAspect&)> choose;
    int32_t index;
    double shape;
  };
  const Case cases[] = {
      {"widescreen", [](wndAspect& d) { d.RadioButton2.SetValue(true); }, 1, 1.78},
      {"standard", [](wndAspect& d) { d.RadioButton1.SetValue(true); }, 0, 1.33},
      // A custom shape is the one the project had when the dialog opened.
      {"custom 2.35", [](wndAspect& d) { d.RadioButton3.SetValue(true); }, 2, 2.35},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    // Clips of two sizes: the output follows the settings.
    std::shared_ptr<wndProject> p = wndProject::NewProjectWindow();
    // k numbers the clips and picks the colour: clip 1 is red at 160 x 120, clip 2 is blue at 320
    // x 240.
    int k = 0;
    for (int size : {160, 320}) {
      auto clip = std::make_shared<SpotClass>();
      clip->ID = std::to_string(++k);
      clip->mediatype = SpotClass::kMovie;
      const std::string media =
          tessatest::ColourToneMovie(k == 1 ? "red" : "blue", size, size * 3 / 4, 1.0, 440);
      clip->path = platform::FolderItem::FromPath(media)->GetSaveInfo();
      clip->filename = std::filesystem::path(media).filename().string();
      clip->length = 1.0;
      clip->width = size;
      clip->height = size * 3 / 4;
      // A library clip has two halves that must agree: the entry in spots under its ID, and a list
      // row whose first cell carries the same ID as its tag. The row is also checked so that the
      // clip takes part in the export.
      p->spots->SetValue(clip->ID, clip);
      p->lbLibSpots->AddRow("");
      p->lbLibSpots->SetCellTag(p->lbLibSpots->LastIndex(), 0, clip->ID);
      p->lbLibSpots->SetCellCheck(p->lbLibSpots->LastIndex(), 0, true);
    }
    if (c.index == 2) {
      p->AspectFittingIndex = 2;
      p->aspectratio = c.shape;
    }
    RunDialog(*p, [&](wndAspect& d) {
      c.choose(d);
      PressOK(d);
    });
    // Fatal, because everything after this compares against a project that really has the chosen
    // shape.
    ASSERT_DOUBLE_EQ(p->aspectratio, c.shape);
    int32_t width = 0, height = 0;
    p->PeekOutputDimensions(width, height);
    // A custom shape is kept by the output size the project last worked out, as by an export.
    if (c.index == 2) Export(*p, folder + "/Before" + std::to_string(n) + ".mov");
    const std::string project = folder + "/Shape" + std::to_string(n) + ".tpj";
    {
      // The block ends this script before RunDialog and Export set up their own.
      tessatest::DialogScript script;
      platform::Interaction::AnswerSave(project);
      ASSERT_TRUE(p->SaveProject(false));
    }
    // The first window is closed before the file is opened, so the shape seen below has to come
    // from the saved project.
    p->Close();

    std::shared_ptr<wndProject> reopened = wndProject::NewProjectWindow();
    reopened->OpenProject(platform::FolderItem::FromPath(project));
    bool standard = false, wide = false, custom = false;
    std::string caption;
    RunDialog(*reopened, [&](wndAspect& d) {
      standard = d.RadioButton1.Value();
      wide = d.RadioButton2.Value();
      custom = d.RadioButton3.Value();
      caption = d.RadioButton3.Caption();
      // Cancel writes no settings back, so the export that follows shows what the file restored
      // and not what an OK would have set.
      d.OKCancelButtonGroup1.CancelButton.Push();
    });
    EXPECT_EQ(standard, c.index == 0);
    EXPECT_EQ(wide, c.index == 1);
    EXPECT_EQ(custom, c.index == 2);
    if (c.index == 2) EXPECT_EQ(caption, "Custom " + platform::Str(c.shape));

    const std::string movie = folder + "/Shape" + std::to_string(n) + ".mov";
    Export(*reopened, movie);
    const auto [movieWidth, movieHeight] = VideoSize(movie);
    // The size the project had before it was saved; the encoder may make a side even.
    EXPECT_EQ(movieWidth, width);
    EXPECT_NEAR(movieHeight, height, 1) << movieWidth << " x " << movieHeight;
    // Cancelling the dialog marked the project as changed; that is cleared because no script is in
    // place here to answer a question on closing.
    reopened->SetProjectDirty(false);
    reopened->Close();
  }
}

}  // namespace

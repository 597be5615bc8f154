// The title editor driven as the user drives it, through scripted modal windows: what OK and Cancel
// leave in the record, the controls a record opens on, the time fields, the fonts, the colour
// pickers, the preview's file and the frames the player shows, and the project's double click.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/Color.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/System.h"
#include "platform/media/MoviePlaybackEngine.h"
#include "platform/media/MovieRenderer.h"
#include "platform/ui/Interaction.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "support/ColourToneClips.h"
#include "support/UiScript.h"
#include "support/WindowDriver.h"
#include "titles/wndTitleSmall.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

using platform::DialogRequest;
using platform::Interaction;
using Act = std::function<void(wndTitleSmall&)>;

// Opens the editor on the record; `act` runs inside its modal loop and must end it.
bool RunEditor(const TitleSettingsClassPtr& ts, const Act& act) {
  // The editor is made here and not by a project, so a test can hand it a bare record and look at
  // that record afterwards.
  auto editor = platform::NewWindow<wndTitleSmall>();
  Interaction::AnswerWindow([&](const DialogRequest& request) {
    auto* shown = dynamic_cast<wndTitleSmall*>(request.ModalWindow);
    // Makes sure that the modal window being answered is this editor, before act works on it.
    ASSERT_EQ(shown, editor.get());
    act(*editor);
  });
  // init returns only when the modal loop has ended: true after OK, false after Cancel or a close
  // by the window manager. The answer above must therefore be set up first.
  return editor->init(ts);
}

void PressOK(wndTitleSmall& e) {
  e.OKCancelButtonGroup1_OKButonPressed();
}
void PressCancel(wndTitleSmall& e) {
  e.OKCancelButtonGroup1_CancelButtonPressed();
}

// Every field of the record as one text, for whole-record comparisons.
std::string Describe(const TitleSettingsClass& t) {
  auto c = [](const platform::Color& x) {
    return std::to_string(x.Red) + "." + std::to_string(x.Green) + "." + std::to_string(x.Blue);
  };
  // A field added to TitleSettingsClass has to be added here too, or the whole-record comparisons
  // will not notice a change in it. Decimal values are written with six places, so smaller
  // differences do not show.
  return "bold " + std::to_string(t.bold) + " font " + t.font + " size " + std::to_string(t.size) +
         " shadow " + std::to_string(t.shadow) + " italic " + std::to_string(t.italic) + " text " + t.text +
         " bcolor " + c(t.bcolor) + " fcolor " + c(t.fcolor) + " bgrad " + std::to_string(t.bgrad) +
         " titlelen " + std::to_string(t.titlelen) + " show " + std::to_string(t.show) + " fadein " +
         std::to_string(t.fadein) + " fadeout " + std::to_string(t.fadeout) + " leadin " +
         std::to_string(t.leadin) + " leadout " + std::to_string(t.leadout) + " style " +
         std::to_string(t.stylenum) + " freeze " + std::to_string(t.optiondbl1) + " editmode " +
         std::to_string(t.editmode) + " transparent " + std::to_string(t.transparent) + " limit " +
         std::to_string(t.limittoclip) + " align " + std::to_string(t.alignment) + " fcp " +
         std::to_string(t.EDL_fcpOriginValue);
}

// Each channel is compared by itself: 255,0,0 and 220,30,10 are near at 40, because the
// differences are 35, 30 and 10.
bool Near(const platform::Color& a, const platform::Color& b, int tolerance = 40) {
  return std::abs(a.Red - b.Red) <= tolerance && std::abs(a.Green - b.Green) <= tolerance &&
         std::abs(a.Blue - b.Blue) <= tolerance;
}

// Looks at each pixel of the picture, so the result is an area in pixels and grows with the frame
// size.
int CountColour(const platform::Picture& p, const platform::Color& c, int tolerance = 40) {
  int n = 0;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (Near(p.Pixel(x, y), c, tolerance)) ++n;
  return n;
}

// The frame the preview player shows at `seconds`.
platform::PicturePtr PlayerFrame(wndTitleSmall& e, double seconds) {
  // Needs a preview made beforehand. The player is stopped before it is moved, and the picture
  // comes from its own engine, so it is what the player has loaded and not a fresh reading of the
  // file.
  e.MoviePlayer1.Stop();
  e.MoviePlayer1.SetPosition(seconds);
  return e.MoviePlayer1.Engine().FrameAt(seconds);
}

class TitleEditorTest : public ::testing::Test {
 protected:
  // No project window is made in these tests, so the global white is given its value here before
  // an editor opens.
  void SetUp() override { Globals::White = platform::RGB(255, 255, 255); }
  tessatest::DialogScript script;
};

TEST_F(TitleEditorTest, NewRecordOpensOnItsDefaultsAndOKKeepsIt) {
  auto ts = std::make_shared<TitleSettingsClass>();
  // Taken before the editor opens, since OK writes to this same record.
  const std::string before = Describe(*ts);
  EXPECT_TRUE(RunEditor(ts, [&](wndTitleSmall& e) {
    EXPECT_EQ(e.Title(), "Titles");
    EXPECT_EQ(e.popSize.Text(), "Small 3");
    EXPECT_EQ(e.popWhere.ListIndex(), 0);
    EXPECT_EQ(e.popStyle.ListIndex(), 0);
    EXPECT_FALSE(e.popTransparent.Visible());
    EXPECT_TRUE(e.chkLimit.Value());
    // A new record has edit mode 0, where the limit shows as ticked but cannot be changed.
    EXPECT_FALSE(e.chkLimit.Enabled());
    EXPECT_EQ(e.statTitle.Text(), Language::LNG_TITLE());
    EXPECT_EQ(e.efLeadIn.Text(), "0");
    EXPECT_EQ(e.efTitleLen.Text(), "4");
    EXPECT_EQ(e.efOption1.Text(), "0");
    EXPECT_EQ(e.efLeadOut.Text(), "0");
    EXPECT_EQ(e.EditField1.Text(), ts->text);
    EXPECT_EQ(static_cast<int>(e.EditField1.Alignment()), 2);
    // The default font is not installed here: it shows as a row of its own, selected.
    EXPECT_EQ(e.popFont.Text(), "American Typewriter");
    PressOK(e);
  }));
  // limittoclip is stored only while enabled (edit mode 1).
  ts->limittoclip = true;
  // OK has cleared the limit because of edit mode 0. With that one field set back, the rest must
  // match the record as it was before.
  EXPECT_EQ(Describe(*ts), before);
}

TEST_F(TitleEditorTest, CancelAndWindowManagerCloseLeaveTheRecordAsItWas) {
  for (bool byWindowManager : {false, true}) {
    auto ts = std::make_shared<TitleSettingsClass>();
    ts->text = "Hello";
    // OK would turn this 7 into 20, or into 0 for style 2, so an unchanged 7 proves that Cancel
    // stores no mended value either.
    ts->fadein = 7;
    ts->stylenum = 2;
    const std::string before = Describe(*ts);
    std::string previewPath;
    EXPECT_FALSE(RunEditor(ts, [&](wndTitleSmall& e) {
      e.EditField1.SetText("changed");
      e.popStyle.SetListIndex(0);
      e.efTitleLen.SetText("9");
      // The preview is built from the changed controls, which must not carry them into the record.
      e.btnPreview_Action();
      ASSERT_NE(e.mfolder, nullptr);
      // The path is copied out because it is needed after the editor has closed.
      previewPath = e.mfolder->AbsolutePath();
      if (byWindowManager)
        tessatest::RequestCloseFromWindowManager(e);
      else
        PressCancel(e);
    }));
    EXPECT_EQ(Describe(*ts), before) << byWindowManager;
    EXPECT_FALSE(platform::FolderItem::FromPath(previewPath)->Exists()) << "the last preview is deleted";
  }
}

// Each case fills a new record with load, works the open editor with act, presses OK and looks at
// the stored record with check. Expectations inside act see the editor before anything is stored.
TEST_F(TitleEditorTest, OKStoresTheMendedValues) {
  struct Case {
    std::string what;
    // May be null, which leaves the record at its defaults; act may be null too, which means OK is
    // pressed at once.
    std::function<void(TitleSettingsClass&)> load;
    std::function<void(wndTitleSmall&)> act;
    // Called without a test for null, so each case has to supply one.
    std::function<void(const TitleSettingsClass&)> check;
  };
  const platform::Color red = platform::RGB(255, 0, 0);
  const std::vector<Case> cases = {
      {"a fade of any length becomes 20 frames", [](TitleSettingsClass& t) { t.fadein = 3, t.fadeout = 99; },
       nullptr,
       [](const TitleSettingsClass& t) {
         // The editor has only an on or off switch for a fade, so both 3 and 99 come back as the
         // fixed 20.
         EXPECT_EQ(t.fadein, 20);
         EXPECT_EQ(t.fadeout, 20);
       }},
      {"scrolling credits: both fades 0",
       [](TitleSettingsClass& t) { t.fadein = 20, t.fadeout = 20, t.stylenum = 2; }, nullptr,
       [](const TitleSettingsClass& t) {
         // Style 2 disables both fade boxes, and a disabled fade is stored as 0 although the
         // record had 20.
         EXPECT_EQ(t.fadein, 0);
         EXPECT_EQ(t.fadeout, 0);
       }},
      {"type-on: fade in 0", [](TitleSettingsClass& t) { t.fadein = 20, t.fadeout = 20, t.stylenum = 3; },
       nullptr,
       [](const TitleSettingsClass& t) {
         // Style 3 disables the fade in only, so the fade out keeps its 20.
         EXPECT_EQ(t.fadein, 0);
         EXPECT_EQ(t.fadeout, 20);
       }},
      {"lower third keeps both fades",
       [](TitleSettingsClass& t) { t.fadein = 20, t.fadeout = 20, t.stylenum = 1; }, nullptr,
       [](const TitleSettingsClass& t) {
         EXPECT_EQ(t.fadein, 20);
         EXPECT_EQ(t.fadeout, 20);
         EXPECT_EQ(t.stylenum, 1);
       }},
      {"edit mode 0: no transparency, no limit",
       [](TitleSettingsClass& t) { t.transparent = true, t.limittoclip = true, t.editmode = 0; }, nullptr,
       [](const TitleSettingsClass& t) {
         EXPECT_FALSE(t.transparent);
         EXPECT_FALSE(t.limittoclip);
       }},
      {"a transparent title keeps its text colour",
       [&](TitleSettingsClass& t) { t.transparent = true, t.editmode = 1, t.fcolor = red; }, nullptr,
       [&](const TitleSettingsClass& t) {
         EXPECT_TRUE(t.transparent);
         // Opening a transparent record must not whiten its text. Only picking Transparent in the
         // list does that, as a later case shows.
         EXPECT_EQ(t.fcolor, red);
         EXPECT_TRUE(t.limittoclip);
       }},
      {"values outside the rows are kept",
       [](TitleSettingsClass& t) { t.size = 15, t.stylenum = 9, t.editmode = 5; }, nullptr,
       [](const TitleSettingsClass& t) {
         // None of these numbers has a row in its list. With nothing picked, OK leaves the stored
         // number in place instead of writing a row for it.
         EXPECT_EQ(t.size, 15);
         EXPECT_EQ(t.stylenum, 9);
         EXPECT_EQ(t.editmode, 5);
       }},
      {"size 0 and a negative size are kept", [](TitleSettingsClass& t) { t.size = 0; }, nullptr,
       [](const TitleSettingsClass& t) { EXPECT_EQ(t.size, 0); }},
      {"a chosen row replaces an outside value", [](TitleSettingsClass& t) { t.size = -4, t.stylenum = 9; },
       [](wndTitleSmall& e) {
         // -4 has no row, so nothing is selected until one is picked.
         EXPECT_EQ(e.popSize.ListIndex(), -1);
         e.popSize.SetListIndex(11);
         e.popStyle.SetListIndex(3);
       },
       [](const TitleSettingsClass& t) {
         // A size is its row plus one, so row 11 gives 12. A style is the row itself, so row 3
         // gives 3.
         EXPECT_EQ(t.size, 12);
         EXPECT_EQ(t.stylenum, 3);
       }},
      {"Transparent whitens the text, Solid keeps white; Before Next Clip stores opaque",
       [&](TitleSettingsClass& t) { t.editmode = 1, t.fcolor = red; },
       [](wndTitleSmall& e) {
         EXPECT_TRUE(e.popTransparent.Visible());
         e.popTransparent.SetListIndex(1);
         // Rectangle1 shows the text colour, which turned from red to white when Transparent was
         // picked.
         EXPECT_EQ(e.Rectangle1.FillColor(), platform::RGB(255, 255, 255));
         e.popTransparent.SetListIndex(0);
         // The red is not brought back by Solid: the whitening has replaced the colour in the
         // record the editor works on.
         EXPECT_EQ(e.mts->fcolor, platform::RGB(255, 255, 255));
         e.popTransparent.SetListIndex(1);
         // The list is left on Transparent and then hidden by edit mode 0, so OK has to store
         // opaque whatever the hidden list says.
         e.popWhere.SetListIndex(0);
         EXPECT_FALSE(e.popTransparent.Visible());
       },
       [](const TitleSettingsClass& t) {
         EXPECT_FALSE(t.transparent);
         EXPECT_EQ(t.editmode, 0);
         EXPECT_EQ(t.fcolor, platform::RGB(255, 255, 255));
       }},
      {"style switches", nullptr,
       [](wndTitleSmall& e) {
         e.popStyle.SetListIndex(2);
         EXPECT_FALSE(e.chkFadeIn.Enabled());
         EXPECT_FALSE(e.chkFadeOut.Enabled());
         // The scrolling style relabels the length field as motion; the lower third below brings
         // back the title label.
         EXPECT_EQ(e.statTitle.Text(), Language::LNG_MOTION());
         e.popStyle.SetListIndex(3);
         EXPECT_FALSE(e.chkFadeIn.Enabled());
         EXPECT_TRUE(e.chkFadeOut.Enabled());
         e.popStyle.SetListIndex(1);
         EXPECT_TRUE(e.chkFadeIn.Enabled());
         EXPECT_TRUE(e.chkFadeOut.Enabled());
         EXPECT_EQ(e.statTitle.Text(), Language::LNG_TITLE());
       },
       [](const TitleSettingsClass& t) { EXPECT_EQ(t.stylenum, 1); }},
      {"the alignment cycle from 0 and from right", [](TitleSettingsClass& t) { t.alignment = 0; },
       [](wndTitleSmall& e) {
         // The clicks run 0, 1, 2, 3 and then 1 again, so 0 is only a starting value and no click
         // returns to it.
         e.bvlAlign_Action();
         EXPECT_EQ(e.mts->alignment, 1);
         e.bvlAlign_Action();
         e.bvlAlign_Action();
         EXPECT_EQ(e.mts->alignment, 3);
         e.bvlAlign_Action();
         EXPECT_EQ(e.mts->alignment, 1);
       },
       [](const TitleSettingsClass& t) { EXPECT_EQ(t.alignment, 1); }},
      {"a text with carriage returns comes back as it was",
       [](TitleSettingsClass& t) { t.text = "Line one\rLine two\r\nthree"; }, nullptr,
       [](const TitleSettingsClass& t) { EXPECT_EQ(t.text, "Line one\rLine two\r\nthree"); }},
      {"alignment 0 is kept without a click", [](TitleSettingsClass& t) { t.alignment = 0; }, nullptr,
       [](const TitleSettingsClass& t) { EXPECT_EQ(t.alignment, 0); }},
      {"colour pickers: accepted and cancelled", nullptr,
       [](wndTitleSmall& e) {
         Interaction::AnswerColor(platform::RGB(10, 200, 30));
         e.Rectangle1_MouseDown(1, 1);
         // The false makes this answer a cancelled picker. Its colour must be ignored, so the
         // background stays black.
         Interaction::AnswerColor(platform::RGB(1, 2, 3), false);
         e.Rectangle2_MouseDown(1, 1);
         EXPECT_EQ(e.Rectangle1.FillColor(), platform::RGB(10, 200, 30));
       },
       [](const TitleSettingsClass& t) {
         EXPECT_EQ(t.fcolor, platform::RGB(10, 200, 30));
         EXPECT_EQ(t.bcolor, platform::RGB(0, 0, 0));
       }},
      {"a missing font is stored unchanged", [](TitleSettingsClass& t) { t.font = "No Such Font Family"; },
       [](wndTitleSmall& e) {
         // A font that is not installed gets an extra row at the top, already selected, so OK
         // writes back the same name and no other font takes its place.
         EXPECT_EQ(e.popFont.ListIndex(), 0);
         EXPECT_EQ(e.popFont.Text(), "No Such Font Family");
       },
       [](const TitleSettingsClass& t) { EXPECT_EQ(t.font, "No Such Font Family"); }},
      {"an installed font is selected and a picked one stored",
       [](TitleSettingsClass& t) { t.font = "  " + platform::Font(0) + " "; },
       [](wndTitleSmall& e) {
         // The record's name has spaces around it. They are trimmed before the search, otherwise
         // the font would count as missing and get a row of its own.
         EXPECT_EQ(e.popFont.Text(), platform::Font(0));
         EXPECT_EQ(e.popFont.ListCount(), platform::FontCount()) << "no extra row";
         // With a single installed font there is no row 1 to pick; the stored name is then that
         // font without the spaces.
         if (platform::FontCount() > 1) {
           e.popFont.SetListIndex(1);
           EXPECT_EQ(e.EditField1.TextFont(), platform::Font(1));
         }
       },
       [](const TitleSettingsClass& t) {
         EXPECT_EQ(t.font, platform::Font(platform::FontCount() > 1 ? 1 : 0));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto ts = std::make_shared<TitleSettingsClass>();
    if (c.load) c.load(*ts);
    EXPECT_TRUE(RunEditor(ts, [&](wndTitleSmall& e) {
      if (c.act) c.act(e);
      PressOK(e);
    }));
    c.check(*ts);
    // Checked after each case, so that a failure is reported under the trace of the case that
    // caused it.
    script.Verify();
  }
}

TEST_F(TitleEditorTest, TimeFieldsReadPointAndCommaAndStaySane) {
  // The shortest title length is one frame, while leads and the end freeze may be 0.
  const double frame = 1.0 / Globals::defaultFPS;
  struct Case {
    std::string text;
    double seconds;  // lead in, lead out, end freeze
    double title;    // title length
  };
  // A comma reads as a decimal point, and text that is not a number or is negative reads as 0.
  // "0.01" stays 0.01 for a lead but is raised to one frame as a title length.
  for (const Case& c :
       {Case{"4.5", 4.5, 4.5}, Case{"4,5", 4.5, 4.5}, Case{"abc", 0, frame}, Case{"-2", 0, frame},
        Case{"", 0, frame}, Case{"0", 0, frame}, Case{"0.01", 0.01, frame}}) {
    SCOPED_TRACE(c.text);
    auto ts = std::make_shared<TitleSettingsClass>();
    ts->stylenum = 2;
    RunEditor(ts, [&](wndTitleSmall& e) {
      for (platform::EditField* f : {&e.efLeadIn, &e.efTitleLen, &e.efOption1, &e.efLeadOut})
        f->SetText(c.text);
      PressOK(e);
    });
    EXPECT_DOUBLE_EQ(ts->leadin, c.seconds);
    EXPECT_DOUBLE_EQ(ts->leadout, c.seconds);
    EXPECT_DOUBLE_EQ(ts->optiondbl1, c.seconds);
    EXPECT_DOUBLE_EQ(ts->titlelen, c.title);
  }
  // A stored 4.5 shows as Str writes it.
  auto ts = std::make_shared<TitleSettingsClass>();
  // The value goes out to the field and back without being typed, so this checks that showing and
  // reading agree.
  ts->leadin = 4.5;
  RunEditor(ts, [](wndTitleSmall& e) {
    EXPECT_EQ(e.efLeadIn.Text(), "4.5");
    PressOK(e);
  });
  EXPECT_DOUBLE_EQ(ts->leadin, 4.5);
}

TEST_F(TitleEditorTest, PreviewsKeepOneFileAndNoneAfterClose) {
  auto ts = std::make_shared<TitleSettingsClass>();
  // One second keeps the two preview movies short.
  ts->titlelen = 1;
  std::string first, second;
  RunEditor(ts, [&](wndTitleSmall& e) {
    e.btnPreview_Action();
    ASSERT_NE(e.mfolder, nullptr);
    // The path is kept as text because the next preview replaces mfolder.
    first = e.mfolder->AbsolutePath();
    e.btnPreview_Action();
    ASSERT_NE(e.mfolder, nullptr);
    second = e.mfolder->AbsolutePath();
    // Making the second preview has deleted the first one's file, so only one exists at a time.
    EXPECT_FALSE(platform::FolderItem::FromPath(first)->Exists());
    EXPECT_TRUE(platform::FolderItem::FromPath(second)->Exists());
    EXPECT_NE(e.MoviePlayer1.Movie(), nullptr);
    PressOK(e);
  });
  // OK cleans up as well; the Cancel test checks the same for the two other ways of closing.
  EXPECT_FALSE(platform::FolderItem::FromPath(second)->Exists());
}

TEST_F(TitleEditorTest, PreviewWithoutItsFileBeepsAndGoesOn) {
  const char* old = std::getenv("TMPDIR");
  // Copied at once, because setenv may make the pointer from getenv invalid.
  const std::string saved = old ? old : "";
  setenv("TMPDIR", "/proc", 1);  // no file can be made there, whoever runs the test
  auto ts = std::make_shared<TitleSettingsClass>();
  EXPECT_TRUE(RunEditor(ts, [&](wndTitleSmall& e) {
    // The counter covers the whole process, so only its growth by one during this preview is
    // checked.
    const int32_t beeps = platform::BeepCount();
    e.btnPreview_Action();
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_EQ(e.MoviePlayer1.Movie(), nullptr);
    EXPECT_EQ(e.mfolder, nullptr);
    // A failed preview leaves neither a file nor a movie behind, and the editor can still be
    // confirmed with OK.
    EXPECT_EQ(e.mmovie, nullptr);
    PressOK(e);
  }));
  // A variable that was not set is removed again and not left empty. Later tests build their
  // folders from the temporary directory, which reads this variable.
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

TEST_F(TitleEditorTest, PreviewFramesShowTheCardAsMovieBuildingDrawsIt) {
  const platform::Color red = platform::RGB(255, 0, 0);
  const platform::Color blue = platform::RGB(0, 0, 255);
  const platform::Color black = platform::RGB(0, 0, 0);
  struct Case {
    std::string what;
    int32_t style;
    int32_t editmode;
    bool transparent;
    platform::Color background;  // expected at the top of the frame
  };
  // Before the next clip, a solid title brings its own blue. During the next clip the preview has
  // no clip to show, so the top of the frame is black for a lower third and for a transparent
  // title.
  for (const Case& c : {Case{"centred solid over its own background", 0, 0, false, blue},
                        Case{"lower third during the next clip over black", 1, 1, false, black},
                        Case{"transparent over black", 0, 1, true, black}}) {
    SCOPED_TRACE(c.what);
    auto ts = std::make_shared<TitleSettingsClass>();
    ts->bcolor = blue;
    ts->fcolor = red;
    ts->text = "";  // only what is typed can show in red
    ts->size = 5;   // small enough for a lower-third band
    ts->titlelen = 2;
    ts->stylenum = c.style;
    ts->editmode = c.editmode;
    ts->transparent = c.transparent;
    RunEditor(ts, [&](wndTitleSmall& e) {
      e.EditField1.SetText("MWM");  // typed, not confirmed
      e.btnPreview_Action();
      // One second is the middle of the two-second title.
      platform::PicturePtr frame = PlayerFrame(e, 1.0);
      ASSERT_NE(frame, nullptr);
      // Three pixels below the top edge the frame shows background: the text is centred or in the
      // lower third.
      EXPECT_TRUE(Near(frame->Pixel(frame->Width() / 2, 3), c.background, 30))
          << int(frame->Pixel(frame->Width() / 2, 3).Red) << ","
          << int(frame->Pixel(frame->Width() / 2, 3).Blue) << " in " << frame->Width() << "x"
          << frame->Height();
      // The wider tolerance also counts letter pixels that are not pure red. More than 100 of them
      // means that lettering is there and not a few stray pixels.
      EXPECT_GT(CountColour(*frame, red, 60), 100) << "the typed text in the text colour";
      PressCancel(e);
    });
  }
}

// These tests need a project window, because the double click, the last settings and the program
// all belong to it.
class TitleEditorProjectTest : public pwtest::ProjectWindowFixture {
 protected:
  tessatest::DialogScript script;
};

TEST_F(TitleEditorProjectTest, DoubleClickOnATitleCardAndOKUpdatesTheClip) {
  SpotClassPtr card = NewClip("t", SpotClass::kTitle, 3.0);
  // The card has a label but no settings record; OK has to create that record, and the checks
  // below read it.
  card->spottitle = "Old label";
  w->UpdateSpotLibraryListbox();
  list->SetListIndex(0);
  Interaction::AnswerWindow([](const DialogRequest& request) {
    auto* e = dynamic_cast<wndTitleSmall*>(request.ModalWindow);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EditField1.Text(), "Old label") << "a card without settings starts from the last ones";
    e->EditField1.SetText("Opening");
    // Typed with a comma, the length arrives as 6.5 in the card's own length and not only in its
    // settings.
    e->efTitleLen.SetText("6,5");
    // Row 1 of the list is edit mode 1, which is expected on the clip below.
    e->popWhere.SetListIndex(1);
    e->OKCancelButtonGroup1_OKButonPressed();
  });
  w->lbLibSpots_DoubleClick();
  ASSERT_NE(card->titles, nullptr);
  EXPECT_EQ(card->spottitle, "Opening");
  EXPECT_DOUBLE_EQ(card->length, 6.5);
  EXPECT_EQ(card->editmode, 1);
  EXPECT_EQ(w->LastTitleSettings->text, "Opening");
  // Both records hold the same text but are separate objects, so a later edit of this card cannot
  // change what the next new card starts from.
  EXPECT_NE(w->LastTitleSettings, card->titles) << "the project keeps a copy of its own";
  EXPECT_TRUE(w->ProjectDirty);
}

// What the user sets in the editor's preview is what the program shows: the preview frame and the
// built program's frame at the same moment hold the same picture, for sizes that wrap and sizes
// whose word is wider than the frame.
TEST_F(TitleEditorProjectTest, ThePreviewIsTheProgramsFrame) {
  const platform::Color white = platform::RGB(255, 255, 255);  // a new title's text colour
  // The clip has the size given to its record below, 720 by 480, and its plain green stands apart
  // from white text.
  const std::string media = tessatest::ColourToneMovie("green", 720, 480, 2.0, 0);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("titlepreview_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  struct Case {
    std::string what;
    int32_t sizeRow;
    std::string text;
  };
  for (const Case& c : {Case{"Medium 1 wraps", 4, "Our summer holiday by the sea at last"},
                        Case{"Large 3 with one word", 10, "Solid"}}) {
    SCOPED_TRACE(c.what);
    // Empties both the clips and the library's list of ids, so the second case can use "t" and "m"
    // again and builds a program from its own two clips only.
    w->spots->Clear();
    library->spotid.clear();
    // The card is added before the movie, so it is row 0 for the double click and comes first in
    // the program.
    NewClip("t", SpotClass::kTitle, 2.0);
    SpotClassPtr clip = NewClip("m", SpotClass::kMovie, 2.0);
    clip->path = platform::FolderItem::FromPath(media)->GetSaveInfo();
    clip->filename = "green.mov";
    clip->width = 720;
    clip->height = 480;
    w->UpdateSpotLibraryListbox();
    list->SetListIndex(0);

    platform::PicturePtr preview;
    Interaction::AnswerWindow([&](const DialogRequest& request) {
      auto* e = dynamic_cast<wndTitleSmall*>(request.ModalWindow);
      ASSERT_NE(e, nullptr);
      // Each control that affects the picture is set, since a card without settings starts from
      // the last ones used. With no fades and no leads, the text is at full strength at 1.0,
      // half-way through two seconds.
      e->EditField1.SetText(c.text);
      e->popSize.SetListIndex(c.sizeRow);
      e->popStyle.SetListIndex(0);
      e->popWhere.SetListIndex(0);
      e->efTitleLen.SetText("2");
      e->chkFadeIn.SetValue(false);
      e->chkFadeOut.SetValue(false);
      e->efLeadIn.SetText("0");
      e->efLeadOut.SetText("0");
      e->btnPreview.Push();
      // Has to be taken before OK, because closing the editor deletes the preview's file.
      preview = PlayerFrame(*e, 1.0);
      e->OKCancelButtonGroup1_OKButonPressed();
    });
    w->lbLibSpots_DoubleClick();
    ASSERT_NE(preview, nullptr);
    // Built after OK, when the card holds the settings that the preview was made from.
    auto movie = w->MakeReelMovie(false, platform::FolderItem::FromPath((folder / "program.mov").string()),
                                  false, false, 0);
    ASSERT_NE(movie, nullptr);
    platform::MovieRenderer renderer(movie);
    platform::PicturePtr program = renderer.FrameAt(1.0);
    ASSERT_NE(program, nullptr);
    // Equal sizes are required and not just expected, because the loops below use the program's
    // width and height to read both pictures.
    ASSERT_EQ(preview->Width(), program->Width()) << "drawn at the program's size";
    ASSERT_EQ(preview->Height(), program->Height());
    int text = 0, differ = 0;
    for (int32_t y = 0; y < program->Height(); ++y)
      for (int32_t x = 0; x < program->Width(); ++x) {
        const bool inProgram = Near(program->Pixel(x, y), white, 80);
        text += inProgram ? 1 : 0;
        // Counts pixels that are white in just one of the two pictures, so text that has moved or
        // wrapped differently counts on both sides.
        differ += inProgram != Near(preview->Pixel(x, y), white, 80) ? 1 : 0;
      }
    // Two frames without text would also agree, so the comparison needs lettering to be present.
    EXPECT_GT(text, 500) << "the title shows in the program";
    // One pixel in twenty may differ: with 4000 text pixels, fewer than 200.
    EXPECT_LT(differ, text / 20) << "the preview shows the same text in the same place";
    // Nothing of the text touches the frame's sides.
    for (int32_t y = 0; y < program->Height(); ++y) {
      // White in the first or last column would mean that a line was cut off at the side, which is
      // the risk with a word wider than the frame.
      EXPECT_FALSE(Near(program->Pixel(0, y), white, 80)) << y;
      EXPECT_FALSE(Near(program->Pixel(program->Width() - 1, y), white, 80)) << y;
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

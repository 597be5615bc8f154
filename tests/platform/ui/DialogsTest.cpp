// The standard dialogs through scripted interaction.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/FileType.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

using namespace platform;

namespace {

// Each row runs one scripted answer against a fresh dialog. ShowModal returns a pointer to one of
// the dialog's own button objects, so the test compares addresses, not captions or enum values.
TEST(MessageDialogScript, AnswerSelectsTheButtonObject) {
  struct Case {
    DialogButton answer;
    bool alternateVisible;
    const char* expected;  // "action", "alternate", "cancel"
    bool error;
  };
  const Case cases[] = {
      {DialogButton::Action, true, "action", false},
      {DialogButton::Alternate, true, "alternate", false},
      {DialogButton::Cancel, true, "cancel", false},
      {DialogButton::Alternate, false, "cancel", true},  // a hidden button cannot close the alert
  };
  for (const Case& c : cases) {
    // A script for each row keeps the rows apart: the history is expected to hold exactly one
    // request, which would fail from the second row on if requests piled up across rows.
    tessatest::DialogScript script;
    MessageDialog dialog;
    dialog.SetIcon(MessageDialog::GraphicQuestion);
    dialog.SetMessage("Do you want to save changes to this project?");
    dialog.SetExplanation("Your changes will be lost if you don't save them.");
    dialog.ActionButton().SetCaption("Save");
    dialog.AlternateActionButton().SetCaption("Don't Save");
    dialog.AlternateActionButton().SetVisible(c.alternateVisible);
    dialog.CancelButton().SetVisible(true);
    // The answer has to be queued before ShowModal, which takes it instead of waiting for a user.
    // The second argument is a fragment of the message, here part of "Do you want to save changes
    // to this project?".
    Interaction::AnswerMessage(c.answer, "save changes");
    MessageDialogButton* button = dialog.ShowModal();
    MessageDialogButton* expected = std::string(c.expected) == "action"      ? &dialog.ActionButton()
                                    : std::string(c.expected) == "alternate" ? &dialog.AlternateActionButton()
                                                                             : &dialog.CancelButton();
    EXPECT_EQ(button, expected) << c.expected;
    const std::vector<DialogRequest> history = Interaction::History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].Icon, 3);
    EXPECT_EQ(history[0].ActionCaption, "Save");
    // The request records what the user would see: a hidden alternate button is reported with an
    // empty caption, even though "Don't Save" was set on it.
    EXPECT_EQ(history[0].AlternateCaption, c.alternateVisible ? "Don't Save" : "");
    // The cancel button was only made visible and never given a caption, so this is its default
    // one.
    EXPECT_EQ(history[0].CancelCaption, "Cancel");
    // The fourth row must both fall back to the cancel button and leave one error, so a script
    // that picks a hidden button does not pass unnoticed.
    EXPECT_EQ(Interaction::TakeErrors().size(), c.error ? 1u : 0u);
  }
}

// Two message boxes run under one script, and the history keeps them in the order shown: entry 0
// is the sheet, entry 1 the plain MsgBox.
TEST(MessageDialogScript, SheetNamesItsParentAndMsgBoxHasOneButton) {
  tessatest::DialogScript script;
  auto window = NewWindow<Window>();
  MessageDialog dialog;
  dialog.SetMessage("Please clear search term");
  Interaction::AnswerMessage(DialogButton::Action);
  EXPECT_EQ(dialog.ShowModalWithin(*window), &dialog.ActionButton());
  Interaction::AnswerMessage(DialogButton::Action, "Unable to complete task.");
  MsgBox("Unable to complete task.");
  const std::vector<DialogRequest> history = Interaction::History();
  ASSERT_EQ(history.size(), 2u);
  // The request holds the parent as a plain pointer, compared here while the window is still open.
  // The box shown without a window has a null parent.
  EXPECT_EQ(history[0].Parent, window.get());
  EXPECT_EQ(history[1].Parent, nullptr);
  EXPECT_EQ(history[1].ActionCaption, "OK");
  EXPECT_TRUE(history[1].AlternateCaption.empty());
  EXPECT_TRUE(history[1].CancelCaption.empty());
  // Without a title of their own, message boxes carry the program's name.
  EXPECT_EQ(history[0].Title, "Tessaplay");
  EXPECT_EQ(history[1].Title, "Tessaplay");
  window->Close();
}

TEST(InteractionScript, UnscriptedAndMismatchedDialogsAreReportedAndCancelled) {
  {
    // The inner block limits the life of the script. It has ended by the time the last MsgBox
    // below runs, which is how that call comes to be made with no script in place.
    tessatest::DialogScript script;
    MessageDialog dialog;
    dialog.SetMessage("Do you want to rejoin these clips?");
    dialog.CancelButton().SetVisible(true);
    // No answer is queued, so the dialog reports an error and returns its cancel button.
    EXPECT_EQ(dialog.ShowModal(), &dialog.CancelButton());
    // Taking the errors also empties the list, so the next check for exactly one error counts only
    // what the colour picker adds.
    std::vector<std::string> errors = Interaction::TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("unscripted message box"), std::string::npos);
    EXPECT_NE(errors[0].find("rejoin these clips"), std::string::npos);

    // Queues an answer of the wrong kind on purpose. The error text names the kind that was queued
    // first and the kind that was asked for second.
    Interaction::AnswerOpen({"/tmp/a.mov"});
    Color c = RGB(1, 2, 3);
    EXPECT_FALSE(SelectColor(c, "")) << "a colour picker answered by an open-dialog answer is cancelled";
    // The colour is passed in and out through the same variable, so a cancelled picker must leave
    // the caller's value as it was.
    EXPECT_EQ(c, RGB(1, 2, 3));
    errors = Interaction::TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("expected a open dialog, got colour picker"), std::string::npos);
  }
  // Without a script, on the offscreen platform, a dialog is reported too and never blocks.
  MsgBox("Nobody answers this");
  const std::vector<std::string> errors = Interaction::TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Nobody answers this"), std::string::npos);
}

// Gives each test a temporary folder and the two file types its filters name. The save tests check
// real files in that folder, because the question about replacing depends on what is on disk.
class SaveDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = tessatest::MakeTempFolder("savedlg");
    RegisterFileType({"xml", ".xml", "????", "????"});
    // The order of the extensions matters: the first one is added to a bare name ("Reel" becomes
    // "Reel.moov"), while the others are accepted when typed ("Reel.qt" stays).
    RegisterFileType({"video/quicktime", ".moov;.mov;.qt", "MooV", "TVOD"});
  }
  std::string Existing(const std::string& name) {
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before its path is returned.
    std::ofstream(folder_ + "/" + name) << "old";
    return folder_ + "/" + name;
  }
  std::string folder_;
};

TEST_F(SaveDialogTest, ExtensionIsAddedWhenMissing) {
  struct Case {
    const char* filter;
    const char* typed;
    const char* expected;
  };
  // An extension is matched without regard to case and keeps its typed spelling, so "Project.XML"
  // is left alone. A trailing dot is completed, not doubled: "Project." gives "Project.xml". With
  // the filter "special/any" nothing is added.
  const Case cases[] = {
      {"xml", "Project", "Project.xml"},
      {"xml", "Project.XML", "Project.XML"},
      {"xml", "Project.", "Project.xml"},
      {"video/quicktime", "Reel", "Reel.moov"},
      {"video/quicktime", "Reel.qt", "Reel.qt"},
      {"", "Anything", "Anything"},
      {"special/any", "Any", "Any"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    tessatest::DialogScript script;
    SaveAsDialog dialog;
    dialog.SetFilter(c.filter);
    dialog.SetSuggestedFileName("My Movie Project");
    dialog.SetInitialDirectory(FolderItem::FromPath(folder_));
    Interaction::AnswerSave(folder_ + "/" + c.typed);
    FolderItemPtr chosen = dialog.ShowModal();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Name(), c.expected);
    // The suggestion reaches the dialog as it was set; the extension is added only to the name
    // that comes back.
    EXPECT_EQ(Interaction::History()[0].SuggestedName, "My Movie Project");
    EXPECT_EQ(Interaction::History()[0].StartFolder, folder_);
  }
}

TEST_F(SaveDialogTest, ExistingFileIsReplacedOnlyAfterAsking) {
  Existing("Movie.xml");
  {
    SCOPED_TRACE("replace");
    tessatest::DialogScript script;
    Interaction::AnswerSave(folder_ + "/Movie");
    // The question names "Movie.xml" although "Movie" was typed: the extension is added before the
    // check for an existing file. Checking the bare name would miss the file that is about to be
    // replaced.
    Interaction::AnswerMessage(DialogButton::Action, "\u201CMovie.xml\u201D already exists");
    FolderItemPtr chosen = GetSaveFolderItem("xml", "Movie");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Name(), "Movie.xml");
  }
  {
    SCOPED_TRACE("do not replace, choose another name");
    tessatest::DialogScript script;
    // The three answers are used in the order queued: the first name, the refusal to replace it,
    // then the second name. "Movie 2" gets its extension too and is not asked about, since no such
    // file exists.
    Interaction::AnswerSave(folder_ + "/Movie.xml");
    Interaction::AnswerMessage(DialogButton::Cancel, "already exists");
    Interaction::AnswerSave(folder_ + "/Movie 2");
    FolderItemPtr chosen = GetSaveFolderItem("xml", "Movie");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Name(), "Movie 2.xml");
    // Entry 0 is the first save dialog, entry 1 the question and entry 2 the save dialog shown
    // again, which now suggests the completed name in place of the original "Movie".
    EXPECT_EQ(Interaction::History()[2].SuggestedName, "Movie.xml") << "the dialog comes back with the name";
  }
  {
    SCOPED_TRACE("cancelled");
    tessatest::DialogScript script;
    Interaction::AnswerSave("");
    EXPECT_EQ(GetSaveFolderItem("xml", "Movie"), nullptr);
  }
}

TEST_F(SaveDialogTest, OpenFolderAndColourDialogs) {
  tessatest::DialogScript script;
  const std::string a = Existing("a.mov");
  const std::string b = Existing("b.mov");
  OpenDialog open;
  open.SetMultipleSelection(true);
  open.SetPromptText("Select one or more files...");
  open.SetActionButtonLabel("Import");
  // The order of the paths is kept: ShowModal returns the first file, and Files() lists them all
  // from index 0.
  Interaction::AnswerOpen({a, b});
  FolderItemPtr first = open.ShowModal();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "a.mov");
  ASSERT_EQ(open.FileCount(), 2);
  EXPECT_EQ(open.Files()[1]->Name(), "b.mov");
  EXPECT_TRUE(Interaction::History()[0].MultipleSelection);

  // The same dialog object is shown again, so this also checks that the two files of the first run
  // are cleared and not left for the caller to read.
  Interaction::AnswerOpen({});
  EXPECT_EQ(open.ShowModal(), nullptr);
  EXPECT_EQ(open.FileCount(), 0);

  Interaction::AnswerOpen({a});
  EXPECT_NE(GetOpenFolderItem("video/quicktime"), nullptr);
  // The type's semicolon-separated list arrives split up and in its registered order. The history
  // has grown with each dialog of this script, hence the look at its last entry.
  EXPECT_EQ(Interaction::History().back().Extensions, (std::vector<std::string>{".moov", ".mov", ".qt"}));

  Interaction::AnswerFolder(folder_);
  FolderItemPtr folder = SelectFolder();
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->AbsolutePath(), folder_);

  Color c = RGB(10, 20, 30);
  Interaction::AnswerColor(RGB(200, 100, 50));
  EXPECT_TRUE(SelectColor(c, ""));
  EXPECT_EQ(c, RGB(200, 100, 50));
  // The request keeps the colour the picker opened with, although the variable itself has been
  // overwritten by the answer.
  EXPECT_EQ(Interaction::History().back().InitialColor, RGB(10, 20, 30));
  // The false marks the picker as dismissed, so the colour given with it must not reach the
  // caller.
  Interaction::AnswerColor(RGB(1, 1, 1), false);
  EXPECT_FALSE(SelectColor(c, ""));
  EXPECT_EQ(c, RGB(200, 100, 50)) << "a dismissed picker leaves the colour";
}

}  // namespace

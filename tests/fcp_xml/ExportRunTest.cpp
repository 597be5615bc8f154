// Whole export runs from a real project window: the real timing pass on generated media, the
// delivery choices, saving, direct delivery, and the failures.
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "ExportFixture.h"
#include "app/MenuBar1.h"
#include "fcp_xml/wndSendToFCP.h"
#include "platform/core/AppleEvent.h"
#include "platform/core/FileManager.h"
#include "platform/core/Keyboard.h"
#include "platform/ui/BusyGuard.h"
#include "services/Prefs.h"
#include "support/FileTestHelpers.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"
#include "support/ReferenceFiles.h"
#include "support/app/ProjectSnapshot.h"

namespace {

using platform::DialogButton;
using platform::DialogKind;
using platform::Interaction;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again: "aXb" with X to XX gives "aXXb" and stops. The searched text must not be
// empty, as it would then match forever.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Adds to the fixture a record of the paths handed to the file manager, so that a test can tell
// whether and how often a saved document was revealed.
class ExportRun : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    // Returning true reports success to the caller. The handler captures this test object, so it
    // must not outlive it.
    platform::SetFileManagerHandler([this](const std::string& path) {
      revealed.push_back(path);
      return true;
    });
  }
  void TearDown() override {
    platform::SetFileManagerHandler(nullptr);
    // Tests install event handlers that capture their local variables by reference. Those are gone
    // by now, so the handler is removed before the window closes.
    platform::SetAppleEventHandler(nullptr);
    // Each run has to leave the shared indent empty, including the runs that fail or are
    // cancelled, or the next document would start indented.
    EXPECT_EQ(Globals::glbIndent, "");
    ExportFixture::TearDown();
  }

  // The worked example of the track layout, with a looping stereo music clip, a marker and a
  // faded static title.
  void WorkedExample() {
    Globals::defaultFPS = 25;
    SpotClassPtr movie = Movie("red", 3);
    movie->chapmarker = "Start & go";
    SpotClassPtr music = Sound(660, 2, 0, true);
    music->moviespecs = "Stereo";
    SpotClassPtr picture = Picture("blue", 2);
    // An editmode of 1 puts the picture on the second video track, which is why it is absent from
    // the first track's expected items.
    picture->editmode = 1;
    SpotClassPtr title = Title("Faded\rtitle");
    title->titles->leadin = 1;
    title->titles->titlelen = 4;
    title->titles->leadout = 1;
    title->titles->fadein = 20;
    title->titles->fadeout = 20;
    SpotClassPtr buffer = Movie("black", 1, 0);
    buffer->useasbufer = true;
    Movie("green", 3);
  }
  // Queues the answer for the next save dialog, so it must be called before the export. It returns
  // the path as typed; the export may add ".xml" to it.
  std::string SaveTo(const std::string& name) {
    const std::string path = (folder / name).string();
    Interaction::AnswerSave(path);
    return path;
  }

  std::vector<std::string> revealed;
};

TEST_F(ExportRun, SavedDocumentMatchesItsGoldenFile) {
  WorkedExample();
  const std::string path = SaveTo("My project");
  w->CalcOutputDimensions();  // the size every build of the program works out
  // Taken after the dimensions are worked out, so that their change does not count as a change
  // made by the export.
  const std::string before = tessatest::DescribeProject(*w);
  w->ExportXML_fcp(w->lbLibSpots.get(), true, true);
  const std::string saved = path + ".xml";
  ASSERT_TRUE(std::filesystem::exists(saved));
  Check(saved);
  EXPECT_EQ(X(saved, "/xmeml/sequence/media/video/track[1]/clipitem/@id"),
            " id=\"SeqM1ClipV1_1\"\n id=\"SeqM1ClipV1_2\"\n id=\"SeqM1ClipV1_6\"\n id=\"SeqM1ClipV1_11\"\n"
            " id=\"SeqM1ClipV1_12\"");
  EXPECT_EQ(X(saved, "string(//marker/name)"), " Start & go ");
  const std::string media = platform::FolderItem::FromPath(tessatest::MediaFixtureFolder())->URLPath();
  // The media folder differs between machines, so its URL is replaced by a fixed word before the
  // comparison with the reference.
  tessatest::ExpectMatchesReference("fcp_xml/worked_example.xml", Replaced(ReadAll(saved), media, "MEDIA"));
  ASSERT_EQ(revealed.size(), 1u);
  EXPECT_EQ(revealed[0], saved);
  EXPECT_EQ(w->ExportFolderSaveInfo, platform::FolderItem::FromPath(folder.string())->GetSaveInfo());
  // The folder is kept in two places, the window and application preference 34, and both must hold
  // the same save info.
  EXPECT_EQ(Prefs::GetAppPrefStr(34, ""), w->ExportFolderSaveInfo);
  EXPECT_FALSE(w->ProjectDirty);
  // Only the export folder, which the project keeps, changed.
  w->ExportFolderSaveInfo.clear();
  tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
}

TEST_F(ExportRun, DirectDeliverySendsTheDocumentThenBringsTheEditorForward) {
  WorkedExample();
  std::vector<std::string> events;
  std::string delivered;
  // Accepts each event and logs it as class/ID>target, so that one comparison covers the order as
  // well as the contents. The document travels as text in the xmlD parameter.
  platform::SetAppleEventHandler([&](const platform::AppleEvent& event) {
    events.push_back(event.EventClass() + "/" + event.EventID() + ">" + event.TargetSignature());
    if (event.EventID() == "iXML") delivered = event.StringParam("xmlD");
    return true;
  });
  // The preference may already hold a folder, so the test compares it with its earlier value
  // instead of expecting it to be empty.
  const std::string before = Prefs::GetAppPrefStr(34, "");
  w->CalcOutputDimensions();
  const std::string project = tessatest::DescribeProject(*w);
  w->ExportXML_fcp(w->lbLibSpots.get(), true, false);
  tessatest::ExpectSameProject(project, tessatest::DescribeProject(*w));
  EXPECT_FALSE(w->ProjectDirty);
  EXPECT_EQ(events, (std::vector<std::string>{"KeyG/iXML>KeyG", "misc/actv>KeyG"}));
  const std::string copy = (folder / "delivered.xml").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Check reads it.
  std::ofstream(copy, std::ios::binary) << delivered;
  Check(copy);
  EXPECT_EQ(X(copy, "count(//generatoritem)"), "1");
  EXPECT_TRUE(revealed.empty());
  EXPECT_EQ(Prefs::GetAppPrefStr(34, ""), before);
  EXPECT_EQ(w->ExportFolderSaveInfo, "");
}

TEST_F(ExportRun, FailedDeliveryOffersToSaveTheSameBytes) {
  Movie("red", 2);
  std::string delivered;
  platform::SetAppleEventHandler([&](const platform::AppleEvent& event) {
    delivered = event.StringParam("xmlD");
    // False reports the delivery as failed, which brings up the message answered below. Its action
    // button leads on to the save dialog.
    return false;
  });
  Interaction::AnswerMessage(DialogButton::Action, "Unable to complete task.");
  const std::string path = SaveTo("kept.xml");
  w->ExportXML_fcp(w->lbLibSpots.get(), true, false);
  ASSERT_FALSE(delivered.empty());
  EXPECT_EQ(ReadAll(path), delivered);
  EXPECT_EQ(revealed.size(), 1u);
}

TEST_F(ExportRun, OpenerGetsOnePathArgumentAndItsFailureIsReported) {
  Movie("red", 2);
  const std::filesystem::path bin = folder / "bin";
  std::filesystem::create_directories(bin);
  const std::string argsFile = (folder / "args.txt").string();
  const std::string opener = (bin / "xdg-open").string();
  // The opener first succeeds and then fails. No Apple event handler is set in this test, so the
  // delivery goes through the xdg-open found on PATH.
  for (int exitCode : {0, 1}) {
    {
      // The inner block closes the script before it is run; Linux refuses to execute a file that
      // is still open for writing.
      std::ofstream script(opener);
      // Writes the argument count and then each argument, all followed by a bar. One argument
      // /a.xml gives "1|/a.xml|", while a path split at its spaces would give a higher count.
      script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << argsFile << "'\nexit " << exitCode << "\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // Spaces and both kinds of quote in the folder name show that the path reaches the opener
    // unchanged by any shell.
    const std::string cache = (folder / "cache with \"quotes\" and 'ticks'").string();
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    // Copied into a string at once, because setenv may invalidate the pointer that getenv returns.
    const std::string oldPath = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    // Queued only for the failing opener. Cancel declines the offer to save, so no save dialog
    // needs an answer.
    if (exitCode == 1) Interaction::AnswerMessage(DialogButton::Cancel, "Unable to complete task.");
    w->ExportXML_fcp(w->lbLibSpots.get(), true, false);
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
    const std::string args = ReadAll(argsFile);
    ASSERT_EQ(args.rfind("1|", 0), 0u) << args;
    // Drops the leading "1|" and the closing bar: "1|/a.xml|" has 9 characters, so 6 are taken
    // from position 2, giving "/a.xml".
    const std::string delivered = args.substr(2, args.size() - 3);
    EXPECT_EQ(delivered.rfind(cache + "/Tessaplay/delivered/", 0), 0u) << delivered;
    EXPECT_TRUE(delivered.ends_with(".xml"));
    Check(delivered);
  }
  // Nothing left over means that the failing opener really brought up its message.
  EXPECT_EQ(Interaction::PendingAnswers(), 0);
}

TEST_F(ExportRun, FailuresLeaveNothingAtThePath) {
  Movie("red", 2);
  // Save dialog cancelled.
  Interaction::Answer({DialogKind::SaveFile, "", {DialogButton::Cancel}, nullptr});
  // Cancelling the save dialog ends in the same message as a failed write, so each of these runs
  // needs an answer for it.
  Interaction::AnswerMessage(DialogButton::Action, "Unable to complete task.");
  w->ExportXML_fcp(w->lbLibSpots.get(), true, true);

  // A folder that is not there.
  Interaction::AnswerSave((folder / "nowhere" / "doc.xml").string());
  Interaction::AnswerMessage(DialogButton::Action, "Unable to complete task.");
  w->ExportXML_fcp(w->lbLibSpots.get(), true, true);
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));

  // A full disk: the old file stays as it was and no temporary is left.
  SpotClassPtr big = Movie("blue", 2);
  // The long title swells the document until it passes the file size limit set below, so the write
  // fails part of the way through.
  big->spottitle = std::string(60000, 'x');
  const std::filesystem::path target = folder / "full";
  std::filesystem::create_directories(target);
  const std::string old = (target / "old.xml").string();
  std::ofstream(old) << "old";
  // Answers are queued in the order the dialogs appear: the path, the question about replacing the
  // existing file, then the failure message.
  Interaction::AnswerSave(old);
  Interaction::AnswerMessage(DialogButton::Action, "already exists");
  Interaction::AnswerMessage(DialogButton::Action, "Unable to complete task.");
  {
    // The limit lives only in this block, so the checks that follow run without it.
    tessatest::FileSizeLimit limit(100000);
    w->ExportXML_fcp(w->lbLibSpots.get(), true, true);
  }
  EXPECT_EQ(ReadAll(old), "old");
  // The single entry is old.xml itself; a leftover temporary file would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target), {}), 1);
  EXPECT_TRUE(revealed.empty());
}

TEST_F(ExportRun, OfflineMediaEndsTheRunWithoutADocument) {
  SpotClassPtr gone = Movie("red", 2);
  const std::string missing = (folder / "missing.mov").string();
  // The clip keeps its row and length, but its path now points to a file that was never created.
  gone->path = platform::FolderItem::FromPath(missing)->GetSaveInfo();
  const std::string path = SaveTo("never.xml");
  // The build asks for the folder of the missing files; the user declines.
  Interaction::Answer({DialogKind::SelectFolder, "", {DialogButton::Cancel}, nullptr});
  w->ExportXML_fcp(w->lbLibSpots.get(), true, true);
  // Takes the collected errors away, because TearDown fails the test if any remain.
  Interaction::TakeErrors();  // whatever else the build asks is its own business
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(revealed.empty());
}

TEST_F(ExportRun, CancelledTimingPassWritesNothing) {
  Movie("red", 2);
  Movie("green", 2);
  const std::string path = SaveTo("cancelled.xml");
  // Set up before the export because that call returns only when the run is over; the key has to
  // be pressed while it is in progress.
  tessatest::RunInJob esc([this] { tessatest::PressKeys(*w, "Esc"); });
  w->ExportXML_fcp(w->lbLibSpots.get(), true, true);
  // Without this check the test could not tell a cancelled run from one that failed for another
  // reason.
  EXPECT_TRUE(esc.Ran());
  EXPECT_FALSE(std::filesystem::exists(path));
  // The folder must be completely empty, which also rules out a temporary file under another name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0);
  EXPECT_TRUE(revealed.empty());
}

TEST_F(ExportRun, NoCheckedRowStillGivesADocument) {
  SpotClassPtr m = Movie("red", 2);
  w->lbLibSpots->SetCellCheck(RowOf(m), 0, false);
  const std::string path = SaveTo("empty.xml");
  w->ExportXML_fcp(w->lbLibSpots.get(), true, true);
  Check(path);
  // The unchecked clip is still listed as a clip of its own, since inactive clips are included,
  // but nothing is placed in the sequence. The audio tracks are written even when empty.
  EXPECT_EQ(X(path, "count(/xmeml/clip)"), "1");
  EXPECT_EQ(X(path, "count(//clipitem)"), "0");
  EXPECT_EQ(X(path, "count(//audio/track)"), "10");
}

TEST_F(ExportRun, OneRunAtATime) {
  Movie("red", 2);
  // Holds the guard under the export's own name, as a run in progress would. It has to stay alive
  // across the call below.
  platform::BusyGuard other("ExportXML_fcp");
  w->ExportXML_fcp(w->lbLibSpots.get(), true, true);  // refused: no dialog at all
  EXPECT_TRUE(Interaction::History().empty());
}

TEST_F(ExportRun, TheTimingPassWalksEveryRowWhileShiftIsHeld) {
  Movie("red", 2);
  Movie("green", 2);
  // Only the second row is selected, so a pass limited to the selection would lose the first
  // movie.
  w->lbLibSpots->SetSelected(1, true);
  platform::Keyboard::SetModifierState(false, false, true);
  const std::string path = SaveTo("shift.xml");
  w->ExportXML_fcp(w->lbLibSpots.get(), true, true);
  platform::Keyboard::ReleaseAll();
  Check(path);
  // Both movies are there: the first starts at frame 0 and the second after 2 seconds at 30 frames
  // per second, which is frame 60.
  EXPECT_EQ(X(path, "//video/track[1]/clipitem/start/text()"), "0\n60");
}

TEST_F(ExportRun, DocumentNamesEndInXmlAndHostileFileNamesStayPlainUrls) {
  // The name mixes multi-byte UTF-8 characters, spaces, quotes and characters with a meaning in
  // URLs, such as percent, hash and question mark.
  const std::string hostile = (folder / "\xc3\xa9\xe6\x97\xa5 %#?$(x) \"q\" 'a'.mov").string();
  std::filesystem::copy_file(tessatest::ColourToneMovie("red", 160, 120, 2, 440), hostile);
  SpotClassPtr m = Add(SpotClass::kMovie, hostile, 2);
  m->width = 160;
  m->height = 120;
  m->moviespecs = "Mono";
  // Pairs of typed and saved names. An XML extension counts in any case and is kept as typed,
  // while a different extension stays and gets ".xml" after it.
  const std::pair<std::string, std::string> names[] = {
      {"plain", "plain.xml"}, {"upper.XML", "upper.XML"}, {"movie.mov", "movie.mov.xml"}};
  for (const auto& [typed, saved] : names) {
    // The returned path is ignored because the saved name can differ from the typed one.
    SaveTo(typed);
    w->ExportXML_fcp(w->lbLibSpots.get(), true, true);
    const std::string path = (folder / saved).string();
    ASSERT_TRUE(std::filesystem::exists(path)) << saved;
    Check(path);
    EXPECT_EQ(X(path, "string(//clipitem[1]/file/pathurl)"),
              platform::FolderItem::FromPath(hostile)->URLPath());
  }
}

TEST_F(ExportRun, TheCommandIsAlwaysAvailable) {
  for (bool audioOnly : {false, true}) {
    w->AudioOnlyMode = audioOnly;
    // The item's state is worked out again for each mode, so it must be refreshed before it is
    // read.
    MenuBar1::Instance().UpdateEnabling(w.get());
    platform::MenuItemPtr item = MenuBar1::Instance().FindItem("mnuExportXML");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->Enabled());
  }
  w->AudioOnlyMode = false;
}

TEST_F(ExportRun, WithRevealOffTheFolderIsStillRemembered) {
  Movie("red", 2);
  // Preference 29 switches the reveal. It is set back right after the run so that later tests
  // still see revealed files.
  Prefs::SaveAppPref(29, false);
  const std::string path = SaveTo("quiet.xml");
  w->ExportXML_fcp(w->lbLibSpots.get(), true, true);
  Prefs::SaveAppPref(29, true);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(revealed.empty());
  EXPECT_EQ(w->ExportFolderSaveInfo, platform::FolderItem::FromPath(folder.string())->GetSaveInfo());
  EXPECT_EQ(Prefs::GetAppPrefStr(34, ""), w->ExportFolderSaveInfo);
  // The next save dialog starts there.
  Interaction::Answer({DialogKind::SaveFile, "", {DialogButton::Cancel}, nullptr});
  Interaction::AnswerMessage(DialogButton::Action, "Unable to complete task.");
  w->ExportXML_fcp(w->lbLibSpots.get(), true, true);
  const std::vector<platform::DialogRequest> history = Interaction::History();
  ASSERT_GE(history.size(), 2u);
  // The cancelled run ends with two requests, the save dialog and then the message, so the dialog
  // is the last but one.
  EXPECT_EQ(history[history.size() - 2].StartFolder, folder.string());
}

TEST_F(ExportRun, DeliveryChoicesAreKeptPerWindowAndCancelKeepsThem) {
  Movie("red", 2);
  EXPECT_TRUE(w->mFCPInacvtiveClips);
  EXPECT_FALSE(w->mFCPSaveFile);
  bool sawInitial = false;
  // Runs while the dialog is open and plays the user: it reads the initial choices, changes both
  // and presses OK. The save path queued further down is used only after that.
  Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
    auto* dialog = dynamic_cast<wndSendToFCP*>(request.ModalWindow);
    ASSERT_NE(dialog, nullptr);
    sawInitial =
        dialog->chkInactive.Value() && dialog->radSendDirectly.Value() && !dialog->radSaveFile.Value();
    dialog->chkInactive.SetValue(false);
    dialog->radSaveFile.SetValue(true);
    dialog->OKCancelButtonGroup1.OKButton_Action();
  });
  const std::string path = SaveTo("chosen.xml");
  w->_mnuExportXML_Action();
  // Also proves that the dialog was opened, since the flag is set only inside the answer.
  EXPECT_TRUE(sawInitial);
  EXPECT_FALSE(w->mFCPInacvtiveClips);
  EXPECT_TRUE(w->mFCPSaveFile);
  EXPECT_TRUE(std::filesystem::exists(path));

  // Cancel and the close box change nothing and export nothing.
  for (int way = 0; way < 2; ++way) {
    Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
      auto* dialog = dynamic_cast<wndSendToFCP*>(request.ModalWindow);
      EXPECT_FALSE(dialog->chkInactive.Value());
      EXPECT_TRUE(dialog->radSaveFile.Value());
      // Both controls are changed before leaving, so a dialog that stored its values on Cancel or
      // on closing would be caught by the checks below.
      dialog->chkInactive.SetValue(true);
      dialog->radSendDirectly.SetValue(true);
      if (way == 0)
        dialog->OKCancelButtonGroup1.CancelButton_Action();
      else
        dialog->Close();
    });
    w->_mnuExportXML_Action();
    EXPECT_FALSE(w->mFCPInacvtiveClips);
    EXPECT_TRUE(w->mFCPSaveFile);
  }

  // Another window starts with its own choices.
  wndProjectPtr second = wndProject::NewProjectWindow();
  // The first window now holds the opposite of both values, so shared settings would show up here.
  EXPECT_TRUE(second->mFCPInacvtiveClips);
  EXPECT_FALSE(second->mFCPSaveFile);
  second->Close();
}

// Where the build plays a later clip before an earlier one's length is over, the earlier item ends
// there: the later clip's picture item is whole and matches its sound item, and every clip the build
// placed has its item.
TEST_F(ExportRun, AnEarlierItemEndsWhereTheBuildStartsTheNextClip) {
  // kOver is a movie with editmode 1, which belongs on the second video track; the other kinds
  // keep the default editmode.
  enum Kind { kMovie, kOver, kPicture, kTitle };
  struct Clip {
    Kind kind;
    double seconds;
  };
  const struct {
    const char* what;
    std::vector<Clip> clips;
  } cases[] = {
      {"movie, video-over movie, picture, movie", {{kMovie, 4}, {kOver, 2}, {kPicture, 4}, {kMovie, 3}}},
      {"video-over movie, picture, movie, movie", {{kOver, 1}, {kPicture, 2}, {kMovie, 2}, {kMovie, 1}}},
      {"title longer than 120 s, movie", {{kTitle, 130}, {kMovie, 2}}},
  };
  const char* colours[] = {"red", "blue", "green", "yellow"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows go from the last to the first, because removing a row moves the later ones up.
    for (int32_t row = w->lbLibSpots->ListCount() - 1; row >= 0; --row) w->lbLibSpots->RemoveRow(row);
    std::vector<SpotClassPtr> clips;
    for (const Clip& clip : c.clips) {
      const char* colour = colours[clips.size() % 4];
      SpotClassPtr made;
      if (clip.kind == kPicture) {
        made = Picture(colour, clip.seconds);
      } else if (clip.kind == kTitle) {
        made = Title("Long");
        made->titles->titlelen = clip.seconds;
      } else {
        made = Movie(colour, clip.seconds);
        if (clip.kind == kOver) made->editmode = 1;
      }
      clips.push_back(made);
    }
    const std::string path = SaveTo(std::string("doc") + std::to_string(++documents) + ".xml");
    w->ExportXML_fcp(w->lbLibSpots.get(), true, true);
    Check(path);
    // Reads a number from the element with this ID. A missing element gives an empty string and so
    // 0, which is why the count of elements is checked first.
    const auto value = [&](const std::string& id, const char* field) {
      return std::atoll(X(path, "string(//*[@id='" + id + "']/" + field + ")").c_str());
    };
    for (size_t row = 0; row < clips.size(); ++row) {
      const SpotClassPtr& clip = clips[row];
      // A start of -1 marks a clip that the timing pass did not place.
      ASSERT_NE(clip->EDL_start, -1) << "row " << row;
      const std::string number = std::to_string(row + 1);
      // Titles are numbered from 0 and other clips from 1. In the first case the video-over movie
      // in row 1 is SeqM1ClipV2_2 and the picture in row 2 is SeqM1ClipV1_3; the title in row 0 of
      // the last case is Text0.
      const std::string id = clip->mediatype == SpotClass::kTitle
                                 ? "Text" + std::to_string(row)
                                 : "SeqM1ClipV" + std::to_string(clip->editmode + 1) + "_" + number;
      // Present, from where the build starts it, and no longer than its length.
      EXPECT_EQ(X(path, "count(//*[@id='" + id + "'])"), "1") << id;
      // Program times are in seconds and the document counts frames at the fixture's rate of 30;
      // the cast drops any fraction of a frame.
      EXPECT_EQ(value(id, "start"), static_cast<int64_t>(clip->EDL_start * 30)) << id;
      // An item shortened by the next clip must lose the same number of frames in the sequence and
      // in its source range.
      EXPECT_EQ(value(id, "end") - value(id, "start"), value(id, "out") - value(id, "in")) << id;
      // A title's generator lasts at least as long as the title.
      if (clip->mediatype == SpotClass::kTitle) EXPECT_LE(value(id, "out"), value(id, "duration")) << id;
      // The next clip on the same track starts where this item ends at the latest.
      for (size_t next = row + 1; next < clips.size(); ++next)
        if (clips[next]->editmode == clip->editmode && clips[next]->mediatype != SpotClass::kTitle &&
            clip->mediatype != SpotClass::kTitle) {
          // Only the nearest later clip on the track matters, so the search stops after it. Titles
          // are left out on both sides.
          EXPECT_LE(value(id, "end"), static_cast<int64_t>(clips[next]->EDL_start * 30)) << id;
          break;
        }
      // A movie's picture and sound items keep the same in, out, start and end.
      if (clip->mediatype == SpotClass::kMovie && clip->editmode == 0)
        for (const char* field : {"in", "out", "start", "end"})
          EXPECT_EQ(value(id, field), value("SeqM1ClipA1_" + number, field)) << id << " " << field;
    }
  }
}

}  // namespace

// The exporter's dialogs as the user meets them: the settings dialog, the save dialog, the AIFF
// export without questions, and the progress window's Cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/media/MovieExportJob.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExportSettingsWindow.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/JobProgressWindow.h"
#include "platform/ui/QTMovieExporterMBS.h"
#include "support/FileTestHelpers.h"
#include "support/MediaFixtures.h"
#include "support/UiScript.h"

namespace {

using namespace platform;
using tessatest::MediaFixture;

// Creates the folder on each call. An existing folder is no error for create_directories, so the
// tests can run in any order or alone, and files from an earlier run stay in it.
std::string Folder() {
  const std::string folder = tessatest::MediaFixtureFolder() + "/exporter";
  std::filesystem::create_directories(folder);
  return folder;
}

// May give null when the fixture can't be opened, so each caller asserts the result before using
// it.
MoviePtr Clip() {
  return OpenEditableMovie(FolderItem::FromPath(tessatest::MediaFixturePath(MediaFixture::MjpegMovStereo)));
}

// Acts on the settings dialog: picks a format row, optionally a size row, then presses a button.
void Choose(int32_t format, int32_t sizeRow, bool ok) {
  // This runs later, when the exporter opens its settings dialog, so Choose has to come before
  // ConvertMovieToFile. The arguments are captured by copy because Choose has returned by then.
  Interaction::AnswerWindow([=](const DialogRequest& r) {
    auto* w = dynamic_cast<ExportSettingsWindow*>(r.ModalWindow);
    // A failed assertion leaves the lambda, not the test, and no button is pressed then.
    ASSERT_NE(w, nullptr);
    w->popFormat.SetListIndex(format);
    // A negative row leaves the size pop-up as the window set it up.
    if (sizeRow >= 0) w->popSize.SetListIndex(sizeRow);
    (ok ? w->btnOK : w->btnCancel).Push();
  });
}

TEST(MovieExporter, SettingsDialogThenSaveDialogWritesTheChosenFormat) {
  MoviePtr movie = Clip();
  ASSERT_TRUE(movie);
  tessatest::DialogScript script;
  // WebM at the 240-line preset of a 320 x 240 movie: the movie's own size is row 0; 240 is skipped.
  Choose(4, 0, true);
  // The answer has no extension. The exporter adds the one of the chosen format, which gives
  // Holiday.webm below.
  Interaction::AnswerSave(Folder() + "/Holiday");
  QTMovieExporterMBS exporter;
  exporter.Progress = true;
  // No target file is passed, so the name can come only from the save dialog.
  ASSERT_TRUE(exporter.ConvertMovieToFile(movie, nullptr, "", "", 2));
  EXPECT_EQ(exporter.LastErrorCode(), 0);
  ASSERT_TRUE(exporter.LastFile());
  EXPECT_EQ(exporter.LastFile()->Name(), "Holiday.webm");
  // Entry 0 is the settings dialog and entry 1 the save dialog, whose suggested name already
  // follows the format picked before it.
  EXPECT_EQ(Interaction::History()[1].SuggestedName, "Untitled.webm");
  tessatest::FfprobeReport report;
  // Probing the written file shows that its content is WebM and not just its name. ffprobe can
  // name several formats in one string, hence the search instead of a comparison.
  ASSERT_TRUE(tessatest::RunFfprobe(exporter.LastFile()->AbsolutePath(), report));
  EXPECT_NE(report.formatName.find("webm"), std::string::npos);
  script.Verify();
}

TEST(MovieExporter, CancelInEitherDialogWritesNothing) {
  MoviePtr movie = Clip();
  ASSERT_TRUE(movie);
  const std::string target = Folder() + "/never.mov";
  {
    tessatest::DialogScript script;
    // Only one answer is scripted: cancelling the settings must end the export before a save
    // dialog comes up.
    Choose(1, -1, false);
    QTMovieExporterMBS exporter;
    EXPECT_FALSE(exporter.ConvertMovieToFile(movie, nullptr, "", "", 2));
    EXPECT_EQ(exporter.LastErrorCode(), kJobCancelled);
  }
  {
    tessatest::DialogScript script;
    // The settings are accepted this time, so the cancel has to come from the save dialog and must
    // give the same error code.
    Choose(1, -1, true);
    Interaction::AnswerSave("");
    QTMovieExporterMBS exporter;
    EXPECT_FALSE(exporter.ConvertMovieToFile(movie, nullptr, "", "", 2));
    EXPECT_EQ(exporter.LastErrorCode(), kJobCancelled);
  }
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(MovieExporter, AiffExporterAsksNothing) {
  MoviePtr movie = Clip();
  ASSERT_TRUE(movie);
  tessatest::DialogScript script;
  QTMovieExporterMBS exporter;
  ASSERT_TRUE(exporter.OpenAIFFExporter());
  FolderItemPtr file = FolderItem::FromPath(Folder() + "/clip.aiff");
  ASSERT_TRUE(exporter.ConvertMovieToFile(movie, file, "aiff", "TVOD", 0));
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(file->AbsolutePath(), report));
  // The source has a picture as well. One stream means that only the sound was written.
  ASSERT_EQ(report.streams.size(), 1u);
  EXPECT_EQ(report.streams[0].codecName, "pcm_s16be");
  EXPECT_EQ(report.streams[0].sampleRate, 44100);
  EXPECT_EQ(report.streams[0].channels, 2);
  // No answer was scripted, and the empty history shows that no dialog was asked for.
  EXPECT_TRUE(Interaction::History().empty());

  // A movie without sound gives no AIFF.
  MoviePtr silent =
      OpenEditableMovie(FolderItem::FromPath(tessatest::MediaFixturePath(MediaFixture::SilentMov)));
  // The same exporter is used again, so its error code has to change from the success before. The
  // failed export must not leave an empty file behind either.
  FolderItemPtr none = FolderItem::FromPath(Folder() + "/silent.aiff");
  EXPECT_FALSE(exporter.ConvertMovieToFile(silent, none, "aiff", "TVOD", 0));
  EXPECT_NE(exporter.LastErrorCode(), 0);
  EXPECT_FALSE(none->Exists());
}

TEST(MovieExporter, ProgressWindowCancelStopsTheJob) {
  auto progress = MakeJobProgress("Exporting...", true);
  EXPECT_TRUE(progress(0.25));
  std::shared_ptr<JobProgressWindow> window;
  // The job progress is just a callable and doesn't hand out its window, so the test looks for it
  // among the application's open windows.
  for (int32_t i = 0; i < App().WindowCount(); ++i)
    if (auto p = std::dynamic_pointer_cast<JobProgressWindow>(App().WindowAt(i))) window = p;
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->Visible());
  // The bar counts in thousandths: 0.25 becomes 250.
  EXPECT_EQ(window->barProgress.Value(), 250);
  // The button doesn't stop anything by itself. The job learns of it from the next progress call,
  // which returns false.
  window->btnCancel.Push();
  EXPECT_FALSE(progress(0.5));
  // Dropping the callable closes the window. The test's own pointer keeps the object alive so that
  // it can still be asked.
  progress = nullptr;
  EXPECT_TRUE(window->IsClosed());
}

TEST(MovieExporter, SizePresetsKeepTheMovieAspect) {
  ExportSettingsWindow w(640, 360, 25);
  // Rows: movie size, then 2160, 1080, 720, 576, 480, (360 is the movie's), 240, Custom.
  w.popSize.SetListIndex(3);
  // The width follows from the movie's 640 x 360: 720 * 640 / 360 = 1280.
  ExportFormat f = w.Choice();
  EXPECT_EQ(f.settings.width, 1280);
  EXPECT_EQ(f.settings.height, 720);
  // Custom is found from the end because the number of rows varies with the presets skipped.
  // Typing the width alone sets the height: 320 * 360 / 640 = 180.
  w.popSize.SetListIndex(w.popSize.ListCount() - 1);
  w.fldWidth.SetText("320");
  f = w.Choice();
  EXPECT_EQ(f.settings.width, 320);
  EXPECT_EQ(f.settings.height, 180);
  w.popRate.SetListIndex(3);
  EXPECT_DOUBLE_EQ(w.Choice().settings.frameRate, 29.97);
  // Row 0 keeps the movie's own rate, the 25 given to the constructor.
  w.popRate.SetListIndex(0);
  EXPECT_DOUBLE_EQ(w.Choice().settings.frameRate, 25);
  w.Close();
}

}  // namespace

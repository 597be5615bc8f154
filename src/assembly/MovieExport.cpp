#include "assembly/MovieExport.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/Text.h"
#include "platform/media/Movie.h"
#include "platform/media/MovieExportJob.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QTMovieExporterMBS.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"

bool MovieExport::Run(const platform::FolderItemPtr& target) {
  // The project is busy for the whole export, the build and the writing or conversion after it: its
  // close and the application's quit wait until the file is finished and its progress window gone,
  // and then ask their questions.
  platform::BusyGuard busy(project_);
  return mode_ == Mode::Converted ? RunConverted() : RunToFile(target);
}

void MovieExport::Report(int32_t code) {
  error_ = code;
  if (code == platform::kJobCancelled) return;
  platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK() + " : " + platform::Str(code));
}

bool MovieExport::RunToFile(const platform::FolderItemPtr& target) {
  if (!target || project_.RefuseExportTarget(target)) return false;
  platform::AtomicFile file(*target);
  if (!file.Open()) {
    Report(file.LastErrorCode() ? file.LastErrorCode() : platform::kJobIOError);
    return false;
  }
  // The build's movie writers save through AtomicFile too and write this temporary in place, so one
  // temporary stands beside the target, and a kill leaves nothing that the next export does not clear.
  platform::FolderItemPtr temporary = platform::FolderItem::FromPath(file.TemporaryPath());
  std::shared_ptr<platform::EditableMovie> movie =
      project_.MakeReelMovie(mode_ == Mode::SelfContained, temporary, false, false, 0);
  // A build that returns nothing has said why (or was cancelled); the temporary goes with `file`.
  if (!movie) {
    file.Discard();
    return false;
  }
  movie = nullptr;
  if (!file.Commit()) {
    Report(file.LastErrorCode() ? file.LastErrorCode() : platform::kJobIOError);
    return false;
  }
  Globals::RevealInFinder(target, false);
  return true;
}

bool MovieExport::RunConverted() {
  platform::FolderItemPtr temporary = platform::GetTemporaryFolderItem();
  if (!temporary) {
    Report(platform::kJobIOError);
    return false;
  }
  std::shared_ptr<platform::EditableMovie> movie = project_.MakeReelMovie(false, temporary, false, false, 0);
  bool written = false;
  if (movie) {
    platform::QTMovieExporterMBS exporter;
    exporter.Progress = true;
    written = exporter.ConvertMovieToFile(movie, nullptr, "", "", 2);
    if (!written) {
      if (exporter.LastErrorCode() == platform::kJobTargetIsSource)
        platform::MsgBox(Language::LNG_WRITEERROR());
      else
        Report(exporter.LastErrorCode());
      error_ = exporter.LastErrorCode();
    }
  }
  movie = nullptr;
  if (temporary->Exists()) temporary->Delete();
  return written;
}

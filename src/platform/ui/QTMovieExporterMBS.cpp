/*
 * Turns a movie into a file by settling two things in order, the format and the target, and then
 * running a MovieExportJob with both. Either dialog can end the call early with kJobCancelled. The
 * job's outcome goes to error_, to the target's own error code and to the return value, while
 * lastFile_ is set only on success.
 */
#include "platform/ui/QTMovieExporterMBS.h"

#include "platform/core/Text.h"
#include "platform/media/MovieExportJob.h"
#include "platform/media/MovieRenderer.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/JobProgressWindow.h"

namespace platform {

bool QTMovieExporterMBS::OpenAIFFExporter() {
  aiff_ = true;
  return true;
}

bool QTMovieExporterMBS::ConvertMovieToFile(const MoviePtr& mov, const FolderItemPtr& file,
                                            const std::string&, const std::string&, int32_t flags) {
  error_ = 0;
  lastFile_ = nullptr;
  if (!mov) {
    error_ = kJobNothingToWrite;
    return false;
  }
  ExportFormat format = aiff_ ? AiffExportFormat() : ExportFormats()[1];
  if (flags & 2) {
    MovieRenderer renderer(mov);
    auto dialog =
        std::make_shared<ExportSettingsWindow>(renderer.Width(), renderer.Height(), renderer.FrameRate());
    const bool chosen = dialog->Run();
    // The choice is read while the dialog is still open, and used only if Run returned true.
    format = dialog->Choice();
    dialog->Close();
    if (!chosen) {
      error_ = kJobCancelled;
      return false;
    }
  }
  if (format.settings.container == "aiff") {
    format.settings.sampleRate = 0;  // the movie's own rate and channels
    format.settings.channels = 0;
  }
  lastFormat_ = format;

  FolderItemPtr target = file;
  if (!target) {
    SaveAsDialog dialog;
    dialog.SetTitle("Export");
    dialog.SetSuggestedFileName("Untitled" + format.extension);
    target = dialog.ShowModal();
    if (!target) {
      error_ = kJobCancelled;
      return false;
    }
    // The format is told by the extension: a name typed without it gets it.
    const std::string name = target->Name();
    // The length test comes first because a name shorter than the extension would make the
    // subtraction wrap around and substr throw.
    if (name.size() < format.extension.size() ||
        !TextEquals(name.substr(name.size() - format.extension.size()), format.extension))
      target = FolderItem::FromPath(target->AbsolutePath() + format.extension);
  }
  MovieExportJob job(mov, target->AbsolutePath(), format.settings);
  const bool ok = job.Run(MakeJobProgress("Exporting...", Progress));
  error_ = ok ? 0 : job.LastErrorCode();
  target->SetLastErrorCode(error_);
  if (ok) lastFile_ = target;
  return ok;
}

}  // namespace platform

// Extracting a clip's sound into an AIFF file. The source is only read, so a read-only file works.
// The converter writes the file whole or not at all; a cancelled conversion says nothing, a failed
// one is reported once, and neither marks the project.
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Text.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QTMovieExporterMBS.h"
#include "project_window/wndProject.h"
#include "services/Extensions.h"
#include "services/Language.h"
#include "services/wndProgress.h"

namespace {
constexpr int32_t kUserCanceled = -128;

// root.aiff in the folder, or the first of root-2.aiff, root-3.aiff ... that names nothing yet.
platform::FolderItemPtr FreeChild(const platform::FolderItemPtr& folder, const std::string& root) {
  platform::FolderItemPtr file = folder->Child(root + ".aiff");
  for (int32_t n = 2; file && file->Exists(); ++n)
    file = folder->Child(root + "-" + platform::Str(n) + ".aiff");
  return file;
}

// A new file can be made where the file is, or the existing file can be replaced.
bool Writable(const platform::FolderItemPtr& file) {
  if (!file || file->Directory()) return false;
  if (file->Exists()) return file->IsWriteable();
  platform::FolderItemPtr parent = file->Parent();
  return parent && parent->Exists() && parent->IsWriteable();
}
}  // namespace

platform::FolderItemPtr wndProject::ExportSoundToAIFF(const platform::FolderItemPtr& source, bool ask) {
  // A close or a quit asked for while the file is written waits for it (see MovieExport).
  platform::BusyGuard busy(*this);
  platform::QTMovieExporterMBS exporter;
  platform::MoviePtr movie = source ? platform::OpenAsMovie(source) : nullptr;
  if (!movie) return nullptr;
  if (!exporter.OpenAIFFExporter()) return nullptr;
  const std::string root = Extensions::fileroot(source->Name());

  platform::FolderItemPtr destination;
  if (ask) {
    platform::SaveAsDialog dialog;
    dialog.SetSuggestedFileName(root + ".aiff");
    destination = dialog.ShowModal();
    if (!destination) return nullptr;  // the user changed their mind: nothing to report
  } else {
    platform::FolderItemPtr folder = RenderFolder();
    if (folder) destination = FreeChild(folder, root);
  }
  if (!destination || !Writable(destination) || destination->AbsolutePath() == source->AbsolutePath()) {
    platform::MsgBox(Language::LNG_WRITEERROR());
    return nullptr;
  }

  std::shared_ptr<class wndProgress> progress = wndProgress();
  progress->progInit(Language::LNG_CONVERTING() + "...", -1, false);
  const bool converted = exporter.ConvertMovieToFile(movie, destination, "aiff", "TVOD", 0);
  progress->progclose();
  if (!converted) {
    // The converter leaves nothing at the path; a cancel is the user's and needs no word.
    if (exporter.LastErrorCode() != kUserCanceled)
      platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK() + " : " +
                       platform::Str(exporter.LastErrorCode()));
    return nullptr;
  }
  SetProjectDirty(true);
  SetViewerDirty(true);
  return destination;
}

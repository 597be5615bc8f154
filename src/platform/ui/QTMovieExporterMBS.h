#pragma once
// Converts a movie into another file format, as the MBS Plugins kit's exporter did: the converted
// export (the settings dialog, then the save dialog) and the AIFF export (no dialog).
//
// ConvertMovieToFile (movie, file, filetype, filecreator, flags):
//   - flags with bit 2 set: the settings dialog (ExportSettingsWindow) asks for format, size, rate
//     and quality; Cancel ends the call (false, -128).
//   - after OpenAIFFExporter and without the dialog: AIFF, 16-bit big-endian PCM at the rate of the
//     movie's first enabled sound, mono when all its sound is mono, else stereo.
//   - otherwise: a QuickTime movie with H.264 and AAC.
//   - file nil: the save dialog asks for the file, with the format's extension; Cancel gives false
//     and -128.
// With Progress true our progress window (with Cancel) shows while the job works; without it the
// job still stops on Esc or Ctrl+. The file types and creators of the Mac are not kept on this
// system: filetype and filecreator are accepted and not used.
// The result is the truth: false with LastErrorCode (MovieExportJob's codes) when nothing was
// written; nothing partial is ever left at the file's path.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/media/Movie.h"
#include "platform/ui/ExportSettingsWindow.h"

namespace platform {

class QTMovieExporterMBS {
 public:
  // Chooses the AIFF exporter; true (it is always there).
  bool OpenAIFFExporter();
  bool Progress = false;

  bool ConvertMovieToFile(const MoviePtr& mov, const FolderItemPtr& file, const std::string& filetype,
                          const std::string& filecreator, int32_t flags);

  int32_t LastErrorCode() const { return error_; }
  // The file of the last successful conversion.
  FolderItemPtr LastFile() const { return lastFile_; }
  // The format and settings the last conversion used.
  const ExportFormat& LastFormat() const { return lastFormat_; }

 private:
  bool aiff_ = false;
  int32_t error_ = 0;
  FolderItemPtr lastFile_;
  ExportFormat lastFormat_;
};
using QTMovieExporterMBSPtr = std::shared_ptr<QTMovieExporterMBS>;

}  // namespace platform

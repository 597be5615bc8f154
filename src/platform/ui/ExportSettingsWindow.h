#pragma once
// The settings dialog of converted exports: format, picture size (the movie's, a preset height or
// typed, the movie's aspect kept), frame rate and quality. OK keeps the choice; Cancel or the close
// box cancels. Shown modally, so tests script it through Interaction.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/MovieEncoder.h"
#include "platform/ui/EditField.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"

namespace platform {

// One format the exporter writes.
struct ExportFormat {
  std::string name;       // as the dialog lists it
  std::string extension;  // with its point
  MovieEncoderSettings settings;
  bool pictures() const { return !settings.videoCodec.empty(); }
};
const std::vector<ExportFormat>& ExportFormats();
// The sound-only AIFF format (16-bit big-endian PCM).
const ExportFormat& AiffExportFormat();

class ExportSettingsWindow : public Window {
 public:
  // The movie's size and frame rate fill the first entries of the size and rate menus.
  ExportSettingsWindow(int32_t movieWidth, int32_t movieHeight, double movieFrameRate);

  // Shows the dialog; false when the user cancelled.
  bool Run();
  // The choice: the format's settings with size, rate and quality filled in.
  ExportFormat Choice() const;

  StaticText statFormat, statSize, statTimes, statRate, statQuality;
  PopupMenu popFormat, popSize, popRate, popQuality;
  EditField fldWidth, fldHeight;
  PushButton btnCancel, btnOK;

 private:
  // A size as the chosen format writes it: codecs that need even sides round them up.
  void FileSize(int32_t& width, int32_t& height) const;
  std::string SizeText(int32_t width, int32_t height) const;
  void FillSizes();
  void UpdateSize();
  void WidthTyped();
  bool cancelled_ = true;
  bool updating_ = false;
  int32_t movieWidth_, movieHeight_;
  double movieRate_;
  std::vector<int32_t> presetHeights_;
};

}  // namespace platform

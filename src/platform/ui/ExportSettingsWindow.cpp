/*
 * Builds the export settings dialog and turns the picked rows and typed text into encoder
 * settings. Menu row numbers carry the meaning: a format row indexes ExportFormats(), a size row
 * is the movie's size, a preset or Custom, and a rate row is the movie's rate or an entry of
 * kRates. A new format relabels the sizes and refills the size fields, and a typed width sets the
 * height. Run() must come before Choice(), which reads the controls as the user left them.
 */
#include "platform/ui/ExportSettingsWindow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Text.h"
#include "platform/ui/DialogButtons.h"

namespace platform {

namespace {

// An empty video codec is what makes a format sound only: pictures() tests just that.
MovieEncoderSettings Settings(const char* container, const char* video, const char* audio) {
  MovieEncoderSettings s;
  s.container = container;
  s.videoCodec = video;
  s.audioCodec = audio;
  s.fastStart = true;
  return s;
}

// Runs parallel to kRateNames. The menu has the movie's rate in row 0, so row 3 is kRates[2],
// 29.97.
const double kRates[] = {24, 25, 29.97, 30, 50, 60};
const char* const kRateNames[] = {"24", "25", "29.97", "30", "50", "60"};
const int32_t kPresetHeights[] = {2160, 1080, 720, 576, 480, 360, 240};

// Works in double, so large sizes cannot overflow, and rounds to the nearest pixel: a 1920 x 1080
// movie at height 480 gives 853.33, so 853. The result may be odd; callers pass it through
// FileSize for the format's own rounding. A movie without a height gives a square.
int32_t EvenWidthFor(int32_t height, int32_t movieWidth, int32_t movieHeight) {
  if (movieHeight <= 0) return height;
  return std::max<int32_t>(1, static_cast<int32_t>(std::lround(double(height) * movieWidth / movieHeight)));
}

}  // namespace

// The order matters twice: the format menu lists these rows as they stand, and AiffExportFormat()
// takes index 5.
const std::vector<ExportFormat>& ExportFormats() {
  static const std::vector<ExportFormat> formats = {
      {"MP4 movie (H.264 video, AAC sound)", ".mp4", Settings("mp4", "libx264", "aac")},
      {"QuickTime movie (H.264 video, AAC sound)", ".mov", Settings("mov", "libx264", "aac")},
      {"QuickTime movie (ProRes 422 video, 16-bit sound)", ".mov", Settings("mov", "prores_ks", "pcm_s16le")},
      {"QuickTime movie (Motion JPEG video, 16-bit sound)", ".mov", Settings("mov", "mjpeg", "pcm_s16le")},
      {"WebM movie (VP9 video, Opus sound)", ".webm", Settings("webm", "libvpx-vp9", "libopus")},
      {"AIFF sound (16-bit)", ".aiff", Settings("aiff", "", "pcm_s16be")},
      {"M4A sound (AAC)", ".m4a", Settings("ipod", "", "aac")},
  };
  return formats;
}

const ExportFormat& AiffExportFormat() {
  return ExportFormats()[5];
}

ExportSettingsWindow::ExportSettingsWindow(int32_t movieWidth, int32_t movieHeight, double movieFrameRate)
    : Window(WindowKind::MovableModal),
      statFormat(*this),
      statSize(*this),
      statTimes(*this),
      statRate(*this),
      statQuality(*this),
      popFormat(*this),
      popSize(*this),
      popRate(*this),
      popQuality(*this),
      fldWidth(*this),
      fldHeight(*this),
      btnCancel(*this),
      btnOK(*this),
      movieWidth_(movieWidth),
      movieHeight_(movieHeight),
      movieRate_(movieFrameRate) {
  SetTitle("Export Settings");
  SetBounds(Left(), Top(), 460, 214);
  SetResizable(false);

  auto label = [](StaticText& t, const char* name, const char* text, int32_t top) {
    t.SetName(name);
    t.SetBounds(20, top, 90, 20);
    t.SetText(text);
  };
  label(statFormat, "statFormat", "Format:", 20);
  label(statSize, "statSize", "Size:", 54);
  label(statRate, "statRate", "Frame rate:", 118);
  label(statQuality, "statQuality", "Quality:", 150);

  popFormat.SetName("popFormat");
  popFormat.SetBounds(110, 18, 330, 22);
  for (const ExportFormat& f : ExportFormats()) popFormat.AddRow(f.name);
  popFormat.SetListIndex(0);

  popSize.SetName("popSize");
  popSize.SetBounds(110, 52, 330, 22);
  // The movie's own height is left out because row 0 already offers it. The list stays fixed from
  // here on, so size rows keep their meaning.
  for (int32_t h : kPresetHeights)
    if (h != movieHeight) presetHeights_.push_back(h);
  FillSizes();
  popSize.SetListIndex(0);

  fldWidth.SetName("fldWidth");
  fldWidth.SetBounds(110, 84, 70, 22);
  fldWidth.SetBorder(true);
  statTimes.SetName("statTimes");
  statTimes.SetBounds(186, 86, 16, 20);
  statTimes.SetText("x");
  fldHeight.SetName("fldHeight");
  fldHeight.SetBounds(204, 84, 70, 22);
  fldHeight.SetBorder(true);

  popRate.SetName("popRate");
  popRate.SetBounds(110, 116, 200, 22);
  popRate.AddRow("Movie rate (" + Str(movieFrameRate) + " fps)");
  for (const char* r : kRateNames) popRate.AddRow(std::string(r) + " fps");
  popRate.SetListIndex(0);

  popQuality.SetName("popQuality");
  popQuality.SetBounds(110, 148, 200, 22);
  popQuality.AddRows({"Best", "Good", "Smallest file"});
  popQuality.SetListIndex(0);

  // The handlers are set only after the menus are filled, so none of them runs on a half-built
  // dialog; the UpdateSize() call below fills the fields the first time.
  PlaceDialogButtons(*this, btnCancel, btnOK, 272, 180, "Export", cancelled_);

  popSize.OnChange = [this] { UpdateSize(); };
  // Sound formats grey out the picture controls and stop there. Picture formats redo the sizes,
  // since each codec may round them differently. No selected row (-1) counts as the first format.
  popFormat.OnChange = [this] {
    const bool pictures = ExportFormats()[std::max(0, popFormat.ListIndex())].pictures();
    for (Control* c : std::initializer_list<Control*>{&popSize, &fldWidth, &fldHeight, &popRate, &popQuality})
      c->SetEnabled(pictures);
    if (!pictures) return;
    FillSizes();
    UpdateSize();
  };
  fldWidth.OnTextChange = [this] { WidthTyped(); };
  OnCancelClose = [this](bool) {
    cancelled_ = true;
    return false;
  };
  UpdateSize();
  CenterOnScreen();
}

// Both arguments are input and output: the wanted size goes in and the chosen format's size
// replaces it.
void ExportSettingsWindow::FileSize(int32_t& width, int32_t& height) const {
  MovieEncoderSettings s =
      ExportFormats()[std::clamp<int32_t>(popFormat.ListIndex(), 0, int32_t(ExportFormats().size()) - 1)]
          .settings;
  s.width = width;
  s.height = height;
  EncodedSize(s, width, height);
}

std::string ExportSettingsWindow::SizeText(int32_t width, int32_t height) const {
  FileSize(width, height);
  return Str(width) + " x " + Str(height);
}

// Rows are the movie's size, then the presets, then Custom. The first call finds an empty menu and
// adds them; later calls find the same count and only rename rows, which leaves the user's
// selection alone.
void ExportSettingsWindow::FillSizes() {
  const int32_t row = popSize.ListIndex();
  std::vector<std::string> rows = {"Movie size (" + SizeText(movieWidth_, movieHeight_) + ")"};
  for (int32_t h : presetHeights_) rows.push_back(SizeText(EvenWidthFor(h, movieWidth_, movieHeight_), h));
  rows.push_back("Custom");
  if (popSize.ListCount() != static_cast<int32_t>(rows.size())) {
    popSize.DeleteAllRows();
    popSize.AddRows(rows);
    if (row >= 0) popSize.SetListIndex(row);
    return;
  }
  for (int32_t i = 0; i < popSize.ListCount(); ++i) popSize.SetList(i, rows[size_t(i)]);
}

// Shows the size of the selected row in the fields. Custom is the last row and leaves the numbers
// as they are, so typing starts from the previous size.
void ExportSettingsWindow::UpdateSize() {
  const int32_t row = popSize.ListIndex();
  const bool custom = row == popSize.ListCount() - 1;
  fldWidth.SetEnabled(custom);
  fldHeight.SetEnabled(false);  // follows the width: the movie's aspect is kept
  if (custom) return;
  int32_t h = movieHeight_;
  // Row 1 is the first preset. For a movie 1080 high the presets start 2160, 720, so row 2 gives
  // 720.
  if (row >= 1 && row - 1 < static_cast<int32_t>(presetHeights_.size())) h = presetHeights_[size_t(row - 1)];
  int32_t width = row == 0 ? movieWidth_ : EvenWidthFor(h, movieWidth_, movieHeight_), height = h;
  FileSize(width, height);
  // SetText raises TextChange as typing does; without the flag WidthTyped() would recompute the
  // height just worked out here.
  updating_ = true;
  fldWidth.SetText(Str(width));
  fldHeight.SetText(Str(height));
  updating_ = false;
}

// Derives the height from the typed width: 1000 in a 1920 x 1080 movie gives 562.5, rounded to
// 563. Text without a positive number, such as an emptied field, leaves the height as it was.
void ExportSettingsWindow::WidthTyped() {
  if (updating_ || movieWidth_ <= 0) return;
  const int32_t w = ToInt32(Val(fldWidth.Text()));
  if (w <= 0) return;
  updating_ = true;
  fldHeight.SetText(
      Str(std::max<int32_t>(1, static_cast<int32_t>(std::lround(double(w) * movieHeight_ / movieWidth_)))));
  updating_ = false;
}

bool ExportSettingsWindow::Run() {
  // Reset on each run, so a dialog that closes without the flag being cleared counts as cancelled.
  cancelled_ = true;
  ShowModal();
  return !cancelled_;
}

ExportFormat ExportSettingsWindow::Choice() const {
  ExportFormat f =
      ExportFormats()[std::clamp<int32_t>(popFormat.ListIndex(), 0, int32_t(ExportFormats().size()) - 1)];
  // Sound formats go back untouched, without size, rate or quality.
  if (!f.pictures()) return f;
  const int32_t w = ToInt32(Val(fldWidth.Text())), h = ToInt32(Val(fldHeight.Text()));
  // Each side is checked by itself: 16384 still passes, while 0, a negative number or 16385 gives
  // the movie's own side.
  f.settings.width = w > 0 && w <= 16384 ? w : movieWidth_;
  f.settings.height = h > 0 && h <= 16384 ? h : movieHeight_;
  const int32_t rate = popRate.ListIndex();
  f.settings.frameRate = rate >= 1 && rate <= 6 ? kRates[rate - 1] : movieRate_;
  f.settings.quality = std::clamp<int32_t>(popQuality.ListIndex(), 0, 2);
  return f;
}

}  // namespace platform

/*
 * Runs a camera and a sound input through one CaptureEngine, shows its frames in a child widget of
 * a window, and turns the user's choices into engine calls. settings_ is the shared state: the
 * text parser, the setters and the two dialogs change it, and InitVideo, InitSound and StartRecord
 * read it. A frame travels from the engine through Poll into GrabberPreview, which paints it.
 * Recording needs SetDataOutput before StartRecord, and Stop closes the file before the engine
 * halts. The settings dialog at the end works on a copy and hands back a new GrabberSettings,
 * which the grabber stores before it reopens its devices.
 */
#include "platform/ui/QTGrabberMBS.h"
#include "platform/ui/DialogButtons.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/core/detail/NativePicture.h"
#include "platform/media/CaptureEngine.h"
#include "platform/ui/GrabberSettingsWindow.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"

namespace platform {

// The preview: paints the newest frame with its aspect kept, black around it. Clicks pass through.
class GrabberPreview : public QWidget {
 public:
  explicit GrabberPreview(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // With this attribute Qt does not clear the background first, so paintEvent has to cover the
    // whole widget itself; that is why the black fill comes before any early return.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void SetFrame(const PicturePtr& frame) {
    frame_ = frame;
    // Only schedules a repaint. Several frames set before the event loop paints lead to one paint
    // with the last of them.
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!frame_) return;
    const QImage image = detail::NativeImage(*frame_);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return;
    // The smaller of the two ratios makes the whole image fit. A 640x480 frame in an 800x400
    // widget gives min(1.25, 0.833), so it is drawn 533x400 at x 133, y 0, with black bars left
    // and right.
    const double scale = std::min(double(width()) / image.width(), double(height()) / image.height());
    const int w = int(std::lround(image.width() * scale)), h = int(std::lround(image.height() * scale));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect((width() - w) / 2, (height() - h) / 2, w, h), image);
  }

 private:
  PicturePtr frame_;
};

IntegerRectMBS MakeIntegerRectMBS(int32_t left, int32_t top, int32_t width, int32_t height) {
  return IntegerRectMBS{left, top, width, height};
}

// ---- Settings text --------------------------------------------------------------------------------

namespace {
// FromText compares the first line with this exactly, so a changed header makes texts saved
// earlier fall back to the defaults in SetSettings.
const char kSettingsHeader[] = "TessaplayGrabber 1";

bool ParseInt(const std::string& s, int32_t& out) {
  // Nine digits at most keeps the value at or below 999999999, which fits int32_t, and the digit
  // test rules out signs and blanks; together they keep std::stoi from throwing.
  if (s.empty() || s.size() > 9 ||
      !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  out = std::stoi(s);
  return true;
}
bool ParseRate(const std::string& s, double& out) {
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it cannot use, so "30fps" leaves end on the f and is
  // refused. "inf" and "nan" do parse completely and need the isfinite test.
  if (s.empty() || *end || !std::isfinite(v) || v < 0 || v > 1000000) return false;
  out = v;
  return true;
}
bool HasDevice(bool video, const std::string& name) {
  // An empty name asks for no particular device, so it passes even when the list is empty.
  if (name.empty()) return true;
  for (const CaptureDeviceInfo& d : ListCaptureDevices(video))
    if (d.Name == name) return true;
  return false;
}
}  // namespace

std::string GrabberSettings::ToText() const {
  std::ostringstream out;
  out << kSettingsHeader << "\nvideo=" << VideoDevice << "\nsize=" << Width << "x" << Height
      << "\nrate=" << Rate << "\ncompressor=" << Compressor << "\naudio=" << AudioDevice
      << "\nformat=" << SoundFormat << "\nsamplesize=" << SampleSize << "\nchannels=" << Channels
      << "\nsoundrate=" << SoundRate << "\n";
  return out.str();
}

bool GrabberSettings::FromText(const std::string& text, GrabberSettings& out) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kSettingsHeader) return false;
  // Parsing fills a local that starts with the defaults: a key that is absent keeps its default, a
  // repeated key takes its last value, and a failure at any line leaves out as it was.
  GrabberSettings s;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // Splits at the first equals sign, so a device name may itself contain one. The value is not
    // trimmed, which matters for the sound format "raw " with its trailing blank.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "video") {
      s.VideoDevice = value;
    } else if (key == "audio") {
      s.AudioDevice = value;
    } else if (key == "size") {
      const size_t x = value.find('x');
      if (x == std::string::npos || !ParseInt(value.substr(0, x), s.Width) ||
          !ParseInt(value.substr(x + 1), s.Height))
        return false;
      // Zero means the camera's own size and counts only as a pair: 0x0 passes, 640x0 does not.
      if (s.Width > 16384 || s.Height > 16384 || (s.Width == 0) != (s.Height == 0)) return false;
    } else if (key == "rate") {
      if (!ParseRate(value, s.Rate) || s.Rate > 240) return false;
    } else if (key == "compressor") {
      if (value != "avc1" && value != "jpeg") return false;
      s.Compressor = value;
    } else if (key == "format") {
      if (value != "ima4" && value != "raw ") return false;
      s.SoundFormat = value;
    } else if (key == "samplesize") {
      if (!ParseInt(value, s.SampleSize) || s.SampleSize != 16) return false;
    } else if (key == "channels") {
      if (!ParseInt(value, s.Channels) || s.Channels < 1 || s.Channels > 2) return false;
    } else if (key == "soundrate") {
      if (!ParseRate(value, s.SoundRate) || s.SoundRate < 8000 || s.SoundRate > 192000) return false;
    } else {
      return false;
    }
  }
  out = s;
  return true;
}

// ---- Grabber --------------------------------------------------------------------------------------

QTGrabberMBS::QTGrabberMBS() = default;

QTGrabberMBS::~QTGrabberMBS() {
  Release();
}

bool QTGrabberMBS::InitGrabber() {
  if (!engine_) engine_ = std::make_unique<CaptureEngine>();
  inited_ = true;
  error_ = 0;
  return true;
}

void QTGrabberMBS::InitVideo() {
  // Makes the engine on demand, so InitVideo also works directly after construction or after
  // Release.
  if (!engine_) InitGrabber();
  wantVideo_ = true;
  // The engine gets the settings as they are now. Later changes to them reach an open device only
  // through Reopen.
  error_ = engine_->OpenVideo(settings_.VideoDevice, settings_.Width, settings_.Height, settings_.Rate);
}

void QTGrabberMBS::InitSound() {
  if (!engine_) InitGrabber();
  wantSound_ = true;
  error_ = engine_->OpenSound(settings_.AudioDevice);
}

void QTGrabberMBS::SetVideoCompressor(const std::string& type) {
  // The choice is read when StartRecord runs, so a change during a recording counts from the next
  // one.
  if (type == "avc1" || type == "jpeg") settings_.Compressor = type;
}

std::string QTGrabberMBS::Settings() const {
  GrabberSettings s = settings_;
  // The devices in use are the ones to find again.
  if (engine_ && engine_->HasVideo()) s.VideoDevice = engine_->VideoName();
  if (engine_ && engine_->HasSound()) s.AudioDevice = engine_->SoundName();
  return s.ToText();
}

void QTGrabberMBS::SetSettings(const std::string& text) {
  GrabberSettings s;
  // All or nothing: one missing device discards the whole text, its size, rate and sound choices
  // included. HasDevice runs only on a text that parsed.
  if (!GrabberSettings::FromText(text, s) || !HasDevice(true, s.VideoDevice) ||
      !HasDevice(false, s.AudioDevice))
    s = GrabberSettings();
  // Has to be stored before Reopen, because InitVideo and InitSound take their device names and
  // sizes from settings_.
  settings_ = s;
  Reopen();
}

// Opens the channels in use again with the current settings.
void QTGrabberMBS::Reopen() {
  if (!engine_) return;
  // The devices are exchanged while the engine is stopped, and it is started again only if it ran
  // before. previewing_ is left alone, so a preview stays a preview across the change.
  const bool running = engine_->Running();
  if (running) engine_->Stop();
  // A channel that was asked for but has no open device is not tried again here; it takes another
  // InitVideo or InitSound.
  if (wantVideo_ && engine_->HasVideo()) InitVideo();
  if (wantSound_ && engine_->HasSound()) InitSound();
  if (running) engine_->Start();
}

void QTGrabberMBS::SetCurrentVideoSize(const IntegerRectMBS& rect) {
  // The rectangle is kept as given even without a preview, and OutputToWindow applies it once
  // there is one. Negative sizes become 0 only for the widget.
  rect_ = rect;
  if (preview_) preview_->setGeometry(rect.Left, rect.Top, std::max(0, rect.Width), std::max(0, rect.Height));
}

void QTGrabberMBS::OutputToWindow(Window* window) {
  // The same window again keeps its widget and just places, shows and refreshes it. Another window
  // gets a new widget, and nullptr leaves none.
  if (window != window_) {
    delete preview_;
    preview_ = nullptr;
    window_ = window;
    if (window) {
      preview_ = new GrabberPreview(ContentWidget(*window));
      // The window owns the widget and may destroy it first; this clears the pointer so that
      // neither Poll nor Release touches a dead widget. Comparing with p keeps the end of an older
      // preview from clearing a newer one.
      QObject::connect(preview_, &QObject::destroyed, [this, p = preview_] {
        if (preview_ == p) preview_ = nullptr;
      });
    }
  }
  if (!preview_) return;
  SetCurrentVideoSize(rect_);
  preview_->show();
  preview_->raise();
  // No longer matches the serial last shown, so the Poll below hands the current frame to a new
  // widget even if the camera has delivered nothing since.
  shownSerial_ = -1;
  Poll();
}

void QTGrabberMBS::Prepare(bool, bool) {
  error_ = 0;
}

void QTGrabberMBS::Poll() {
  if (!engine_ || !preview_) return;
  int64_t serial = 0;
  PicturePtr frame = engine_->NewestFrame(&serial);
  // The serial tells frames apart without comparing pictures, so polling faster than the camera
  // delivers causes no extra repaints.
  if (serial != shownSerial_) {
    shownSerial_ = serial;
    preview_->SetFrame(frame);
  }
}

void QTGrabberMBS::Update() {
  if (preview_) preview_->update();
}

void QTGrabberMBS::StartPreview() {
  if (!engine_) return;
  engine_->Start();
  previewing_ = true;
}

void QTGrabberMBS::Stop() {
  if (!engine_) return;
  // The recording is closed while the engine still runs, and its result goes to LastError. Without
  // a recording, LastError keeps its earlier value.
  if (engine_->Recording()) error_ = engine_->StopRecording();
  engine_->Stop();
  previewing_ = false;
}

bool QTGrabberMBS::AskVideoSettings() {
  auto w = std::make_shared<GrabberSettingsWindow>(true, settings_);
  // Cancel leaves settings_ and the open devices untouched; only a confirmed choice interrupts the
  // engine through Reopen.
  if (!w->Run()) return false;
  settings_ = w->Choice();
  Reopen();
  return true;
}

bool QTGrabberMBS::AskAudioSettings() {
  auto w = std::make_shared<GrabberSettingsWindow>(false, settings_);
  if (!w->Run()) return false;
  settings_ = w->Choice();
  Reopen();
  return true;
}

void QTGrabberMBS::SetDataOutput(const FolderItemPtr& file, int32_t flags) {
  error_ = 0;
  // Cleared before the checks, so a refused or empty call also drops the earlier target, and
  // StartRecord then reports -50.
  output_.clear();
  if (!file || !(flags & 1)) return;
  const std::filesystem::path p(file->AbsolutePath());
  std::error_code ec;
  // Only the folder is checked, since the file need not exist yet. The error_code form reports a
  // failed lookup as false instead of throwing.
  if (!std::filesystem::is_directory(p.parent_path(), ec)) {
    error_ = -43;
    return;
  }
  output_ = p.string();
}

void QTGrabberMBS::StartRecord() {
  if (!engine_ || output_.empty()) {
    error_ = -50;
    return;
  }
  // Starts the devices without setting previewing_, so Previewing stays false for a recording
  // begun without StartPreview.
  if (!engine_->Running()) {
    engine_->Start();
  }
  CaptureRecordingSettings r;
  r.Path = output_;
  // An open camera decides the kind of file. With one, the sound is AAC at 48000 Hz and the chosen
  // sound format and rate are not used; the channel count applies in both cases.
  r.Picture = engine_->HasVideo();
  if (r.Picture) {
    r.VideoCodec = settings_.Compressor == "jpeg" ? "mjpeg" : "libx264";
    r.AudioCodec = "aac";
    r.SampleRate = 48000;
  } else {
    r.AudioCodec = settings_.SoundFormat == "raw " ? "pcm_s16be" : "adpcm_ima_qt";
    // The engine takes a whole number of samples per second, so a rate of 22050.5 becomes 22051.
    r.SampleRate = static_cast<int32_t>(std::lround(settings_.SoundRate));
  }
  r.Channels = settings_.Channels;
  error_ = engine_->StartRecording(r);
}

bool QTGrabberMBS::Recording() const {
  return engine_ && engine_->Recording();
}

bool QTGrabberMBS::Previewing() const {
  if (!engine_ || !previewing_) return false;
  // A camera that stopped delivering ends the preview, whatever the sound does.
  if (engine_->HasVideo()) return engine_->VideoDelivering();
  return engine_->SoundDelivering();
}

int64_t QTGrabberMBS::VideoChannelHandle() const {
  return engine_ && engine_->HasVideo() ? 1 : 0;
}
int64_t QTGrabberMBS::SoundInputDriverHandle() const {
  return engine_ && engine_->HasSound() ? 1 : 0;
}
std::string QTGrabberMBS::VideoDeviceName() const {
  return engine_ ? engine_->VideoName() : "";
}
std::string QTGrabberMBS::AudioDeviceName() const {
  return engine_ ? engine_->SoundName() : "";
}

int64_t QTGrabberMBS::StorageSpaceRemaining() const {
  std::error_code ec;
  std::filesystem::path where = output_.empty() ? std::filesystem::path(getenv("HOME") ? getenv("HOME") : "/")
                                                : std::filesystem::path(output_);
  // Asks about the folder, because the target file may not exist yet and space() fails on a
  // missing path.
  if (!output_.empty()) where = where.parent_path();
  const auto info = std::filesystem::space(where, ec);
  if (ec) return -1;
  return static_cast<int64_t>(info.available);
}

void QTGrabberMBS::Release() {
  if (engine_) {
    // Stop comes before the engine is destroyed, so a running recording is completed and its
    // result lands in error_.
    Stop();
    engine_.reset();
  }
  delete preview_;
  preview_ = nullptr;
  window_ = nullptr;
  wantVideo_ = wantSound_ = false;
}

void QTGrabberMBS::SetAudioInputParameters(int32_t sampleSize, int32_t channels, const std::string& format) {
  // The three values are judged one by one: an unsupported one keeps its old setting while the
  // others still apply.
  if (sampleSize == 16) settings_.SampleSize = 16;
  if (channels == 1 || channels == 2) settings_.Channels = channels;
  if (format == "ima4" || format == "raw ") settings_.SoundFormat = format;
}

void QTGrabberMBS::SetAudioInputRate(double rate) {
  if (std::isfinite(rate) && rate >= 8000 && rate <= 192000) settings_.SoundRate = rate;
}

int32_t QTGrabberMBS::GetSoundLevelMeterValue() const {
  if (!meter_ || !engine_ || !engine_->Running()) return 0;
  return engine_->SoundLevel();
}

PicturePtr QTGrabberMBS::GrabPicture() const {
  return engine_ ? engine_->NewestFrame() : nullptr;
}

bool QTGrabberMBS::SettleForTesting(int32_t timeoutMs) const {
  return !engine_ || engine_->SettleForTesting(timeoutMs);
}

// ---- Settings dialog ------------------------------------------------------------------------------

namespace {
struct SizeChoice {
  const char* name;
  int32_t w, h;
};
const SizeChoice kSizes[] = {{"Camera's own", 0, 0},
                             {"320 x 240", 320, 240},
                             {"640 x 480", 640, 480},
                             {"1280 x 720", 1280, 720},
                             {"1920 x 1080", 1920, 1080}};
const double kFrameRates[] = {0, 15, 25, 30};
const double kSoundRates[] = {22050, 44000, 44100, 48000};
}  // namespace

GrabberSettingsWindow::GrabberSettingsWindow(bool video, const GrabberSettings& current)
    : statDevice(*this),
      statFirst(*this),
      statSecond(*this),
      statThird(*this),
      popDevice(*this),
      popFirst(*this),
      popSecond(*this),
      popThird(*this),
      btnCancel(*this),
      btnOK(*this),
      video_(video),
      current_(current) {
  SetTitle(video ? "Video Input" : "Audio Input");
  SetBounds(Left(), Top(), 420, 190);
  SetResizable(false);
  auto label = [](StaticText& t, const char* name, const char* text, int32_t top) {
    t.SetName(name);
    t.SetBounds(20, top, 100, 20);
    t.SetText(text);
  };
  auto popup = [](PopupMenu& p, const char* name, int32_t top) {
    p.SetName(name);
    p.SetBounds(120, top - 2, 280, 22);
  };
  label(statDevice, "statDevice", video ? "Camera:" : "Input:", 20);
  popup(popDevice, "popDevice", 20);
  // devices_ runs parallel to the popup rows, which lets Choice turn a row number back into a
  // name.
  for (const CaptureDeviceInfo& d : ListCaptureDevices(video)) devices_.push_back(d.Name);
  for (const std::string& d : devices_) popDevice.AddRow(d);
  const std::string& chosen = video ? current.VideoDevice : current.AudioDevice;
  const auto at = std::find(devices_.begin(), devices_.end(), chosen);
  // A chosen device that is not in the list selects the first row; with no devices the index is
  // -1, and Choice then keeps the current name.
  popDevice.SetListIndex(devices_.empty() ? -1 : int32_t(at == devices_.end() ? 0 : at - devices_.begin()));

  if (video) {
    label(statFirst, "statFirst", "Size:", 52);
    label(statSecond, "statSecond", "Frame rate:", 84);
    label(statThird, "statThird", "Compressor:", 116);
    popup(popFirst, "popFirst", 52);
    // Row 0, the camera's own size, stays selected when the current size is not in the table. The
    // frame rate below works the same way.
    int32_t sizeRow = 0;
    for (int32_t i = 0; i < int32_t(std::size(kSizes)); ++i) {
      popFirst.AddRow(kSizes[i].name);
      if (kSizes[i].w == current.Width && kSizes[i].h == current.Height) sizeRow = i;
    }
    popFirst.SetListIndex(sizeRow);
    popup(popSecond, "popSecond", 84);
    int32_t rateRow = 0;
    for (int32_t i = 0; i < int32_t(std::size(kFrameRates)); ++i) {
      popSecond.AddRow(kFrameRates[i] == 0 ? "Camera's own" : std::to_string(int(kFrameRates[i])) + " fps");
      if (kFrameRates[i] == current.Rate) rateRow = i;
    }
    popSecond.SetListIndex(rateRow);
    popup(popThird, "popThird", 116);
    popThird.AddRows({"H.264", "Motion JPEG"});
    popThird.SetListIndex(current.Compressor == "jpeg" ? 1 : 0);
  } else {
    label(statFirst, "statFirst", "Format:", 52);
    label(statSecond, "statSecond", "Channels:", 84);
    label(statThird, "statThird", "Rate:", 116);
    popup(popFirst, "popFirst", 52);
    popFirst.AddRows({"IMA 4:1", "16-bit PCM"});
    popFirst.SetListIndex(current.SoundFormat == "raw " ? 1 : 0);
    popup(popSecond, "popSecond", 84);
    popSecond.AddRows({"Mono", "Stereo"});
    popSecond.SetListIndex(current.Channels == 2 ? 1 : 0);
    popup(popThird, "popThird", 116);
    // Row 1 is 44000, the default rate, and is used when the current rate is not in the table.
    int32_t rateRow = 1;
    for (int32_t i = 0; i < int32_t(std::size(kSoundRates)); ++i) {
      popThird.AddRow(std::to_string(int(kSoundRates[i])) + " Hz");
      if (kSoundRates[i] == current.SoundRate) rateRow = i;
    }
    popThird.SetListIndex(rateRow);
  }

  PlaceDialogButtons(*this, btnCancel, btnOK, 230, 154, "OK", cancelled_);
}

bool GrabberSettingsWindow::Run() {
  // Set before the window shows, so closing it without confirming counts as Cancel, also when the
  // same window is run a second time.
  cancelled_ = true;
  ShowModal();
  return !cancelled_;
}

GrabberSettings GrabberSettingsWindow::Choice() const {
  // Starts from the settings passed in, so the video dialog hands the sound choices back
  // unchanged, and the audio dialog the video ones.
  GrabberSettings s = current_;
  const int32_t device = popDevice.ListIndex();
  if (device >= 0 && device < int32_t(devices_.size()))
    (video_ ? s.VideoDevice : s.AudioDevice) = devices_[device];
  auto row = [](const PopupMenu& p, size_t count) {
    // A popup with no selection reports -1, which would index before the table; clamping turns it
    // into row 0.
    return size_t(std::clamp<int32_t>(p.ListIndex(), 0, int32_t(count) - 1));
  };
  if (video_) {
    const SizeChoice& size = kSizes[row(popFirst, std::size(kSizes))];
    s.Width = size.w;
    s.Height = size.h;
    s.Rate = kFrameRates[row(popSecond, std::size(kFrameRates))];
    s.Compressor = popThird.ListIndex() == 1 ? "jpeg" : "avc1";
  } else {
    s.SoundFormat = popFirst.ListIndex() == 1 ? "raw " : "ima4";
    s.Channels = popSecond.ListIndex() == 1 ? 2 : 1;
    s.SoundRate = kSoundRates[row(popThird, std::size(kSoundRates))];
  }
  return s;
}

}  // namespace platform

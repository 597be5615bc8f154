#pragma once
// The sequence grabber: a camera and a sound input previewed into a window, recorded into a
// QuickTime movie or a sound-only movie, a still grabbed, the sound level measured. The MBS Plugins
// kit's class of that name did this on the Mac; here CaptureEngine does the work on worker threads
// and this class hands its results to the GUI thread when Poll runs. Nothing here blocks except
// Stop while a recording runs (at most CaptureEngine's kStopWaitMicroseconds plus completing the
// file).
//
// Set-up: InitGrabber, then InitVideo and/or InitSound (each opens the device named by Settings, or
// the first one), Prepare, StartPreview. LastError after each call (CaptureEngine.h lists the
// codes): InitVideo -9405 when the machine has no camera, InitSound -9405 when it has no sound
// input, -1 for a device that exists and does not open.
//
// Recording: SetDataOutput(file, 1) names the file (its folder must exist: -43, be writable: -54),
// StartRecord begins (the devices start when no preview runs), Stop completes the file. The file
// is written to a temporary file beside the target and renamed once complete; a failed recording
// leaves nothing at the target and a negative LastError.
//   - with a camera: a QuickTime movie, H.264 (compressor "avc1") or Motion JPEG ("jpeg") at the
//     camera's size and frame rate, with AAC sound at 48000 Hz when a sound input is open;
//   - sound only: SetAudioInputParameters' format, "ima4" IMA 4:1 (adpcm_ima_qt) or "raw " 16-bit
//     big-endian PCM, with its channel count (1 or 2), at AudioInputRate (default 44000),
//     resampled from the device's rate.
// Picture and sound run on the platform clock (CaptureEngine.h).
//
// Settings: our own text, versioned. Its first line is "TessaplayGrabber 1", then one key=value per
// line: video (camera name), size (WxH, 0x0 the camera's own), rate (frames per second, 0 its own),
// compressor (avc1 or jpeg), audio (sound input name), format (ima4 or "raw "), samplesize (16),
// channels (1 or 2), soundrate (8000 to 192000). A text that does not parse, or names a device that
// is gone, gives the defaults: first devices, their own size and rate, avc1, ima4 16-bit mono 44000.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"

namespace platform {

class Window;
class CaptureEngine;
class GrabberPreview;

// A rectangle in whole pixels.
struct IntegerRectMBS {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};
IntegerRectMBS MakeIntegerRectMBS(int32_t left, int32_t top, int32_t width, int32_t height);

// The grabber's choices, as the settings text holds them.
struct GrabberSettings {
  std::string VideoDevice, AudioDevice;
  int32_t Width = 0, Height = 0;
  double Rate = 0;
  std::string Compressor = "avc1";
  std::string SoundFormat = "ima4";
  int32_t SampleSize = 16;
  int32_t Channels = 1;
  double SoundRate = 44000;

  std::string ToText() const;
  // False (and `out` untouched) when the text does not parse.
  static bool FromText(const std::string& text, GrabberSettings& out);
};

class QTGrabberMBS {
 public:
  QTGrabberMBS();
  ~QTGrabberMBS();  // as Release
  QTGrabberMBS(const QTGrabberMBS&) = delete;
  QTGrabberMBS& operator=(const QTGrabberMBS&) = delete;

  bool InitGrabber();
  void InitVideo();
  void InitSound();
  int32_t LastError() const { return error_; }

  std::string VideoCompressor() const { return settings_.Compressor; }
  void SetVideoCompressor(const std::string& type);  // "avc1" or "jpeg"; others are ignored
  std::string Settings() const;
  void SetSettings(const std::string& text);

  IntegerRectMBS CurrentVideoSize() const { return rect_; }
  void SetCurrentVideoSize(const IntegerRectMBS& rect);
  // Draws the preview into the window at CurrentVideoSize: the newest frame, scaled with its aspect
  // kept, black around it. nullptr removes it.
  void OutputToWindow(Window* window);

  void Prepare(bool forPreview, bool forRecord);
  // Takes what the workers delivered: the preview is redrawn with the newest frame. Never blocks.
  void Poll();
  void Update();
  void StartPreview();
  // Ends preview and recording; a recording's file is complete when it returns.
  void Stop();
  bool AskVideoSettings();  // true when the user confirmed
  bool AskAudioSettings();

  void SetDataOutput(const FolderItemPtr& file, int32_t flags);
  void StartRecord();
  bool Recording() const;
  bool Previewing() const;
  int64_t VideoChannelHandle() const;
  int64_t SoundInputDriverHandle() const;
  std::string VideoDeviceName() const;
  std::string AudioDeviceName() const;
  std::string AudioDeviceInputName() const { return AudioDeviceName(); }
  // Free bytes where the data output goes (the home folder while none is set); -1 when unknown.
  int64_t StorageSpaceRemaining() const;
  // Gives the devices back; the grabber can be set up again with InitVideo and InitSound.
  void Release();

  void SetAudioInputParameters(int32_t sampleSize, int32_t channels, const std::string& format);
  double AudioInputRate() const { return settings_.SoundRate; }
  void SetAudioInputRate(double rate);
  bool SoundLevelMeterEnabled() const { return meter_; }
  void SetSoundLevelMeterEnabled(bool on) { meter_ = on; }
  // Peak of the last 100 ms of sound, 0 to 255 (0 while the meter is off or nothing runs).
  int32_t GetSoundLevelMeterValue() const;

  // The newest frame, nullptr when none came.
  PicturePtr GrabPicture() const;

  // Tests: waits until the devices delivered what the platform clock has made due.
  bool SettleForTesting(int32_t timeoutMs = 5000) const;

 private:
  void Reopen();
  std::unique_ptr<CaptureEngine> engine_;
  GrabberSettings settings_;
  IntegerRectMBS rect_;
  Window* window_ = nullptr;
  GrabberPreview* preview_ = nullptr;  // a widget on window_, owned by it
  std::string output_;
  int64_t shownSerial_ = -1;
  int32_t error_ = 0;
  bool inited_ = false;
  bool wantVideo_ = false, wantSound_ = false;
  bool previewing_ = false;
  bool meter_ = false;
};
using QTGrabberMBSPtr = std::shared_ptr<QTGrabberMBS>;

}  // namespace platform

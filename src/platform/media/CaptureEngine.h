#pragma once
// Live capture from a camera and a sound input, and recording what they deliver into a movie or
// sound file. The sequence grabber (QTGrabberMBS) drives one engine.
//
// Devices: cameras are video4linux2 devices (/dev/video*); sound inputs come from the sound server
// (PulseAudio, "pulse") or, where none runs, from ALSA ("alsa", the "default" device). Tests and
// benchmarks replace the device list with lavfi graphs (SetCaptureDevicesForTesting), which run
// through the same reading, decoding and recording path.
//
// Threads: each open device is read on a worker thread of its own. Workers never call back: the GUI
// thread reads the newest frame, the level and the recording's state when it likes, and nothing it
// calls blocks except StopRecording, which waits a bounded time (below).
//
// Time: every frame and every block of sound gets a time on the platform clock (Microseconds):
// a real camera's frame the time it arrived; a real sound input's samples the arrival time of its
// first block plus their count at the device's rate (counted afresh from a block that arrives more
// than a quarter second off that count, as after sound the server dropped); test devices the time
// their timestamp says. A sound server is asked for blocks of 20 ms. A test device's worker waits for the
// platform clock before it delivers: a picture once the clock reaches its time, a block of sound once the
// clock has passed its last sample. So a test clock decides when frames and samples arrive. A recording runs
// from StartRecording's clock time t0 to StopRecording's t1 on that one clock:
//   - picture: frame k of the file is the newest source frame at t0 + k / rate; a source frame is
//     written once, a gap is filled by repeating the previous frame, and the file has
//     round((t1 - t0) * rate) frames. The rate is the camera's frame rate (30 when it has none).
//   - sound: the samples from t0 to t1, silence where the device had not begun or ended early,
//     resampled from the device's rate to the file's.
// StopRecording waits at most kStopWaitMicroseconds (real time) for the devices to deliver up to
// t1, then completes the file.
//
// Error codes (LastError of QTGrabberMBS): 0 success; -9405 no such device at all (no camera, no
// sound input); -1 a device that exists and does not open; recordings: -43 the output folder is
// missing, -54 the output may not be written, -34 the disk is full, -36 another I/O error, -50
// settings that cannot be encoded, -9406 nothing arrived to record (no frame and no sound).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Picture.h"

namespace platform {

constexpr int32_t kCaptureNoDevice = -9405;
constexpr int32_t kCaptureOpenFailed = -1;
constexpr int32_t kCaptureNothingRecorded = -9406;
constexpr double kStopWaitMicroseconds = 2000000;

// A device that the machine offers.
struct CaptureDeviceInfo {
  std::string Name;  // shown to the user and stored in settings
  bool Video = true;
};
// Cameras (video true) or sound inputs, in the order the system lists them.
std::vector<CaptureDeviceInfo> ListCaptureDevices(bool video);

// A stand-in device for tests and benchmarks.
struct TestCaptureDevice {
  std::string Name;
  bool Video = true;
  // A lavfi graph with one output, e.g. "testsrc2=size=320x240:rate=30" or
  // "sine=frequency=440:sample_rate=48000:samples_per_frame=480".
  std::string Graph;
  bool Fails = false;     // opening it fails (as a camera that is busy)
  double StopAfter = -1;  // seconds of media after which it delivers nothing more; < 0 never
};
// Replaces the devices of ListCaptureDevices and of every engine opened afterwards; an empty list
// means a machine without cameras and sound inputs.
void SetCaptureDevicesForTesting(std::vector<TestCaptureDevice> devices);
// Back to the machine's devices.
void ResetCaptureDevicesForTesting();

// What a recording writes.
struct CaptureRecordingSettings {
  std::string Path;                    // the file made; written to a temporary file beside it first
  bool Picture = true;                 // with the camera's picture (when a camera is open)
  std::string VideoCodec = "libx264";  // "libx264" or "mjpeg"
  std::string AudioCodec = "aac";      // "aac", "adpcm_ima_qt", "pcm_s16be"; "" for no sound
  int32_t SampleRate = 48000;
  int32_t Channels = 1;
};

// What the last recording wrote (benchmarks and diagnostics).
struct CaptureRecordingReport {
  int64_t Frames = 0;          // pictures written
  int64_t RepeatedFrames = 0;  // written again to fill a slot no new frame came for
  int64_t DroppedFrames = 0;   // source frames replaced by a newer one for the same slot
  double PictureSeconds = 0;   // Frames / rate
  double SoundSeconds = 0;     // sound written, at the file's rate
};

class CaptureEngine {
 public:
  CaptureEngine();
  ~CaptureEngine();  // stops the workers; a recording still running is completed
  CaptureEngine(const CaptureEngine&) = delete;
  CaptureEngine& operator=(const CaptureEngine&) = delete;

  // Opens the named camera (or the first when the name is empty or gone); 0, kCaptureNoDevice or
  // kCaptureOpenFailed. Width, height and rate ask the camera for that format (0: its own).
  int32_t OpenVideo(const std::string& name, int32_t width = 0, int32_t height = 0, double rate = 0);
  // Opens the named sound input, likewise.
  int32_t OpenSound(const std::string& name);
  void CloseVideo();
  void CloseSound();
  bool HasVideo() const;
  bool HasSound() const;
  std::string VideoName() const;
  std::string SoundName() const;
  int32_t VideoWidth() const;
  int32_t VideoHeight() const;
  double VideoRate() const;

  // Starts and stops the workers of the open devices. Delivering: a started device has not ended.
  void Start();
  void Stop();
  bool Running() const;
  bool VideoDelivering() const;
  bool SoundDelivering() const;

  // The newest frame, nullptr when none came since Start; `serial` counts frames.
  PicturePtr NewestFrame(int64_t* serial = nullptr) const;
  // Peak of the last 100 ms of sound, 0 to 255.
  int32_t SoundLevel() const;

  // Starts writing; 0 or an error code (nothing is left at the path on failure).
  int32_t StartRecording(const CaptureRecordingSettings& settings);
  // Completes the file and moves it to its path; 0 or an error code (the partial file is removed).
  int32_t StopRecording();
  bool Recording() const;
  CaptureRecordingReport LastRecordingReport() const;

  // Tests: waits (real time, at most `timeoutMs`) until every running device has delivered what
  // was due by the platform clock's present time, or ended. True when it got there.
  bool SettleForTesting(int32_t timeoutMs = 5000) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

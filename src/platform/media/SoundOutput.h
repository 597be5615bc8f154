#pragma once
// Where a playing movie's sound goes, and the clock that paces playback. The playback engine asks
// the output for sound through a pull callback and reads back how much it has played: that count
// is the player's clock, so picture follows sound.
//
// DeviceSoundOutput plays on the sound server (Qt Multimedia's audio sink, on a thread of its own).
// SilentSoundOutput has no device: it consumes sound at the pace of a PlaybackClock (the steady
// clock, or a TestClock that a test advances by hand) and can record what it was given. When the
// device cannot be opened, or fails while playing, the engine goes on with a silent output.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// Seconds since some fixed start; never goes back.
class PlaybackClock {
 public:
  virtual ~PlaybackClock() = default;
  virtual double Now() const = 0;
};

class SteadyPlaybackClock : public PlaybackClock {
 public:
  double Now() const override;
};

// Moves only when told (tests).
class TestClock : public PlaybackClock {
 public:
  double Now() const override;
  void Advance(double seconds);

 private:
  mutable std::mutex mutex_;
  double now_ = 0;
};

class SoundOutput {
 public:
  // Fills `frames` interleaved frames of `channels` float samples.
  using Pull = std::function<void(float* out, int32_t frames)>;
  virtual ~SoundOutput() = default;
  // False when the output cannot play at all.
  virtual bool Start(int32_t sampleRate, int32_t channels, Pull pull) = 0;
  // Stops pulling; returns only when the pull callback will not be called again.
  virtual void Stop() = 0;
  // Seconds of sound played since Start (what the listener has heard).
  virtual double PlayedSeconds() = 0;
  // True once the device has failed while playing.
  virtual bool Failed() const { return false; }
};

class SilentSoundOutput : public SoundOutput {
 public:
  // With ownThread, a thread pulls sound every few milliseconds as the clock moves; without it,
  // sound is pulled only when PlayedSeconds is read (a test's step).
  SilentSoundOutput(std::shared_ptr<PlaybackClock> clock, bool ownThread);
  ~SilentSoundOutput() override;
  bool Start(int32_t sampleRate, int32_t channels, Pull pull) override;
  void Stop() override;
  double PlayedSeconds() override;

  // Keeps every sample pulled since the recording was switched on.
  void SetRecording(bool value);
  std::vector<float> Recorded() const;
  int32_t SampleRate() const;
  int32_t Channels() const;

 private:
  void CatchUp();
  std::shared_ptr<PlaybackClock> clock_;
  bool ownThread_;
  mutable std::mutex mutex_;
  Pull pull_;
  int32_t sampleRate_ = 48000;
  int32_t channels_ = 2;
  double startTime_ = 0;
  int64_t pulled_ = 0;
  bool running_ = false;
  bool recording_ = false;
  std::vector<float> recorded_;
  std::vector<float> buffer_;
  std::thread thread_;
  bool quit_ = false;
};

// The sound server's output; nullptr when there is no sound device.
std::unique_ptr<SoundOutput> MakeDeviceSoundOutput();

}  // namespace platform

/*
 * Implements the playback clocks and two sound outputs that pull samples through a callback and
 * report the seconds played. The silent output works out from its clock how many frames are due
 * and pulls just those, on its own thread or when its position is read. The device output gives
 * the callback to a Qt audio sink on a separate thread, where the sink is also created and
 * destroyed through blocking calls. In both, Start first stops an earlier run, and Stop returns
 * once pulling has ended.
 */
#include "platform/media/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/core/Text.h"

namespace platform {

double SteadyPlaybackClock::Now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double TestClock::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void TestClock::Advance(double seconds) {
  // Refusing negative and non-finite steps keeps the clock from going back or becoming NaN.
  if (!std::isfinite(seconds) || seconds < 0) return;
  std::lock_guard lock(mutex_);
  now_ += seconds;
}

SilentSoundOutput::SilentSoundOutput(std::shared_ptr<PlaybackClock> clock, bool ownThread)
    : clock_(std::move(clock)), ownThread_(ownThread) {}

SilentSoundOutput::~SilentSoundOutput() {
  Stop();
}

bool SilentSoundOutput::Start(int32_t sampleRate, int32_t channels, Pull pull) {
  // An earlier thread must be gone before quit_ is cleared below, or it could miss the request and
  // go on pulling.
  Stop();
  {
    std::lock_guard lock(mutex_);
    // At least 1, because PlayedSeconds divides by the rate.
    sampleRate_ = std::max(sampleRate, 1);
    channels_ = std::clamp(channels, 1, 2);
    pull_ = std::move(pull);
    startTime_ = clock_->Now();
    pulled_ = 0;
    running_ = true;
    quit_ = false;
  }
  if (ownThread_) {
    thread_ = std::thread([this] {
      for (;;) {
        {
          std::lock_guard lock(mutex_);
          if (quit_) return;
        }
        CatchUp();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  return true;
}

void SilentSoundOutput::Stop() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  // Joined without the lock, since the thread needs it to see quit_ and to finish CatchUp.
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  running_ = false;
  pull_ = nullptr;
}

// Holds the lock while it pulls, so the callback must not call back into this output.
void SilentSoundOutput::CatchUp() {
  std::lock_guard lock(mutex_);
  if (!running_ || !pull_) return;
  double elapsed = clock_->Now() - startTime_;
  // The small addition keeps rounding from losing a frame: at 48000 Hz, a product of 4799.9999999
  // for 0.1 s still counts as 4800.
  auto target = ToInt64(std::floor(elapsed * sampleRate_ + 1e-6));
  while (pulled_ < target) {
    // A long gap is pulled in blocks of at most 4096 frames: 10000 due frames become 4096, 4096
    // and 1808.
    auto n = static_cast<int32_t>(std::min<int64_t>(target - pulled_, 4096));
    buffer_.assign(static_cast<size_t>(n) * channels_, 0.0f);
    pull_(buffer_.data(), n);
    if (recording_) recorded_.insert(recorded_.end(), buffer_.begin(), buffer_.end());
    pulled_ += n;
  }
}

double SilentSoundOutput::PlayedSeconds() {
  CatchUp();
  std::lock_guard lock(mutex_);
  return static_cast<double>(pulled_) / sampleRate_;
}

// Switching on discards the earlier recording; switching off keeps it for Recorded.
void SilentSoundOutput::SetRecording(bool value) {
  std::lock_guard lock(mutex_);
  recording_ = value;
  if (value) recorded_.clear();
}

std::vector<float> SilentSoundOutput::Recorded() const {
  std::lock_guard lock(mutex_);
  return recorded_;
}

int32_t SilentSoundOutput::SampleRate() const {
  std::lock_guard lock(mutex_);
  return sampleRate_;
}

int32_t SilentSoundOutput::Channels() const {
  std::lock_guard lock(mutex_);
  return channels_;
}

namespace {

// Hands the sink the engine's sound as it asks for it.
class PullDevice : public QIODevice {
 public:
  PullDevice(SoundOutput::Pull pull, int32_t channels) : pull_(std::move(pull)), channels_(channels) {
    open(QIODevice::ReadOnly);
  }
  qint64 readData(char* data, qint64 maxSize) override {
    qint64 frameBytes = static_cast<qint64>(sizeof(float)) * channels_;
    // Only whole frames are handed over: a stereo frame takes 8 bytes, so a request for 100 bytes
    // yields 12 frames, 96 bytes.
    auto frames = static_cast<int32_t>(std::min<qint64>(maxSize / frameBytes, 4096));
    if (frames <= 0) return 0;
    pull_(reinterpret_cast<float*>(data), frames);
    return frames * frameBytes;
  }
  qint64 writeData(const char*, qint64) override { return -1; }
  // Sound is made on request, so a constant is reported in place of a count of waiting bytes.
  qint64 bytesAvailable() const override { return 1 << 20; }
  bool isSequential() const override { return true; }

 private:
  SoundOutput::Pull pull_;
  int32_t channels_;
};

class DeviceSoundOutput : public SoundOutput {
 public:
  explicit DeviceSoundOutput(QAudioDevice device) : device_(std::move(device)) {}
  ~DeviceSoundOutput() override { Stop(); }

  bool Start(int32_t sampleRate, int32_t channels, Pull pull) override {
    Stop();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Float);
    // Checked before the thread exists, so a refusal leaves nothing to take down.
    if (!device_.isFormatSupported(format)) return false;
    bytesPerSecond_ = static_cast<double>(sampleRate) * channels * sizeof(float);
    thread_ = new QThread();
    context_ = new QObject();
    context_->moveToThread(thread_);
    thread_->start();
    bool ok = false;
    // The sink lives on its own thread, whose event loop feeds it.
    QMetaObject::invokeMethod(
        context_,
        [&] {
          // The locals captured by reference stay valid because the caller blocks until this
          // function has run.
          auto* sink = new QAudioSink(device_, format);
          // Room for 80 ms of sound: 48000 Hz stereo is 384000 bytes per second, which gives 30720
          // bytes.
          sink->setBufferSize(static_cast<qsizetype>(bytesPerSecond_ * 0.08));
          source_ = new PullDevice(std::move(pull), channels);
          sink->start(source_);
          ok = sink->error() == QAudio::NoError;
          // Kept even when starting failed, so that the Stop below deletes both the sink and its
          // source.
          sink_ = sink;
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
      Stop();
      return false;
    }
    return true;
  }

  // Does nothing when not started. It must be called from outside the output's own thread, which
  // would otherwise block waiting for itself.
  void Stop() override {
    if (!thread_) return;
    if (sink_) {
      QMetaObject::invokeMethod(
          context_,
          [this] {
            QAudioSink* sink = sink_.exchange(nullptr);
            sink->stop();
            delete sink;
            // Deleted after the sink, which reads from it.
            delete source_;
            sink_ = nullptr;
            source_ = nullptr;
          },
          Qt::BlockingQueuedConnection);
    }
    thread_->quit();
    // The event loop must have ended before the thread object and the context living on it are
    // deleted.
    thread_->wait();
    delete thread_;
    delete context_;
    thread_ = nullptr;
    context_ = nullptr;
  }

  double PlayedSeconds() override {
    QAudioSink* sink = sink_;
    if (!sink) return 0;
    // processedUSecs is the sound server's own play position (what it has read, less its
    // latency); taking what is still queued off it again would put the clock, and the picture that
    // follows it, 40-60 ms behind what is heard.
    return std::max(0.0, static_cast<double>(sink->processedUSecs()) / 1e6);
  }

  bool Failed() const override {
    QAudioSink* sink = sink_;
    // An underrun only means that sound came too late for a moment, so it does not count as a
    // failure.
    return sink && sink->error() != QAudio::NoError && sink->error() != QAudio::UnderrunError;
  }

 private:
  QAudioDevice device_;
  QThread* thread_ = nullptr;
  QObject* context_ = nullptr;
  std::atomic<QAudioSink*> sink_{nullptr};
  PullDevice* source_ = nullptr;
  double bytesPerSecond_ = 1;
};

}  // namespace

std::unique_ptr<SoundOutput> MakeDeviceSoundOutput() {
  QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return nullptr;
  return std::make_unique<DeviceSoundOutput>(device);
}

}  // namespace platform

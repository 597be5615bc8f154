#include "platform/media/MoviePlaybackEngine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/core/detail/NativePicture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MovieRenderer.h"
#include "platform/media/ReadAheadPool.h"
#include "platform/media/SoundDecoder.h"
#include "platform/media/SoundOutput.h"
#include "platform/media/WorkerThreads.h"

namespace platform {

namespace {
constexpr int32_t kSampleRate = 48000;
constexpr int32_t kChannels = 2;
// Forwards, frames are rendered ahead for this long of playing (at least kReadAhead frames, at most
// kReadAheadBytes of them): the slack that absorbs a frame that takes longer than its interval.
constexpr size_t kReadAhead = 6;
constexpr double kReadAheadSeconds = 0.25;
constexpr int64_t kReadAheadBytes = 256LL << 20;
// Longest wait, in seconds, for the first frames before the sound starts: forwards, and backwards,
// where the first batch is decoded from its key frame before any of it can be shown.
constexpr double kMostPreroll = 0.5;
constexpr double kMostBackwardPreroll = 1.5;
// Backwards, longest wait, in seconds, with the sound held for a batch that is not made yet.
constexpr double kMostBackwardHold = 5.0;
// Backwards, a batch is at most this many frames and this many bytes of them, at the size they are
// kept at (the view's, once it is known): enough for a group of pictures of a few seconds, so that
// each is decoded once rather than again from its key frame for each part of it. The first batch after a
// start, seek or change of rate covers at most this long of playing, so that the picture comes soon.
constexpr size_t kBackwardBatch = 300;
constexpr int64_t kBackwardBatchBytes = 512LL << 20;
constexpr double kFirstBackwardSeconds = 2.0;
// Backwards, at most this many whole frames of a batch wait for their scaling to the view's size.
constexpr int kMostScalings = 8;

int64_t GridStep(double seconds, double fps) {
  double k = std::floor(seconds * fps + 1e-6);
  return ToInt64(std::clamp(k, -1e15, 1e15));
}
}  // namespace

struct MoviePlaybackEngine::Impl {
  enum class OutputKind { Device, Silent, Test };
  OutputKind kind = OutputKind::Device;
  std::shared_ptr<TestClock> testClock;

  MoviePtr movie;
  uint64_t snapshotChanges = 0;  // the movie's changes (but volumes) when the renderer took its snapshot
  std::shared_ptr<MovieRenderer> renderer;
  // The GUI thread writes these with queueMutex held (and the renderer's locks, as it changes the
  // renderer's snapshot with them); the read-ahead reads them under queueMutex.
  double fps = 30;
  double duration = 0;
  int64_t restarts = 0;  // how many times the frames ahead were dropped to start again

  std::unique_ptr<SoundOutput> output;
  SilentSoundOutput* silent = nullptr;

  // Timing state shared with the sound thread.
  mutable std::mutex timeMutex;
  std::atomic<bool> playing{false};
  double anchorPos = 0;
  double anchorSeconds = 0;  // output seconds at the anchor
  double rate = 1;
  double spanStart = 0, spanEnd = 0;
  bool looping = false;
  int64_t audioFrame = 0;  // frames pulled since the output started
  std::atomic<int32_t> volume{256};
  double stoppedPos = 0;

  // Renderer access: one video and one sound caller at a time.
  std::mutex videoMutex;
  std::mutex audioMutex;

  // Read-ahead.
  int64_t poolId = 0;                     // registered with the read-ahead pool while a movie plays
  size_t aheadMost = kReadAhead;          // forwards, at most this many frames ahead (their bytes)
  int64_t savedCacheBytes = -1;           // the renderer's frame cache while the read-ahead is off
  int64_t backwardBatches = 0;            // batches made since the read-ahead last started over
  double lastBatchSeconds = 0;            // how long the last backward batch took
  double prerollUntil = 0;                // microseconds: the sound starts by then even without a frame
  std::atomic<bool> soundPrimed{false};   // the sound of the start was made once (its files are open)
  std::atomic<bool> clockRunning{false};  // the sound, and with it the clock, has started
  double frameSeconds = 0;                // what each frame on costs to render (a running mean), forwards
  int64_t renderedStep = INT64_MIN;       // the last frame rendered ahead
  uint64_t workerGen = ~uint64_t{0};
  int64_t workerNext = 0;
  std::mutex queueMutex;
  uint64_t generation = 0;
  int64_t wantedStep = 0;
  int dir = 1;
  int32_t viewWidth = 0, viewHeight = 0;  // the size the view shows frames at (queueMutex)
  int64_t scaleId = 0;                    // the pool's step that scales frames to the view's size
  struct Ready {
    int64_t step;
    PicturePtr picture;
    PicturePtr view;                        // the picture at the view's size, or nullptr
    int32_t viewWidth = 0, viewHeight = 0;  // the size `view` was made for (tried, if nullptr)
    bool reduced = false;                   // `picture` is `view`: the whole frame was let go
  };
  std::deque<Ready> queue;

  PicturePtr current;
  PicturePtr currentView;       // the current frame at the view's size, or nullptr
  bool currentReduced = false;  // current is only the view's size (made ahead while playing)
  // A frame asked for by ShowAt and not rendered yet.
  bool pending = false;
  double pendingSeconds = 0;
  int64_t shownStep = INT64_MIN;
  int64_t lastDue = INT64_MIN;  // the grid step due at the last tick
  int64_t firstDue = 0;         // the first grid step due since the last seek
  bool lastDueShown = false;
  int64_t presented = 0, dropped = 0, late = 0;
  double maxOffset = 0;
  bool measuring = false;  // the frame on screen belongs to the play since the last start, seek or wrap

  // Takes in how far the sound at `pos` is from the time the frame on screen covers (its grid step).
  void MeasureOffset(double pos) {
    if (!measuring || shownStep == INT64_MIN) return;
    const double from = static_cast<double>(shownStep) / fps, to = static_cast<double>(shownStep + 1) / fps;
    maxOffset = std::max(maxOffset, pos < from ? from - pos : pos > to ? pos - to : 0.0);
  }
  std::vector<float> scratch;

  double OutputSeconds() { return output ? output->PlayedSeconds() : 0; }

  // Position for output time s (timeMutex held), wrapped or clamped to the span.
  double UnwrappedAt(double s) const { return anchorPos + rate * (s - anchorSeconds); }
  double Wrap(double u) const {
    double len = spanEnd - spanStart;
    if (len <= 0) return spanStart;
    double w = std::fmod(u - spanStart, len);
    if (w < 0) w += len;
    return spanStart + w;
  }

  void Pull(float* out, int32_t frames) {
    double r, start, end, aPos, aSec;
    bool loop;
    int64_t first;
    {
      std::lock_guard lock(timeMutex);
      r = rate;
      start = spanStart;
      end = spanEnd;
      loop = looping;
      aPos = anchorPos;
      aSec = anchorSeconds;
      first = audioFrame;
      audioFrame += frames;
    }
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    std::shared_ptr<MovieRenderer> rend = renderer;
    if (!rend || r == 0) return;
    double step = r / kSampleRate;  // media seconds per output frame
    int32_t done = 0;
    while (done < frames) {
      double s = static_cast<double>(first + done) / kSampleRate;
      double u = aPos + r * (s - aSec);
      double len = end - start;
      double w;
      if (loop && len > 0) {
        w = std::fmod(u - start, len);
        if (w < 0) w += len;
        w += start;
      } else {
        if ((r > 0 && u >= end) || (r < 0 && u <= start)) break;  // past the span: silence
        w = u;
      }
      double room = r > 0 ? (end - w) / step : (w - start) / -step;
      auto n = ToInt32(std::clamp(std::ceil(room - 1e-9), 1.0, static_cast<double>(frames - done)));
      int32_t rateHz = std::max<int32_t>(1, ToInt32(std::round(kSampleRate / std::fabs(r))));
      float* dst = out + static_cast<size_t>(done) * kChannels;
      {
        std::lock_guard lock(audioMutex);
        if (r > 0) {
          rend->RenderAudio(w, rateHz, kChannels, n, dst);
        } else {
          double from = w - (n - 1) * std::fabs(step);
          rend->RenderAudio(from, rateHz, kChannels, n, dst);
          for (int32_t i = 0, j = n - 1; i < j; ++i, --j)
            for (int c = 0; c < kChannels; ++c) std::swap(dst[i * kChannels + c], dst[j * kChannels + c]);
        }
      }
      done += n;
    }
    float gain = static_cast<float>(volume.load(std::memory_order_relaxed)) / 256.0f;
    if (gain != 1.0f)
      for (size_t i = 0; i < static_cast<size_t>(frames) * kChannels; ++i) out[i] *= gain;
  }

  void StartOutput() {
    output.reset();
    silent = nullptr;
    if (kind == OutputKind::Device) {
      output = MakeDeviceSoundOutput();
      if (output && !output->Start(kSampleRate, kChannels, [this](float* o, int32_t n) { Pull(o, n); }))
        output.reset();
    }
    if (!output) {
      std::shared_ptr<PlaybackClock> clock;
      if (kind == OutputKind::Test)
        clock = testClock;
      else
        clock = std::make_shared<SteadyPlaybackClock>();
      auto s = std::make_unique<SilentSoundOutput>(clock, kind != OutputKind::Test);
      silent = s.get();
      output = std::move(s);
      output->Start(kSampleRate, kChannels, [this](float* o, int32_t n) { Pull(o, n); });
    }
  }

  void StopOutput() {
    if (output) output->Stop();
  }

  void StartWorker() {
    if (poolId || kind == OutputKind::Test) return;
    aheadMost = kReadAhead;
    if (renderer) {
      int64_t frameBytes = std::max<int64_t>(1, int64_t{renderer->Width()} * renderer->Height() * 4);
      aheadMost = std::max(kReadAhead, static_cast<size_t>(kReadAheadBytes / frameBytes));
      // Played frames are rendered once each; the renderer's cache of them (for stepping back and
      // forth) would only hold whole frames the view no longer shows.
      savedCacheBytes = renderer->FrameCacheBytes();
      renderer->SetFrameCacheBytes(0);
    }
    workerGen = ~uint64_t{0};
    poolId = ReadAheadPool::Shared().Add([this] { return ReadAheadStep(); });
    scaleId = ReadAheadPool::Shared().Add([this] { return ScaleStep(); });
  }

  void StopWorker() {
    {
      std::lock_guard lock(queueMutex);
      queue.clear();
      ++generation;
    }
    if (poolId) ReadAheadPool::Shared().Remove(poolId);
    if (scaleId) ReadAheadPool::Shared().Remove(scaleId);
    poolId = scaleId = 0;
    if (renderer && savedCacheBytes >= 0) renderer->SetFrameCacheBytes(savedCacheBytes);
    savedCacheBytes = -1;
  }

  // How many frames a backward batch holds at most (queueMutex held): as many as fit its bytes at
  // the size they are kept at.
  size_t BackwardBatch() const {
    int64_t w = viewWidth, h = viewHeight;
    if (w <= 0 || h <= 0) {
      w = renderer ? renderer->Width() : 0;
      h = renderer ? renderer->Height() : 0;
    }
    const int64_t frameBytes = std::max<int64_t>(1, w * h * 4);
    return static_cast<size_t>(std::clamp<int64_t>(kBackwardBatchBytes / frameBytes, 4, kBackwardBatch));
  }

  void Wake() {
    if (poolId) ReadAheadPool::Shared().Wake(poolId);
  }

  bool StepInSpan(int64_t step, double start, double end) const {
    double t = step / fps;
    return t >= GridStep(start, fps) / fps - 1e-9 && t <= end + 1e-9;
  }

  // One turn on a pool thread: renders the next frame ahead (backwards: the next batch, decoded
  // forwards from the key frame before it and queued in playing order; a batch starts at that key
  // frame where it can hold all the frames from there, so that each group of pictures is decoded
  // once, and its frames are kept at the view's size). False when there is nothing to do until
  // the next Wake.
  bool ReadAheadStep() {
    double start, end, speed, from, r;
    {
      std::lock_guard t(timeMutex);
      start = spanStart;
      end = spanEnd;
      speed = std::fabs(rate);
      from = anchorPos;
      r = rate;
    }
    if (!soundPrimed.exchange(true)) PrimeSound(from, r);
    std::unique_lock lock(queueMutex);
    const double fps = this->fps;  // the grid of this turn, whatever Refresh sets meanwhile
    if (workerGen != generation) {
      workerGen = generation;
      workerNext = wantedStep;
      backwardBatches = 0;
    } else if (dir * (wantedStep - workerNext) > 0) {
      // Fallen behind: aim where the playhead will be when the work is done, so that what is
      // rendered arrives in time rather than just too late. Forwards that is one frame's render
      // time ahead; backwards, how long the last batch took.
      if (dir < 0) {
        workerNext = wantedStep - ToInt64(std::ceil(lastBatchSeconds * fps * speed));
      } else {
        // Reaching a frame further on decodes every frame before it: at r frames of playing time
        // per frame rendered, a frame g + lead on is ready in time when lead = (g + 1) r / (1 - r).
        // At most a second on, so that a machine that cannot keep up still shows every second.
        const double r = std::min(frameSeconds * fps * speed, 0.9);
        const double gap = static_cast<double>(wantedStep - workerNext);
        const double lead = std::min(std::ceil((gap + 1) * r / (1 - r)), std::ceil(fps * speed));
        workerNext = wantedStep + static_cast<int64_t>(lead);
      }
    }
    const size_t batch = dir > 0 ? 0 : BackwardBatch();
    const size_t limit = dir > 0 ? AheadFrames(speed) : batch;
    if (!playing || queue.size() >= limit || !StepInSpan(workerNext, start, end) || !renderer) return false;
    const int32_t keepWidth = dir > 0 ? 0 : viewWidth, keepHeight = dir > 0 ? 0 : viewHeight;
    uint64_t gen = workerGen;
    int workDir = dir;
    // A frame rendered before the clock runs pays for what starts the decoders (their threads, a
    // pipeline filled from the key frame), which no later frame costs again.
    const bool measured = clockRunning;
    std::shared_ptr<MovieRenderer> rend = renderer;
    int64_t first = workerNext, last = workerNext;
    int64_t most = static_cast<int64_t>(batch);
    const bool firstBatch = backwardBatches == 0;
    if (workDir < 0 && firstBatch)
      most = std::clamp<int64_t>(ToInt64(std::ceil(kFirstBackwardSeconds * fps * speed)),
                                 static_cast<int64_t>(kReadAhead), most);
    lock.unlock();
    int64_t keyStep = INT64_MIN;
    if (workDir < 0) {
      const int64_t low = std::min(last, GridStep(start, fps));
      double key;
      {
        std::lock_guard v(videoMutex);
        key = rend->DecodeStartBefore(last / fps);
      }
      if (key >= 0) keyStep = std::clamp(ToInt64(std::ceil(key * fps - 1e-6)), low, last);
      const int64_t size = std::min(most, last - std::max(low, keyStep) + 1);
      first = last - size + 1;
    }
    std::vector<Ready> made;
    made.reserve(static_cast<size_t>(last - first + 1));  // the scaling below holds on to its elements
    // Scalings to the view's size still running on the media workers.
    struct Scalings {
      std::mutex mutex;
      std::condition_variable done;
      int running = 0;
    } scalings;
    const auto began = std::chrono::steady_clock::now();
    for (int64_t step = first; step <= last; ++step) {
      PicturePtr picture;
      {
        std::lock_guard v(videoMutex);
        picture = rend->FrameAt(step / fps);
      }
      // Drawing into the frame ends here, before another thread reads it (ScaleStep).
      if (picture) detail::NativeImage(*picture);
      if (picture && keepWidth > 0 && keepHeight > 0) {
        // A batch is shown only once it is whole: its frames wait at the view's size, each scaled
        // on a media worker while the next is rendered.
        if (picture->Width() == keepWidth && picture->Height() == keepHeight) {
          made.push_back({step, picture, picture, keepWidth, keepHeight});
        } else {
          made.push_back({step, picture, nullptr, keepWidth, keepHeight});
          Ready& r = made.back();
          const auto scale = [&r, &scalings] {
            if (PicturePtr view = detail::ScaledPicture(*r.picture, r.viewWidth, r.viewHeight)) {
              r.picture = view;
              r.view = std::move(view);
              r.reduced = true;
            }
            std::lock_guard s(scalings.mutex);
            if (--scalings.running <= kMostScalings) scalings.done.notify_all();
          };
          {
            std::lock_guard s(scalings.mutex);
            ++scalings.running;
          }
          if (!WorkerThreads::Post(scale)) scale();
          // Whole frames waiting for their scaling are bounded: on a busy machine the workers fall
          // behind, and a batch of a group of pictures would otherwise hold hundreds of them.
          std::unique_lock s(scalings.mutex);
          scalings.done.wait(s, [&] { return scalings.running <= kMostScalings; });
        }
      } else {
        made.push_back({step, picture, nullptr, 0, 0});
      }
      std::lock_guard g(queueMutex);
      if (gen != generation) break;
    }
    {
      std::unique_lock s(scalings.mutex);
      scalings.done.wait(s, [&] { return scalings.running == 0; });
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (workDir < 0) {
      lastBatchSeconds = took;
    } else if (measured && renderedStep != INT64_MIN && first > renderedStep &&
               first - renderedStep <= ToInt64(2 * fps)) {
      // The time a frame on costs, whether rendered or only decoded on the way to a later one.
      const double each = took / static_cast<double>(first - renderedStep);
      frameSeconds = frameSeconds > 0 ? 0.75 * frameSeconds + 0.25 * each : each;
    }
    renderedStep = last;
    lock.lock();
    if (gen == generation) {
      if (workDir < 0) std::reverse(made.begin(), made.end());
      for (auto& r : made) queue.push_back(std::move(r));
      workerNext = (workDir > 0 ? last : first) + workDir;
      if (workDir < 0) ++backwardBatches;
    }
    lock.unlock();
    if (scaleId) ReadAheadPool::Shared().Wake(scaleId);
    return true;
  }

  // One turn on a pool thread: makes the oldest frame ahead at the view's size. Scaled here rather
  // than when the view paints, because a large frame scaled down costs a few milliseconds that on
  // the GUI thread hold up the ticks keeping picture and sound together; and apart from the
  // rendering, so that it overlaps the next frame's render instead of adding to it.
  bool ScaleStep() {
    std::unique_lock lock(queueMutex);
    const int32_t width = viewWidth, height = viewHeight;
    if (width <= 0 || height <= 0) return false;
    auto it = std::find_if(queue.begin(), queue.end(), [&](const Ready& r) {
      return r.picture && !r.reduced && (r.viewWidth != width || r.viewHeight != height);
    });
    if (it == queue.end()) return false;
    const PicturePtr picture = it->picture;
    const uint64_t gen = generation;
    lock.unlock();
    PicturePtr view = picture->Width() == width && picture->Height() == height
                          ? picture
                          : detail::ScaledPicture(*picture, width, height);
    lock.lock();
    if (gen == generation)
      for (auto& r : queue)
        if (r.picture == picture) {
          // Only the view's size is shown while playing: the whole frame goes now rather than
          // when the frame is shown (a 4K frame is 33 MB).
          r.reduced = view && view != picture;
          if (r.reduced) r.picture = view;
          r.view = std::move(view);
          r.viewWidth = width;
          r.viewHeight = height;
          break;
        }
    return true;
  }

  // Makes a little of the sound at the start once, so that the files and decoders it needs are
  // open before the clock starts: the first buffer the output asks for then costs no more than the
  // others, and the clock does not run ahead of the first frame while a file opens. Every sample is
  // made from its own time alone, so this changes none of what is heard.
  void PrimeSound(double from, double r) {
    std::shared_ptr<MovieRenderer> rend = renderer;
    if (!rend || r == 0) return;
    const int32_t rateHz = std::max<int32_t>(1, ToInt32(std::round(kSampleRate / std::fabs(r))));
    constexpr int32_t kFrames = 256;
    std::vector<float> sink(static_cast<size_t>(kFrames) * kChannels);
    const double at = r > 0 ? from : std::max(0.0, from - kFrames * std::fabs(r) / kSampleRate);
    std::lock_guard lock(audioMutex);
    rend->RenderAudio(at, rateHz, kChannels, kFrames, sink.data());
  }

  // How many frames forwards are rendered ahead at `speed`.
  size_t AheadFrames(double speed) const {
    const auto wanted = static_cast<size_t>(std::ceil(std::min(kReadAheadSeconds * fps * speed, 1e6)));
    return std::clamp(wanted, kReadAhead, aheadMost);
  }

  // Whether the clock may start (queueMutex held): the read-ahead holds as many frames as it keeps
  // (forwards; backwards its first batch), or all there are before the end of the span. The first
  // frames of a play cost the most (files open, decoders start their threads); starting the clock
  // once they are made keeps the frames after them from being late.
  bool Primed(double start, double end, double speed) const {
    if (!soundPrimed || queue.empty()) return false;
    return queue.size() >= (dir > 0 ? AheadFrames(speed) : 1) || !StepInSpan(workerNext, start, end);
  }

  // Backwards, the frames come a batch at a time, each batch whole before the first of it can be
  // shown; when the next frame is due and its batch is still being made, the sound (and with it
  // the clock) stops until the batch is there, rather than running on seconds ahead of a picture
  // that stands still. It goes on from the time the frame on screen ends, as it starts a play once
  // the first frames are made. True when it stopped.
  bool HoldSound(double pos, int64_t step) {
    if (kind == OutputKind::Test || !output || (measuring && step >= shownStep)) return false;
    double start, end;
    {
      std::lock_guard t(timeMutex);
      if (rate >= 0) return false;
      start = spanStart;
      end = spanEnd;
    }
    {
      std::lock_guard q(queueMutex);
      if (dir >= 0 || !queue.empty() || !StepInSpan(workerNext, start, end)) return false;
    }
    // A frame of this play on screen: the sound goes on from where that frame ends, unless the
    // ticks came too far apart to take back that much of it.
    const double at = measuring && shownStep - step <= 2 ? static_cast<double>(shownStep) / fps : pos;
    StopOutput();
    output.reset();
    silent = nullptr;
    {
      std::lock_guard t(timeMutex);
      audioFrame = 0;
      anchorPos = at;
      anchorSeconds = 0;
    }
    clockRunning = false;
    prerollUntil = Microseconds() + kMostBackwardHold * 1e6;
    return true;
  }

  void NewGeneration(int64_t step) {
    ++restarts;
    {
      std::lock_guard lock(queueMutex);
      ++generation;
      queue.clear();
      wantedStep = step;
      dir = rate < 0 ? -1 : 1;
    }
    lastDue = INT64_MIN;
    measuring = false;
    Wake();
  }
};

MoviePlaybackEngine::MoviePlaybackEngine() : impl_(std::make_unique<Impl>()) {}

MoviePlaybackEngine::~MoviePlaybackEngine() {
  SetMovie(nullptr);
}

void MoviePlaybackEngine::UseTestTiming(const std::shared_ptr<TestClock>& clock) {
  impl_->testClock = clock;
  impl_->kind = clock ? Impl::OutputKind::Test : Impl::OutputKind::Device;
}

void MoviePlaybackEngine::UseSilentOutput() {
  impl_->kind = Impl::OutputKind::Silent;
}

SilentSoundOutput* MoviePlaybackEngine::Silent() const {
  return impl_->silent;
}

void MoviePlaybackEngine::SetMovie(const MoviePtr& movie) {
  Stop();
  impl_->StopWorker();
  impl_->output.reset();
  impl_->silent = nullptr;
  {
    std::scoped_lock lock(impl_->videoMutex, impl_->audioMutex);
    impl_->renderer.reset();
  }
  // Sound decoders are kept open for every caller; let go of this movie's files now, so the file
  // can be deleted as soon as the movie is removed.
  if (impl_->movie) {
    for (int32_t i = 1; i <= impl_->movie->TrackCount(); ++i) {
      QTTrackPtr track = impl_->movie->Track(i);
      if (!track) continue;
      for (const auto& segment : track->Segments())
        if (segment.media && segment.media->Info()) {
          CloseSoundDecoders(segment.media->Info()->path);
          CloseFrameDecoders(segment.media->Info()->path);
        }
    }
  }
  impl_->current = nullptr;
  impl_->currentView = nullptr;
  impl_->currentReduced = false;
  impl_->pending = false;
  impl_->shownStep = INT64_MIN;
  impl_->stoppedPos = 0;
  impl_->movie = movie;
  if (movie) {
    impl_->renderer = std::make_shared<MovieRenderer>(movie);
    impl_->snapshotChanges = movie->ChangeCount() - movie->VolumeChangeCount();
    std::lock_guard lock(impl_->queueMutex);
    impl_->fps = std::max(1.0, impl_->renderer->FrameRate());
    impl_->duration = impl_->renderer->Duration();
  } else {
    std::lock_guard lock(impl_->queueMutex);
    impl_->duration = 0;
  }
  if (movie) SetSpan(0, impl_->duration, false);
}

bool MoviePlaybackEngine::HasMovie() const {
  return impl_->renderer != nullptr;
}
MovieRenderer* MoviePlaybackEngine::Renderer() const {
  return impl_->renderer.get();
}
double MoviePlaybackEngine::Duration() const {
  return impl_->duration;
}
double MoviePlaybackEngine::FrameRate() const {
  return impl_->fps;
}
bool MoviePlaybackEngine::HasPicture() const {
  return impl_->renderer && impl_->renderer->Width() > 0 && impl_->renderer->Height() > 0;
}

void MoviePlaybackEngine::Refresh() {
  if (!impl_->renderer || !impl_->movie) return;
  // A repaint asks too: a movie that did not change keeps its snapshot, its cached frames and the
  // frames rendered ahead of a play. Volumes are read live: a volume change is no change here.
  const uint64_t changes = impl_->movie->ChangeCount() - impl_->movie->VolumeChangeCount();
  if (changes == impl_->snapshotChanges) return;
  impl_->snapshotChanges = changes;
  {
    std::scoped_lock lock(impl_->videoMutex, impl_->audioMutex);
    impl_->renderer->Refresh();
    std::lock_guard queue(impl_->queueMutex);
    impl_->fps = std::max(1.0, impl_->renderer->FrameRate());
    impl_->duration = impl_->renderer->Duration();
  }
  impl_->shownStep = INT64_MIN;
  if (Playing()) impl_->NewGeneration(GridStep(Position(), impl_->fps));
}

PicturePtr MoviePlaybackEngine::FrameAt(double seconds) {
  impl_->pending = false;
  if (!impl_->renderer || !HasPicture()) return nullptr;
  int64_t step = GridStep(seconds, impl_->fps);
  if (seconds >= impl_->duration) step = std::max<int64_t>(0, GridStep(impl_->duration, impl_->fps));
  if (step != impl_->shownStep || !impl_->current || impl_->currentReduced) {
    std::lock_guard lock(impl_->videoMutex);
    impl_->current = impl_->renderer->FrameAt(std::min(seconds, impl_->duration));
    impl_->currentView = nullptr;
    impl_->currentReduced = false;
    impl_->shownStep = step;
  }
  return impl_->current;
}

void MoviePlaybackEngine::ShowAt(double seconds) {
  impl_->pending = true;
  impl_->pendingSeconds = seconds;
}

void MoviePlaybackEngine::SetSpan(double start, double end, bool looping) {
  std::lock_guard lock(impl_->timeMutex);
  impl_->spanStart = start;
  impl_->spanEnd = std::max(start, end);
  impl_->looping = looping;
}

void MoviePlaybackEngine::Start(double position, double rate) {
  if (!impl_->renderer || rate == 0 || !std::isfinite(rate) || !std::isfinite(position)) return;
  Stop();
  {
    std::lock_guard lock(impl_->timeMutex);
    impl_->rate = rate;
    impl_->anchorPos = position;
    impl_->anchorSeconds = 0;
    impl_->audioFrame = 0;
    impl_->playing = true;
  }
  impl_->presented = impl_->dropped = impl_->late = 0;
  impl_->maxOffset = 0;
  impl_->soundPrimed = impl_->kind == Impl::OutputKind::Test || !HasPicture();
  impl_->clockRunning = impl_->soundPrimed.load();
  impl_->NewGeneration(GridStep(position, impl_->fps));
  impl_->StartWorker();
  impl_->Wake();
  if (impl_->kind == Impl::OutputKind::Test || !HasPicture()) {
    impl_->StartOutput();
  } else {
    // The sound (and with it the clock) starts with the first frame (Tick), so that a slow start
    // (files opened, decoders starting) shows no picture behind its sound.
    impl_->output.reset();
    impl_->silent = nullptr;
    impl_->prerollUntil = Microseconds() + (rate < 0 ? kMostBackwardPreroll : kMostPreroll) * 1e6;
  }
}

void MoviePlaybackEngine::Stop() {
  if (!Playing()) return;
  double pos = Position();
  impl_->StopOutput();
  {
    std::lock_guard lock(impl_->timeMutex);
    impl_->playing = false;
    impl_->stoppedPos = pos;
  }
  std::lock_guard lock(impl_->queueMutex);
  impl_->queue.clear();
  ++impl_->generation;
}

bool MoviePlaybackEngine::Playing() const {
  std::lock_guard lock(impl_->timeMutex);
  return impl_->playing;
}

void MoviePlaybackEngine::Seek(double position) {
  if (!std::isfinite(position)) return;
  if (!Playing()) {
    impl_->stoppedPos = position;
    return;
  }
  double played = impl_->OutputSeconds();
  {
    std::lock_guard lock(impl_->timeMutex);
    impl_->anchorPos = position;
    impl_->anchorSeconds = played;
  }
  impl_->NewGeneration(GridStep(position, impl_->fps));
}

void MoviePlaybackEngine::SetRate(double rate) {
  if (!std::isfinite(rate) || rate == 0) return;
  if (!Playing()) {
    impl_->rate = rate;
    return;
  }
  double played = impl_->OutputSeconds();
  double pos;
  {
    std::lock_guard lock(impl_->timeMutex);
    double u = impl_->UnwrappedAt(played);
    pos = impl_->looping ? impl_->Wrap(u) : std::clamp(u, impl_->spanStart, impl_->spanEnd);
    impl_->anchorPos = pos;
    impl_->anchorSeconds = played;
    impl_->rate = rate;
  }
  impl_->NewGeneration(GridStep(pos, impl_->fps));
}

double MoviePlaybackEngine::PlayRate() const {
  std::lock_guard lock(impl_->timeMutex);
  return impl_->playing ? impl_->rate : 0;
}

double MoviePlaybackEngine::Position() {
  if (!Playing()) return impl_->stoppedPos;
  double played = impl_->OutputSeconds();
  std::lock_guard lock(impl_->timeMutex);
  double u = impl_->UnwrappedAt(played);
  if (impl_->looping) return impl_->Wrap(u);
  return std::clamp(u, impl_->spanStart, impl_->spanEnd);
}

void MoviePlaybackEngine::SetVolume(int32_t volume) {
  impl_->volume = std::clamp(volume, 0, 256);
}

MoviePlaybackEngine::TickResult MoviePlaybackEngine::Tick() {
  auto& d = *impl_;
  if (!Playing()) return TickResult::Nothing;
  if (d.output && d.output->Failed()) {
    // The device went away: go on silently from where the sound was.
    double pos = Position();
    d.kind = Impl::OutputKind::Silent;
    d.StopOutput();
    {
      std::lock_guard lock(d.timeMutex);
      d.audioFrame = 0;
      d.anchorPos = pos;
      d.anchorSeconds = 0;
    }
    d.StartOutput();
  }
  if (!d.output) {
    bool ready = Microseconds() >= d.prerollUntil;
    if (!ready) {
      double start, end, speed;
      {
        std::lock_guard lock(d.timeMutex);
        start = d.spanStart;
        end = d.spanEnd;
        speed = std::fabs(d.rate);
      }
      std::lock_guard lock(d.queueMutex);
      ready = d.Primed(start, end, speed);
    }
    if (!ready) return TickResult::Nothing;
    d.StartOutput();
    d.clockRunning = true;
  }
  double played = d.OutputSeconds();
  double pos;
  bool ended = false, wrapped = false;
  {
    std::lock_guard lock(d.timeMutex);
    double u = d.UnwrappedAt(played);
    if (d.rate > 0 && u >= d.spanEnd) {
      if (d.looping && d.spanEnd > d.spanStart) {
        wrapped = true;
      } else {
        ended = true;
        u = d.spanEnd;
      }
    } else if (d.rate < 0 && u <= d.spanStart) {
      if (d.looping && d.spanEnd > d.spanStart) {
        wrapped = true;
      } else {
        ended = true;
        u = d.spanStart;
      }
    }
    pos = wrapped ? d.Wrap(u) : u;
    if (wrapped) {
      d.anchorPos = pos;
      d.anchorSeconds = played;
    }
  }
  if (ended) {
    Stop();
    d.stoppedPos = pos;
    FrameAt(pos);
    return TickResult::Ended;
  }
  if (!HasPicture()) return TickResult::Nothing;
  int64_t step = GridStep(std::min(pos, d.duration), d.fps);
  if (wrapped) d.NewGeneration(step);
  // Every grid step that came due and went without being shown counts as dropped.
  if (step != d.lastDue) {
    if (d.lastDue != INT64_MIN)
      d.dropped += std::max<int64_t>(0, std::llabs(step - d.lastDue) - 1) + (d.lastDueShown ? 0 : 1);
    else
      d.firstDue = step;
    d.lastDue = step;
    d.lastDueShown = step == d.shownStep;
  }
  d.MeasureOffset(pos);
  if (step == d.shownStep) return TickResult::Nothing;
  PicturePtr picture, view;
  bool reduced = false, held = false;  // held: a frame made ahead came due, whether it has a picture
  int64_t pictureStep = step;
  if (d.kind == Impl::OutputKind::Test) {
    std::lock_guard lock(d.videoMutex);
    picture = d.renderer->FrameAt(std::min(pos, d.duration));
  } else {
    // The newest frame at or before the clock: a frame that came late is shown rather than
    // nothing, and the ones it passes over go.
    std::lock_guard lock(d.queueMutex);
    d.wantedStep = step;
    const int dir = d.dir;
    while (!d.queue.empty() && dir * (d.queue.front().step - step) <= 0) {
      held = true;
      picture = d.queue.front().picture;
      view = d.queue.front().view;
      reduced = d.queue.front().reduced;
      pictureStep = d.queue.front().step;
      d.queue.pop_front();
    }
  }
  d.Wake();
  if (!picture && !held && d.HoldSound(pos, step)) return TickResult::Nothing;
  if (!picture) return TickResult::Nothing;
  if (pictureStep == step) {
    d.lastDueShown = true;
  } else if (d.dir * (pictureStep - d.firstDue) >= 0) {
    // Counted as dropped when its time went by, shown after all: late instead.
    ++d.late;
    if (d.dropped > 0) --d.dropped;
  }
  d.pending = false;
  d.current = picture;
  d.currentView = view;
  d.currentReduced = reduced;
  d.shownStep = pictureStep;
  ++d.presented;
  d.measuring = true;
  d.MeasureOffset(Position());
  return TickResult::NewFrame;
}

PicturePtr MoviePlaybackEngine::CurrentFrame() const {
  if (impl_->pending) return const_cast<MoviePlaybackEngine*>(this)->FrameAt(impl_->pendingSeconds);
  return impl_->current;
}

void MoviePlaybackEngine::SetViewSize(int32_t width, int32_t height) {
  {
    std::lock_guard lock(impl_->queueMutex);
    if (impl_->viewWidth == std::max(0, width) && impl_->viewHeight == std::max(0, height)) return;
    impl_->viewWidth = std::max(0, width);
    impl_->viewHeight = std::max(0, height);
  }
  // A frame kept only at the old view's size is rendered whole again for the new one once the
  // player stands still (while playing, the next frames come at the new size).
  if (impl_->currentReduced && !impl_->pending && impl_->shownStep != INT64_MIN && !Playing())
    ShowAt(static_cast<double>(impl_->shownStep) / impl_->fps);
  if (impl_->scaleId) ReadAheadPool::Shared().Wake(impl_->scaleId);
}

PicturePtr MoviePlaybackEngine::CurrentViewFrame() const {
  const PicturePtr& view = impl_->currentView;
  if (impl_->pending || !view) return nullptr;
  std::lock_guard lock(impl_->queueMutex);
  if (view->Width() != impl_->viewWidth || view->Height() != impl_->viewHeight) return nullptr;
  return view;
}
int64_t MoviePlaybackEngine::PresentedFrames() const {
  return impl_->presented;
}
int64_t MoviePlaybackEngine::DroppedFrames() const {
  return impl_->dropped;
}
int64_t MoviePlaybackEngine::ReadAheadRestarts() const {
  return impl_->restarts;
}
int64_t MoviePlaybackEngine::LateFrames() const {
  return impl_->late;
}
double MoviePlaybackEngine::MaxPictureSoundOffset() const {
  return impl_->maxOffset;
}

}  // namespace platform

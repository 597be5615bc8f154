#include "platform/media/MovieExportJob.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/AtomicFile.h"
#include "platform/core/FileError.h"
#include "platform/core/FolderItem.h"
#include "platform/core/System.h"
#include "platform/media/MovieRenderer.h"

namespace platform {

namespace {

// What the renderer hands the encoder for one step: a frame (or none, for sound-only files) and
// the sound that plays while it shows.
struct Step {
  PicturePtr frame;
  CodedFramePtr coded;  // in place of `frame`: the decoder's picture, which the encoder takes as it is
  std::vector<float> sound;
  int32_t soundFrames = 0;
};

// A small bounded queue between the rendering thread and the encoding thread.
class StepQueue {
 public:
  explicit StepQueue(size_t capacity) : capacity_(capacity) {}
  bool Push(Step step, const std::atomic<bool>& stop) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return items_.size() < capacity_ || stop; });
    if (stop) return false;
    items_.push_back(std::move(step));
    changed_.notify_all();
    return true;
  }
  // False when the producer has finished and nothing is left, or on stop.
  bool Pop(Step& step, const std::atomic<bool>& stop) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !items_.empty() || done_ || stop; });
    if (stop || items_.empty()) return false;
    step = std::move(items_.front());
    items_.pop_front();
    changed_.notify_all();
    return true;
  }
  void Finish() {
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
  }
  void Wake() {
    std::lock_guard lock(mutex_);
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Step> items_;
  size_t capacity_;
  bool done_ = false;
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the target path is one of the files the movie's media read.
bool TargetIsSource(const Movie& movie, const std::string& target) {
  struct stat t {};
  if (stat(target.c_str(), &t) != 0) return false;
  for (int32_t i = 1; i <= movie.TrackCount(); ++i)
    for (const TrackSegment& s : movie.Track(i)->Segments()) {
      if (!s.media || !s.media->Info()) continue;
      struct stat m {};
      if (stat(s.media->Info()->path.c_str(), &m) == 0 && SameFile(m, t)) return true;
    }
  return false;
}

int32_t FileCode(int32_t code) {
  return code == FileError::DiskFull ? kJobDiskFull : kJobIOError;
}

std::function<JobProgress(const std::string&, bool)>& FlattenProgressSlot() {
  static std::function<JobProgress(const std::string&, bool)> factory;
  return factory;
}

}  // namespace

MovieExportJob::MovieExportJob(MoviePtr movie, std::string targetPath, MovieEncoderSettings settings)
    : movie_(std::move(movie)), target_(std::move(targetPath)), settings_(std::move(settings)) {}

MovieExportJob::~MovieExportJob() = default;

bool MovieExportJob::Fail(int32_t code, const std::string& text) {
  error_ = code;
  errorText_ = text;
  return false;
}

MovieEncoderSettings MovieExportJob::SelfContainedSettings() {
  MovieEncoderSettings s;
  s.container = "mov";
  s.videoCodec = "libx264";
  s.audioCodec = "aac";
  s.quality = 0;
  s.sampleRate = 48000;
  s.channels = 2;
  s.fastStart = true;
  s.frameRate = 0;
  return s;
}

std::vector<EncoderChapter> MovieExportJob::Chapters(const Movie& movie) {
  std::vector<EncoderChapter> chapters;
  QTTrackPtr text;
  for (int32_t i = 1; i <= movie.TrackCount() && !text; ++i)
    for (int32_t id : movie.Track(i)->References("chap")) {
      QTTrackPtr t = movie.TrackByID(id);
      if (t && t->Kind() == TrackKind::Text) {
        text = t;
        break;
      }
    }
  if (!text) return chapters;
  int64_t position = 0;
  for (const TrackSegment& s : text->Segments()) {
    const double segStart = movie.ToSeconds(position), segLength = movie.ToSeconds(s.duration);
    position += s.duration;
    if (!s.media || s.media->GetKind() != Media::Kind::TextSamples || !(s.mediaDuration > 0)) continue;
    const double rate = segLength / s.mediaDuration;
    for (const Media::TextSample& sample : s.media->TextSamples()) {
      const double from = std::max(sample.start, s.mediaStart);
      const double to = std::min(sample.start + sample.duration, s.mediaStart + s.mediaDuration);
      if (!(to > from)) continue;
      // An untitled sample is a chapter too (the span before the first marker): a MOV or MP4
      // chapter track keeps only durations, so without it every start would move up. `end` holds
      // the sample's own end until the ends are settled below.
      chapters.push_back(
          {segStart + (from - s.mediaStart) * rate, segStart + (to - s.mediaStart) * rate, sample.text});
    }
  }
  std::stable_sort(chapters.begin(), chapters.end(),
                   [](const EncoderChapter& a, const EncoderChapter& b) { return a.start < b.start; });
  // An empty span of the text track (before the first sample or between two) becomes an untitled
  // chapter for the same reason.
  std::vector<EncoderChapter> filled;
  double at = 0;
  for (const EncoderChapter& c : chapters) {
    if (c.start > at + 1e-6) filled.push_back({at, 0, ""});
    filled.push_back(c);
    at = std::max(at, c.end);
  }
  const double end = movie.Duration();
  for (size_t i = 0; i < filled.size(); ++i)
    filled[i].end = i + 1 < filled.size() ? filled[i + 1].start : std::max(end, filled[i].start);
  return filled;
}

bool MovieExportJob::Run(const JobProgress& progress) {
  const bool ok = Write(progress);
  // The renderer, the encoder and their threads are gone: what they held is free, and is given back
  // rather than kept by the allocator until the next export.
  System::ReleaseFreeMemory();
  return ok;
}

bool MovieExportJob::Write(const JobProgress& progress) {
  error_ = 0;
  errorText_.clear();
  if (!movie_) return Fail(kJobNothingToWrite, "no movie");
  if (TargetIsSource(*movie_, target_))
    return Fail(kJobTargetIsSource, "the file is one of the movie's sources");

  MovieRenderer renderer(movie_);
  const bool pictures = !settings_.videoCodec.empty();
  if (pictures && (renderer.Width() <= 0 || renderer.Height() <= 0))
    return Fail(kJobNothingToWrite, "the movie shows no pictures");
  if (!renderer.HasSound()) {
    if (!pictures) return Fail(kJobNothingToWrite, "the movie has no sound");
    settings_.audioCodec.clear();
  }
  const bool sound = !settings_.audioCodec.empty();
  if (pictures) {
    if (settings_.width <= 0 || settings_.height <= 0) {
      settings_.width = renderer.Width();
      settings_.height = renderer.Height();
    }
    if (!(settings_.frameRate > 0)) settings_.frameRate = renderer.FrameRate();
    // The file takes the pictures' own colour coefficients when they all share BT.601 (untagged
    // clips, mostly), so that they are not recoded: the colours shown are the same either way.
    settings_.bt601 = settings_.bt601 || renderer.PicturesAllBt601();
    // An export asks for each time once, going forward: the only frame it may ask for again is the
    // last one (a still that lasts many frames), so that is all the renderer keeps.
    renderer.SetFrameCacheBytes(int64_t(renderer.Width()) * renderer.Height() * 4);
  }
  if (sound) {
    if (settings_.sampleRate <= 0) settings_.sampleRate = renderer.NaturalSampleRate();
    if (settings_.sampleRate <= 0) settings_.sampleRate = 48000;
    if (settings_.channels <= 0) settings_.channels = renderer.NaturalChannelCount();
  }

  AtomicFile file(target_);
  if (!file.Open()) return Fail(FileCode(file.LastErrorCode()), "the file cannot be made");
  MovieEncoder encoder;
  if (!encoder.Open(file.TemporaryPath(), settings_, Chapters(*movie_))) {
    file.Discard();
    return Fail(encoder.LastErrorCode() ? encoder.LastErrorCode() : kJobIOError, encoder.ErrorText());
  }

  if (sound) settings_.sampleRate = encoder.SampleRate();
  const double duration = std::max(0.0, renderer.Duration());
  const double fps = settings_.frameRate;
  const int32_t rate = settings_.sampleRate, channels = settings_.channels == 1 ? 1 : 2;
  const int64_t frameCount =
      pictures ? std::max<int64_t>(1, std::llround(std::ceil(duration * fps - 1e-6))) : 0;
  const int64_t sampleCount = sound ? std::llround(duration * rate) : 0;
  const int32_t soundChunk = 4096;
  const int64_t steps = pictures ? frameCount : (sampleCount + soundChunk - 1) / soundChunk;

  std::atomic<bool> stop{false};
  std::atomic<int64_t> done{0};
  std::atomic<bool> encoderFailed{false};
  std::atomic<bool> finished{false};
  StepQueue queue(4);

  std::thread render([&] {
    int64_t samplesMade = 0;
    for (int64_t n = 0; n < steps && !stop; ++n) {
      Step step;
      int64_t soundEnd = sampleCount;
      if (pictures) {
        const double t = static_cast<double>(n) / fps;
        step.coded = renderer.CodedFrameAt(t, [&](const CodedFrame& f) { return encoder.TakesAsItIs(f); });
        if (!step.coded) step.frame = renderer.FrameAt(t);
        if (!step.coded && !step.frame)
          step.frame = std::make_shared<Picture>(settings_.width, settings_.height);
        if (n + 1 < frameCount)
          soundEnd = std::min<int64_t>(sampleCount, std::llround(static_cast<double>(n + 1) * rate / fps));
      } else {
        soundEnd = std::min(sampleCount, samplesMade + soundChunk);
      }
      if (sound && soundEnd > samplesMade) {
        step.soundFrames = static_cast<int32_t>(soundEnd - samplesMade);
        step.sound.resize(size_t(step.soundFrames) * channels);
        renderer.RenderAudio(static_cast<double>(samplesMade) / rate, rate, channels, step.soundFrames,
                             step.sound.data());
        samplesMade = soundEnd;
      }
      if (!queue.Push(std::move(step), stop)) break;
    }
    queue.Finish();
  });
  std::thread encode([&] {
    Step step;
    while (queue.Pop(step, stop)) {
      if ((step.coded && !encoder.AddFrame(*step.coded)) || (step.frame && !encoder.AddFrame(*step.frame)) ||
          (step.soundFrames > 0 && !encoder.AddSound(step.sound.data(), step.soundFrames))) {
        encoderFailed = true;
        stop = true;
        queue.Wake();
        break;
      }
      ++done;
    }
    if (!stop && !encoder.Finish()) encoderFailed = true;
    finished = true;
  });

  bool cancelled = false;
  while (!finished) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (progress && !cancelled && !finished) {
      const double fraction = steps > 0 ? static_cast<double>(done) / static_cast<double>(steps) : 0;
      if (!progress(fraction)) {
        cancelled = true;
        stop = true;
        queue.Wake();
      }
    }
  }
  render.join();
  encode.join();

  if (encoderFailed) {
    file.Discard();
    return Fail(encoder.LastErrorCode() ? encoder.LastErrorCode() : kJobIOError, encoder.ErrorText());
  }
  if (cancelled || stop) {
    file.Discard();
    return Fail(kJobCancelled, "cancelled");
  }
  if (!file.Commit()) return Fail(FileCode(file.LastErrorCode()), "the file could not be completed");
  if (progress) progress(1.0);
  return true;
}

// ---- Flatten: the self-contained copy

bool Movie::Flatten(const std::shared_ptr<FolderItem>& destination, bool, bool fastStart, bool showProgress) {
  if (!destination) return false;
  MovieEncoderSettings settings = MovieExportJob::SelfContainedSettings();
  settings.fastStart = fastStart;
  // Movies are always held by shared pointers; the renderer keeps hold of the movie it draws.
  MovieExportJob job(weak_from_this().lock(), destination->AbsolutePath(), settings);
  const auto& factory = FlattenProgressSlot();
  const JobProgress progress = factory ? factory("Writing the movie...", showProgress) : JobProgress();
  const bool ok = job.Run(progress);
  destination->SetLastErrorCode(ok ? 0 : job.LastErrorCode());
  return ok;
}

void Movie::SetFlattenHandler(FlattenHandler handler) {
  FlattenProgressSlot() = std::move(handler);
}

}  // namespace platform

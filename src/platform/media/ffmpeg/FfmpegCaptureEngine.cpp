// CaptureEngine on libavdevice (video4linux2, pulse, alsa, lavfi for tests), libavcodec,
// libswscale and libswresample; files are written by MovieEncoder.
#include <QImage>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/detail/NativePicture.h"
#include "platform/media/CaptureEngine.h"
#include "platform/media/MovieEncoder.h"
#include "platform/media/ffmpeg/FfmpegCommon.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace platform {

namespace {

using ffmpeg::CodecContext;
using ffmpeg::FormatContext;
using ffmpeg::Frame;
using ffmpeg::Packet;

struct SwrFreer {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
using Resampler = std::unique_ptr<SwrContext, SwrFreer>;

void RegisterDevices() {
  static std::once_flag once;
  std::call_once(once, [] {
    ffmpeg::SetUpMediaLibraries();
    avdevice_register_all();
  });
}

// Where a device is read from.
struct DeviceAddress {
  CaptureDeviceInfo Info;
  std::string Format;  // libavdevice input format
  std::string Url;
  bool Test = false;
  double StopAfter = -1;
};

std::mutex gTestMutex;
bool gTestDevices = false;
std::vector<TestCaptureDevice> gTestList;

std::vector<DeviceAddress> MachineCameras() {
  std::vector<DeviceAddress> result;
  std::error_code ec;
  std::vector<std::string> nodes;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/video4linux", ec))
    nodes.push_back(entry.path().filename().string());
  std::sort(nodes.begin(), nodes.end());
  for (const std::string& node : nodes) {
    if (node.rfind("video", 0) != 0) continue;
    std::ifstream in("/sys/class/video4linux/" + node + "/name");
    std::string name;
    std::getline(in, name);
    if (name.empty()) name = node;
    for (const DeviceAddress& d : result)
      if (d.Info.Name == name) name += " (" + node + ")";
    result.push_back({{name, true}, "video4linux2", "/dev/" + node});
  }
  return result;
}

std::vector<DeviceAddress> MachineSoundInputs() {
  std::vector<DeviceAddress> result;
  if (const AVInputFormat* pulse = av_find_input_format("pulse")) {
    AVDeviceInfoList* list = nullptr;
    if (avdevice_list_input_sources(pulse, nullptr, nullptr, &list) >= 0 && list) {
      for (int i = 0; i < list->nb_devices; ++i) {
        const AVDeviceInfo* d = list->devices[i];
        const std::string url = d->device_name ? d->device_name : "";
        if (url.empty() || url.find(".monitor") != std::string::npos) continue;  // output monitors
        result.push_back({{d->device_description ? d->device_description : url, false}, "pulse", url});
      }
    }
    avdevice_free_list_devices(&list);
    if (!result.empty()) return result;
  }
  // No sound server: ALSA's default device, when some card can record.
  std::ifstream pcm("/proc/asound/pcm");
  std::string line;
  bool capture = false;
  while (std::getline(pcm, line))
    if (line.find("capture") != std::string::npos) capture = true;
  if (capture && av_find_input_format("alsa")) result.push_back({{"default", false}, "alsa", "default"});
  return result;
}

std::vector<DeviceAddress> Devices(bool video) {
  RegisterDevices();
  {
    std::lock_guard<std::mutex> lock(gTestMutex);
    if (gTestDevices) {
      std::vector<DeviceAddress> result;
      for (const TestCaptureDevice& t : gTestList) {
        if (t.Video != video) continue;
        // A failing device goes through the same opening, with a graph no filter can make.
        result.push_back(
            {{t.Name, t.Video}, "lavfi", t.Fails ? "no_such_source_filter" : t.Graph, true, t.StopAfter});
      }
      return result;
    }
  }
  return video ? MachineCameras() : MachineSoundInputs();
}

double Now() {
  return Microseconds();
}

// The length of the blocks a sound server is asked to deliver.
constexpr double kSoundFragmentSeconds = 0.02;
// A real input's sound is timed by its sample count from its first block; when the clock and that
// count part by more than this (the server dropped or held back sound), the count starts again from
// the block's arrival.
constexpr double kSoundResyncMicroseconds = 250000;

// One open device and its worker.
struct Device {
  DeviceAddress Address;
  FormatContext Input;
  CodecContext Decoder;
  int Stream = -1;
  double Rate = 30;  // frames per second (video) or samples per second (sound)
  std::thread Worker;
  std::atomic<bool> Quit{false};
  std::atomic<bool> Ended{false};
  std::atomic<bool> Done{true};    // the worker has returned (or never ran)
  std::atomic<double> Covered{0};  // clock time up to which everything due was delivered
  // The due time of the item the worker waits for; -infinity while it reads or delivers.
  std::atomic<double> WaitingUntil{-std::numeric_limits<double>::infinity()};
  double Origin = 0;
  // Real sound inputs: the clock time of the sample counted from, and that sample's number.
  double SoundOrigin = -1;
  int64_t SoundOriginSample = 0;

  ~Device() { Join(); }
  void Join() {
    Quit = true;
    if (Worker.joinable()) Worker.join();
  }
};

int32_t OpenDevice(Device& d, int32_t width, int32_t height, double rate) {
  AVFormatContext* ic = avformat_alloc_context();
  if (!ic) return kCaptureOpenFailed;
  ic->flags |= AVFMT_FLAG_NONBLOCK;
  AVDictionary* options = nullptr;
  if (!d.Address.Test && d.Address.Info.Video) {
    if (width > 0 && height > 0)
      av_dict_set(&options, "video_size", (std::to_string(width) + "x" + std::to_string(height)).c_str(), 0);
    if (rate > 0) av_dict_set(&options, "framerate", std::to_string(rate).c_str(), 0);
  }
  if (!d.Address.Test && d.Address.Format == "pulse") {
    // Left to itself the server hands a recording over in blocks of about two seconds: the level
    // meter lags, and Stop waits for the block that holds its time. Blocks of kSoundFragmentSeconds
    // of the demuxer's 48 kHz 16-bit stereo.
    av_dict_set(&options, "fragment_size", std::to_string(int(48000 * 2 * 2 * kSoundFragmentSeconds)).c_str(),
                0);
  }
  const AVInputFormat* format = av_find_input_format(d.Address.Format.c_str());
  int r = format ? avformat_open_input(&ic, d.Address.Url.c_str(), format, &options) : -1;
  av_dict_free(&options);
  if (r < 0) return kCaptureOpenFailed;  // avformat_open_input frees the context on failure
  d.Input.reset(ic);
  // A sound server's input says its format in its header; analysing packets would wait for the
  // source's first block, which some sources make seconds long.
  if (d.Address.Format != "pulse" && avformat_find_stream_info(ic, nullptr) < 0) return kCaptureOpenFailed;
  d.Stream = av_find_best_stream(ic, d.Address.Info.Video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, -1, -1,
                                 nullptr, 0);
  if (d.Stream < 0) return kCaptureOpenFailed;
  d.Decoder = ffmpeg::OpenDecoder(ic->streams[d.Stream]);
  if (!d.Decoder) return kCaptureOpenFailed;
  if (d.Address.Info.Video) {
    const AVStream* s = ic->streams[d.Stream];
    AVRational fr = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    d.Rate = fr.num > 0 && fr.den > 0 ? av_q2d(fr) : 30;
    if (d.Decoder->width <= 0 || d.Decoder->height <= 0) return kCaptureOpenFailed;
  } else {
    d.Rate = d.Decoder->sample_rate > 0 ? d.Decoder->sample_rate : 48000;
  }
  return 0;
}

std::string TempPathBeside(const std::string& path) {
  static std::atomic<int> counter{0};
  const std::filesystem::path p(path);
  return (p.parent_path() / ("." + p.filename().string() + "." + std::to_string(getpid()) + "-" +
                             std::to_string(++counter) + ".part"))
      .string();
}

// One recording: takes frames and sound on the clock and feeds the encoder.
struct Recorder {
  std::mutex M;
  MovieEncoder Encoder;
  std::string Temp, Target;
  bool HasPicture = false, HasSound = false;
  double T0 = 0, T1 = std::numeric_limits<double>::infinity();
  double Fps = 30;
  int64_t NextFrame = 0;
  PicturePtr Last;   // the newest frame before the start
  PicturePtr Shown;  // the frame showing from slot ShownFrom on, not written yet
  int64_t ShownFrom = 0;
  int32_t DeviceRate = 48000;
  int32_t Channels = 1;
  Resampler Swr;
  int64_t InputSamples = 0;  // device-rate samples handed to the resampler, silence included
  bool SoundStarted = false;
  bool Finished = false;
  int32_t Error = 0;
  std::vector<float> Out;

  CaptureRecordingReport Report;
  bool ShownWritten = false;
  bool ShownIsSource = false;

  void WriteFrame(const Picture& picture) {
    if (Error) return;
    if (&picture == Shown.get()) {
      if (ShownWritten) ++Report.RepeatedFrames;
      ShownWritten = true;
    }
    ++Report.Frames;
    if (!Encoder.AddFrame(picture)) Error = Encoder.LastErrorCode() ? Encoder.LastErrorCode() : -36;
    ++NextFrame;
  }

  // A frame is written once the next one has come (or the recording ended), so that a frame at or
  // after the stop time never gets in, and of two frames for one slot the newer one is kept.
  void AddVideo(const PicturePtr& picture, double t) {
    std::lock_guard<std::mutex> lock(M);
    if (Finished || !HasPicture || t >= T1) return;
    if (t < T0) {
      Last = picture;  // what shows when the recording begins
      return;
    }
    const auto k = static_cast<int64_t>(std::llround((t - T0) * Fps / 1e6));
    if (!Shown) {
      Shown = Last ? Last : picture;
      ShownFrom = 0;
      ShownIsSource = false;
    }
    if (k > ShownFrom) {
      while (NextFrame < k) WriteFrame(*Shown);
      ShownFrom = k;
    } else if (k < ShownFrom || ShownIsSource) {
      ++Report.DroppedFrames;  // two frames for one slot: one of them is never written
    }
    if (k >= ShownFrom) {
      Shown = picture;
      ShownWritten = false;
      ShownIsSource = true;
    }
  }

  void Resample(const float* samples, int32_t count) {
    if (Error || !Swr) return;
    const int64_t room = swr_get_out_samples(Swr.get(), count) + 16;
    Out.resize(size_t(room) * Channels);
    uint8_t* out = reinterpret_cast<uint8_t*>(Out.data());
    const uint8_t* in = reinterpret_cast<const uint8_t*>(samples);
    const int made = swr_convert(Swr.get(), &out, int(room), samples ? &in : nullptr, samples ? count : 0);
    if (made < 0) {
      Error = -50;
      return;
    }
    if (made > 0) Report.SoundSeconds += double(made) / Encoder.SampleRate();
    if (made > 0 && !Encoder.AddSound(Out.data(), made))
      Error = Encoder.LastErrorCode() ? Encoder.LastErrorCode() : -36;
  }

  void Silence(int64_t count) {
    static const std::vector<float> zeros(4096, 0.0f);
    while (count > 0) {
      const auto n = static_cast<int32_t>(std::min<int64_t>(count, 4096));
      Resample(zeros.data(), n);
      InputSamples += n;
      count -= n;
    }
  }

  // `samples` mono at the device's rate, the first of them at clock time t.
  void AddSound(const float* samples, int32_t count, double t) {
    std::lock_guard<std::mutex> lock(M);
    if (Finished || !HasSound) return;
    auto start = static_cast<int64_t>(std::llround((t - T0) * DeviceRate / 1e6));
    if (SoundStarted && std::llabs(start - InputSamples) < DeviceRate / 20)
      start = InputSamples;  // arrival jitter: keep the sound contiguous
    int64_t end = start + count;
    if (std::isfinite(T1))
      end = std::min(end, static_cast<int64_t>(std::llround((T1 - T0) * DeviceRate / 1e6)));
    if (start > InputSamples) Silence(start - InputSamples);
    const int64_t from = std::max(start, InputSamples);
    if (end > from) {
      Resample(samples + (from - start), static_cast<int32_t>(end - from));
      InputSamples = end;
      SoundStarted = true;
    }
  }

  int32_t Finish() {
    std::lock_guard<std::mutex> lock(M);
    if (Finished) return Error;
    Finished = true;
    if (HasPicture) {
      if (!Shown) Shown = Last;
      if (!Shown) Error = Error ? Error : kCaptureNothingRecorded;
      const auto frames = std::max<int64_t>(1, std::llround((T1 - T0) * Fps / 1e6));
      while (!Error && Shown && NextFrame < frames) WriteFrame(*Shown);
    }
    if (HasSound && !Error) {
      if (!HasPicture && !SoundStarted) Error = kCaptureNothingRecorded;
      const auto samples = static_cast<int64_t>(std::llround((T1 - T0) * DeviceRate / 1e6));
      if (!Error && samples > InputSamples) Silence(samples - InputSamples);
      if (!Error) Resample(nullptr, 0);
    }
    Report.PictureSeconds = double(Report.Frames) / Fps;
    const bool ok = Encoder.Finish();
    if (!Error && !ok) Error = Encoder.LastErrorCode() ? Encoder.LastErrorCode() : -36;
    std::error_code ec;
    if (!Error) {
      std::filesystem::rename(Temp, Target, ec);
      if (ec) Error = ec == std::errc::permission_denied ? -54 : -36;
    }
    if (Error) std::filesystem::remove(Temp, ec);
    return Error;
  }
};

}  // namespace

std::vector<CaptureDeviceInfo> ListCaptureDevices(bool video) {
  std::vector<CaptureDeviceInfo> result;
  for (const DeviceAddress& d : Devices(video)) result.push_back(d.Info);
  return result;
}

void SetCaptureDevicesForTesting(std::vector<TestCaptureDevice> devices) {
  std::lock_guard<std::mutex> lock(gTestMutex);
  gTestDevices = true;
  gTestList = std::move(devices);
}

void ResetCaptureDevicesForTesting() {
  std::lock_guard<std::mutex> lock(gTestMutex);
  gTestDevices = false;
  gTestList.clear();
}

struct CaptureEngine::Impl {
  std::unique_ptr<Device> video, sound;
  bool running = false;

  mutable std::mutex m;  // guards the fields below
  PicturePtr newest;
  int64_t serial = 0;
  std::vector<float> levels;  // |sample| of the last 100 ms, a ring
  size_t levelPos = 0;
  std::shared_ptr<Recorder> recorder;
  CaptureRecordingReport lastReport;

  std::shared_ptr<Recorder> CurrentRecorder() {
    std::lock_guard<std::mutex> lock(m);
    return recorder;
  }

  // Waits for the platform clock to reach `due`; false when told to quit meanwhile.
  static bool WaitFor(Device& d, double due) {
    while (!d.Quit) {
      if (Now() >= due) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  void DeliverVideo(Device& d, AVFrame* frame, ffmpeg::Frame& rgb, ffmpeg::Scaler& scaler, double t) {
    const int w = frame->width, h = frame->height;
    if (!rgb || rgb->width != w || rgb->height != h)
      rgb = ffmpeg::NewScalerDestination(w, h, AV_PIX_FMT_RGB32);
    if (!rgb) return;
    scaler.reset(sws_getCachedContext(scaler.release(), w, h, AVPixelFormat(frame->format), w, h,
                                      AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) return;
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, h, rgb->data, rgb->linesize);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      std::memcpy(image.scanLine(y), rgb->data[0] + y * rgb->linesize[0], size_t(w) * 4);
    PicturePtr picture = detail::PictureFromImage(image);
    if (!picture) return;
    std::shared_ptr<Recorder> rec;
    {
      std::lock_guard<std::mutex> lock(m);
      newest = picture;
      ++serial;
      rec = recorder;
    }
    if (rec) rec->AddVideo(picture, t);
    d.Covered = t + 1e6 / d.Rate;
  }

  void DeliverSound(Device& d, const float* mono, int32_t count, double t) {
    std::shared_ptr<Recorder> rec;
    {
      std::lock_guard<std::mutex> lock(m);
      const size_t window = std::max<size_t>(1, size_t(d.Rate / 10));
      if (levels.size() != window) {
        levels.assign(window, 0.0f);
        levelPos = 0;
      }
      for (int32_t i = 0; i < count; ++i) {
        levels[levelPos] = std::fabs(mono[i]);
        levelPos = (levelPos + 1) % window;
      }
      rec = recorder;
    }
    if (rec) rec->AddSound(mono, count, t);
    d.Covered = t + count * 1e6 / d.Rate;
  }

  // The clock time of the first of `count` samples that arrived just now, `first` samples after
  // the device began. Arrival times jitter by the server's block size; the sample count does not.
  static double SoundTime(Device& d, int64_t first, int32_t count) {
    const double arrived = Now() - count * 1e6 / d.Rate;
    double t = d.SoundOrigin + double(first - d.SoundOriginSample) * 1e6 / d.Rate;
    if (d.SoundOrigin < 0 || std::fabs(arrived - t) > kSoundResyncMicroseconds) {
      d.SoundOrigin = arrived;
      d.SoundOriginSample = first;
      t = arrived;
    }
    return t;
  }

  void Run(Device& d) {
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    Frame rgb;
    ffmpeg::Scaler scaler;
    Resampler toMono;
    std::vector<float> mono;
    const AVStream* stream = d.Input->streams[d.Stream];
    int64_t firstPts = AV_NOPTS_VALUE;
    int64_t counted = 0;  // frames or samples so far, for sources without timestamps
    while (!d.Quit) {
      int r = av_read_frame(d.Input.get(), packet.get());
      if (r == AVERROR(EAGAIN)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      if (r < 0) break;
      if (packet->stream_index != d.Stream) {
        av_packet_unref(packet.get());
        continue;
      }
      r = avcodec_send_packet(d.Decoder.get(), packet.get());
      av_packet_unref(packet.get());
      if (r < 0 && r != AVERROR(EAGAIN)) continue;
      while (!d.Quit && avcodec_receive_frame(d.Decoder.get(), frame.get()) >= 0) {
        const int64_t pts = frame->best_effort_timestamp;
        double media;
        if (pts != AV_NOPTS_VALUE) {
          if (firstPts == AV_NOPTS_VALUE) firstPts = pts;
          media = double(pts - firstPts) * av_q2d(stream->time_base);
        } else {
          media = double(counted) / d.Rate;
        }
        const bool video = d.Address.Info.Video;
        counted += video ? 1 : frame->nb_samples;
        double t;
        if (d.Address.Test) {
          if (d.Address.StopAfter >= 0 && media >= d.Address.StopAfter) {
            d.Ended = true;
            return;
          }
          t = d.Origin + media * 1e6;
          // A picture is there at its time; a block of sound once its last sample has passed.
          const double due = video ? t : t + frame->nb_samples * 1e6 / d.Rate;
          d.WaitingUntil = due;
          const bool go = WaitFor(d, due);
          d.WaitingUntil = -std::numeric_limits<double>::infinity();
          if (!go) return;
        } else if (video) {
          t = Now();
        } else {
          t = SoundTime(d, counted - frame->nb_samples, frame->nb_samples);
        }
        if (video) {
          DeliverVideo(d, frame.get(), rgb, scaler, t);
        } else {
          if (!toMono) {
            AVChannelLayout monoLayout = AV_CHANNEL_LAYOUT_MONO;
            SwrContext* s = nullptr;
            if (swr_alloc_set_opts2(&s, &monoLayout, AV_SAMPLE_FMT_FLT, frame->sample_rate, &frame->ch_layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
                swr_init(s) < 0) {
              swr_free(&s);
              break;
            }
            toMono.reset(s);
          }
          mono.resize(size_t(frame->nb_samples) + 64);
          uint8_t* out = reinterpret_cast<uint8_t*>(mono.data());
          const int made = swr_convert(toMono.get(), &out, int(mono.size()),
                                       const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
          if (made > 0) DeliverSound(d, mono.data(), made, t);
        }
        av_frame_unref(frame.get());
      }
    }
    d.Ended = true;
  }

  void StartDevice(Device* d) {
    if (!d || !d->Input) return;  // a device that did not open again stays ended
    d->Quit = false;
    d->Ended = false;
    d->Origin = Now();
    d->Covered = d->Origin;
    d->SoundOrigin = -1;
    d->Done = false;
    d->Worker = std::thread([this, d] {
      Run(*d);
      d->Done = true;
    });
  }

  // Devices whose worker was still inside a read when they were stopped. A sound server may hold a
  // read for as long as its source's block (seconds for some); Stop does not wait for it, and the
  // device is closed once its read has come back.
  std::vector<std::unique_ptr<Device>> retired;

  void ReapRetired() {
    std::erase_if(retired, [](const std::unique_ptr<Device>& d) { return d->Done.load(); });
  }

  // Stops a device's worker. One that does not return within a moment is left to finish on its own
  // and the slot gets the same device opened anew (nullptr when it no longer opens).
  void StopDevice(std::unique_ptr<Device>& d) {
    if (!d) return;
    d->Quit = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (!d->Done && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (d->Done) {
      d->Join();
      d->Ended = true;  // so that the next Start opens it anew
      return;
    }
    auto fresh = FreshCopy(*d);
    fresh->Rate = d->Rate;
    const bool video = d->Address.Info.Video;
    retired.push_back(std::move(d));
    if (video) {
      // The picture's size is asked of an open camera at any time.
      if (OpenDevice(*fresh, 0, 0, 0) == 0) d = std::move(fresh);
    } else {
      fresh->Ended = true;  // opened by the next Start
      d = std::move(fresh);
    }
  }

  // Reopens a device that was stopped (its input may have ended), so that a new start reads anew.
  static void Reopen(std::unique_ptr<Device>& d) {
    if (!d || !d->Ended) return;
    auto fresh = FreshCopy(*d);
    if (OpenDevice(*fresh, 0, 0, 0) == 0) d = std::move(fresh);
  }

  // A new, unopened device for the same input.
  static std::unique_ptr<Device> FreshCopy(const Device& d) {
    auto fresh = std::make_unique<Device>();
    fresh->Address = d.Address;
    return fresh;
  }
};

CaptureEngine::CaptureEngine() : impl_(std::make_unique<Impl>()) {
  RegisterDevices();
}

CaptureEngine::~CaptureEngine() {
  StopRecording();
  Stop();
}

static int32_t OpenNamed(bool video, const std::string& name, std::unique_ptr<Device>& slot, int32_t width,
                         int32_t height, double rate) {
  const std::vector<DeviceAddress> devices = Devices(video);
  if (devices.empty()) return kCaptureNoDevice;
  const DeviceAddress* chosen = &devices.front();
  for (const DeviceAddress& d : devices)
    if (d.Info.Name == name) chosen = &d;
  auto device = std::make_unique<Device>();
  device->Address = *chosen;
  const int32_t r = OpenDevice(*device, width, height, rate);
  if (r != 0) return r;
  slot = std::move(device);
  return 0;
}

// A device opened while the others run starts with them.
int32_t CaptureEngine::OpenVideo(const std::string& name, int32_t width, int32_t height, double rate) {
  const bool running = impl_->running;
  Stop();
  CloseVideo();
  const int32_t result = OpenNamed(true, name, impl_->video, width, height, rate);
  if (running) Start();
  return result;
}

int32_t CaptureEngine::OpenSound(const std::string& name) {
  const bool running = impl_->running;
  Stop();
  CloseSound();
  const int32_t result = OpenNamed(false, name, impl_->sound, 0, 0, 0);
  if (running) Start();
  return result;
}

void CaptureEngine::CloseVideo() {
  impl_->video.reset();
}
void CaptureEngine::CloseSound() {
  impl_->sound.reset();
}
bool CaptureEngine::HasVideo() const {
  return impl_->video != nullptr;
}
bool CaptureEngine::HasSound() const {
  return impl_->sound != nullptr;
}
std::string CaptureEngine::VideoName() const {
  return impl_->video ? impl_->video->Address.Info.Name : "";
}
std::string CaptureEngine::SoundName() const {
  return impl_->sound ? impl_->sound->Address.Info.Name : "";
}
int32_t CaptureEngine::VideoWidth() const {
  return impl_->video ? impl_->video->Decoder->width : 0;
}
int32_t CaptureEngine::VideoHeight() const {
  return impl_->video ? impl_->video->Decoder->height : 0;
}
double CaptureEngine::VideoRate() const {
  return impl_->video ? impl_->video->Rate : 0;
}

void CaptureEngine::Start() {
  if (impl_->running) return;
  Impl::Reopen(impl_->video);
  Impl::Reopen(impl_->sound);
  {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->newest = nullptr;
    impl_->levels.assign(impl_->levels.size(), 0.0f);
  }
  impl_->StartDevice(impl_->video.get());
  impl_->StartDevice(impl_->sound.get());
  impl_->running = true;
}

void CaptureEngine::Stop() {
  impl_->ReapRetired();
  if (!impl_->running) return;
  impl_->StopDevice(impl_->video);
  impl_->StopDevice(impl_->sound);
  impl_->running = false;
}

bool CaptureEngine::Running() const {
  return impl_->running;
}
bool CaptureEngine::VideoDelivering() const {
  return impl_->running && impl_->video && !impl_->video->Ended;
}
bool CaptureEngine::SoundDelivering() const {
  return impl_->running && impl_->sound && !impl_->sound->Ended;
}

PicturePtr CaptureEngine::NewestFrame(int64_t* serial) const {
  std::lock_guard<std::mutex> lock(impl_->m);
  if (serial) *serial = impl_->serial;
  return impl_->newest;
}

int32_t CaptureEngine::SoundLevel() const {
  std::lock_guard<std::mutex> lock(impl_->m);
  float peak = 0;
  for (float v : impl_->levels) peak = std::max(peak, v);
  return static_cast<int32_t>(std::lround(std::min(1.0f, peak) * 255.0f));
}

int32_t CaptureEngine::StartRecording(const CaptureRecordingSettings& s) {
  if (impl_->CurrentRecorder()) return -50;
  const std::filesystem::path target(s.Path);
  std::error_code ec;
  const std::filesystem::path folder = target.parent_path();
  if (s.Path.empty() || folder.empty() || !std::filesystem::is_directory(folder, ec)) return -43;
  if (access(folder.c_str(), W_OK) != 0) return -54;
  auto rec = std::make_shared<Recorder>();
  rec->Target = s.Path;
  rec->Temp = TempPathBeside(s.Path);
  rec->HasPicture = s.Picture && impl_->video != nullptr;
  rec->HasSound = !s.AudioCodec.empty() && impl_->sound != nullptr;
  if (!rec->HasPicture && !rec->HasSound) return kCaptureNothingRecorded;
  MovieEncoderSettings es;
  es.container = "mov";
  if (rec->HasPicture) {
    es.videoCodec = s.VideoCodec.empty() ? "libx264" : s.VideoCodec;
    es.width = VideoWidth();
    es.height = VideoHeight();
    es.frameRate = rec->Fps = impl_->video->Rate;
  }
  if (rec->HasSound) {
    es.audioCodec = s.AudioCodec;
    es.sampleRate = s.SampleRate > 0 ? s.SampleRate : 48000;
    es.channels = rec->Channels = s.Channels == 2 ? 2 : 1;
    rec->DeviceRate = static_cast<int32_t>(impl_->sound->Rate);
  }
  if (!rec->Encoder.Open(rec->Temp, es)) {
    const int32_t code = rec->Encoder.LastErrorCode() ? rec->Encoder.LastErrorCode() : -36;
    std::filesystem::remove(rec->Temp, ec);
    return code;
  }
  if (rec->HasSound) {
    AVChannelLayout in = AV_CHANNEL_LAYOUT_MONO;
    AVChannelLayout out;
    av_channel_layout_default(&out, rec->Channels);
    SwrContext* swr = nullptr;
    if (swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, rec->Encoder.SampleRate(), &in, AV_SAMPLE_FMT_FLT,
                            rec->DeviceRate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
      swr_free(&swr);
      rec->Encoder.Finish();
      std::filesystem::remove(rec->Temp, ec);
      return -50;
    }
    rec->Swr.reset(swr);
  }
  rec->T0 = Now();
  std::lock_guard<std::mutex> lock(impl_->m);
  // The frame on screen when the recording begins opens it.
  if (rec->HasPicture && impl_->newest) rec->Last = impl_->newest;
  impl_->recorder = rec;
  return 0;
}

int32_t CaptureEngine::StopRecording() {
  std::shared_ptr<Recorder> rec = impl_->CurrentRecorder();
  if (!rec) return 0;
  const double t1 = Now();
  {
    std::lock_guard<std::mutex> lock(rec->M);
    rec->T1 = t1;
  }
  // Lets the devices deliver what belongs before t1, a bounded time.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::microseconds(static_cast<int64_t>(kStopWaitMicroseconds));
  auto behind = [&](const std::unique_ptr<Device>& d, bool used) {
    return used && d && impl_->running && !d->Ended && d->Covered.load() < t1;
  };
  while ((behind(impl_->video, rec->HasPicture) || behind(impl_->sound, rec->HasSound)) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->recorder = nullptr;
  }
  const int32_t result = rec->Finish();
  impl_->lastReport = rec->Report;
  return result;
}

CaptureRecordingReport CaptureEngine::LastRecordingReport() const {
  return impl_->lastReport;
}

bool CaptureEngine::Recording() const {
  return impl_->CurrentRecorder() != nullptr;
}

bool CaptureEngine::SettleForTesting(int32_t timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const double now = Now();
  auto behind = [&](const std::unique_ptr<Device>& d) {
    return d && impl_->running && !d->Ended && d->WaitingUntil.load() <= now;
  };
  while (behind(impl_->video) || behind(impl_->sound)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace platform

// MovieEncoder on libavformat, libavcodec and libswscale.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/core/detail/NativePicture.h"
#include "platform/media/MovieEncoder.h"
#include "platform/media/WorkerThreads.h"
#include "platform/media/ffmpeg/FfmpegCommon.h"
#include "platform/media/ffmpeg/FfmpegFields.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace platform {

namespace {

using ffmpeg::CodecContext;
using ffmpeg::Frame;
using ffmpeg::Packet;
using ffmpeg::Scaler;

int32_t CodeFor(int averror) {
  if (averror == AVERROR(ENOSPC) || averror == AVERROR(EFBIG) || averror == AVERROR(EDQUOT)) return -34;
  return -36;
}

std::string AvErrorText(int averror) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(averror, text, sizeof text);
  return text;
}

// Pixel layouts whose colour planes are halved horizontally (and vertically for 4:2:0).
bool NeedsEvenSize(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  return d && (d->log2_chroma_w > 0 || d->log2_chroma_h > 0);
}

AVPixelFormat PixelFormatFor(const AVCodec* codec) {
  const std::string name = codec->name;
  if (name == "prores_ks") return AV_PIX_FMT_YUV422P10LE;
  if (name == "mjpeg") return AV_PIX_FMT_YUVJ420P;
  if (codec->pix_fmts) {
    for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
      if (*f == AV_PIX_FMT_YUV420P) return AV_PIX_FMT_YUV420P;
    return codec->pix_fmts[0];
  }
  return AV_PIX_FMT_YUV420P;
}

AVSampleFormat SampleFormatFor(const AVCodec* codec) {
  if (!codec->sample_fmts) return AV_SAMPLE_FMT_S16;
  for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) return *f;
  return codec->sample_fmts[0];
}

// Threads that convert one frame's colours side by side, each a band of rows: the conversion is a
// large part of an export's work and would otherwise hold up the encoder's own threads.
int ConversionThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return int(std::clamp(cores / 2, 1u, 8u));
}

void DoNotFree(void*, uint8_t*) {}

// Y, Pb and Pr from R, G and B (all 0..1, Pb and Pr -0.5..0.5) for the luma weights kr and kb, and
// the way back.
struct Weights {
  double kr, kb;
};
constexpr Weights kBt601{0.299, 0.114};
constexpr Weights kBt709{0.2126, 0.0722};

void ToYPbPr(const Weights& k, const double rgb[3], double out[3]) {
  const double kg = 1 - k.kr - k.kb;
  out[0] = k.kr * rgb[0] + kg * rgb[1] + k.kb * rgb[2];
  out[1] = (rgb[2] - out[0]) / (2 * (1 - k.kb));
  out[2] = (rgb[0] - out[0]) / (2 * (1 - k.kr));
}

void ToRgb(const Weights& k, const double ypp[3], double out[3]) {
  const double kg = 1 - k.kr - k.kb;
  out[0] = ypp[0] + 2 * (1 - k.kr) * ypp[2];
  out[2] = ypp[0] + 2 * (1 - k.kb) * ypp[1];
  out[1] = (ypp[0] - k.kr * out[0] - k.kb * out[2]) / kg;
}

// Recodes a picture's colours from one set of coefficients to another without leaving YUV, as the
// round trip through RGB does for the colours RGB holds: grey stays grey, so each chroma sample
// becomes a mix of the two and luma moves by a part of the chroma at its place. That part is
// worked out at each chroma sample and drawn between them to each luma sample (the chroma lies
// level with every other luma column and midway between two luma rows), so that colour edges do
// not become steps of two by two luma samples, which would cost the encoder bits. Video range;
// coefficients in 2.14 fixed point. Where SSE2 is there, eight chroma samples (and the sixteen
// luma samples beside them on a row) at a time, with the same numbers.
class Recoder {
 public:
  Recoder(const Weights& from, const Weights& to) {
    // Where Pb = 1 and where Pr = 1 go (Y = 0): the columns of the linear map.
    double column[2][3];
    for (int c = 0; c < 2; ++c) {
      const double ypp[3] = {0, c == 0 ? 1.0 : 0.0, c == 1 ? 1.0 : 0.0};
      double rgb[3];
      ToRgb(from, ypp, rgb);
      ToYPbPr(to, rgb, column[c]);
    }
    // Luma steps are 219 to the full swing, chroma steps 224.
    const double lumaPerChroma = 219.0 / 224.0;
    for (int c = 0; c < 2; ++c) {
      luma_[c] = Fixed(column[c][0] * lumaPerChroma);
      cb_[c] = Fixed(column[c][1]);
      cr_[c] = Fixed(column[c][2]);
    }
  }

  // 8-bit 4:2:0 planes of one even size.
  void Run(const AVFrame* in, AVFrame* out) const {
    const int rows = in->height / 2, width = in->width / 2;
    // Cheap beside encoding: a thread per a few hundred rows is enough.
    const int stripes = std::clamp(rows / 256, 1, 4);
    WorkerThreads::ForStripes(rows, stripes, [&](int32_t first, int32_t end) {
      // The luma shifts of three chroma rows (the one before, the one over, the one after), each
      // with its last value repeated past its end, and room for whole vectors.
      const size_t stride = size_t(width) + 16;
      std::vector<int16_t> buffer(3 * stride);
      int16_t* before = buffer.data();
      int16_t* over = before + stride;
      int16_t* after = over + stride;
      Chroma(in, nullptr, std::max(first - 1, 0), before);
      Chroma(in, out, first, over);
      for (int cy = first; cy < end; ++cy) {
        const int next = std::min(cy + 1, rows - 1);
        Chroma(in, next > cy && next < end ? out : nullptr, next, after);
        const int y = 2 * cy;
        Luma(in->data[0] + int64_t(y) * in->linesize[0], out->data[0] + int64_t(y) * out->linesize[0], width,
             over, before);
        Luma(in->data[0] + int64_t(y + 1) * in->linesize[0], out->data[0] + int64_t(y + 1) * out->linesize[0],
             width, over, after);
        std::swap(before, over);  // over becomes before, after becomes over
        std::swap(over, after);
      }
    });
  }

 private:
  static constexpr int kBits = 14;      // of the coefficients
  static constexpr int kShiftBits = 4;  // fraction of a luma shift before it is drawn between samples
  static constexpr int kDrawnBits = kShiftBits + 3;  // after: 3:1 between rows, 1:1 between columns

  static int16_t Fixed(double v) { return static_cast<int16_t>(std::lround(v * (1 << kBits))); }
  static uint8_t Clip(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }
  static int32_t Mix(const int16_t k[2], int32_t pb, int32_t pr, int bits) {
    return (k[0] * pb + k[1] * pr + (1 << (bits - 1))) >> bits;
  }

  // The luma shifts of chroma row r (kShiftBits of fraction) into shift[0, width], the last twice;
  // with `out`, the row's recoded chroma too.
  void Chroma(const AVFrame* in, AVFrame* out, int r, int16_t* shift) const {
    const int width = in->width / 2;
    const uint8_t* u = in->data[1] + int64_t(r) * in->linesize[1];
    const uint8_t* v = in->data[2] + int64_t(r) * in->linesize[2];
    uint8_t* uo = out ? out->data[1] + int64_t(r) * out->linesize[1] : nullptr;
    uint8_t* vo = out ? out->data[2] + int64_t(r) * out->linesize[2] : nullptr;
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128);
    auto pair = [](const int16_t k[2]) {
      return _mm_set1_epi32(int32_t(uint32_t(uint16_t(k[0])) | (uint32_t(uint16_t(k[1])) << 16)));
    };
    const __m128i kl = pair(luma_), kb = pair(cb_), kr = pair(cr_);
    // Eight (Pb, Pr) pairs in two halves through one pair of coefficients: eight 16-bit results.
    auto mix = [&](__m128i lo, __m128i hi, __m128i k, int bits) {
      const __m128i round = _mm_set1_epi32(1 << (bits - 1));
      const __m128i a = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(lo, k), round), bits);
      const __m128i b = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(hi, k), round), bits);
      return _mm_packs_epi32(a, b);
    };
    for (; x + 8 <= width; x += 8) {
      const __m128i pb = _mm_sub_epi16(
          _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x)), zero), bias);
      const __m128i pr = _mm_sub_epi16(
          _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x)), zero), bias);
      const __m128i lo = _mm_unpacklo_epi16(pb, pr), hi = _mm_unpackhi_epi16(pb, pr);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(shift + x), mix(lo, hi, kl, kBits - kShiftBits));
      if (!out) continue;
      const __m128i cb = _mm_add_epi16(mix(lo, hi, kb, kBits), bias);
      const __m128i cr = _mm_add_epi16(mix(lo, hi, kr, kBits), bias);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(uo + x), _mm_packus_epi16(cb, cb));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(vo + x), _mm_packus_epi16(cr, cr));
    }
#endif
    for (; x < width; ++x) {
      const int32_t pb = u[x] - 128, pr = v[x] - 128;
      shift[x] = static_cast<int16_t>(Mix(luma_, pb, pr, kBits - kShiftBits));
      if (!out) continue;
      uo[x] = Clip(128 + Mix(cb_, pb, pr, kBits));
      vo[x] = Clip(128 + Mix(cr_, pb, pr, kBits));
    }
    shift[width] = shift[width - 1];
  }

  // One luma row of `width` chroma samples' width (twice as many luma samples), shifted by the
  // chroma row over it weighted 3 and the nearest other one weighted 1; an odd column takes the
  // mean of the chroma samples on either side.
  static void Luma(const uint8_t* in, uint8_t* out, int width, const int16_t* over, const int16_t* other) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(1 << (kDrawnBits - 1));
    auto rowMix = [&](int at) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(over + at));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(other + at));
      return _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(a, 1), a), b);
    };
    for (; x + 8 <= width; x += 8) {
      const __m128i here = rowMix(x), next = rowMix(x + 1);
      const __m128i even = _mm_srai_epi16(_mm_add_epi16(_mm_slli_epi16(here, 1), round), kDrawnBits);
      const __m128i odd = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(here, next), round), kDrawnBits);
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * x));
      const __m128i a = _mm_add_epi16(_mm_unpacklo_epi8(y, zero), _mm_unpacklo_epi16(even, odd));
      const __m128i b = _mm_add_epi16(_mm_unpackhi_epi8(y, zero), _mm_unpackhi_epi16(even, odd));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_packus_epi16(a, b));
    }
#endif
    for (; x < width; ++x) {
      const int32_t here = 3 * over[x] + other[x], next = 3 * over[x + 1] + other[x + 1];
      const int32_t round = 1 << (kDrawnBits - 1);
      out[2 * x] = Clip(in[2 * x] + ((2 * here + round) >> kDrawnBits));
      out[2 * x + 1] = Clip(in[2 * x + 1] + ((here + next + round) >> kDrawnBits));
    }
  }

  int16_t luma_[2] = {}, cb_[2] = {}, cr_[2] = {};  // from Pb and from Pr
};

void SetQuality(AVCodecContext* c, const std::string& codec, int32_t quality) {
  static const char* const kX264Crf[] = {"18", "23", "28"};
  static const char* const kVp9Crf[] = {"31", "37", "45"};
  static const int kJpegScale[] = {2, 5, 10};
  static const char* const kProresProfile[] = {"2", "2", "1"};  // standard, standard, LT
  const int q = quality < 0 ? 0 : (quality > 2 ? 2 : quality);
  if (codec == "libx264") {
    av_opt_set(c->priv_data, "crf", kX264Crf[q], 0);
  } else if (codec == "libvpx-vp9") {
    av_opt_set(c->priv_data, "crf", kVp9Crf[q], 0);
    c->bit_rate = 0;
    av_opt_set(c->priv_data, "row-mt", "1", 0);
    av_opt_set(c->priv_data, "deadline", "good", 0);
    av_opt_set(c->priv_data, "cpu-used", "4", 0);
  } else if (codec == "mjpeg") {
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * kJpegScale[q];
  } else if (codec == "prores_ks") {
    av_opt_set(c->priv_data, "profile", kProresProfile[q], 0);
  }
}

}  // namespace

void EncodedSize(const MovieEncoderSettings& settings, int32_t& width, int32_t& height) {
  width = settings.width;
  height = settings.height;
  const AVCodec* codec =
      settings.videoCodec.empty() ? nullptr : avcodec_find_encoder_by_name(settings.videoCodec.c_str());
  if (!codec || !NeedsEvenSize(PixelFormatFor(codec))) return;
  width = (width + 1) & ~1;
  height = (height + 1) & ~1;
}

struct MovieEncoder::Impl {
  AVFormatContext* oc = nullptr;
  CodecContext video, audio;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  Frame rgb, yuv, sound;
  Scaler toSize, toYuv;
  Packet packet;
  int32_t width = 0, height = 0;  // the settings' size
  int32_t channels = 0;
  int64_t nextFrame = 0;
  int64_t nextSample = 0;
  int32_t soundFill = 0;  // samples waiting in `sound`
  int32_t soundFrameSize = 0;
  bool headerWritten = false;
  bool jpegColours = false;
  bool bt709 = false;  // the file's pictures are coded by BT.709, else by BT.601
  // Decoded 8-bit 4:2:0 video-range pictures of the settings' size go in as they are (TakesAsItIs).
  bool takesDecoded = false;
  bool finished = false;
  int32_t error = 0;
  std::string errorText;

  ~Impl() { Close(); }

  bool Fail(int averror, const std::string& what) {
    if (error == 0) {
      error = averror == AVERROR(EINVAL) ? -50 : CodeFor(averror);
      errorText = what + ": " + AvErrorText(averror);
    }
    return false;
  }
  bool FailCode(int32_t code, const std::string& what) {
    if (error == 0) {
      error = code;
      errorText = what;
    }
    return false;
  }

  void Close() {
    if (oc) {
      if (oc->pb) avio_closep(&oc->pb);
      avformat_free_context(oc);
      oc = nullptr;
    }
  }

  bool OpenVideo(const MovieEncoderSettings& s) {
    const AVCodec* codec = avcodec_find_encoder_by_name(s.videoCodec.c_str());
    if (!codec) return FailCode(-50, "no encoder " + s.videoCodec);
    video.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = video.get();
    c->pix_fmt = PixelFormatFor(codec);
    EncodedSize(s, c->width, c->height);
    const double rate = s.frameRate > 0 && std::isfinite(s.frameRate) ? s.frameRate : 30;
    const AVRational fps = av_d2q(rate, 1001000);
    c->time_base = av_inv_q(fps);
    c->framerate = fps;
    c->sample_aspect_ratio = AVRational{1, 1};
    c->thread_count = 0;
    if (c->pix_fmt == AV_PIX_FMT_YUVJ420P) c->color_range = AVCOL_RANGE_JPEG;
    // JPEG pictures are read as BT.601 by convention. Everything else is coded and tagged with the
    // whole BT.709 set, or, at SD sizes when the settings ask, with the whole SMPTE 170M set: the
    // RGB pictures are shown as BT.709's either way, and SD primaries are shown as they are.
    jpegColours = c->pix_fmt == AV_PIX_FMT_YUVJ420P;
    bt709 = !jpegColours && !(s.bt601 && !ffmpeg::IsHdSize(c->width, c->height));
    if (jpegColours) {
      c->colorspace = AVCOL_SPC_BT470BG;
      c->color_primaries = AVCOL_PRI_BT470BG;
      c->color_trc = AVCOL_TRC_GAMMA22;
    } else if (bt709) {
      c->colorspace = AVCOL_SPC_BT709;
      c->color_primaries = AVCOL_PRI_BT709;
      c->color_trc = AVCOL_TRC_BT709;
    } else {
      c->colorspace = AVCOL_SPC_SMPTE170M;
      c->color_primaries = AVCOL_PRI_SMPTE170M;
      c->color_trc = AVCOL_TRC_SMPTE170M;
    }
    if (c->color_range == AVCOL_RANGE_UNSPECIFIED) c->color_range = AVCOL_RANGE_MPEG;
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    SetQuality(c, s.videoCodec, s.quality);
    int r = avcodec_open2(c, codec, nullptr);
    if (r < 0) return Fail(r, "cannot open the video encoder");
    videoStream = avformat_new_stream(oc, nullptr);
    if (!videoStream) return FailCode(-50, "cannot add a video stream");
    videoStream->time_base = c->time_base;
    videoStream->avg_frame_rate = fps;
    r = avcodec_parameters_from_context(videoStream->codecpar, c);
    if (r < 0) return Fail(r, "video parameters");

    rgb.reset(av_frame_alloc());
    rgb->format = AV_PIX_FMT_RGB32;
    rgb->width = c->width;
    rgb->height = c->height;
    yuv.reset(av_frame_alloc());
    yuv->format = c->pix_fmt;
    yuv->width = c->width;
    yuv->height = c->height;
    // Both frames come with the alignment and padding that libswscale's vector code reads and writes.
    if ((r = av_frame_get_buffer(rgb.get(), 64)) < 0 || (r = av_frame_get_buffer(yuv.get(), 64)) < 0)
      return Fail(r, "frame buffers");
    toYuv = ffmpeg::NewLayoutConverter(c->width, c->height, AV_PIX_FMT_RGB32, c->pix_fmt, SWS_BICUBIC,
                                       ConversionThreads());
    if (!toYuv) return FailCode(-50, "no colour conversion");
    takesDecoded =
        !jpegColours && c->pix_fmt == AV_PIX_FMT_YUV420P && c->width == s.width && c->height == s.height;
    const bool full = c->color_range == AVCOL_RANGE_JPEG;
    sws_setColorspaceDetails(toYuv.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             sws_getCoefficients(bt709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT), full ? 1 : 0, 0,
                             1 << 16, 1 << 16);
    return true;
  }

  bool OpenAudio(const MovieEncoderSettings& s) {
    const AVCodec* codec = avcodec_find_encoder_by_name(s.audioCodec.c_str());
    if (!codec) return FailCode(-50, "no encoder " + s.audioCodec);
    audio.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = audio.get();
    c->sample_fmt = SampleFormatFor(codec);
    c->sample_rate = s.sampleRate > 0 ? s.sampleRate : 48000;
    if (s.audioCodec == "libopus") c->sample_rate = 48000;
    channels = s.channels == 1 ? 1 : 2;
    av_channel_layout_default(&c->ch_layout, channels);
    c->time_base = AVRational{1, c->sample_rate};
    if (s.audioCodec == "aac") c->bit_rate = channels == 1 ? 128000 : 192000;
    if (s.audioCodec == "libopus") c->bit_rate = channels == 1 ? 96000 : 160000;
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = avcodec_open2(c, codec, nullptr);
    if (r < 0) return Fail(r, "cannot open the sound encoder");
    audioStream = avformat_new_stream(oc, nullptr);
    if (!audioStream) return FailCode(-50, "cannot add a sound stream");
    audioStream->time_base = c->time_base;
    r = avcodec_parameters_from_context(audioStream->codecpar, c);
    if (r < 0) return Fail(r, "sound parameters");
    soundFrameSize = c->frame_size > 0 ? c->frame_size : 4096;
    sound.reset(av_frame_alloc());
    sound->format = c->sample_fmt;
    sound->nb_samples = soundFrameSize;
    sound->sample_rate = c->sample_rate;
    av_channel_layout_copy(&sound->ch_layout, &c->ch_layout);
    if ((r = av_frame_get_buffer(sound.get(), 0)) < 0) return Fail(r, "sound buffer");
    return true;
  }

  bool Drain(AVCodecContext* c, AVStream* stream) {
    for (;;) {
      int r = avcodec_receive_packet(c, packet.get());
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return Fail(r, "encoding");
      av_packet_rescale_ts(packet.get(), c->time_base, stream->time_base);
      packet->stream_index = stream->index;
      r = av_interleaved_write_frame(oc, packet.get());
      if (r < 0) return Fail(r, "writing");
      if (oc->pb && oc->pb->error < 0) return Fail(oc->pb->error, "writing");
    }
  }

  bool Send(AVCodecContext* c, AVStream* stream, AVFrame* frame) {
    int r = avcodec_send_frame(c, frame);
    if (r < 0 && r != AVERROR_EOF) return Fail(r, "encoding");
    return Drain(c, stream);
  }

  // Converts the waiting sound samples into the encoder's format and sends them.
  bool SendSound(int32_t count) {
    if (count <= 0) return true;
    int r = av_frame_make_writable(sound.get());
    if (r < 0) return Fail(r, "sound buffer");
    sound->nb_samples = count;
    sound->pts = nextSample;
    nextSample += count;
    return Send(audio.get(), audioStream, sound.get());
  }

  void PutSample(int32_t index, int32_t channel, float v) {
    if (!(v > -1.0f)) v = v != v ? 0.0f : -1.0f;  // NaN is silence
    if (v > 1.0f) v = 1.0f;
    switch (sound->format) {
      case AV_SAMPLE_FMT_FLTP:
        reinterpret_cast<float*>(sound->data[channel])[index] = v;
        break;
      case AV_SAMPLE_FMT_FLT:
        reinterpret_cast<float*>(sound->data[0])[index * channels + channel] = v;
        break;
      case AV_SAMPLE_FMT_S16P:
      case AV_SAMPLE_FMT_S16: {
        long s = std::lrint(static_cast<double>(v) * 32768.0);
        if (s > 32767) s = 32767;
        if (s < -32768) s = -32768;
        if (sound->format == AV_SAMPLE_FMT_S16P)
          reinterpret_cast<int16_t*>(sound->data[channel])[index] = static_cast<int16_t>(s);
        else
          reinterpret_cast<int16_t*>(sound->data[0])[index * channels + channel] = static_cast<int16_t>(s);
        break;
      }
      case AV_SAMPLE_FMT_S32:
      case AV_SAMPLE_FMT_S32P: {
        double s = std::nearbyint(static_cast<double>(v) * 2147483648.0);
        if (s > 2147483647.0) s = 2147483647.0;
        if (s < -2147483648.0) s = -2147483648.0;
        const auto i = static_cast<int32_t>(s);
        if (sound->format == AV_SAMPLE_FMT_S32P)
          reinterpret_cast<int32_t*>(sound->data[channel])[index] = i;
        else
          reinterpret_cast<int32_t*>(sound->data[0])[index * channels + channel] = i;
        break;
      }
      default:
        break;
    }
  }
};

MovieEncoder::MovieEncoder() : impl_(std::make_unique<Impl>()) {}
MovieEncoder::~MovieEncoder() = default;

bool MovieEncoder::Open(const std::string& path, const MovieEncoderSettings& s,
                        const std::vector<EncoderChapter>& chapters) {
  ffmpeg::SetUpMediaLibraries();
  Impl& d = *impl_;
  if (d.oc) return d.FailCode(-50, "already open");
  if (s.videoCodec.empty() && s.audioCodec.empty()) return d.FailCode(-50, "nothing to encode");
  if (!s.videoCodec.empty() && (s.width <= 0 || s.height <= 0 || s.width > 16384 || s.height > 16384))
    return d.FailCode(-50, "bad picture size");
  // "file:" keeps any colon or pattern in the name from being read as a protocol; the muxer reopens
  // the file by this name to move the index to the front.
  const std::string url = "file:" + path;
  int r = avformat_alloc_output_context2(&d.oc, nullptr, s.container.c_str(), url.c_str());
  if (r < 0 || !d.oc) return d.Fail(r < 0 ? r : AVERROR(EINVAL), "no container " + s.container);
  d.width = s.width;
  d.height = s.height;
  d.packet.reset(av_packet_alloc());
  if (!s.videoCodec.empty() && !d.OpenVideo(s)) return false;
  if (!s.audioCodec.empty() && !d.OpenAudio(s)) return false;

  for (size_t i = 0; i < chapters.size(); ++i) {
    const EncoderChapter& ch = chapters[i];
    auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    if (!chapter) return d.FailCode(-36, "out of memory");
    chapter->id = static_cast<int64_t>(i) + 1;
    chapter->time_base = AVRational{1, 1000};
    chapter->start = std::llround(ch.start * 1000);
    chapter->end = std::llround(ch.end * 1000);
    av_dict_set(&chapter->metadata, "title", ch.title.c_str(), 0);
    int count = static_cast<int>(d.oc->nb_chapters);
    av_dynarray_add(&d.oc->chapters, &count, chapter);
    d.oc->nb_chapters = static_cast<unsigned>(count);
  }

  r = avio_open(&d.oc->pb, url.c_str(), AVIO_FLAG_WRITE);
  if (r < 0) return d.Fail(r, "cannot create the file");
  AVDictionary* options = nullptr;
  if (s.fastStart && (s.container == "mov" || s.container == "mp4" || s.container == "ipod"))
    av_dict_set(&options, "movflags", "+faststart", 0);
  r = avformat_write_header(d.oc, &options);
  av_dict_free(&options);
  if (r < 0) return d.Fail(r, "cannot write the header");
  d.headerWritten = true;
  return true;
}

int32_t MovieEncoder::EncodedWidth() const {
  return impl_->video ? impl_->video->width : 0;
}
int32_t MovieEncoder::EncodedHeight() const {
  return impl_->video ? impl_->video->height : 0;
}
int32_t MovieEncoder::SampleRate() const {
  return impl_->audio ? impl_->audio->sample_rate : 0;
}

bool MovieEncoder::AddFrame(const Picture& picture) {
  Impl& d = *impl_;
  if (!d.headerWritten || d.finished || d.error) return false;
  if (!d.video) return d.FailCode(-50, "no video stream");
  QImage image = detail::NativeImage(picture);
  if (image.isNull()) return d.FailCode(-50, "empty picture");
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  const int w = d.width, h = d.height;
  const int ew = d.video->width, eh = d.video->height;
  int r = 0;
  // A picture of the encoded size whose rows are whole vectors wide is converted where it lies: the
  // converter then reads nothing past a row's end. Otherwise it is copied into a padded frame.
  const bool inPlace = image.width() == ew && image.height() == eh && ew % 16 == 0 &&
                       image.bytesPerLine() == ew * 4 &&
                       reinterpret_cast<uintptr_t>(image.constBits()) % 16 == 0;
  Frame source;
  if (inPlace) {
    source.reset(av_frame_alloc());
    if (!source) return d.FailCode(-36, "out of memory");
    source->format = AV_PIX_FMT_RGB32;
    source->width = ew;
    source->height = eh;
    source->data[0] = const_cast<uint8_t*>(image.constBits());
    source->linesize[0] = static_cast<int>(image.bytesPerLine());
    // A buffer that only lends the picture's pixels, so that the converter takes them as they are
    // rather than copying them; the picture outlives the conversion.
    source->buf[0] = av_buffer_create(source->data[0], static_cast<size_t>(image.sizeInBytes()), DoNotFree,
                                      nullptr, AV_BUFFER_FLAG_READONLY);
    if (!source->buf[0]) return d.FailCode(-36, "out of memory");
  } else {
    if ((r = av_frame_make_writable(d.rgb.get())) < 0) return d.Fail(r, "frame buffer");
    // The settings' size, then the edge repeated into an added even column or row.
    if (image.width() != w || image.height() != h) {
      d.toSize.reset(sws_getCachedContext(d.toSize.release(), image.width(), image.height(), AV_PIX_FMT_RGB32,
                                          w, h, AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr));
      if (!d.toSize) return d.FailCode(-50, "cannot scale");
      // The source rows come from a padded frame too, since the scaler may read past a row's end.
      Frame padded(av_frame_alloc());
      padded->format = AV_PIX_FMT_RGB32;
      padded->width = image.width();
      padded->height = image.height();
      if ((r = av_frame_get_buffer(padded.get(), 64)) < 0) return d.Fail(r, "frame buffer");
      for (int y = 0; y < image.height(); ++y)
        std::memcpy(padded->data[0] + y * padded->linesize[0], image.constScanLine(y),
                    size_t(image.width()) * 4);
      sws_scale(d.toSize.get(), padded->data, padded->linesize, 0, image.height(), d.rgb->data,
                d.rgb->linesize);
    } else {
      for (int y = 0; y < h; ++y)
        std::memcpy(d.rgb->data[0] + y * d.rgb->linesize[0], image.constScanLine(y), size_t(w) * 4);
    }
    if (ew > w)
      for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(d.rgb->data[0] + y * d.rgb->linesize[0]);
        for (int x = w; x < ew; ++x) row[x] = row[w - 1];
      }
    for (int y = h; y < eh; ++y)
      std::memcpy(d.rgb->data[0] + y * d.rgb->linesize[0], d.rgb->data[0] + (h - 1) * d.rgb->linesize[0],
                  size_t(ew) * 4);
  }

  if ((r = av_frame_make_writable(d.yuv.get())) < 0) return d.Fail(r, "frame buffer");
  // The frame-at-once call is the one that spreads the rows over the converter's threads.
  r = sws_scale_frame(d.toYuv.get(), d.yuv.get(), inPlace ? source.get() : d.rgb.get());
  if (r < 0) return d.Fail(r, "colour conversion");
  d.yuv->pts = d.nextFrame++;
  return d.Send(d.video.get(), d.videoStream, d.yuv.get());
}

bool MovieEncoder::TakesAsItIs(const CodedFrame& coded) const {
  const Impl& d = *impl_;
  const AVFrame* f = coded.frame.get();
  if (!f || !d.takesDecoded || f->format != AV_PIX_FMT_YUV420P || f->width != d.width ||
      f->height != d.height)
    return false;
  // Full-range pictures differ from the file's in more than their layout, and pictures in other
  // matrices, wider primaries or HDR need more than a recoding: they go through RGB.
  const ffmpeg::ColourSet colours = ffmpeg::ColoursAsRead(f, AV_CODEC_ID_NONE);
  return !colours.fullRange && (colours.Bt601() || colours.Bt709()) && !colours.NeedsColourConversion();
}

bool MovieEncoder::AddFrame(const CodedFrame& coded) {
  Impl& d = *impl_;
  if (!d.headerWritten || d.finished || d.error) return false;
  if (!TakesAsItIs(coded)) return d.FailCode(-50, "a picture the encoder does not take as it is");
  const AVFrame* f = coded.frame.get();
  if (ffmpeg::ColoursAsRead(f, AV_CODEC_ID_NONE).Bt709() != d.bt709) {
    static const Recoder from601(kBt601, kBt709), from709(kBt709, kBt601);
    int r = av_frame_make_writable(d.yuv.get());
    if (r < 0) return d.Fail(r, "frame buffer");
    (d.bt709 ? from601 : from709).Run(f, d.yuv.get());
    d.yuv->pts = d.nextFrame++;
    return d.Send(d.video.get(), d.videoStream, d.yuv.get());
  }
  // The decoder's planes, and nothing else of its frame: its picture type would steer the encoder's
  // choice of frame types, and its tags and side data are not this file's.
  Frame frame(av_frame_alloc());
  if (!frame) return d.FailCode(-36, "out of memory");
  frame->format = f->format;
  frame->width = f->width;
  frame->height = f->height;
  for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
    frame->data[i] = f->data[i];
    frame->linesize[i] = f->linesize[i];
    if (f->buf[i] && !(frame->buf[i] = av_buffer_ref(f->buf[i]))) return d.FailCode(-36, "out of memory");
  }
  frame->pts = d.nextFrame++;
  return d.Send(d.video.get(), d.videoStream, frame.get());
}

bool MovieEncoder::AddSound(const float* samples, int32_t frames) {
  Impl& d = *impl_;
  if (!d.headerWritten || d.finished || d.error) return false;
  if (!d.audio) return d.FailCode(-50, "no sound stream");
  if (!samples || frames <= 0) return true;
  for (int32_t i = 0; i < frames; ++i) {
    if (d.soundFill == 0) {
      int r = av_frame_make_writable(d.sound.get());
      if (r < 0) return d.Fail(r, "sound buffer");
    }
    for (int32_t c = 0; c < d.channels; ++c) d.PutSample(d.soundFill, c, samples[size_t(i) * d.channels + c]);
    if (++d.soundFill == d.soundFrameSize) {
      d.soundFill = 0;
      if (!d.SendSound(d.soundFrameSize)) return false;
    }
  }
  return true;
}

bool MovieEncoder::Finish() {
  Impl& d = *impl_;
  if (!d.headerWritten || d.finished) return false;
  d.finished = true;
  if (d.error) {
    d.Close();
    return false;
  }
  bool ok = true;
  if (d.audio) {
    // The encoders that take whole frames only get the last part padded with silence.
    const bool variable = d.audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    int32_t last = d.soundFill;
    if (last > 0 && !variable && d.audio->frame_size > 0) {
      for (int32_t i = last; i < d.soundFrameSize; ++i)
        for (int32_t c = 0; c < d.channels; ++c) d.PutSample(i, c, 0.0f);
      last = d.soundFrameSize;
    }
    ok = d.SendSound(last) && d.Send(d.audio.get(), d.audioStream, nullptr);
  }
  if (ok && d.video) ok = d.Send(d.video.get(), d.videoStream, nullptr);
  if (ok) {
    int r = av_write_trailer(d.oc);
    if (r < 0) ok = d.Fail(r, "writing the index");
  }
  if (ok && d.oc->pb) {
    avio_flush(d.oc->pb);
    if (d.oc->pb->error < 0) ok = d.Fail(d.oc->pb->error, "writing");
  }
  if (d.oc && d.oc->pb) {
    int r = avio_closep(&d.oc->pb);
    if (r < 0 && ok) ok = d.Fail(r, "closing the file");
  }
  d.Close();
  return ok;
}

int32_t MovieEncoder::LastErrorCode() const {
  return impl_->error;
}
std::string MovieEncoder::ErrorText() const {
  return impl_->errorText;
}

}  // namespace platform

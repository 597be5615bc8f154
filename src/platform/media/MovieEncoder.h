#pragma once
// Writes pictures and sound into a movie or sound file through FFmpeg's encoders and muxers. The
// export job feeds it rendered frames; recordings feed it captured ones.
//
// Pictures arrive as 32-bit pictures of any size and are scaled to the settings' size. Encoders that
// keep colour at half resolution (4:2:0, 4:2:2) need even sizes: an odd width or height goes up to
// the next even one, the added column or row repeating the edge, so nothing is cropped or stretched.
// Frame n is shown at n / frameRate. Sound arrives as interleaved float samples in [-1, 1] at the
// settings' rate and channel count; 16-bit output rounds each sample to the nearest step, so a
// 16-bit source at unity gain comes out sample for sample.
//
// The file is written where it is told, as it is: callers that must not leave a partial file at a
// user's path write to a temporary file and rename it (MovieExportJob does).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Picture.h"

namespace platform {

struct CodedFrame;

struct MovieEncoderSettings {
  std::string container;   // FFmpeg muxer: "mov", "mp4", "webm", "aiff", "ipod" (M4A)
  std::string videoCodec;  // "" for none; "libx264", "prores_ks", "mjpeg", "libvpx-vp9"
  std::string audioCodec;  // "" for none; "aac", "pcm_s16le", "pcm_s16be", "libopus"
  int32_t width = 0, height = 0;
  double frameRate = 30;
  // 0 best .. 2 smallest; 0 is what the self-contained copy uses (H.264 at CRF 18).
  int32_t quality = 0;
  int32_t sampleRate = 48000;
  int32_t channels = 2;
  bool fastStart = false;  // the index at the front of MOV and MP4 files
  // Pictures coded and tagged by BT.601 (SMPTE 170M matrix, primaries and transfer) in place of
  // BT.709, at SD sizes only: HD files are BT.709 whatever this says (YUV codecs in video range;
  // JPEG-range ones are BT.601 anyway). The colours shown are the same either way; an export whose
  // movie pictures are all BT.601 writes them so, to hand them over without recoding.
  bool bt601 = false;
};

// The size a movie of these settings is written at: the settings' size, rounded up to even where
// the video codec keeps colour at half resolution. What a dialog says of the file's size comes from
// here, as the encoder's own size does.
void EncodedSize(const MovieEncoderSettings& settings, int32_t& width, int32_t& height);

struct EncoderChapter {
  double start = 0;  // seconds
  double end = 0;
  std::string title;
};

class MovieEncoder {
 public:
  MovieEncoder();
  ~MovieEncoder();
  MovieEncoder(const MovieEncoder&) = delete;
  MovieEncoder& operator=(const MovieEncoder&) = delete;

  // Creates the file and its streams. Chapters are written where the container keeps them.
  bool Open(const std::string& path, const MovieEncoderSettings& settings,
            const std::vector<EncoderChapter>& chapters = {});
  // The size frames are encoded at (the settings' size, rounded up to even where the codec needs it).
  int32_t EncodedWidth() const;
  int32_t EncodedHeight() const;
  // The rate sound is taken at (the settings' rate, or the one the codec requires: Opus is 48 kHz).
  int32_t SampleRate() const;
  // The next frame.
  bool AddFrame(const Picture& picture);
  // Whether AddFrame takes this decoded picture (FrameDecoder.h) without going through RGB: one of
  // the encoded size, in the encoder's own pixel layout (8-bit 4:2:0, video range), read by the BT.601 or
  // BT.709 matrix with nothing more to convert (no wide primaries, no HDR). Its colours come
  // out as AddFrame(Picture) gives those of the decoder's RGB picture of it: where the decoder reads
  // the picture with other colour coefficients than the file is written with, the picture is
  // recoded from one to the other in place of the round trip. Safe to call while another thread adds
  // frames.
  bool TakesAsItIs(const CodedFrame& frame) const;
  // The next frame, a decoded picture that TakesAsItIs (else the encoder fails with -50).
  bool AddFrame(const CodedFrame& frame);
  // The next `frames` sample frames (channels interleaved).
  bool AddSound(const float* samples, int32_t frames);
  // Flushes the encoders and completes the file; false when anything failed on the way.
  bool Finish();

  // 0, or why it failed: -34 the disk is full (or the file may not grow), -36 another I/O error,
  // -50 settings that cannot be encoded.
  int32_t LastErrorCode() const;
  std::string ErrorText() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

#pragma once
// What a track segment shows or plays: a stream of a probed file, a run of pictures, timed texts,
// silence, or a cross-fade between two pictures. A Media is made once by one of the Make functions
// and never changes afterwards, so any number of segments, tracks and movies may share it. Media
// times are seconds from the media's own zero (for a file stream: the file's presentation time, as
// the decoder takes it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/media/MediaInfo.h"

namespace platform {

class Media;
using MediaPtr = std::shared_ptr<const Media>;

// Where the encoded bytes of pictures embedded in a movie file are read from: a descriptor held open
// from the moment the file was opened, so the file may be moved or deleted while its movie is in
// use. Reads are positioned (pread), so several threads may read at once.
class EmbeddedBytes {
 public:
  virtual ~EmbeddedBytes() = default;
  // Exactly `size` bytes from `offset`; false when they cannot all be read.
  virtual bool ReadAt(int64_t offset, int64_t size, std::string& out) const = 0;
};
using EmbeddedBytesPtr = std::shared_ptr<const EmbeddedBytes>;

// One picture kept compressed (its pixels deflated), or shared uncompressed when it cannot be
// compressed, or left encoded as PNG in a movie file and decoded on use.
// Consecutive samples that show the same pixels share one of these.
class StoredPicture {
 public:
  // Compresses the picture now; nullptr for a nil or empty picture.
  static std::shared_ptr<const StoredPicture> Make(const PicturePtr& picture);
  // A PNG of width x height kept at [offset, offset + size) of an embedding file; nullptr for a
  // size below 1 or no source. A PNG that does not decode, or decodes to another size, gives no
  // picture when decoded.
  static std::shared_ptr<const StoredPicture> FromEmbeddedPng(EmbeddedBytesPtr source, int64_t offset,
                                                              int64_t size, int32_t width, int32_t height);
  // The PNG bytes of a picture made by FromEmbeddedPng (read again from its file); false for the
  // other kinds or when the file cannot be read.
  bool EmbeddedPng(std::string& bytes) const;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Bytes held for this picture (compressed size, or the raw size when kept uncompressed).
  int64_t ByteSize() const;
  // A fresh decoded copy; nullptr when the bytes cannot be decoded.
  PicturePtr Decode() const;

  StoredPicture() = default;  // use Make

 private:
  int32_t width_ = 0, height_ = 0;
  std::vector<uint8_t> bytes_;  // runs of pixels, deflated
  PicturePtr raw_;              // only when compression was not possible
  EmbeddedBytesPtr embedded_;   // only for a PNG left in a movie file
  int64_t embeddedOffset_ = 0, embeddedSize_ = 0;
};

class Media {
 public:
  enum class Kind { FileStream, Pictures, TextSamples, Silence, Effect };

  // One picture of a Pictures media, in units of the media's time scale.
  struct PictureSample {
    int64_t start = 0;
    int64_t duration = 0;
    std::shared_ptr<const StoredPicture> picture;
  };
  // One text of a TextSamples media, in seconds.
  struct TextSample {
    double start = 0;
    double duration = 0;
    std::string text;
  };

  // A stream of a probed file; nullptr when the stream index is not in the file.
  static MediaPtr MakeFileStream(const MediaInfoPtr& info, int32_t streamIndex);
  // Pictures shown one after the other; sample starts must follow each other without gaps.
  static MediaPtr MakePictures(int32_t width, int32_t height, int32_t timeScale,
                               std::vector<PictureSample> samples);
  static MediaPtr MakeTextSamples(std::vector<TextSample> samples);
  static MediaPtr MakeSilence(double duration, int32_t sampleRate = 44100, int32_t channels = 2);
  // Picture a cross-fading into picture b over `frames` steps of frameDuration seconds each:
  // step 0 shows a, step `frames` shows b (frames + 1 steps in all).
  static MediaPtr MakeCrossFade(const PicturePtr& a, const PicturePtr& b, int32_t frames,
                                double frameDuration);

  Kind GetKind() const { return kind_; }
  // Four characters as QuickTime names the media: "vide", "soun", "text", "tmcd"...
  std::string MediaType() const;
  bool IsVisual() const;
  double Duration() const;  // seconds
  int32_t Width() const;
  int32_t Height() const;

  // FileStream: the probe result and the stream (nullptr for other kinds).
  const MediaInfoPtr& Info() const { return info_; }
  int32_t StreamIndex() const { return streamIndex_; }
  const MediaStreamInfo* Stream() const;

  // Pictures.
  int32_t TimeScale() const { return timeScale_; }
  const std::vector<PictureSample>& PictureSamples() const { return pictures_; }
  // Index of the sample that shows at media time t (seconds), or -1.
  int32_t PictureSampleAt(double t) const;
  // Bytes the pictures hold (each shared picture counted once).
  int64_t StoredBytes() const;

  // TextSamples.
  const std::vector<TextSample>& TextSamples() const { return texts_; }
  // The text shown at media time t, or "".
  std::string TextAt(double t) const;

  // Effect.
  int32_t EffectFrames() const { return frames_; }
  double EffectFrameDuration() const { return frameDuration_; }
  // The two pictures of a cross-fade (shared: do not draw into them).
  const PicturePtr& EffectFirstPicture() const { return effectA_; }
  const PicturePtr& EffectSecondPicture() const { return effectB_; }

  // Silence.
  int32_t SampleRate() const { return sampleRate_; }
  int32_t Channels() const { return channels_; }

  // The picture shown at media time t for Pictures and Effect media (a fresh picture the caller
  // may change); nullptr for other kinds or outside the media. File frames are decoded by the
  // movie, which knows the decoder.
  PicturePtr PictureAt(double t) const;

  // Video sample timing at media time t for Pictures and Effect media: start and duration in
  // seconds of the sample that shows at t. False outside the media or for other kinds.
  bool SampleAt(double t, double& sampleStart, double& sampleDuration) const;

  Media() = default;  // use the Make functions

 private:
  Kind kind_ = Kind::Silence;
  MediaInfoPtr info_;
  int32_t streamIndex_ = -1;
  int32_t width_ = 0, height_ = 0;
  int32_t timeScale_ = 600;
  std::vector<PictureSample> pictures_;
  std::vector<TextSample> texts_;
  double duration_ = 0;
  int32_t sampleRate_ = 0, channels_ = 0;
  PicturePtr effectA_, effectB_;
  int32_t frames_ = 0;
  double frameDuration_ = 0;
};

}  // namespace platform

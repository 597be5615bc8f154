#pragma once
// The neutral result of probing one media file: its container, its streams and what each stream
// holds, in the terms a QuickTime-style movie model speaks (media types, four-character codec codes,
// seconds). A MediaInfo is made once per file by ProbeMedia and then shared read-only, so it may be
// extended with new fields but never changed after it is published.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// How long the one frame of a still picture lasts when the picture is opened as a movie.
inline constexpr double kStillPictureDuration = 1.0;

// One stream of a media file.
struct MediaStreamInfo {
  enum class Kind {
    Video,
    Sound,
    Text,
    TimeCode,
    Data,
    Picture  // attached cover art: a still image that belongs to the file, not a track of it
  };

  int32_t index = -1;  // the stream's index in the file
  Kind kind = Kind::Data;
  // QuickTime's media type: "vide", "soun", "text", "tmcd"; "MPEG" for the video of an MPEG program
  // stream (QuickTime shows a muxed MPEG file as an "MPEG" track; its sound stays a "soun" stream
  // here so that it can be mixed and set in volume), "m1v " for a bare MPEG-1 video file; "" for data
  // and cover pictures.
  std::string mediaType;
  std::string codecFourCC;  // QuickTime's name of the codec: "jpeg", "avc1", "mp4a", "twos", "raw "...
  std::string codecName;    // the decoder's short name ("mjpeg", "h264", "aac"...)
  int32_t width = 0;        // encoded pixels (video and pictures); rotation and pixel shape not applied
  int32_t height = 0;
  // The size the pictures are shown at, a track's natural size: the encoded size with the pixel
  // shape applied to the width (720 x 480 at 8:9 shows 640 x 480), then turned by the rotation
  // (a 90 degree clip is upright, taller than wide). The encoded size above stays what the sample
  // description says and what the decoder's pictures measure.
  int32_t displayWidth = 0;
  int32_t displayHeight = 0;
  double pixelAspect = 1;  // width over height of one encoded pixel (sample aspect ratio)
  double frameRate = 0;    // frames per second (video), 0 when unknown
  int32_t sampleRate = 0;  // samples per second (sound)
  int32_t channels = 0;
  int32_t sampleSize = 0;  // bits per sample as QuickTime reports it (16 for compressed sound)
  double start = 0;        // seconds, the stream's first time relative to the file's start
  double duration = 0;     // seconds
  int64_t frameCount = 0;  // video frames or sound sample frames, 0 when unknown
  int64_t bitRate = 0;     // bits per second, 0 when unknown
  std::string language;    // ISO 639 code as stored in the file, or ""
  std::string name;        // the stream's title or handler name, or ""
  int32_t rotation = 0;    // display rotation in degrees clockwise (0, 90, 180, 270)
  // Video: the pictures are read by the BT.709 matrix (tagged so, or untagged HD), or by BT.601's
  // (tagged so, untagged SD, JPEG), with no conversion of primaries or tone mapping. Neither: by
  // another matrix (BT.2020, SMPTE 240M, FCC), or wide-gamut or HDR pictures.
  bool bt709 = false;
  bool bt601 = false;
};

// A chapter mark stored in the file's container.
struct MediaChapter {
  double start = 0;  // seconds
  double end = 0;
  std::string title;
};

// One probed media file. Times are seconds on the file's own timeline: 0 is where the file starts.
struct MediaInfo {
  std::string path;              // absolute path as probed
  int64_t fileSize = 0;          // bytes
  int64_t modificationTime = 0;  // nanoseconds since the Unix epoch, as the cache compares it
  std::string formatName;        // the container's short name ("mov,mp4,m4a,3gp,3g2,mj2", "mpeg", "wav"...)
  double duration = 0;           // seconds
  bool isStillPicture = false;   // a single image file (PNG, JPEG, TIFF...), not a movie
  std::vector<MediaStreamInfo> streams;
  // The file's own creation date (the container's creation time tag) on the Date::TotalSeconds scale:
  // seconds since 1904-01-01 00:00 local time; 0 when the file does not say.
  double creationTime = 0;
  bool isMpegProgramStream =
      false;          // an MPEG-1/2 program stream, whose streams QuickTime shows as one "MPEG" track
  std::string title;  // the file's title tag, or ""
  std::vector<MediaChapter> chapters;

  // The first stream of a kind, or nullptr.
  const MediaStreamInfo* FirstStream(MediaStreamInfo::Kind kind) const {
    for (const auto& s : streams)
      if (s.kind == kind) return &s;
    return nullptr;
  }
  // The stream with the given file index, or nullptr.
  const MediaStreamInfo* Stream(int32_t index) const {
    for (const auto& s : streams)
      if (s.index == index) return &s;
    return nullptr;
  }
  bool HasVideo() const { return FirstStream(MediaStreamInfo::Kind::Video) != nullptr; }
  bool HasSound() const { return FirstStream(MediaStreamInfo::Kind::Sound) != nullptr; }
};

using MediaInfoPtr = std::shared_ptr<const MediaInfo>;

}  // namespace platform

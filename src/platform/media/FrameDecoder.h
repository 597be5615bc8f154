#pragma once
// Pictures and sample timing of a file's video stream at a time.
//
// Times are seconds on the file's own timeline, the one MediaInfo speaks: 0 is where the file
// starts, and a stream's first frame is at its MediaStreamInfo::start. A frame "covers" t from its
// presentation time up to the next frame's. A still picture is one frame covering
// [0, kStillPictureDuration).
//
// A frame is found by seeking to the key frame before it and decoding forward; the file is never
// read whole for it. On the way, frames more than half a second before it that no other frame
// refers to are not decoded (the picture shown is the same). A decoder starts on one thread and
// goes over to several (up to 8) the first time it seeks for a frame a fifth of a second or more
// after its key frame, or the first time a caller says it reads on forward (FrameRun::Forward:
// playing, exporting), so a poster decodes one frame while playback and a seek far from a key
// frame decode several side by side. The decoders are kept between calls (a few open files, the most
// recently used) and remember the frame they stand at and the one after it, so stepping forward
// through a stream decodes each frame once. The first decoder of a file takes over the input the
// probe opened (ProbeMedia), so a poster opens the file and reads its header once.
//
// Stepping back. Each decoder also keeps the frames it decoded on the way, those nearest the time
// asked for last, so a step back (or back and forth, as trimming does) is served from them and
// a group of pictures is decoded about once rather than once per step. The pictures are those
// decoding forward gives.
//
// Conversion to RGB. Each picture is read as its clip means it (the matrix, range, primaries and
// transfer its tags say, or for untagged ones the convention players follow: BT.709 for HD,
// BT.601 for SD, BT.601 full range for JPEG) and shown in BT.709: wide primaries are converted to
// BT.709's and HDR pictures tone-mapped to SDR. Pictures deeper than 8 bits convert with accurate
// rounding and full chroma interpolation. A picture of 1080p or more is converted by several
// threads: 8-bit planar ones in bands of rows on the media library's worker threads
// (WorkerThreads.h), each band from its own rows, which their conversion needs no more of; others
// by libswscale's slice threads, each writing its band from the whole source. The pixels are those
// of one conversion, whatever the pixel format. Converted pictures reuse the buffers of ones let go of.
//
// Memory. At most 4 decoders are open. Each keeps at most 48 MB of decoded frames for stepping
// back (15 frames of 1080p 4:2:0), so 192 MB in all, besides what its decoding needs anyway (the
// reference frames of each of its threads) and one converted picture.
//
// Exact sample timing (VideoSampleAt, VideoSampleCount) needs every sample's presentation time.
// That table is built on the first call for a stream, never for DecodeFrameAt, and kept: from the
// container's index when it lists presentation times (a QuickTime movie without reordered
// frames), else by reading the stream's packets once (B-frames, MPEG, Matroska). Safe to call
// from several threads.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/MediaInfo.h"

namespace platform {

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

// How a caller goes on after a frame: Single (a poster, a step) or Forward, frame after frame (a
// player or an export), which is worth starting the decoder's threads for.
enum class FrameRun { Single, Forward };

// The frame of the video stream that covers `seconds`, as a 32-bit picture of the stream's size.
// Before the first frame gives the first frame; at or past the end, the last. nullptr when the
// stream is not video, or the file cannot be read or decoded. The picture is the same whatever
// `run` says.
PicturePtr DecodeFrameAt(const MediaInfo& info, int32_t streamIndex, double seconds,
                         FrameRun run = FrameRun::Single);

// A decoded picture in its stream's own pixel layout (planes of YUV, mostly), before any conversion
// to RGB: an encoder that writes that layout can take it as it is (MovieEncoder::TakesAsItIs).
// What it holds is known only to the FFmpeg layer. It shares the decoder's pixels, never a copy.
struct CodedFrame;
using CodedFramePtr = std::shared_ptr<const CodedFrame>;

// The frame that DecodeFrameAt would convert for the same arguments, as decoded; nullptr where
// DecodeFrameAt gives nullptr. Nothing is converted.
CodedFramePtr DecodeCodedFrameAt(const MediaInfo& info, int32_t streamIndex, double seconds,
                                 FrameRun run = FrameRun::Single);
// Its size in pixels, as stored (before any pixel shape or turn).
int32_t CodedFrameWidth(const CodedFrame& frame);
int32_t CodedFrameHeight(const CodedFrame& frame);

// The video sample that covers `t`: its start and duration in seconds, from the stream's packet
// timestamps. Before the first sample, the first sample (its start is then later than t). False at
// or after the end of the last sample, for a stream that is not video, or when the file cannot be
// read.
bool VideoSampleAt(const MediaInfo& info, int32_t streamIndex, double t, double& sampleStart,
                   double& sampleDuration);

// Number of video samples in the stream (0 when unknown or unreadable).
int64_t VideoSampleCount(const MediaInfo& info, int32_t streamIndex);

// Where decoding towards the frame that covers `seconds` starts: the time of the key frame before
// it as the file's index tells, or a frame or two later (never earlier, and never after `seconds`):
// frames from there up to `seconds` are decoded with none before them. -1 when the index does not
// tell (or the stream cannot be read). Backward play decodes each group of pictures from there.
double KeyFrameTimeBefore(const MediaInfo& info, int32_t streamIndex, double seconds);

// Closes the kept decoders of one file and the input kept from probing it (a player that lets go
// of a movie, so that its file can be deleted at once). A decode in progress on another thread
// finishes first.
void CloseFrameDecoders(const std::string& path);

// Closes the kept decoders and the inputs kept from probing, and forgets the sample tables (tests;
// files about to be replaced).
void ResetFrameDecoders();

// What the media library has done since the program started (tests): files opened (probes,
// decoders and sample tables together), video frames decoded and decoded pictures converted to RGB.
struct FrameDecoderCounts {
  int64_t fileOpens = 0;
  int64_t framesDecoded = 0;
  int64_t picturesConverted = 0;
};
FrameDecoderCounts FrameDecoderCountsForTesting();

}  // namespace platform

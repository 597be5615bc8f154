#pragma once
// The decoded sound of a file's sound stream, as the renderer mixes it: 32-bit float stereo at the
// stream's own sample rate, addressed by sample frame on the file's timeline (frame n plays at
// n / rate seconds after the file's start; frames before the stream's first sample are silent).
//
// Mono comes out on both channels at full level; more than two channels are downmixed to stereo.
// The sample rate is never changed here: the renderer maps media time to these frames itself, so a
// frame's value does not depend on where reading started.
//
// Decoded stretches are kept in a cache bounded in bytes, shared by every caller. Reading on from
// where the last read ended decodes on without seeking; elsewhere the decoder seeks a little before
// the place and decodes up to it, so a seek gives the samples of one run through the stream.
// Safe to call from several threads.
#include <cstdint>
#include <string>

#include "platform/media/MediaInfo.h"

namespace platform {

// Writes `count` stereo frames (2 x count floats) from frame `first` into `stereo`. Frames that
// lie outside the stream or cannot be decoded are silence. False when the stream is not sound or
// the file cannot be read (everything is then silence).
bool ReadSoundFrames(const MediaInfo& info, int32_t streamIndex, int64_t first, int32_t count, float* stereo);

// Closes the kept decoders of one file (a player that lets go of a movie, so that its file can be
// deleted at once). A read in progress on another thread finishes first.
void CloseSoundDecoders(const std::string& path);

// Closes the kept decoders and forgets the decoded sound (tests; files about to be replaced).
void ResetSoundDecoders();

}  // namespace platform

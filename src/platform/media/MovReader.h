#pragma once
// Reading QuickTime-format files with our own atom code.
//
// ReadMovieFile rebuilds a composition written by MovWriter from its private atoms (MovAtoms.h):
// the same tracks with the same IDs, settings and edit lists, and the same media. The standard
// atoms beside them are there for other readers and are not consulted. What is checked:
//   - the file is a regular file, opened once; its descriptor stays open as long as any picture
//     read from it is in use, and embedded samples are read through it (positioned reads), so
//     moving, renaming or deleting the file while its movie plays changes nothing;
//   - every atom size, every count and every string length is checked against the bytes that hold
//     it, every embedded sample against the file's size, picture sizes against kMaxPictureSide;
//     anything out of place makes the whole file open as nil (nothing is half-built);
//   - a referenced source is used only when its path names a regular file that the probe reads
//     and that still holds the stream, of the same kind; otherwise the spans that played it become
//     empty spans of the same length (a missing source), as QuickTime shows a movie whose
//     reference cannot be resolved.
// A file is ours when its ftyp lists our brand or its moov holds our movie atom; a file of ours that
// fails any check opens as nil (never through another reader). Any other file is not ours: `ours`
// is false and the caller opens it another way.
//
// ReadMovTrackTables reads the sample tables of one track of any QuickTime-format file as stored,
// for the writer, which refers to the samples of QuickTime-format sources in place.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/Movie.h"

namespace platform {

// Larger pictures are refused on reading (a damaged size must not ask for gigabytes).
inline constexpr int32_t kMaxPictureSide = 16384;

EditableMoviePtr ReadMovieFile(const std::string& path, bool& ours);

// The sample tables of a track as a QuickTime-format file stores them.
struct MovSampleTables {
  uint32_t timeScale = 0;                           // media units per second
  std::vector<std::string> descriptions;            // whole stsd entries (size, format, ...)
  std::vector<std::pair<uint32_t, uint32_t>> stts;  // sample count, duration
  std::vector<std::pair<uint32_t, int32_t>> ctts;   // sample count, composition offset
  std::vector<std::array<uint32_t, 3>> stsc;        // first chunk, samples per chunk, description
  std::vector<uint64_t> chunkOffsets;               // absolute file offsets
  uint32_t constantSize = 0;                        // every sample's size, or 0: see sizes
  std::vector<uint32_t> sizes;                      // per sample when constantSize is 0
  uint64_t sampleCount = 0;
  bool hasSync = false;         // false: every sample is a sync sample
  std::vector<uint32_t> sync;   // 1-based sample numbers
  int64_t firstMediaTime = -1;  // media time of the first edit, -1 without
};

// Tables of the track at `trackNumber` (0-based, in file order, as FFmpeg numbers the streams of
// such a file). False when the file is not a QuickTime-format file, the track is missing, its
// samples are not all in that file (a reference movie, a fragmented file), or any table is
// inconsistent or larger than kMaxReferencedSamples samples.
inline constexpr uint64_t kMaxReferencedSamples = 20'000'000;
bool ReadMovTrackTables(const std::string& path, int32_t trackNumber, MovSampleTables& tables);

}  // namespace platform

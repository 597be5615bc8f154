#pragma once
// Renders a movie into a file: the self-contained copy (Flatten), the converted exports and the
// sound-only exports. One job per file.
//
// The pictures and sound come from the renderer (MovieRenderer), so the file shows and plays what
// the preview does. Frames are written at the rate the settings give (the self-contained copy takes
// the renderer's FrameRate: the highest among the enabled video media, at most 60, else 30); the
// sound runs to the movie's end; chapters are the texts of the text track that a track refers to
// as "chap", each from its start in the program to the next one's.
//
// A frame that is exactly one decoded picture of the output's size (MovieRenderer::CodedFrameAt)
// goes to the encoder as decoded when the encoder takes its pixel layout (MovieEncoder::TakesAsItIs),
// without the round trip through RGB; the file shows the same colours either way.
//
// Rendering and encoding run on worker threads. The thread that calls Run waits for them and, about
// twenty times a second, hands the fraction done to the progress callback, which the UI layer uses
// to show progress and let events run; the callback answers false to cancel.
//
// Nothing partial ever stands at the target path: the file is written to a temporary file beside
// it and renamed over it only after a complete write. A cancel or a failure removes the temporary
// file and leaves a file that was there untouched. Writing over one of the movie's own source files
// (the same file, by device and inode) is refused before anything is written.
//
// Result codes (LastErrorCode): 0 success, -128 cancelled, -34 disk full, -36 another I/O error
// (the folder cannot be written, the file cannot be made), -47 the target is one of the movie's
// source files, -50 nothing to write (no pictures for a video format, no sound for a sound format)
// or settings that cannot be encoded. None of them is 0 or 101.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/Movie.h"
#include "platform/media/MovieEncoder.h"

namespace platform {

// Fraction done (0..1, or negative while unknown); returns false to cancel the job.
using JobProgress = std::function<bool(double fraction)>;

constexpr int32_t kJobCancelled = -128;
constexpr int32_t kJobDiskFull = -34;
constexpr int32_t kJobIOError = -36;
constexpr int32_t kJobTargetIsSource = -47;
constexpr int32_t kJobNothingToWrite = -50;

class MovieExportJob {
 public:
  // settings.width/height 0 take the movie's size; frameRate 0 the renderer's rate; sampleRate 0
  // the rate of the movie's first sound and channels 0 its channel count (mono when all its sound
  // is mono).
  MovieExportJob(MoviePtr movie, std::string targetPath, MovieEncoderSettings settings);
  ~MovieExportJob();

  bool Run(const JobProgress& progress = nullptr);
  int32_t LastErrorCode() const { return error_; }
  std::string ErrorText() const { return errorText_; }
  // The settings as they were used (sizes and rates filled in).
  const MovieEncoderSettings& Settings() const { return settings_; }

  // The chapters a movie keeps: the texts of the text track that one of its tracks refers to as
  // "chap", in program time, each ending where the next begins and the last with the movie. They
  // cover the program from 0: an untitled sample, or a span without text, is an untitled chapter.
  static std::vector<EncoderChapter> Chapters(const Movie& movie);
  // The settings of the self-contained copy: H.264 (CRF 18) and, when there is sound, AAC 48 kHz
  // stereo, in a MOV file.
  static MovieEncoderSettings SelfContainedSettings();

 private:
  bool Write(const JobProgress& progress);
  bool Fail(int32_t code, const std::string& text);

  MoviePtr movie_;
  std::string target_;
  MovieEncoderSettings settings_;
  int32_t error_ = 0;
  std::string errorText_;
};

}  // namespace platform

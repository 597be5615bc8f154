/*
 * Reads the length of the video sample at the movie's current time and converts it to seconds.
 */
#include "assembly/MyQT.h"
#include "platform/media/Movie.h"

namespace MyQT {

double MyQT_FrameDuration(const std::shared_ptr<platform::Movie>& movie) {
  if (!movie) return 0.0;
  int64_t time = platform::TimeMBS(movie);
  int64_t duration = 0;
  platform::NextInterestingVideoTimeMBS(movie, time, duration);
  const int32_t scale = platform::TimeScaleMBS(movie);
  if (duration <= 0 || scale <= 0) return 0.0;
  // Integer division would lose the fraction: 20 units at scale 600 give 0.033, not 0.
  return static_cast<double>(duration) / static_cast<double>(scale);
}

}  // namespace MyQT

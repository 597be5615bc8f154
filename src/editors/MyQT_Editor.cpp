// The movie helpers the clip editor calls: the next frame boundary and the jump between the edges
// of a player's selection.
#include "assembly/MyQT.h"
#include "platform/media/Movie.h"
#include "platform/ui/MoviePlayer.h"

namespace MyQT {

int64_t MyQT_NextFrame(const std::shared_ptr<platform::Movie>& movie) {
  if (!movie) return 0;
  int64_t time = platform::TimeMBS(movie);
  int64_t duration = 0;
  platform::NextInterestingVideoTimeMBS(movie, time, duration);
  if (time >= 0) return time;
  return platform::TimeMBS(movie) + 1;
}

void MyQT_MoviePlayerSelJump(platform::MoviePlayer& player, bool backward) {
  if (!player.Movie()) return;
  const double p = player.Position();
  const double s = player.SelStart();
  const double e = s + player.SelLength();
  double target;
  if (!backward) {
    if (p < s)
      target = s;
    else if (p < e)
      target = e;
    else
      target = platform::DurationMBS(player.Movie());
  } else {
    if (e < p)
      target = e - 1.0 / 30.0;
    else if (s < p)
      target = s;
    else
      target = 0;
  }
  player.SetPosition(target);
}

}  // namespace MyQT

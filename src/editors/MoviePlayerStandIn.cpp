// Stands in for the movie player until it is merged: holds the movie and the position only.
#include "platform/ui/MoviePlayer.h"

namespace platform {
struct MoviePlayer::State {
  MoviePtr movie;
  double position = 0;
};
MoviePlayer::MoviePlayer(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {}
MoviePlayer::~MoviePlayer() = default;
MoviePtr MoviePlayer::Movie() const {
  return d_->movie;
}
void MoviePlayer::SetMovie(const MoviePtr& movie) {
  d_->movie = movie;
}
double MoviePlayer::Position() const {
  return d_->position;
}
void MoviePlayer::SetPosition(double seconds) {
  d_->position = seconds;
}
void MoviePlayer::SetLooping(bool) {}
void MoviePlayer::SetAutoPlay(bool) {}
void MoviePlayer::SetEditingEnabled(bool) {}
int32_t MoviePlayer::ControllerHeight() const {
  return 16;
}
void MoviePlayer::Play() {}
void MoviePlayer::Stop() {}
}  // namespace platform

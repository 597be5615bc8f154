/*
 * Keeps a sound's bytes and hands the sound to one process-wide player function, guarded by a
 * mutex.
 */
#include "platform/core/Sound.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex& PlayerMutex() {
  static std::mutex mutex;
  return mutex;
}

Sound::Player& InstalledPlayer() {
  static Sound::Player player;
  return player;
}

}  // namespace

Sound::Sound(std::vector<uint8_t> data, std::string formatName)
    : data_(std::move(data)), formatName_(std::move(formatName)) {}

bool Sound::Play() {
  ++playCount_;
  Player player;
  {
    std::lock_guard<std::mutex> lock(PlayerMutex());
    // Copied under the lock and called after it is released, so a player may call SetPlayer
    // without deadlock.
    player = InstalledPlayer();
  }
  if (!player || data_.empty()) return false;
  return player(*this);
}

void Sound::SetPlayer(Player player) {
  std::lock_guard<std::mutex> lock(PlayerMutex());
  InstalledPlayer() = std::move(player);
}

}  // namespace platform

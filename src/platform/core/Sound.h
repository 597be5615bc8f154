#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Sound;
using SoundPtr = std::shared_ptr<Sound>;

// A short sound held in memory (the bytes of a sound file: WAV, AIFF...), played without a file.
// Playing goes through the sound player that the media library installs when there is an audio
// output; without one, Play plays nothing and says so.
class Sound {
 public:
  // The player: starts the sound and returns true when it is being heard.
  using Player = std::function<bool(const Sound&)>;

  // formatName is the file format's usual extension ("wav", "aiff"); may be empty.
  explicit Sound(std::vector<uint8_t> data, std::string formatName = {});

  const std::vector<uint8_t>& Data() const { return data_; }
  const std::string& FormatName() const { return formatName_; }

  // Starts the sound; true when a player took it, false when nothing is heard.
  bool Play();
  // How many times Play was called, heard or not.
  int32_t PlayCount() const { return playCount_; }

  // Installs (or, with an empty function, removes) the process's sound player.
  static void SetPlayer(Player player);

 private:
  std::vector<uint8_t> data_;
  std::string formatName_;
  int32_t playCount_ = 0;
};

}  // namespace platform

// Track lookups and the sound codec names that movie descriptions use.
#include <string>

#include "platform/media/Movie.h"
#include "services/Globals.h"

namespace Globals {

// Track numbers start at 1, which leaves 0 free to mean that no track has the media type "musi".
int32_t firstmiditrack(const std::shared_ptr<platform::Movie>& movie) {
  const int32_t count = platform::TrackCountMBS(movie);
  for (int32_t i = 1; i <= count; ++i) {
    platform::QTTrackMBSPtr track = platform::GetTrackIndexMBS(movie, i);
    if (track && track->MediaType() == "musi") return i;
  }
  return 0;
}

std::string GetCodecName(const std::string& code) {
  std::string clean;
  // Zero bytes are dropped so that a padded code such as "wma" plus a zero byte still equals its
  // three-letter row.
  for (char c : code)
    if (c != '\0') clean += c;
  struct Row {
    const char* code;
    const char* name;
  };
  static constexpr Row kNames[] = {
      {"twos", "Integer"},
      {"sowt", "Integer"},
      {"raw ", "Raw"},
      {"mp4a", "AAC"},
      {"MPG4", "AAC HE"},
      {"A_AAC", "AAC HE"},
      {"0160", "Windows Media"},
      {"0161", "Windows Media"},
      {"wma", "Windows Media"},
      {"ima4", "IMA 4:1"},
      {"0055", "MP3"},
      {"msU", "MP3"},
      {"2000", "ATSC/A-52 Dolby AC3"},
      {"0001", "PCM"},
      {"QDM2", "QDesign"},
      {"drms", "Protected AAC"},
      {"vdva", "DV Audio"},
      {"vdca", "DV Audio"},
  };
  // The match is exact, including case and spaces: "raw " needs its trailing space.
  for (const Row& row : kNames)
    if (clean == row.code) return row.name;
  // An unknown code comes back as it was given, with its zero bytes, not as the cleaned copy.
  return code;
}

}  // namespace Globals

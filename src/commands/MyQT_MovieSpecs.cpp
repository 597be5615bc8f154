// The description of a movie's media that a movie or sound clip keeps in moviespecs.
#include <string>

#include "assembly/MyQT.h"
#include "platform/core/Text.h"
#include "platform/media/Movie.h"
#include "services/Globals.h"
#include "services/Language.h"

namespace MyQT {

namespace {

// A sample rate in kilohertz without trailing zeros: 44100 -> "44.1", 48000 -> "48".
std::string KiloHertz(double hertz) {
  std::string text = Globals::Format(hertz / 1000.0, "#.######");
  return text.empty() ? "0" : text;
}

}  // namespace

// Joins a picture part and a sound part with "/ ". A 640 by 480 movie with one 16-bit "sowt"
// channel at 44100 gives "640X480 ", the video codec, "/ ", the word for mono and then " 16bit
// 44.1khz Integer". A null movie gives an empty text.
std::string MyQT_GetMovieSpecs(const std::shared_ptr<platform::Movie>& movie) {
  if (!movie) return {};
  std::string specs;
  if (movie->BaseMovieHeight() > 0)
    specs += std::to_string(movie->BaseMovieWidth()) + "X" + std::to_string(movie->BaseMovieHeight()) + " ";

  if (platform::QTVideoTrackPtr track = MyQT_FirstVideoTrack(movie)) {
    const auto video = std::make_shared<platform::QTTrackMBS>(track);
    // A first video track of media type "MPEG" ends the text here, so its sound is not described.
    if (video->MediaType() == "MPEG") return specs + "MPEG1 Muxed";
    if (platform::QTSampleDescriptionMBSPtr description = video->MediaVideoSampleDescription(1))
      specs += description->CodecType() + " ";
  }

  if (platform::QTSoundTrackPtr track = Globals::firstsoundtrack(movie)) {
    const auto sound = std::make_shared<platform::QTTrackMBS>(track);
    platform::QTSoundSampleDescriptionMBSPtr description = sound->MediaSoundSampleDescription(1);
    // Without a sample description the text stays as it is, with neither a separator nor the
    // no-audio wording.
    if (!description) return specs;
    if (!specs.empty()) specs += "/ ";
    // Every channel count other than 1 is worded as stereo, so six channels are too.
    specs += description->ChannelCount() == 1 ? Language::LNG_MONO() : Language::LNG_STEREO();
    specs += " " + std::to_string(description->SampleSize()) + "bit " + KiloHertz(description->SampleRate()) +
             "khz " + Globals::GetCodecName(description->CodecType());
    return specs;
  }
  if (!specs.empty()) specs += "/ ";
  // Reached only when there is no sound track.
  specs += Globals::firstmiditrack(movie) > 0 ? Language::LNG_MIDIMUSIC() : Language::LNG_NOAUDIO();
  return specs;
}

}  // namespace MyQT

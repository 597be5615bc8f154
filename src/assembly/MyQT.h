#pragma once
// The program's own movie helpers, as functions that extend the platform's movies (the movie comes
// first). Movie building, title cards, picture tracks and the clip intake each add the helpers they
// own, defined in MyQT_<topic>.cpp beside the subsystem that owns the concern.
#include <memory>
#include <string>

namespace platform {
class Movie;
class QTTrackMBS;
class QTGrabberMBS;
}  // namespace platform

namespace MyQT {

// ---- Movie description (commands/MyQT_MovieSpecs.cpp) ---------------------------------------------

// The one-line description of a movie's media kept in SpotClass::moviespecs: size, video codec and
// the first sound track's channels, sample size, rate and codec ("640X480 avc1 / Stereo 16bit
// 44.1khz Integer"). Other parts search it for "Muxed", "Protected" and the interface strings "No
// Audio", "Mono" and "Stereo": its form is a contract. Empty for no movie.
std::string MyQT_GetMovieSpecs(const std::shared_ptr<platform::Movie>& movie);
// The first track (index order) whose media type is "vide" or "MPEG"; nullptr when none.
std::shared_ptr<platform::QTTrackMBS> MyQT_FirstVideoTrack(const std::shared_ptr<platform::Movie>& movie);

// ---- Sound recording (capture/MyQT_InitGrabber.cpp) -----------------------------------------------

// Sets a new grabber up for sound-only recording: InitGrabber, InitSound, Prepare (true, false),
// Update, 16-bit mono uncompressed ("raw ") sound at 44000 samples per second, the level meter on.
// Reads no error.
void InitGrabber(const std::shared_ptr<platform::QTGrabberMBS>& q);

}  // namespace MyQT

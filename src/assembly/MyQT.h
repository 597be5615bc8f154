#pragma once
// The program's own movie helpers, as functions that extend the platform's movies (the movie comes
// first). Movie building, title cards, picture tracks and the clip intake each add the helpers they
// own, defined in MyQT_<topic>.cpp beside the subsystem that owns the concern.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Movie;
class EditableMovie;
class QTTrackMBS;
}  // namespace platform
class TitleSettingsClass;

namespace MyQT {

// ---- Movie description (commands/MyQT_MovieSpecs.cpp) ---------------------------------------------

// The one-line description of a movie's media kept in SpotClass::moviespecs: size, video codec and
// the first sound track's channels, sample size, rate and codec ("640X480 avc1 / Stereo 16bit
// 44.1khz Integer"). Other parts search it for "Muxed", "Protected" and the interface strings "No
// Audio", "Mono" and "Stereo": its form is a contract. Empty for no movie.
std::string MyQT_GetMovieSpecs(const std::shared_ptr<platform::Movie>& movie);
// The first track (index order) whose media type is "vide" or "MPEG"; nullptr when none.
std::shared_ptr<platform::QTTrackMBS> MyQT_FirstVideoTrack(const std::shared_ptr<platform::Movie>& movie);

// ---- Title cards (assembly/MyQT_TitleCards.cpp, MyQT_TitleCard_Crawl.cpp, MyQT_TitleCard_TypeOn.cpp) --
//
// A title card becomes one new picture track of the movie, drawn by the program: lead-in, the card
// or its animation, fades from and to the background, lead-out. The track starts at `start`
// (seconds), is drawn in front of every track the movie held before (those move one layer back),
// and is `width` x `height` (the output size; the static and type-on cards take the movie's own
// size instead when it already has one). The settings are read once at the start of the call;
// only a static centred card (style 0) writes back, into EDL_fcpOriginValue.
//
// Every card returns the seconds its track really lasts, and that is the span it takes in the
// program: for a static card leadin + titlelen + leadout (its fades lie inside titlelen; a
// titlelen too short for them drops them, and the card lasts one frame at least). A crawl lasts
// leadin + trunc(titlelen x defaultFPS) frames (one at least) + the end freeze + fadeout + 1 frames
// + leadout; a type-on leadin + one picture per typed character + the end freeze + fadeout + 1
// frames + leadout, each added part only when positive. No picture is added for less than one unit
// of the track's time scale.
//
// The cancel keys are read between the frames of a card: a cancelled card stops adding pictures,
// its track is closed and placed as far as it got, the seconds made so far are returned, and
// *cancelled (when given) is set true. Reading the keys clears them, so a caller that stops on a
// cancel must pass `cancelled` and test it after the call; it is left unchanged otherwise.
//
// A card whose track cannot be made (no movie, no settings, a size below 1) leaves the movie
// untouched and returns 0. The track index is accepted for the callers' sake: every card makes a
// new track whatever it holds.

// The one entry: styles 0 and 1 are drawn by MYQT_TitleCard_Static, 2 by MyQT_TitleCard_Crawl, 3 by
// MyQT_TitleCard_TypeOn. Any other style adds nothing and gives 0. The caller's trackIndex is not
// changed.
double MyQT_AddTitleCard(const std::shared_ptr<platform::EditableMovie>& movie, int32_t trackIndex,
                         const std::shared_ptr<TitleSettingsClass>& settings, double start, int32_t width,
                         int32_t height, bool* cancelled = nullptr);
// The renderers. trackIndex receives the 1-based index of the new track (left as it was when no
// track was made).
double MYQT_TitleCard_Static(const std::shared_ptr<platform::EditableMovie>& movie, int32_t& trackIndex,
                             const std::shared_ptr<TitleSettingsClass>& settings, double start, int32_t width,
                             int32_t height, bool* cancelled = nullptr);
double MyQT_TitleCard_Crawl(const std::shared_ptr<platform::EditableMovie>& movie, int32_t& trackIndex,
                            const std::shared_ptr<TitleSettingsClass>& settings, double start, int32_t width,
                            int32_t height, bool* cancelled = nullptr);
double MyQT_TitleCard_TypeOn(const std::shared_ptr<platform::EditableMovie>& movie, int32_t& trackIndex,
                             const std::shared_ptr<TitleSettingsClass>& settings, double start, int32_t width,
                             int32_t height, bool* cancelled = nullptr);

}  // namespace MyQT

namespace MyQT {

// ---- Frame duration (assembly/MyQT_FrameDuration.cpp) ---------------------------------------------

// Seconds from the movie's current time to its next video sample (the current frame's duration);
// 0.0 for no movie or when the movie has no next video sample.
double MyQT_FrameDuration(const std::shared_ptr<platform::Movie>& movie);

}  // namespace MyQT

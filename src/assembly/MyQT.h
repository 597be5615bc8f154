#pragma once
// The program's own movie helpers, as functions that extend the platform's movies (the movie comes
// first). Movie building, title cards, picture tracks and the clip intake each add the helpers they
// own, defined in MyQT_<topic>.cpp beside the subsystem that owns the concern.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Color;
class EditableMovie;
class Movie;
class MoviePlayer;
class Picture;
class QTTrack;
class QTTrackMBS;
class QTGrabberMBS;
class QTVideoTrack;
}  // namespace platform
class TitleSettingsClass;

namespace MyQT {

// ---- Movie description (commands/MyQT_MovieSpecs.cpp) ---------------------------------------------

// The one-line description of a movie's media kept in SpotClass::moviespecs: size, video codec and
// the first sound track's channels, sample size, rate and codec ("640X480 avc1 / Stereo 16bit
// 44.1khz Integer"). Other parts search it for "Muxed", "Protected" and the interface strings "No
// Audio", "Mono" and "Stereo": its form is a contract. Empty for no movie.
std::string MyQT_GetMovieSpecs(const std::shared_ptr<platform::Movie>& movie);

// ---- Track helpers (assembly/MyQT_Tracks.cpp) -----------------------------------------------------
// Each walks the movie's track indices and yields to the event loop once per index. None reports an
// error: a track that is not found gives nullptr. Track IDs are the movie's own track identifiers.

// The video track with the lowest index; nullptr when none.
std::shared_ptr<platform::QTVideoTrack> MyQT_FirstVideoTrack(const std::shared_ptr<platform::Movie>& movie);
// The longest video track; among equally long ones the lowest index. nullptr when none.
std::shared_ptr<platform::QTVideoTrack> MyQT_LastVideoTrack(const std::shared_ptr<platform::Movie>& movie);
// The text track with the highest index ("text" compared ignoring case); nullptr when none.
std::shared_ptr<platform::QTTrack> MyQT_LastTextTrack(const std::shared_ptr<platform::Movie>& movie);
// Stores the name (with a closing zero byte) as the track's "name" user data item.
void MyQT_NameTrack(const std::shared_ptr<platform::Movie>& movie, int32_t trackID, const std::string& name);
// The first track refers to the second under the four-character type ("chap").
void MyQT_AddTrackReference(const std::shared_ptr<platform::Movie>& movie, int32_t trackID,
                            int32_t referencedTrackID, const std::string& type);
// Every time-code track is shown in an empty box; the tracks stay.
void MyQT_KillTimeCode(const std::shared_ptr<platform::Movie>& movie);
void MyQT_RemoveMovieApertureModeDimensions(const std::shared_ptr<platform::Movie>& movie);
// Cuts the span (seconds) out of every sound track; later sound moves earlier.
void MyQT_deleteAllSountrackSegment(const std::shared_ptr<platform::Movie>& movie, double start,
                                    double length);
// Seconds of the video sample at the movie's current time; 0 for a nil movie or none found.
double MyQT_FrameDuration(const std::shared_ptr<platform::Movie>& movie);

// ---- Picture tracks, letterbox, background, chapter track (assembly/MyQT_PictureTracks.cpp) ------

// One picture shown from `start` for `duration` seconds in a new width x height track (the movie's
// last). False when the track could not be made; a duration below one movie unit is one unit.
bool MyQT_CreatePictureTrack(const std::shared_ptr<platform::EditableMovie>& movie,
                             const std::shared_ptr<platform::Picture>& picture, double start, double duration,
                             int32_t width, int32_t height);
// Two bars of the colour outside a centred rectangle of the aspect (width over height) in W x H, for
// the movie's whole duration; none when a bar would be thinner than one pixel. The second bar takes
// the whole leftover less the first, so no row or column stays uncovered.
void MyQT_SetMovieDownstreamLetterBox(const std::shared_ptr<platform::EditableMovie>& movie, int32_t width,
                                      int32_t height, double aspect, const platform::Color& color);
// A W x H picture of the colour behind every other track for the movie's whole duration.
void MyQT_SetMovieBackground(const std::shared_ptr<platform::EditableMovie>& movie, int32_t width,
                             int32_t height, const platform::Color& color);
// The track shows only the rectangle (in its own pixels) of a 1-bit clip mask of its size.
void MyQT_SetTrackClipRgn(const std::shared_ptr<platform::QTTrackMBS>& track, int32_t x, int32_t y,
                          int32_t width, int32_t height);
// A disabled text track named "Chapter Track", starting at 0, made from the chapter text (QuickTime's
// text import form) and referenced by track 1 as "chap". Nothing when the text does not import.
void MyQT_AddChapterTrack(const std::shared_ptr<platform::EditableMovie>& movie,
                          const std::string& chapterText);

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

// ---- Sound recording (capture/MyQT_InitGrabber.cpp) -----------------------------------------------

// Sets a new grabber up for sound-only recording: InitGrabber, InitSound, Prepare (true, false),
// Update, 16-bit mono uncompressed ("raw ") sound at 44000 samples per second, the level meter on.
// Reads no error.
void InitGrabber(const std::shared_ptr<platform::QTGrabberMBS>& q);

// ---- Clip editor (editors/MyQT_Editor.cpp) --------------------------------------------------------

// The time (movie units) of the next video frame after the movie's current time; the current time
// plus one unit when there is none; 0 for no movie. The movie does not move.
int64_t MyQT_NextFrame(const std::shared_ptr<platform::Movie>& movie);
// Moves the player's playhead to the next edge of its selection (backward: the previous one, the
// end edge less 1/30 s), else to the movie's end (backward: 0). Comparisons are strict.
void MyQT_MoviePlayerSelJump(platform::MoviePlayer& player, bool backward);

}  // namespace MyQT

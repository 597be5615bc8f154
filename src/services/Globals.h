#pragma once
// Module-wide state and helpers that every subsystem shares. One header for the whole module; the
// definitions live in Globals_<topic>.cpp beside the subsystem that owns each concern.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "services/RecentFileWrapper.h"

namespace platform {
class MenuItem;
}  // namespace platform

namespace Globals {

// ---- Module state, open projects and the Window menu (Globals_State.cpp) --------------------------

}  // namespace Globals
namespace platform {
class Control;
class FolderItem;
}  // namespace platform
class SpotClass;
class wndProject;
namespace Globals {

// Process-wide state. Values are the ones the program starts with; start-up (and the preferences
// file) sets the ones noted.
// The open project windows in the order they were opened; each one's myindex is its position.
extern std::vector<std::shared_ptr<wndProject>> OpenProjects;
// Clones of the clips last copied or deleted from a clip list; what Paste inserts.
extern std::vector<std::shared_ptr<SpotClass>> SpotClipBoard;
// The clip list a drag of rows started from (not owned); nullptr when no such drag is under way.
extern platform::Control* glb_dragsource;
// Track labels 0 to 3 (music, narration, effects 1, effects 2); empty until start-up fills them.
extern std::vector<std::string> TrackNames;
// Fixed colours; black until start-up sets them (DarkGrey 100,100,100; White 255,255,255).
extern platform::Color DarkGrey;
extern platform::Color White;
extern platform::Color Black;
extern double DefaultSlideDuration;  // seconds given to an imported still picture: 4.0
extern int32_t defaultFPS;           // 30; 25 when the preferences file asks for PAL
extern int32_t outFPS;               // 30; set with defaultFPS from the preferences file and the window
extern bool DisplayTimeInFrames;     // false
extern int32_t kTitleFadeDuration;   // frames: 20
extern int32_t untitled_suffix;      // 0; counts untitled projects
extern int32_t AnimSeqFileSuffix;    // 0; counts animation sequence files
extern std::string glbIndent;        // indent of the XML line writer: ""

// Rebuilds the Window menu (the application menu bar's "mnuWindow") from OpenProjects, one
// WindowMenuItem per project in list order, and sets every listed window's myindex to its position.
// The first nine items get Command+1 to Command+9; later ones no shortcut.
void UpdateOpenWindowMenu();
// Told after every rebuild of the Window menu, that is after every change of OpenProjects; the
// application shell follows the list with it. Empty by default.
extern std::function<void()> OnOpenProjectsChanged;
// Takes the project at that position out of the list (an index outside the list does nothing),
// renumbers the later ones, gives the removed window myindex -1 and rebuilds the Window menu.
void RemoveProject(int32_t index);
// The open project window whose window handle is `handle`, in the application's window order;
// nullptr when no project window has it.
std::shared_ptr<wndProject> Handle2Project(int32_t handle);
// The position in OpenProjects of the project saved in that file (same save info); -1 when none. A
// project never saved matches no file.
int32_t GetOpenProjectIndexFromFile(const std::shared_ptr<platform::FolderItem>& file);

// ---- Recent files (Globals_RecentFiles.cpp) --------------------------------------------------------

// The recently used project files, newest first, at most 11; kept in the preferences file.
extern std::vector<RecentFileWrapperPtr> RecentFiles;
// The Open Recent submenu, made at start-up: one RecentFileItem per entry of RecentFiles, then a
// separator and the item "mnuClearRecentFile". nullptr until start-up has made it.
extern std::shared_ptr<platform::MenuItem> mnuFIleRecent;

// Puts a file first in RecentFiles, dropping an older entry for the same file (same save info),
// and cuts the list to 11. An empty saveInfo leaves the list as it is. With rebuildMenu, the recent
// items of mnuFIleRecent are made anew from the list.
void AddRecentFile(const std::string& displayName, const std::string& saveInfo, bool rebuildMenu);

// ---- User colours (Globals_UserColors.cpp) ---------------------------------------------------------

// The three background colours of the clip list's rows and their in-use flags (flag 0 is kept but
// never consulted: colour 0 is always used). Black and false until start-up reads them.
extern platform::Color usercolor0;
extern platform::Color usercolor1;
extern platform::Color usercolor2;
extern std::array<bool, 3> usercolorchecked;
// The colours in use, in order: colour 0, then 1 and 2 when flagged. Row r is painted with entry
// r modulo the count.
extern std::vector<platform::Color> goodusercolors;

// The colour written in the first six characters of a text ("E6FAE6N" -> 230, 250, 230); a pair
// that is missing reads as 0.
platform::Color hex2color(const std::string& text);
// Six upper-case hexadecimal digits, red, green, blue ("0EF3FD").
std::string hexcolor(const platform::Color& color);
void BuildGoodUserColorArray();
// Colours white, light blue, light green with flags true, true, false; rebuilds the list.
void SetDefaultUserColors();

// ---- Questions, user agreement and file-manager reveal (Globals_Questions.cpp) ---------------------

}  // namespace Globals
namespace platform {
class Window;
}  // namespace platform
namespace Globals {

// Puts a question to the user in the standard alert: icon number (1 caution, 2 stop, 3 question),
// message, explanation, the action button's caption, the alternate button's caption (empty: no
// alternate button) and whether the cancel button shows. Shown as a sheet of `parent`, or
// application-modal without one. Answers 1 for the action button, -1 for the alternate one, 0 for
// cancel (or anything else).
int32_t UserChoice(int32_t icon, const std::string& message, const std::string& explanation,
                   const std::string& actionCaption, const std::string& alternateCaption, bool showCancel,
                   platform::Window* parent);
// Shows the user agreement. With mustAccept the buttons are Accept and Decline: accepting stores
// the agreement version (major and minor version, two digits each at least: "0105") under
// preference 20 and writes the preferences file; declining quits the application with exit code 0
// and stores nothing. Without mustAccept the agreement is shown for reading with one OK button.
void ShowEULA(bool mustAccept);
// Asks the desktop's file manager to show the file selected. Without force, preference 29 decides
// whether to do it. True only when the request was delivered.
bool RevealInFinder(const std::shared_ptr<platform::FolderItem>& file, bool force);

// ---- Time, size and name formatting (Globals_Format.cpp) -------------------------------------------

}  // namespace Globals
namespace platform {
class FolderItem;
}  // namespace platform
namespace Globals {

// A number written through a mask, as the framework's Format. Mask characters: "0" a digit that is
// always shown; "#" a digit shown only where significant (no leading zeros, no trailing zeros in
// the fraction; zero through "#" alone is the empty text); "." the decimal point, written only when
// a fraction digit follows it; "," groups the integer digits by thousands; "%" shows the value times
// 100; "+" the sign, "+" or "-" ("+" for zero); "-" a minus sign for negative values only; "\"
// writes the next character literally; ";" separates the sections for values above, below and equal
// to zero (the section for negative values gets the magnitude; an empty section writes nothing);
// any other character stands for itself. The value is rounded (halves away from zero, on its shortest
// decimal form) to the mask's number of fraction positions; integer digit positions are a minimum.
// A mask with a point shows at least one digit before it when it has integer positions ("##.#" of
// 0.5 is "0.5", of 0 is "0"). Without a sign character a negative value gets a "-" before its digits.
// The point and the group separator are "." and "," whatever the user's locale: the texts go into
// documents (the chapter time stamps of a built movie) as well as onto the screen.
std::string Format(double value, const std::string& mask);

// A duration in seconds as text in one of seven styles (1 clip list, 2 chapter time stamps with a
// closing carriage return, 3 totals and time displays, 4 clip editor, 5 "hh:mm:ss", 6 "hh:mm:ss.ss",
// 7 frames "hh:mm:ss:ff " at outFPS). While DisplayTimeInFrames is set, style 7 replaces the asked
// style unless noFrames. Any other style gives "". A seconds or minutes field that rounding brings to
// 60 carries into the next larger field when that field is shown; style 7 shows the minutes whenever
// it shows hours.
std::string FormatTotalTime(double seconds, int32_t style, bool noFrames);
// "1.50KB", "2.86MB", "4.66GB", "512bytes": each unit from the one strictly exceeded, two decimals.
std::string FormatFilesize(double bytes);
// The present local date and time as seconds since the start of 1 January 1904.
double Now();
// The short date without ":", "," and "/", "-", and the last four digits of the tick counter.
std::string GetUniqueIDString();
// Ten digits MMDDhhmmss of the present moment.
std::string GetUniqueFileName();
// The same texts made unique for a file prefix + text + suffix in `folder`: when that name exists,
// or was handed out before in this run, the next free variant text-2, text-3... is returned. A null
// folder checks only the names handed out before.
std::string GetUniqueIDString(const std::shared_ptr<platform::FolderItem>& folder, const std::string& prefix,
                              const std::string& suffix);
std::string GetUniqueFileName(const std::shared_ptr<platform::FolderItem>& folder, const std::string& prefix,
                              const std::string& suffix);
// The next name of a numbered series: trailing digits counted up ("Take 9" -> "Take 10", "Clip 007"
// -> "Clip 8"), else "-1" appended ("Take" -> "Take-1", "" -> "-1"). Exact for digit runs of any length.
std::string IncrementString(const std::string& text);

// ---- Text, list, menu and window helpers (Globals_Helpers.cpp) -------------------------------------

}  // namespace Globals
namespace platform {
class Control;
class Dictionary;
class PopupMenu;
}  // namespace platform
namespace Globals {

// True for "TRUE" and "Y" in any letter case and for "1" and "-1"; false for anything else (no
// trimming).
bool strtobool(const std::string& text);
std::string booltostr(bool value);  // "true" / "false"
std::string bool2YN(bool value);    // "Y" / "N"
int32_t bool2num(bool value);       // 1 / 0
// a when the condition holds, else b; both are evaluated by the caller.
template <class A, class B>
std::common_type_t<std::decay_t<A>, std::decay_t<B>> IIf(bool condition, A&& a, B&& b) {
  using R = std::common_type_t<std::decay_t<A>, std::decay_t<B>>;
  return condition ? R(std::forward<A>(a)) : R(std::forward<B>(b));
}
// Appends a row and gives it the tag, or its own text as tag when the tag is "*****".
void AddRowAndTag(platform::PopupMenu& popup, const std::string& text, const std::string& tag);
// Removes the key when present; a missing key (or dictionary) is no error.
void SafeRemove(platform::Dictionary& dict, const std::string& key);
void SafeRemove(const std::shared_ptr<platform::Dictionary>& dict, const std::string& key);
// Centres the control horizontally in its window (fraction dropped); the vertical place stays.
void center(platform::Control& control);
// Appends "..." to the item's text.
void addelipses(platform::MenuItem& item);
// The font's number: its position, from 1, in the installed font list of the family that draws the
// name (platform::MapFontName); 0 (the system font) when there is none.
int16_t GetFontID(const std::string& fontName);
// The text shortened to fit `width` pixels in that font and size, an ellipsis "…" where it was
// cut (in the middle or at the end). A text that fits comes back whole; "" when not even the ellipsis
// fits. Cuts between characters, never inside one; any length.
std::string TruncString(const std::string& text, int32_t width, bool middle, const std::string& fontName,
                        int32_t size);

// ---- Project file atoms (model/Globals_ProjectFile.cpp) --------------------------------------------

}  // namespace Globals
namespace platform {
class BinaryStream;
class Picture;
}  // namespace platform
class TitleSettingsClass;
namespace Globals {

// Atom writers of the project file: each writes one whole atom (a 32-bit length counting the code and
// the payload, the four-character code, the payload) at the stream's position, in the stream's byte
// order (the project file is big-endian). A null stream writes nothing; failed writes are left for
// the caller to find in BinaryStream::WriteError.
void WriteStringAtom(const std::shared_ptr<platform::BinaryStream>& stream, const std::string& code,
                     const std::string& value);
void WriteDoubleAtom(const std::shared_ptr<platform::BinaryStream>& stream, const std::string& code,
                     double x);
// "true" or "false" as a string atom.
void WriteBooleanAtom(const std::shared_ptr<platform::BinaryStream>& stream, const std::string& code, bool b);
// The picture record of SavePictureToStream as the payload.
void WritePictureAtom(const std::shared_ptr<platform::BinaryStream>& stream, const std::string& code,
                      const std::shared_ptr<platform::Picture>& pic);
// A picture record: width, height, depth and transparency mode as 32-bit integers, then three bytes
// red, green, blue per pixel, column by column (x outer, y inner). No picture is -1, -1, -1, 0 alone.
void SavePictureToStream(const std::shared_ptr<platform::Picture>& pic,
                         const std::shared_ptr<platform::BinaryStream>& stream);
// Reads a picture record from the stream's position. nullptr for the record of no picture, a null
// stream, and any record that cannot be a picture: a size below 1 x 1 or above the platform's
// limits, an unknown depth, or pixel bytes that do not fill the rest of the stream exactly.
std::shared_ptr<platform::Picture> ReadPictureFromStream(
    const std::shared_ptr<platform::BinaryStream>& stream);
// The 18 title atoms of the settings, in their fixed order (taln ... txtp).
void WriteTitleSettingsToStream(const std::shared_ptr<platform::BinaryStream>& stream,
                                const TitleSettingsClass& settings);
// The name with the project file extension (".tpj") appended unless it already ends in it
// (compared ignoring case).
std::string FixupProjectFilename(const std::string& name);

// ---- Picture helpers (assembly/Globals_Pictures.cpp) -----------------------------------------------

}  // namespace Globals
namespace platform {
class Graphics;
class Picture;
}  // namespace platform
namespace Globals {

// The largest (without cover) or smallest (with cover) rectangle of the aspect (width over height)
// that fits inside or covers W x H, centred: w and h truncated, then x = trunc(W / 2 - w / 2) and
// y = trunc(H / 2 - h / 2) (zero or negative with cover). Equal aspects fill W x H exactly.
void FitRect(int32_t W, int32_t H, double aspect, int32_t& x, int32_t& y, int32_t& w, int32_t& h, bool cover);
// Paints the whole of the graphics in the colour (a title card's background; no shading is drawn).
// The graphics' drawing colour is left as it was. A nil graphics is left alone.
void FillGradient(platform::Graphics* g, const platform::Color& color);
// The lines broken to fit `width` pixels in the graphics' current font. A line no wider than the
// width is kept whole, its surrounding white space trimmed; a wider one is split at single spaces
// into words and its pieces grown word by word while they stay narrower than the width. A piece
// never starts with the space that joined it; a word at least as wide as the width stands on a
// line of its own (words are never broken). An empty line stays an empty line.
std::vector<std::string> WrapTextLines(const std::vector<std::string>& lines, platform::Graphics& g,
                                       int32_t width);

// A new 32-bit picture of the picture scaled by `scale` and turned clockwise by quarter turns (any
// integer, taken modulo 4), its sides truncated; the picture is drawn 5 % larger and centred, so it
// fills the canvas to its edges. nullptr for a null or empty picture or a canvas side below 1.
std::shared_ptr<platform::Picture> ScaleRotatePicture(const std::shared_ptr<platform::Picture>& pic,
                                                      double scale, int32_t quarterTurns);
// The picture fitted inside W x H (enlarged or reduced, sides exchanged for an odd number of turns)
// and turned. With pad, centred on a black W x H picture, which is returned. nullptr for a null
// picture or one that cannot be scaled.
std::shared_ptr<platform::Picture> FrameToPoster(const std::shared_ptr<platform::Picture>& pic, int32_t width,
                                                 int32_t height, int32_t quarterTurns, bool pad);
}  // namespace Globals
namespace platform {
class Movie;
}  // namespace platform
namespace Globals {
// The time a movie's poster is taken at: `seconds`, or the movie's first picture when `seconds`
// falls before it (a stream that starts a little after the file, as in MPEG program streams, would
// otherwise give a black poster). NaN gives 0.
double PosterTime(const std::shared_ptr<platform::Movie>& movie, double seconds);

// ---- Tracks of a movie and codec names (commands/Globals_MovieSpecs.cpp) ---------------------------

}  // namespace Globals
namespace platform {
class Movie;
class QTSoundTrack;
}  // namespace platform
namespace Globals {

// The sound track with the lowest index; nullptr when none or no movie (assembly/Globals_Tracks.cpp).
std::shared_ptr<platform::QTSoundTrack> firstsoundtrack(const std::shared_ptr<platform::Movie>& movie);
// The sound track with the highest index; nullptr when none (assembly/Globals_Tracks.cpp).
std::shared_ptr<platform::QTSoundTrack> lastsoundtrack(const std::shared_ptr<platform::Movie>& movie);
// Every sound track of the movie gets the volume (0..512, 256 full) (assembly/Globals_Tracks.cpp).
void firstsoundtrackvolume(const std::shared_ptr<platform::Movie>& movie, int32_t volume);
// The 1-based index of the first track whose media type is "musi"; 0 when none.
int32_t firstmiditrack(const std::shared_ptr<platform::Movie>& movie);
// The display name of a sound codec type ("sowt" -> "Integer"); NUL characters are ignored when
// matching, and a code that matches no name comes back exactly as given.
std::string GetCodecName(const std::string& code);

// ---- Bytes as hexadecimal text (commands/PicOrientationClass.cpp) ---------------------------------

}  // namespace Globals
namespace platform {
class BinaryStream;
}  // namespace platform
namespace Globals {

// Reads up to `count` bytes and gives them as two upper-case hex digits each, in the order read
// ("FFD8"); a read past the end gives only the bytes that were there.
std::string ReadHexBytes(platform::BinaryStream& stream, int32_t count);

}  // namespace Globals

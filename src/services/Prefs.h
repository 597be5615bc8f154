#pragma once
// The preference store and the preferences file. Every user setting is a text value in one
// in-memory table, addressed by a small key number that AppPrefKey turns into the stored name; the
// typed getters take the caller's default for a setting never stored. The setters change memory
// only: the whole file "Tessaplay Preferences" in the preferences folder is rewritten by
// SavePrefFile (at quit, after the preferences window, after opening or saving a project...).
//
// File layout, big-endian, no header: records up to the end, each a name length (1 byte, unsigned),
// the name, a value length (4 bytes, signed) and the value's bytes. The store's entries come first,
// then two records per recent file: "RecentFile<i>" with the display name and "RecentInfo<i>" with
// the save info, i in decimal and left out for entry 0. The key names are part of that format:
// never respell them (misspellings included).
//
// A file is read only up to sane limits, which the program's own files stay far below (some forty
// short settings and eleven recent files): the first kMaxPrefFileBytes of the file and at most
// kMaxPrefRecords records of them; a record whose value is longer than kMaxPrefValueBytes is
// refused (stepped over unread) and the records after it are still read. What lies past the limits
// is dropped, and the next save writes only what was kept.
#include <cstdint>
#include <string>

#include "platform/core/Dictionary.h"

namespace Prefs {

constexpr int64_t kMaxPrefFileBytes = 16 * 1024 * 1024;
constexpr int32_t kMaxPrefRecords = 4096;
constexpr int64_t kMaxPrefValueBytes = 1024 * 1024;

// Keys and defaults that several readers share; each reader uses these constants, so the
// preferences window stores, for a setting never changed, what the program already does.
constexpr int32_t kPrefAutoChapterTrimExtensions = 21;
constexpr bool kDefaultAutoChapterTrimExtensions = false;
constexpr int32_t kPrefStartupProject = 23;
constexpr int32_t kDefaultStartupProject = 1;  // 0 nothing, 1 a new project, 2 the last project
constexpr int32_t kPrefTimeDisplayFrames = 30;
constexpr int32_t kPrefTimeBase25 = 31;

// Setting name (text) -> value (text). nullptr until OpenAppPrefFile (or the first setter) makes it.
extern platform::DictionaryPtr apppref;
// Whether the clip list shows original file names: key 25, refreshed each time the file is read or
// written.
extern bool prefShowOrigFilename;

// The stored name of a key number of the table (0 to 35, 27 excepted); the empty text for any
// other number.
std::string AppPrefKey(int32_t key);

// The stored value as the type asked for, or `defaultValue` when the setting was never stored (or
// the key has no name). "true"/"false" and decimal texts read back as written; other texts convert
// as the framework converts text values.
bool GetAppPrefBool(int32_t key, bool defaultValue);
int32_t GetAppPrefInt(int32_t key, int32_t defaultValue);
std::string GetAppPrefStr(int32_t key, const std::string& defaultValue);

// Store "true"/"false", the decimal text, or the text itself under the key's name, replacing any
// earlier value. A key with no name stores nothing.
void SaveAppPref(int32_t key, bool value);
void SaveAppPref(int32_t key, int32_t value);
void SaveAppPref(int32_t key, const std::string& value);
void SaveAppPref(int32_t key, const char* value);  // a literal is text, not a boolean

// Makes the store and reads the preferences file into it and into Globals::RecentFiles; then sets
// prefShowOrigFilename, Globals::DisplayTimeInFrames, and both Globals::defaultFPS and
// Globals::outFPS from keys 25, 30, 31.
// A missing or unreadable file leaves everything as it was. A damaged file keeps the records before
// the damage; nothing is reported.
void OpenAppPrefFile();
// Writes the whole file anew from the store and the recent-file list, through a temporary file that
// replaces the old one only when every write succeeded. On failure shows "Error creating
// preferences file" and keeps the old file. Does nothing before the store exists.
void SavePrefFile();
// The number formed by the decimal digits at the end of a text ("RecentFile12" -> 12); 0 when it
// ends in no digit.
double TrailingNum(const std::string& text);
// Empties the recent-file list, rebuilds the Open Recent submenu and writes the file.
void ClearRecentFiles();

// Stores the three user colours and their flags (keys 16 to 18) as "RRGGBB" + "Y"/"N".
void SaveUserColorPrefs();
// Start-up's reading of keys 16 to 18 into the user colours and flags (a text holding "Y" sets the
// flag), then Globals::BuildGoodUserColorArray.
void ReadUserColorPrefs();

}  // namespace Prefs

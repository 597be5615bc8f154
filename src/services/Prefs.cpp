#include "services/Prefs.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

#include "platform/core/AtomicFile.h"
#include "platform/core/BinaryStream.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/Text.h"
#include "platform/core/Variant.h"
#include "platform/ui/Dialogs.h"
#include "services/Globals.h"

namespace Prefs {

platform::DictionaryPtr apppref;
bool prefShowOrigFilename = true;

namespace {

const char* const kPrefFileName = "Tessaplay Preferences";

// The stored names by key number. They are what the preferences file holds, so they stay exactly
// as users' files have them ("ThumbnailOffest" included). Key 27 has no name.
constexpr std::array<const char*, 36> kKeyNames = {
    "ViewerAutoplay",             // 0
    "ViewerLooping",              // 1
    "ViewerLeft",                 // 2
    "ViewerTop",                  // 3
    "ViewerWidth",                // 4
    "ViewerHeight",               // 5
    "RecentFile",                 // 6: prefix of the recent-file records, not a setting
    "RecentInfo",                 // 7: likewise
    "ScalePixToTempFiles",        // 8
    "VORecVisible",               // 9
    "ShowToolbar",                // 10
    "ViewerLocate",               // 11
    "MenuTextSettings",           // 12
    "ViewerStartAtBeginning",     // 13
    "CaptureSettings",            // 14
    "AudioInputSettings",         // 15
    "UserColor0",                 // 16
    "UserColor1",                 // 17
    "UserColor2",                 // 18
    "AutoChapters",               // 19
    "EULAVersion",                // 20
    "AutoChapterTrimExtensions",  // 21
    "ThumbnailOffest",            // 22
    "StartupProject",             // 23
    "SortImports",                // 24
    "ShowOriginalFilename",       // 25
    "EditInDrawer",               // 26
    "",                           // 27
    "CaptureSize",                // 28
    "RevealFilesInFinder",        // 29
    "TimeDisplayFrames",          // 30
    "TimeBase25",                 // 31
    "LL",                         // 32
    "CaptureFolder",              // 33
    "ExportFolder",               // 34
    "SaveFolder",                 // 35
};

// Default texts of the three user colours (keys 16 to 18).
constexpr std::array<const char*, 3> kUserColorDefaults = {"FFFFFFY", "EDF3FDY", "E6FAE6N"};

platform::FolderItemPtr PrefFile() {
  platform::FolderItemPtr folder = platform::PreferencesFolder();
  return folder ? folder->Child(kPrefFileName) : nullptr;
}

// The stored text of a key, or false when there is none (no store, no name, never stored).
bool StoredText(int32_t key, std::string& text) {
  const std::string name = AppPrefKey(key);
  if (name.empty() || !apppref || !apppref->HasKey(name)) return false;
  text = apppref->Value(name).StringValue();
  return true;
}

void Store(int32_t key, const std::string& text) {
  const std::string name = AppPrefKey(key);
  if (name.empty()) return;
  if (!apppref) apppref = std::make_shared<platform::Dictionary>();
  apppref->SetValue(name, text);
}

// The suffix of recent record i: nothing for entry 0 (the framework's "#" pattern prints nothing
// for zero), its decimal digits otherwise.
std::string RecentSuffix(int32_t i) {
  return i == 0 ? std::string() : platform::Str(i);
}

void WriteRecord(platform::BinaryStream& out, const std::string& name, const std::string& value) {
  out.WriteByte(static_cast<uint8_t>(name.size()));
  out.Write(name);
  out.WriteLong(static_cast<int32_t>(value.size()));
  out.Write(value);
}

// A record can be written only when its lengths fit their fields; the program's names and values
// always do, and one that did not would corrupt every record after it.
bool Writable(const std::string& name, const std::string& value) {
  return name.size() <= 255 && value.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max());
}

enum class RecordRead { Taken, Refused, End };

// Reads one record at the stream's position. End, with nothing taken, when the record is cut short
// or its value length is negative or runs past the end: what follows a damaged length cannot be
// trusted, so reading stops there. Refused, with the stream past the record and its value never
// read, when the value is longer than kMaxPrefValueBytes.
RecordRead ReadRecord(platform::BinaryStream& in, int64_t end, std::string& name, std::string& value) {
  if (end - in.Position() < 1) return RecordRead::End;
  const int64_t nameLength = in.ReadByte();
  if (end - in.Position() < nameLength) return RecordRead::End;
  name = in.Read(nameLength);
  if (static_cast<int64_t>(name.size()) != nameLength || end - in.Position() < 4) return RecordRead::End;
  const int64_t valueLength = in.ReadLong();
  if (valueLength < 0 || end - in.Position() < valueLength) return RecordRead::End;
  if (valueLength > kMaxPrefValueBytes) {
    in.SetPosition(in.Position() + valueLength);
    return RecordRead::Refused;
  }
  value = in.Read(valueLength);
  return static_cast<int64_t>(value.size()) == valueLength ? RecordRead::Taken : RecordRead::End;
}

// Settings that module variables mirror, refreshed each time the file is read.
void ApplyReadSettings() {
  prefShowOrigFilename = GetAppPrefBool(25, true);
  Globals::DisplayTimeInFrames = GetAppPrefBool(30, false);
  // Both rates follow the timebase: time displays count what the built movies count.
  Globals::defaultFPS = GetAppPrefBool(kPrefTimeBase25, false) ? 25 : 30;
  Globals::outFPS = Globals::defaultFPS;
}

}  // namespace

std::string AppPrefKey(int32_t key) {
  if (key < 0 || key >= static_cast<int32_t>(kKeyNames.size())) return std::string();
  return kKeyNames[static_cast<size_t>(key)];
}

bool GetAppPrefBool(int32_t key, bool defaultValue) {
  std::string text;
  if (!StoredText(key, text)) return defaultValue;
  return platform::Variant(text).BooleanValue();
}

int32_t GetAppPrefInt(int32_t key, int32_t defaultValue) {
  std::string text;
  if (!StoredText(key, text)) return defaultValue;
  return platform::Variant(text).IntegerValue();
}

std::string GetAppPrefStr(int32_t key, const std::string& defaultValue) {
  std::string text;
  if (!StoredText(key, text)) return defaultValue;
  return text;
}

void SaveAppPref(int32_t key, bool value) {
  Store(key, Globals::booltostr(value));
}

void SaveAppPref(int32_t key, int32_t value) {
  Store(key, platform::Str(value));
}

void SaveAppPref(int32_t key, const std::string& value) {
  Store(key, value);
}

void SaveAppPref(int32_t key, const char* value) {
  Store(key, value ? std::string(value) : std::string());
}

void OpenAppPrefFile() {
  // Recent-file record number -> text; a later record of the same number replaces the text.
  std::map<int32_t, std::string> recentNames;
  std::map<int32_t, std::string> recentInfos;
  if (!apppref) apppref = std::make_shared<platform::Dictionary>();

  platform::FolderItemPtr file = PrefFile();
  if (!file || !file->Exists() || file->Directory()) return;
  platform::BinaryStreamPtr in = file->OpenAsBinaryFile(false);
  if (!in) return;

  // Only the first kMaxPrefFileBytes are looked at, and only kMaxPrefRecords records of them.
  const int64_t end = std::min<int64_t>(in->Length(), kMaxPrefFileBytes);
  std::string name, value;
  for (int32_t records = 0; records < kMaxPrefRecords; ++records) {
    const RecordRead read = ReadRecord(*in, end, name, value);
    if (read == RecordRead::End) break;
    if (read == RecordRead::Refused || name.empty()) continue;
    if (platform::Contains(name, "RecentFile")) {
      recentNames[platform::ToInt32(TrailingNum(name))] = value;
    } else if (platform::Contains(name, "RecentInfo")) {
      recentInfos[platform::ToInt32(TrailingNum(name))] = value;
    } else {
      apppref->SetValue(name, value);
    }
  }
  ApplyReadSettings();
  in->Close();

  // Each call puts its entry first, so adding from the highest number to entry 0 gives back the
  // saved order, however the records were ordered in the file. A name without its save info is
  // dropped by AddRecentFile.
  for (auto it = recentNames.rbegin(); it != recentNames.rend(); ++it) {
    const auto info = recentInfos.find(it->first);
    Globals::AddRecentFile(it->second, info == recentInfos.end() ? std::string() : info->second, true);
  }
}

void SavePrefFile() {
  if (!apppref) return;
  // The file's type record ("preferences": Mac type "pref", creator "TPap") has no place on this
  // file system; the fixed name is what finds the file again.
  platform::FolderItemPtr file = PrefFile();
  bool saved = false;
  if (file) {
    platform::AtomicFile save(*file);
    if (platform::BinaryStreamPtr out = save.Stream()) {
      for (const platform::Variant& key : apppref->Keys()) {
        const std::string name = key.StringValue();
        const std::string value = apppref->Value(key).StringValue();
        if (Writable(name, value)) WriteRecord(*out, name, value);
      }
      for (size_t i = 0; i < Globals::RecentFiles.size(); ++i) {
        const RecentFileWrapperPtr& entry = Globals::RecentFiles[i];
        if (!entry) continue;
        const std::string suffix = RecentSuffix(static_cast<int32_t>(i));
        if (!Writable("RecentFile" + suffix, entry->DisplayName) ||
            !Writable("RecentInfo" + suffix, entry->SaveInfo)) {
          continue;
        }
        WriteRecord(*out, "RecentFile" + suffix, entry->DisplayName);
        WriteRecord(*out, "RecentInfo" + suffix, entry->SaveInfo);
      }
      saved = save.Commit();
    }
  }
  if (!saved) {
    platform::MsgBox("Error creating preferences file");
    return;
  }
  prefShowOrigFilename = GetAppPrefBool(25, true);
}

double TrailingNum(const std::string& text) {
  size_t start = text.size();
  while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
  double value = 0;
  for (size_t i = start; i < text.size(); ++i) value = value * 10 + (text[i] - '0');
  return value;
}

void ClearRecentFiles() {
  Globals::RecentFiles.clear();
  Globals::AddRecentFile("", "", true);  // only rebuilds the submenu
  SavePrefFile();
}

void SaveUserColorPrefs() {
  const std::array<const platform::Color*, 3> colors = {&Globals::usercolor0, &Globals::usercolor1,
                                                        &Globals::usercolor2};
  for (int32_t n = 0; n < 3; ++n) {
    SaveAppPref(16 + n, Globals::hexcolor(*colors[static_cast<size_t>(n)]) +
                            Globals::bool2YN(Globals::usercolorchecked[static_cast<size_t>(n)]));
  }
}

void ReadUserColorPrefs() {
  const std::array<platform::Color*, 3> colors = {&Globals::usercolor0, &Globals::usercolor1,
                                                  &Globals::usercolor2};
  for (int32_t n = 0; n < 3; ++n) {
    const std::string text = GetAppPrefStr(16 + n, kUserColorDefaults[static_cast<size_t>(n)]);
    *colors[static_cast<size_t>(n)] = Globals::hex2color(text);
    Globals::usercolorchecked[static_cast<size_t>(n)] = platform::Contains(text, "Y");
  }
  Globals::BuildGoodUserColorArray();
}

}  // namespace Prefs

// The preference store (keys, typed getters and setters) and the preferences file (layout, round
// trip, damaged files, failed saves).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"
#include "services/Globals.h"
#include "services/Prefs.h"
#include "services/PrefsTestSupport.h"
#include "support/FifoGuard.h"
#include "support/FileTestHelpers.h"
#include "support/UiScript.h"

namespace {

// Tests the preference store and its file from both ends. Values go in through SaveAppPref and
// come back through the typed getters, while files are either written by SavePrefFile or put
// together with Record and RawRecord and then read by OpenAppPrefFile. The store, the recent files
// and the settings mirrored from them are process-wide, so tests that loop over files call Reset
// before each case. StoreEntries and RecentEntries turn the state into ordered pairs, which makes
// the comparisons cover order as well as content. This initializer runs once for the whole
// program, not per test.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

using prefstest::PrefFilePath;
using prefstest::PrefsTest;
using prefstest::RawRecord;
using prefstest::Record;

// The store's entries in its own order.
std::vector<std::pair<std::string, std::string>> StoreEntries() {
  std::vector<std::pair<std::string, std::string>> entries;
  // A store that has not been made reads the same as an empty one, so an empty result does not
  // tell the two apart.
  if (!Prefs::apppref) return entries;
  for (const platform::Variant& key : Prefs::apppref->Keys()) {
    entries.emplace_back(key.StringValue(), Prefs::apppref->Value(key).StringValue());
  }
  return entries;
}

std::vector<std::pair<std::string, std::string>> RecentEntries() {
  std::vector<std::pair<std::string, std::string>> entries;
  // List order is kept: entry 0 comes first, and AddRecentFile puts the newest file there.
  for (const RecentFileWrapperPtr& entry : Globals::RecentFiles)
    entries.emplace_back(entry->DisplayName, entry->SaveInfo);
  return entries;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

}  // namespace

// The names are the file's vocabulary: every one, misspellings included, and no name outside it.
TEST_F(PrefsTest, KeyNamesAreTheStoredVocabulary) {
  // The index in this array is the key number: "ViewerAutoplay" is key 0, "ShowOriginalFilename"
  // key 25, and key 27 has no name. Files hold the names and code uses the numbers, so renaming or
  // moving one would cut a stored setting off from its key.
  const char* const expected[] = {"ViewerAutoplay",
                                  "ViewerLooping",
                                  "ViewerLeft",
                                  "ViewerTop",
                                  "ViewerWidth",
                                  "ViewerHeight",
                                  "RecentFile",
                                  "RecentInfo",
                                  "ScalePixToTempFiles",
                                  "VORecVisible",
                                  "ShowToolbar",
                                  "ViewerLocate",
                                  "MenuTextSettings",
                                  "ViewerStartAtBeginning",
                                  "CaptureSettings",
                                  "AudioInputSettings",
                                  "UserColor0",
                                  "UserColor1",
                                  "UserColor2",
                                  "AutoChapters",
                                  "EULAVersion",
                                  "AutoChapterTrimExtensions",
                                  "ThumbnailOffest",
                                  "StartupProject",
                                  "SortImports",
                                  "ShowOriginalFilename",
                                  "EditInDrawer",
                                  "",
                                  "CaptureSize",
                                  "RevealFilesInFinder",
                                  "TimeDisplayFrames",
                                  "TimeBase25",
                                  "LL",
                                  "CaptureFolder",
                                  "ExportFolder",
                                  "SaveFolder"};
  for (int32_t key = 0; key < 36; ++key) EXPECT_EQ(Prefs::AppPrefKey(key), expected[key]) << "key " << key;
  // The gap at 27, the first number past each end, and the extremes of the type: a key out of
  // range gives the empty name and must not index outside the table.
  for (int32_t key : {-1, 27, 36, 1000, INT32_MIN, INT32_MAX}) EXPECT_EQ(Prefs::AppPrefKey(key), "") << key;
}

TEST_F(PrefsTest, GettersGiveTheCallersDefaultUntilAValueIsStored) {
  // No store at all yet, then an empty one.
  for (int pass = 0; pass < 2; ++pass) {
    // Two different defaults are asked for the same key, so a getter with a built-in default of
    // its own would fail one of them.
    EXPECT_FALSE(Prefs::GetAppPrefBool(21, false));
    EXPECT_TRUE(Prefs::GetAppPrefBool(21, true));
    EXPECT_EQ(Prefs::GetAppPrefInt(23, 1), 1);
    EXPECT_EQ(Prefs::GetAppPrefInt(23, 0), 0);
    EXPECT_EQ(Prefs::GetAppPrefStr(16, "FFFFFFY"), "FFFFFFY");
    // This comes last in the pass on purpose: the first pass runs with no store, and this call
    // makes the empty one that the second pass reads.
    Prefs::OpenAppPrefFile();  // no file: the store is made and stays empty
    EXPECT_TRUE(StoreEntries().empty());
  }
}

TEST_F(PrefsTest, SettersStoreTheTextFormsAndGettersReadThemBackAtOnce) {
  // The explicit length keeps the zero byte in the string; built from the bare literal, it would
  // stop there.
  const std::string saveInfo("\x01/home/u/My Folder\xff\0x", 20);
  struct Case {
    const char* what;
    std::function<void()> store;
    int32_t key;
    std::string text;  // the stored text, as the text getter reads it
  };
  // The argument types choose the overload. A string literal converts more readily to bool than to
  // std::string, so without an overload of its own for literals "0102" would be stored as "true".
  const Case cases[] = {
      {"true", [] { Prefs::SaveAppPref(0, true); }, 0, "true"},
      {"false", [] { Prefs::SaveAppPref(1, false); }, 1, "false"},
      {"negative integer", [] { Prefs::SaveAppPref(2, int32_t{-5}); }, 2, "-5"},
      {"integer", [] { Prefs::SaveAppPref(24, int32_t{3}); }, 24, "3"},
      {"largest integer", [] { Prefs::SaveAppPref(28, INT32_MAX); }, 28, "2147483647"},
      {"smallest integer", [] { Prefs::SaveAppPref(3, INT32_MIN); }, 3, "-2147483648"},
      {"literal text", [] { Prefs::SaveAppPref(20, "0102"); }, 20, "0102"},
      {"empty text", [] { Prefs::SaveAppPref(12, ""); }, 12, ""},
      {"save info bytes", [&] { Prefs::SaveAppPref(33, saveInfo); }, 33, saveInfo},
  };
  for (const Case& c : cases) {
    c.store();
    // The text getter reads what the other overloads stored, which shows that a flag or a number
    // is kept as plain text, and without a save in between.
    EXPECT_EQ(Prefs::GetAppPrefStr(c.key, "default"), c.text) << c.what;
  }
  EXPECT_TRUE(Prefs::GetAppPrefBool(0, false));
  EXPECT_FALSE(Prefs::GetAppPrefBool(1, true));
  EXPECT_EQ(Prefs::GetAppPrefInt(2, 0), -5);
  EXPECT_EQ(Prefs::GetAppPrefInt(28, 0), INT32_MAX);
  EXPECT_EQ(Prefs::GetAppPrefInt(3, 0), INT32_MIN);

  // A later value replaces the earlier one in place.
  Prefs::SaveAppPref(0, false);
  EXPECT_FALSE(Prefs::GetAppPrefBool(0, true));
  EXPECT_EQ(StoreEntries().front(), (std::pair<std::string, std::string>("ViewerAutoplay", "false")));
  // The cases use different keys, one entry each, so this also shows that the second write to key
  // 0 added none.
  EXPECT_EQ(StoreEntries().size(), std::size(cases));
}

TEST_F(PrefsTest, AKeyWithoutANameIsNeitherStoredNorRead) {
  // One named key is stored first, so the final comparison shows both that nothing was added and
  // that a real entry was left alone.
  Prefs::SaveAppPref(10, true);
  for (int32_t key : {-1, 27, 36}) {
    Prefs::SaveAppPref(key, true);
    Prefs::SaveAppPref(key, int32_t{7});
    Prefs::SaveAppPref(key, "text");
    // All three numbers have the empty name. If that were accepted as a key they would share one
    // entry, and this would read back "text" instead of the default.
    EXPECT_EQ(Prefs::GetAppPrefStr(key, "default"), "default");
    EXPECT_EQ(Prefs::GetAppPrefInt(key, 9), 9);
  }
  EXPECT_EQ(StoreEntries(), (Entries{{"ShowToolbar", "true"}}));
}

TEST_F(PrefsTest, TrailingNumReadsOnlyTheFinalRunOfDigits) {
  // Digits are counted back from the end of the name. "a10b3" gives 3, "12x" gives 0 because its
  // last character is no digit, and "x-5" gives 5 because the minus sign ends the run. No digits
  // also gives 0, which is how plain "RecentFile" stands for entry 0. The eleven nines do not fit
  // in 32 bits, hence the double.
  const std::pair<const char*, double> cases[] = {
      {"", 0},
      {"RecentFile", 0},
      {"RecentInfo", 0},
      {"7", 7},
      {"a10b3", 3},
      {"RecentFile12", 12},
      {"RecentInfo007", 7},
      {"12x", 0},
      {"x-5", 5},
      {"99999999999", 99999999999.0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(Prefs::TrailingNum(text), value) << text;
}

// The documented layout byte for byte: store entries in store order, then the recent records with no
// number for entry 0.
TEST_F(PrefsTest, FileHoldsTheDocumentedRecords) {
  Prefs::OpenAppPrefFile();
  Prefs::SaveAppPref(2, int32_t{-12});
  Prefs::SaveAppPref(10, false);
  Prefs::SaveAppPref(33, std::string("a\0b", 3));
  // Added oldest first, so the numbers run the other way in the file: new.tpj has none, mid.tpj
  // has 1 and old.tpj has 2.
  Globals::AddRecentFile("old.tpj", "/p/old.tpj", false);
  Globals::AddRecentFile("mid.tpj", "/p/mid.tpj", false);
  Globals::AddRecentFile("new.tpj", "/p/new.tpj", false);
  Prefs::SavePrefFile();

  // A record is one byte for the name's length, the name, four bytes for the value's length with
  // the highest first, then the value: ViewerLeft takes 1 + 10 + 4 + 3 = 18 bytes. The lengths are
  // passed because the literals contain zero bytes. The literals are split because a hex escape
  // takes in the hex digits after it: "\x0D" joined to "CaptureFolder" would swallow the "Ca".
  const std::string expected = std::string(
                                   "\x0A"
                                   "ViewerLeft"
                                   "\0\0\0\x03"
                                   "-12",
                                   18) +
                               std::string(
                                   "\x0B"
                                   "ShowToolbar"
                                   "\0\0\0\x05"
                                   "false",
                                   21) +
                               std::string(
                                   "\x0D"
                                   "CaptureFolder"
                                   "\0\0\0\x03"
                                   "a\0b",
                                   21) +
                               std::string(
                                   "\x0A"
                                   "RecentFile"
                                   "\0\0\0\x07"
                                   "new.tpj",
                                   22) +
                               std::string(
                                   "\x0A"
                                   "RecentInfo"
                                   "\0\0\0\x0A"
                                   "/p/new.tpj",
                                   25) +
                               std::string(
                                   "\x0B"
                                   "RecentFile1"
                                   "\0\0\0\x07"
                                   "mid.tpj",
                                   23) +
                               std::string(
                                   "\x0B"
                                   "RecentInfo1"
                                   "\0\0\0\x0A"
                                   "/p/mid.tpj",
                                   26) +
                               std::string(
                                   "\x0B"
                                   "RecentFile2"
                                   "\0\0\0\x07"
                                   "old.tpj",
                                   23) +
                               std::string(
                                   "\x0B"
                                   "RecentInfo2"
                                   "\0\0\0\x0A"
                                   "/p/old.tpj",
                                   26);
  EXPECT_EQ(tessatest::ReadFileBytes(PrefFilePath()), expected);
  // Only the file itself is left in the folder: no temporary file behind.
  int files = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(PrefFilePath()).parent_path())) {
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(PrefsTest, FileRoundTripKeepsEverySettingAndTheRecentOrder) {
  std::string bytes;
  // All 256 byte values, zero included, so a value that is cut at a zero byte or converted as text
  // would come back changed.
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  // 70000 is more than 65535, so the length needs more than the lower two of its four bytes.
  const std::string longValue(70000, 'v');

  Prefs::OpenAppPrefFile();
  Prefs::SaveAppPref(0, false);
  Prefs::SaveAppPref(23, int32_t{2});
  Prefs::SaveAppPref(14, longValue);
  Prefs::SaveAppPref(33, bytes);
  Prefs::SaveAppPref(25, false);
  Prefs::SaveAppPref(15, "");
  for (int i = 0; i < 11; ++i) {
    Globals::AddRecentFile("file " + std::to_string(i), "/docs/f" + std::to_string(i) + ".tpj", false);
  }
  // The expected entries are taken from memory before the save, so the test holds however many of
  // the eleven recent files the list keeps.
  const Entries store = StoreEntries();
  const Entries recent = RecentEntries();
  Prefs::SavePrefFile();
  EXPECT_FALSE(Prefs::prefShowOrigFilename);  // refreshed from key 25 after writing

  // A new run: nothing in memory, the file on the disk.
  Prefs::apppref = nullptr;
  Globals::RecentFiles.clear();
  // Set to the opposite of the stored value, so it can only be false below if reading the file set
  // it.
  Prefs::prefShowOrigFilename = true;

  Prefs::OpenAppPrefFile();
  EXPECT_EQ(StoreEntries(), store);
  EXPECT_EQ(RecentEntries(), recent);
  EXPECT_FALSE(Prefs::prefShowOrigFilename);
  EXPECT_EQ(Prefs::GetAppPrefInt(23, 1), 2);
  EXPECT_EQ(Prefs::GetAppPrefStr(33, ""), bytes);
  EXPECT_EQ(Prefs::GetAppPrefStr(14, ""), longValue);
}

// A damaged file keeps the sound records before the damage, takes nothing from a broken record and
// never reads outside the file.
TEST_F(PrefsTest, DamagedFilesKeepTheSoundRecords) {
  const std::string good = Record("ViewerLeft", "40") + Record("ShowToolbar", "false");
  const Entries goodEntries = {{"ViewerLeft", "40"}, {"ShowToolbar", "false"}};
  struct Case {
    const char* what;
    std::string bytes;
    Entries store;
    Entries recent;
  };
  // A length that cannot be right ends the reading, since the start of the next record is then
  // unknown: after the length -1, the whole SortImports record is not taken either. An empty name
  // is different. Its lengths are sound, so that record is stepped over and the ones behind it
  // still count. A repeated name takes the new value but keeps its first position.
  const Case cases[] = {
      {"empty file", "", {}, {}},
      {"value length past the end", good + RawRecord("LL", 10, "true"), goodEntries, {}},
      {"negative value length",
       good + RawRecord("LL", -1, "true") + Record("SortImports", "1"),
       goodEntries,
       {}},
      {"huge value length", good + RawRecord("LL", INT32_MAX, "true"), goodEntries, {}},
      {"smallest value length", good + RawRecord("LL", INT32_MIN, "true"), goodEntries, {}},
      {"cut inside the name", good + std::string("\x0CShowTo"), goodEntries, {}},
      {"cut inside the length", good + std::string("\x02LL\0\0", 5), goodEntries, {}},
      {"only a length byte", good + std::string("\x05"), goodEntries, {}},
      {"empty name skipped",
       Record("", "ignored") + good + Record("", "") + Record("LL", "true"),
       {{"ViewerLeft", "40"}, {"ShowToolbar", "false"}, {"LL", "true"}},
       {}},
      {"later record replaces earlier",
       good + Record("ViewerLeft", "7"),
       {{"ViewerLeft", "7"}, {"ShowToolbar", "false"}},
       {}},
      {"recent name without save info",
       good + Record("RecentFile", "a.tpj") + Record("RecentFile1", "b.tpj") +
           Record("RecentInfo1", "/b.tpj"),
       goodEntries,
       {{"b.tpj", "/b.tpj"}}},
      {"save info without name", good + Record("RecentInfo", "/a.tpj"), goodEntries, {}},
      {"recent records cut off",
       Record("RecentFile", "a.tpj") + Record("RecentInfo", "/a.tpj") + Record("RecentFile1", "b.tpj") +
           RawRecord("RecentInfo1", 100, "/b.tpj"),
       {},
       {{"a.tpj", "/a.tpj"}}},
  };
  for (const Case& c : cases) {
    prefstest::PrefsTest::Reset();
    tessatest::WriteFileBytes(PrefFilePath(), c.bytes);
    Prefs::OpenAppPrefFile();
    EXPECT_EQ(StoreEntries(), c.store) << c.what;
    // A recent file needs both its name and its save info; one without the other is dropped. The
    // numbers only give the order, so when entry 0 is incomplete, b.tpj with number 1 becomes the
    // first entry.
    EXPECT_EQ(RecentEntries(), c.recent) << c.what;
  }
}

TEST_F(PrefsTest, RecentRecordsAreFoundByNameAndNumberInAnyOrder) {
  // Records as another writer might order them; numbers with leading zeros; the store's own
  // entries between them.
  tessatest::WriteFileBytes(
      PrefFilePath(), Record("RecentInfo2", "/c.tpj") + Record("RecentFile", "a.tpj") + Record("LL", "true") +
                          Record("RecentFile02", "c.tpj") + Record("RecentInfo", "/a.tpj") +
                          Record("RecentFile1", "b.tpj") + Record("RecentInfo1", "/b.tpj"));
  Prefs::OpenAppPrefFile();
  // Records of c.tpj come first in the file, yet it is listed last, because the order follows the
  // numbers 0, 1 and 2. "RecentFile02" and "RecentInfo2" pair up since both end in the number 2.
  EXPECT_EQ(RecentEntries(), (Entries{{"a.tpj", "/a.tpj"}, {"b.tpj", "/b.tpj"}, {"c.tpj", "/c.tpj"}}));
  // The recent records go to their own list and leave nothing in the store; otherwise the next
  // save would write them twice.
  EXPECT_EQ(StoreEntries(), (Entries{{"LL", "true"}}));
}

// Reading the file sets the module variables that mirror keys 25, 30 and 31; no file changes none.
TEST_F(PrefsTest, ReadingTheFileSetsTheMirroredSettings) {
  struct Case {
    const char* what;
    std::string bytes;  // "-": no file
    bool showOriginal;
    bool inFrames;
    int32_t fps;
  };
  // An empty file is still a file: the reading runs and sets the values used for missing keys,
  // true, false and 30. With no file the three values set beforehand stay as they are. TimeBase25
  // chooses between 25 and 30, so a rate of 24 can only be the untouched one.
  const Case cases[] = {
      {"no file", "-", false, true, 24},
      {"empty file", "", true, false, 30},
      {"all set",
       Record("ShowOriginalFilename", "false") + Record("TimeDisplayFrames", "true") +
           Record("TimeBase25", "true"),
       false, true, 25},
      {"all clear",
       Record("ShowOriginalFilename", "true") + Record("TimeDisplayFrames", "false") +
           Record("TimeBase25", "false"),
       true, false, 30},
  };
  for (const Case& c : cases) {
    prefstest::PrefsTest::Reset();
    // Values no reading would give, to see which ones the reading sets.
    Prefs::prefShowOrigFilename = false;
    Globals::DisplayTimeInFrames = true;
    Globals::defaultFPS = 24;
    if (c.bytes != "-") tessatest::WriteFileBytes(PrefFilePath(), c.bytes);
    Prefs::OpenAppPrefFile();
    EXPECT_EQ(Prefs::prefShowOrigFilename, c.showOriginal) << c.what;
    EXPECT_EQ(Globals::DisplayTimeInFrames, c.inFrames) << c.what;
    EXPECT_EQ(Globals::defaultFPS, c.fps) << c.what;
  }
}

TEST_F(PrefsTest, AFolderInPlaceOfTheFileReadsAsNoFile) {
  // The path exists but is a folder, so checking for existence alone is not enough before reading.
  std::filesystem::create_directories(PrefFilePath());
  Prefs::OpenAppPrefFile();
  EXPECT_TRUE(StoreEntries().empty());
  EXPECT_TRUE(Globals::RecentFiles.empty());
}

// A FIFO where the file should be is no file: reading neither waits for a writer nor takes
// anything, and the settings keep their defaults.
TEST_F(PrefsTest, AFifoInPlaceOfTheFileReadsAsNoFile) {
  tessatest::FifoGuard fifo(PrefFilePath());
  Prefs::OpenAppPrefFile();
  // Opening a FIFO for reading normally blocks until something opens it for writing, so a plain
  // open would hang the program at startup. The guard tells whether it had to end such a wait.
  EXPECT_FALSE(fifo.Released()) << "reading waited for a writer";
  EXPECT_TRUE(StoreEntries().empty());
  EXPECT_TRUE(Globals::RecentFiles.empty());
  EXPECT_TRUE(Prefs::prefShowOrigFilename);
  EXPECT_EQ(Globals::defaultFPS, 30);
}

// A file past the reading limits keeps what lies within them: records past the count or past the
// byte window are dropped, an oversized value is stepped over and the records after it are read.
// The next save writes only what was kept.
TEST_F(PrefsTest, OversizedFilesKeepTheRecordsWithinTheLimits) {
  const std::string fullValue(static_cast<size_t>(Prefs::kMaxPrefValueBytes), 'v');
  std::string manyRecords;
  Entries manyEntries;
  for (int32_t i = 0; i < Prefs::kMaxPrefRecords; ++i) {
    // The names must differ, or later records would replace earlier ones and the store would end
    // up with fewer entries than records read.
    const std::string name = "Key" + std::to_string(i);
    manyRecords += Record(name, "1");
    manyEntries.emplace_back(name, "1");
  }
  // Records of the largest value fill the byte window but for less than one record; the next one
  // crosses its end.
  const int64_t bigRecord = static_cast<int64_t>(Record("Big00", fullValue).size());
  // Rounded down, so this is the number of full-size records that lie wholly inside the window.
  const int32_t fitting = static_cast<int32_t>(Prefs::kMaxPrefFileBytes / bigRecord);
  std::string window;
  Entries windowEntries;
  for (int32_t i = 0; i < fitting; ++i) {
    // The padding to two digits gives these records the same size as "Big00", which the division
    // above relies on; it works for up to 100 records.
    const std::string name = "Big" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    window += Record(name, fullValue);
    windowEntries.emplace_back(name, fullValue);
  }
  struct Case {
    const char* what;
    std::string bytes;
    Entries store;
    Entries recent;
  };
  // Recent records count towards the limit like the others, so a pair behind a full file is lost.
  // A value one byte too long has a believable length, so the reading can step over it and still
  // find ViewerLeft. A record that crosses the end of the window ends the reading, and the small
  // LL record behind it is lost too.
  const Case cases[] = {
      {"as many records as read", manyRecords, manyEntries, {}},
      {"one record past the count", manyRecords + Record("LL", "true"), manyEntries, {}},
      {"recent records past the count",
       manyRecords + Record("RecentFile", "a.tpj") + Record("RecentInfo", "/a.tpj"),
       manyEntries,
       {}},
      {"largest value", Record("MenuTextSettings", fullValue), {{"MenuTextSettings", fullValue}}, {}},
      {"value past the largest, then more records",
       Record("LL", "true") + Record("MenuTextSettings", fullValue + "v") + Record("RecentFile", "a.tpj") +
           Record("RecentInfo", "/a.tpj") + Record("ViewerLeft", "4"),
       {{"LL", "true"}, {"ViewerLeft", "4"}},
       {{"a.tpj", "/a.tpj"}}},
      {"record across the end of the window",
       window + Record("Last", fullValue) + Record("LL", "true"),
       windowEntries,
       {}},
  };
  for (const Case& c : cases) {
    prefstest::PrefsTest::Reset();
    tessatest::WriteFileBytes(PrefFilePath(), c.bytes);
    Prefs::OpenAppPrefFile();
    // Compared inside EXPECT_TRUE, so a failure prints the number of entries and not the very
    // large values themselves.
    EXPECT_TRUE(StoreEntries() == c.store) << c.what << ": " << StoreEntries().size() << " entries";
    EXPECT_EQ(RecentEntries(), c.recent) << c.what;
    // What was kept is what is written back, and reads back the same.
    Prefs::SavePrefFile();
    // The saved bytes are held across Reset and written back, so the second reading starts over
    // from exactly what the save produced.
    const std::string saved = tessatest::ReadFileBytes(PrefFilePath());
    prefstest::PrefsTest::Reset();
    tessatest::WriteFileBytes(PrefFilePath(), saved);
    Prefs::OpenAppPrefFile();
    EXPECT_TRUE(StoreEntries() == c.store) << c.what << " after saving";
    EXPECT_EQ(RecentEntries(), c.recent) << c.what << " after saving";
  }
}

// A save that cannot be made or cannot be completed reports it and leaves the previous file whole;
// the in-memory settings stay and the show-original-names switch is not refreshed.
TEST_F(PrefsTest, FailedSaveKeepsThePreviousFile) {
  struct Case {
    const char* what;
    bool targetIsFolder;
  };
  for (const Case c : {Case{"target is a folder", true}, Case{"disk full while writing", false}}) {
    prefstest::PrefsTest::Reset();
    const std::string previous = Record("ShowOriginalFilename", "true");
    if (c.targetIsFolder) {
      std::filesystem::create_directories(PrefFilePath());
    } else {
      tessatest::WriteFileBytes(PrefFilePath(), previous);
    }
    Prefs::OpenAppPrefFile();
    // The store now says false while the mirrored switch is still true. That difference shows
    // afterwards whether the failed save refreshed the switch.
    Prefs::SaveAppPref(25, false);
    // Far more than the 4096 bytes allowed below, so the write has to fail part of the way
    // through.
    Prefs::SaveAppPref(14, std::string(100000, 'x'));
    {
      tessatest::DialogScript script;
      // The answer has to be in place before the save, because the message comes up inside
      // SavePrefFile.
      platform::Interaction::AnswerMessage(platform::DialogButton::Action, "Error creating preferences file");
      if (c.targetIsFolder) {
        Prefs::SavePrefFile();
      } else {
        // The limit lasts only for this block, so the checks that follow run without it.
        tessatest::FileSizeLimit limit(4096);
        Prefs::SavePrefFile();
      }
    }
    // Still true although key 25 holds false: the switch is refreshed only after a save that
    // succeeded, while the store keeps the new value for a later attempt.
    EXPECT_TRUE(Prefs::prefShowOrigFilename) << c.what;
    EXPECT_FALSE(Prefs::GetAppPrefBool(25, true)) << c.what;
    if (c.targetIsFolder) {
      EXPECT_TRUE(std::filesystem::is_directory(PrefFilePath())) << c.what;
    } else {
      // The old bytes survive a write that broke off, so new content must not go straight into the
      // existing file.
      EXPECT_EQ(tessatest::ReadFileBytes(PrefFilePath()), previous) << c.what;
    }
  }
}

TEST_F(PrefsTest, SavingBeforeTheStoreExistsWritesNothing) {
  // Neither a setter nor OpenAppPrefFile has run, so there is nothing to save. An empty file would
  // not be harmless here: a later reading would take it as a file and set the mirrored settings,
  // which no file leaves alone.
  Prefs::SavePrefFile();
  EXPECT_FALSE(std::filesystem::exists(PrefFilePath()));
}

// Media intake: the clip made of each kind of file (ImportSpot), labels and chapter markers, the
// rows an import fills, cancelling, the folder walk of an import and File > Import itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/MenuBar1.h"
#include "commands/PicOrientationClass.h"
#include "editors/wndViewer.h"
#include "model/UndoEngineClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/core/System.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/Timer.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Language.h"
#include "services/PillTextDisplay.h"
#include "services/Prefs.h"
#include "services/wndProgress.h"
#include "support/FileTestHelpers.h"
#include "support/ListBoxDriver.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"
#include "support/app/ProjectSnapshot.h"

namespace {

// Initialised as the program loads, ahead of the tests, so the check already covers them all; the
// variable itself is never read and exists to give the call a place to run.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

namespace fs = std::filesystem;
using tessatest::MediaFixture;
using Ids = std::vector<std::string>;

// Preference numbers handed to Prefs::SaveAppPref. The value's type goes with the key: the tests
// give the first two a bool, the thumbnail offset a text such as "1.5", and the sort mode an
// integer.
constexpr int32_t kPrefAutoChapters = 19;
constexpr int32_t kPrefTrimExtensions = 21;
constexpr int32_t kPrefThumbnailOffset = 22;
constexpr int32_t kPrefSortImports = 24;

// Files this test makes with ffmpeg, once per run, beside the shared fixtures.
std::string Made(const std::string& name, const std::vector<std::string>& args) {
  // The cache is keyed by name alone, not by the arguments. Two callers that want different files
  // must therefore pass different names, or the second gets the first one's file.
  static std::map<std::string, std::string> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  // ffmpeg picks the container from the extension, so the name passed in decides the format as
  // much as the arguments do.
  const std::string path = tessatest::MediaFixtureFolder() + "/intake_" + name;
  std::vector<std::string> all = {"-v", "error", "-y"};
  all.insert(all.end(), args.begin(), args.end());
  all.push_back(path);
  std::string out, err;
  // The path is recorded only after ffmpeg succeeds. A failure throws and leaves no entry, so the
  // next call for that name runs ffmpeg again; -y lets it write over a partial file.
  if (tessatest::RunProgram(tessatest::FfmpegPath(), all, &out, &err) != 0)
    throw std::runtime_error("ffmpeg failed for " + name + ": " + err);
  made[name] = path;
  return path;
}

// Two seconds of solid red, 64 by 48 at 25 frames a second. Other tests count on these facts: the
// poster must be red, the size 64 by 48 and the length 2.0 s.
std::string RedMov(bool sound) {
  std::vector<std::string> args = {"-f", "lavfi", "-i", "color=c=red:s=64x48:r=25:d=2"};
  if (sound) {
    // The sine source is mono, so -ac 2 is what makes the track stereo, as the expected specs of
    // the stereo case demand.
    args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-ac",
                             "2", "-c:a", "pcm_s16le"});
  }
  // These options must follow the inputs, because ffmpeg applies them to the next file named,
  // which is the output path Made appends last. -shortest ends the movie with its shorter stream.
  args.insert(args.end(), {"-c:v", "mjpeg", "-shortest"});
  // The two variants need separate names, since Made would otherwise hand the silent movie to a
  // caller asking for sound, or the reverse.
  return Made(sound ? "stereo.mov" : "silent.mov", args);
}

// Both variants hold the same two-second tone at 22050 Hz and differ just in codec, so a
// difference in their specs text comes from the codec alone.
std::string MonoAiff(bool ima4) {
  return Made(ima4 ? "ima4.aiff" : "mono.aiff",
              {"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=22050:duration=2", "-c:a",
               ima4 ? "adpcm_ima_qt" : "pcm_s16be"});
}

// Six channels are made from a mono tone. The clip table expects its specs to read as stereo, so
// this file covers a channel count that is neither one nor two.
std::string SixChannelWav() {
  return Made("six.wav", {"-f", "lavfi", "-i", "sine=frequency=550:sample_rate=48000:duration=2", "-ac", "6",
                          "-c:a", "pcm_s16le"});
}

// A 64x48 JPEG, red on the left half and blue on the right, with an Exif block of orientation 6
// spliced in after the start-of-image marker.
std::string TurnedJpeg() {
  // Two sources of 32 by 48 are placed side by side by hstack, giving 64 by 48. The colours differ
  // left to right so that a quarter turn shows as a difference from top to bottom.
  const std::string plain =
      Made("halves.jpg", {"-f", "lavfi", "-i", "color=c=red:s=32x48:d=1", "-f", "lavfi", "-i",
                          "color=c=blue:s=32x48:d=1", "-filter_complex", "[0][1]hstack", "-frames:v", "1"});
  // Made cannot build this file because its bytes are spliced by hand, so the file on disk serves
  // as the cache. Whoever changes the bytes below must remove an existing copy, or the old one is
  // used again.
  const std::string path = tessatest::MediaFixtureFolder() + "/intake_turned.jpg";
  if (!fs::exists(path)) {
    // The strings hold zero bytes, so each piece is built with an explicit length; without it the
    // text would end at its first zero. The lengths 8, 2, 12 and 4 make 26 bytes, and they must
    // change along with the literals.
    const std::string tiff = std::string("II\x2A\x00\x08\x00\x00\x00", 8) + std::string("\x01\x00", 2) +
                             std::string("\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00", 12) +
                             std::string(4, '\0');
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    // A JPEG segment length counts its own two bytes but not the marker before them. The body is 6
    // + 26 = 32 bytes, so the length is 34, written high byte first as 0 and 34.
    const size_t length = body.size() + 2;
    const std::string app1 =
        std::string("\xFF\xE1") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + body;
    std::string bytes = tessatest::ReadFileBytes(plain);
    // The start-of-image marker takes two bytes, so offset 2 puts the new segment directly behind
    // it and ahead of the rest of the picture.
    bytes.insert(2, app1);
    tessatest::WriteFileBytes(path, bytes);
  }
  return path;
}

// A 10 s Matroska movie as ffmpeg writes it to a pipe, as live recorders do: no duration in its
// header and no index, since a pipe cannot be rewound to write them.
std::string PipedMatroska(bool sound) {
  const std::string path =
      tessatest::MediaFixtureFolder() + (sound ? "/intake_piped.mkv" : "/intake_piped_silent.mkv");
  // As with the turned JPEG, a file already on disk is used as it is, and the encoder runs only
  // when there is none.
  if (fs::exists(path)) return path;
  std::vector<std::string> args = {"-v",    "error", "-f",
                                   "lavfi", "-i",    "testsrc=size=160x120:rate=25:duration=10"};
  if (sound) args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=10", "-c:a", "aac"});
  // With pipe:1 the movie goes to standard output and there is no file name to take the format
  // from, so -f matroska has to name it. The codec options come after both inputs because they
  // belong to the output.
  args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-f", "matroska", "pipe:1"});
  std::string out, err;
  if (tessatest::RunProgram(tessatest::FfmpegPath(), args, &out, &err) != 0)
    throw std::runtime_error("ffmpeg failed for a piped Matroska: " + err);
  // Written out only once the whole stream is in memory and ffmpeg has succeeded, so a failed run
  // leaves no half file for the existence check above to accept.
  tessatest::WriteFileBytes(path, out);
  return path;
}

// Where a file's last packet ends, by ffprobe reading every packet: its length when its header
// gives none.
double LastPacketEnd(const std::string& path) {
  std::string out, err;
  // The csv writer with p=0 leaves out the section name, so a packet comes out as its start and
  // its duration, for example "9.96,0.04".
  if (tessatest::RunProgram(
          tessatest::FfprobePath(),
          {"-v", "error", "-show_entries", "packet=pts_time,duration_time", "-of", "csv=p=0", path}, &out,
          &err) != 0)
    throw std::runtime_error("ffprobe failed: " + err);
  double end = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t comma = line.find(',');
    // A line without a comma has no duration to add, so it is passed over.
    if (comma == std::string::npos) continue;
    // The largest end is kept instead of the last line's, because packets of two streams are
    // interleaved and frames can be stored out of display order. The line "9.96,0.04" ends at
    // 10.0.
    end = std::max(end, std::stod(line.substr(0, comma)) + std::stod(line.substr(comma + 1)));
  }
  return end;
}

platform::FolderItemPtr Item(const std::string& path) {
  return platform::FolderItem::FromPath(path);
}

// The margin of 60 per channel absorbs what lossy compression and colour conversion do to a flat
// colour. Red read back as (240, 10, 10) still matches kRed, while blue misses it by 255 in two
// channels.
bool Near(const platform::Color& c, const platform::Color& want) {
  return std::abs(c.Red - want.Red) < 60 && std::abs(c.Green - want.Green) < 60 &&
         std::abs(c.Blue - want.Blue) < 60;
}

// kGreen is half bright on purpose of the match: a full (0, 255, 0) would be 127 away from it and
// fail Near.
const platform::Color kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 128, 0};

// Gives each test known import preferences and a temporary folder of its own, on top of the
// project window from the base fixture. Files made by ffmpeg are shared between tests, so a test
// that renames, moves or resizes a file works on a Copy in that folder.
class Import : public pwtest::ProjectWindowFixture {
 protected:
  void SetUp() override {
    pwtest::ProjectWindowFixture::SetUp();
    // Written for each test, because some tests change these preferences and do not put them back.
    for (int32_t key : {kPrefAutoChapters, kPrefTrimExtensions}) Prefs::SaveAppPref(key, false);
    Prefs::SaveAppPref(kPrefThumbnailOffset, "0");
    Prefs::SaveAppPref(kPrefSortImports, 2);
    folder = tessatest::MakeTempFolder("intake");
  }
  SpotClassPtr Clip(const std::string& id) { return w->ID2Spot(id); }
  // Names of the rows' clips, in row order.
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    // A row whose id leads to no clip yields "?", so the result still has one entry per row and a
    // comparison fails visibly instead of dereferencing null.
    for (const std::string& id : RowIDs()) names.push_back(w->ID2Spot(id) ? w->ID2Spot(id)->filename : "?");
    return names;
  }
  // Gives a test a file under a name of its choosing that it may alter freely. Copying again under
  // the same name replaces the earlier copy.
  std::string Copy(const std::string& from, const std::string& name) {
    const std::string to = folder + "/" + name;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to;
  }
  std::string folder;
  tessatest::DialogScript script;
};

// ---- ImportSpot on each kind of file ------------------------------------------------------------

TEST_F(Import, EachKindOfFileBecomesItsClip) {
  // One row of the table: the file to import and the clip expected from it. The fields from width
  // onwards have no meaning when mediatype is -1, since the loop stops before it reads them.
  struct Case {
    std::string name;
    std::string path;
    int32_t mediatype;  // -1: no clip
    int32_t width, height;
    std::string specs;  // exact, or prefix and suffix split at "..."
    int poster;         // 1 present, 0 absent, -1 not checked
    platform::Color colour;
    int32_t rotation;
  };
  // The channel words are taken from the language tables, so the expected specs hold whatever
  // language the tests run in.
  const std::string stereo = Language::LNG_STEREO(), mono = Language::LNG_MONO();
  const Case cases[] = {
      {"MJPEG stereo", RedMov(true), SpotClass::kMovie, 64, 48,
       "64X48 jpeg / " + stereo + " 16bit 44.1khz Integer", 1, kRed, 0},
      {"MJPEG silent", RedMov(false), SpotClass::kMovie, 64, 48, "64X48 jpeg / " + Language::LNG_NOAUDIO(), 1,
       kRed, 0},
      {"mono AIFF", MonoAiff(false), SpotClass::kSound, 0, 0, mono + " 16bit 22.05khz Integer", 0, {}, 0},
      {"IMA4 AIFF", MonoAiff(true), SpotClass::kSound, 0, 0, mono + " ...22.05khz IMA 4:1", 0, {}, 0},
      {"M4A with cover",
       tessatest::MediaFixturePath(MediaFixture::M4aWithCover),
       SpotClass::kSound,
       0,
       0,
       stereo + " 16bit 44.1khz AAC",
       0,
       {},
       0},
      {"6-channel WAV", SixChannelWav(), SpotClass::kSound, 0, 0, stereo + " 16bit 48khz Integer", 0, {}, 0},
      {"MPEG-1 program stream",
       tessatest::MediaFixturePath(MediaFixture::MpegProgramStream),
       SpotClass::kMovie,
       352,
       240,
       "352X240 MPEG1 Muxed",
       1,
       {},
       0},  // its video starts after its sound: the poster is its first picture, not black
      {"PNG", tessatest::MediaFixturePath(MediaFixture::Png), SpotClass::kPicture, 64, 48, "64X48", 1, kBlue,
       0},
      {"JPEG turned by Exif", TurnedJpeg(), SpotClass::kPicture, 64, 48, "64X48", 1, kRed, 1},
      {"plain text", tessatest::MediaFixturePath(MediaFixture::Text), -1, 0, 0, "", 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clips pile up in one window from case to case, so the counts are compared with those before
    // this import and not with fixed numbers.
    const int32_t rowsBefore = list->ListCount();
    const int32_t clipsBefore = w->spots->Count();
    // Cleared for each case; otherwise the flag set by the previous import would satisfy the check
    // below, or break the one for a file that gives no clip.
    w->SetProjectDirty(false);
    const std::string id = w->ImportSpot(Item(c.path), -1, nullptr, {});
    // A file that gives no clip must leave no trace: an empty id, no row, no clip and a project
    // still unchanged.
    if (c.mediatype < 0) {
      EXPECT_EQ(id, "");
      EXPECT_EQ(list->ListCount(), rowsBefore);
      EXPECT_EQ(w->spots->Count(), clipsBefore);
      EXPECT_FALSE(w->ProjectDirty);
      continue;
    }
    SpotClassPtr clip = Clip(id);
    // An ASSERT, since the following lines dereference the clip. It ends the whole test, so the
    // remaining cases are not tried.
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(w->ProjectDirty);
    EXPECT_EQ(list->ListCount(), rowsBefore + 1);
    EXPECT_EQ(RowIDs().back(), id);
    // With an append, the old row count is the index of the new row: with 3 rows before, the new
    // one is row 3.
    EXPECT_TRUE(list->Selected(rowsBefore));
    EXPECT_TRUE(list->CellCheck(rowsBefore, 0));
    EXPECT_EQ(library->spotid.back(), id) << "written back into the library";
    EXPECT_EQ(clip->mediatype, c.mediatype);
    EXPECT_EQ(clip->width, c.width);
    EXPECT_EQ(clip->height, c.height);
    // Three dots in the expected text stand for a part that is not checked. For IMA4 the specs
    // must begin with the mono word and a space, and end with "22.05khz IMA 4:1".
    const size_t dots = c.specs.find("...");
    if (dots == std::string::npos) {
      EXPECT_EQ(clip->moviespecs, c.specs);
    } else {
      // rfind with position 0 can match only at the very start, which makes it a test for the
      // prefix.
      EXPECT_EQ(clip->moviespecs.rfind(c.specs.substr(0, dots), 0), 0u) << clip->moviespecs;
      const std::string tail = c.specs.substr(dots + 3);
      // The size is compared first because the subtraction is unsigned. On a text shorter than the
      // tail it would wrap round and compare would throw.
      EXPECT_TRUE(clip->moviespecs.size() >= tail.size() &&
                  clip->moviespecs.compare(clip->moviespecs.size() - tail.size(), tail.size(), tail) == 0)
          << clip->moviespecs;
    }
    const platform::FolderItemPtr file = Item(c.path);
    EXPECT_EQ(clip->path, file->GetSaveInfo());
    EXPECT_EQ(clip->filename, file->DisplayName());
    EXPECT_EQ(clip->spottitle, file->DisplayName());
    EXPECT_EQ(clip->filesize, file->Length());
    EXPECT_GT(clip->ddate, 0);
    EXPECT_EQ(clip->volume, 256);
    EXPECT_EQ(clip->intime, 0);
    EXPECT_EQ(clip->rotation, c.rotation);
    // A still picture has no running time, so it is given 4 seconds in the project and a total
    // length of 0. Movies and sounds are measured against ffprobe within 0.05 s, just over one
    // frame at 25 frames a second.
    if (c.mediatype == SpotClass::kPicture) {
      EXPECT_EQ(clip->length, 4.0);
      EXPECT_EQ(clip->totallength, 0);
    } else {
      tessatest::FfprobeReport probe;
      ASSERT_TRUE(tessatest::RunFfprobe(c.path, probe));
      EXPECT_NEAR(clip->length, probe.duration, 0.05);
      EXPECT_NEAR(clip->totallength, probe.duration, 0.05);
    }
    if (c.poster < 0) continue;
    // Checks both ways, a poster where there should be one and none for a sound, before the
    // pointer is used below.
    ASSERT_EQ(clip->posterpic != nullptr, c.poster == 1);
    if (!c.poster) continue;
    const platform::PicturePtr& poster = clip->posterpic;
    // The clip keeps its stored size of 64 by 48 and records the turn in rotation; the poster
    // alone is already turned. The samples lie a few pixels inside the top and bottom edges, clear
    // of blending at the border.
    if (c.rotation == 1) {
      // Turned clockwise: the red left half is now on top.
      EXPECT_GT(poster->Height(), poster->Width());
      EXPECT_TRUE(Near(poster->Pixel(poster->Width() / 2, 3), kRed));
      EXPECT_TRUE(Near(poster->Pixel(poster->Width() / 2, poster->Height() - 4), kBlue));
    } else {
      EXPECT_LE(poster->Width(), w->PosterWidth);
      EXPECT_LE(poster->Height(), w->PosterHeight);
      // A case without a colour has all channels at zero, which switches this check off. The
      // programme stream does so, because its picture is not one flat colour to compare with.
      if (c.colour.Red || c.colour.Green || c.colour.Blue) {
        const platform::Color centre = poster->Pixel(poster->Width() / 2, poster->Height() / 2);
        EXPECT_TRUE(Near(centre, c.colour))
            << int(centre.Red) << "," << int(centre.Green) << "," << int(centre.Blue);
      }
      // Samples one pixel in 16. A sample counts as lit above a channel sum of 192, which pure red
      // or blue passes with 255 and near-black does not.
      int32_t lit = 0;  // a picture, not an empty black frame
      for (int32_t y = 0; y < poster->Height(); y += 4)
        for (int32_t x = 0; x < poster->Width(); x += 4) {
          const platform::Color p = poster->Pixel(x, y);
          if (p.Red + p.Green + p.Blue > 192) ++lit;
        }
      EXPECT_GT(lit, 0) << "the poster shows a picture";
    }
  }
  EXPECT_EQ(w->ImportSpot(nullptr, -1, nullptr, {}), "");
  EXPECT_EQ(w->ImportSpot(Item(folder), -1, nullptr, {}), "") << "a folder gives no clip";
}

// Since the header has no duration, the expected length is taken from the packets. Running with
// and without sound shows that the length is found whether or not there is an audio stream beside
// the video.
TEST_F(Import, AMatroskaWrittenToAPipeIsAMovieOfItsLength) {
  for (const bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "H.264 and AAC" : "H.264 alone");
    const std::string path = PipedMatroska(sound);
    tessatest::FfprobeReport probe;
    ASSERT_TRUE(tessatest::RunFfprobe(path, probe));
    // A negative duration in the report means ffprobe found none. Were one present, the import
    // could read it directly and the test would prove nothing.
    ASSERT_LT(probe.duration, 0) << "the file gives no duration of its own";
    const double length = LastPacketEnd(path);
    // Guards the yardstick itself: the movie was asked for at 10 s, so a smaller result would mean
    // the packets were not read properly.
    ASSERT_GT(length, 9.9);
    const std::string id = w->ImportSpot(Item(path), -1, nullptr, {});
    SpotClassPtr clip = Clip(id);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->mediatype, SpotClass::kMovie);
    EXPECT_EQ(clip->width, 160);
    EXPECT_EQ(clip->height, 120);
    EXPECT_NEAR(clip->length, length, 0.05);
    EXPECT_NEAR(clip->totallength, length, 0.05);
    EXPECT_NE(clip->posterpic, nullptr);
  }
}

// Follows two such files through an import, a save, a reopening and a move to another folder. The
// paths must come back byte for byte, as any conversion to text on the way would lose the single
// byte and with it the file.
TEST_F(Import, NamesThatAreNotUtf8KeepTheirFilesThroughASaveAndReopen) {
  // "café" in Latin-1, as old camera cards and archives write it: the é is one byte, not UTF-8.
  const std::string latin1 = "caf\xE9";
  struct Case {
    std::string path;
    int32_t mediatype;
    double length;
  };
  const std::string movie = Copy(tessatest::MediaFixturePath(MediaFixture::RedGreenMov), latin1 + ".mov");
  tessatest::FfprobeReport probe;  // of the same bytes under a plain name: ffprobe's arguments are text
  ASSERT_TRUE(tessatest::RunFfprobe(tessatest::MediaFixturePath(MediaFixture::RedGreenMov), probe));
  const Case cases[] = {
      {Copy(tessatest::MediaFixturePath(MediaFixture::Jpeg), latin1 + ".jpg"), SpotClass::kPicture, 4.0},
      {movie, SpotClass::kMovie, probe.duration},
  };
  // File > Import, both chosen at once.
  platform::Interaction::AnswerOpen({cases[0].path, cases[1].path});
  // The answer is queued before the command runs, since the command asks for its files while it is
  // running.
  w->_FileImport_Action();
  script.Verify();
  ASSERT_EQ(RowIDs().size(), 2u);
  std::vector<std::string> ids;
  // Rows are matched to files by saved path, so the test does not depend on the order in which the
  // import sorted them. The ids are gathered in the order of the cases, and the loops further down
  // rely on that pairing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(c.path.rfind('/') + 1, 4));
    std::string id;
    for (const std::string& row : RowIDs())
      if (Clip(row)->path == Item(c.path)->GetSaveInfo()) id = row;
    SpotClassPtr clip = Clip(id);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->mediatype, c.mediatype);
    EXPECT_NEAR(clip->length, c.length, 0.05);
    EXPECT_EQ(clip->width, c.mediatype == SpotClass::kPicture ? 64 : 160);
    EXPECT_NE(clip->posterpic, nullptr);
    ids.push_back(id);
  }

  // The project file gets a non-UTF-8 name too, so opening it puts the same demand on its own
  // path.
  const std::string project = folder + "/" + latin1 + ".tpj";
  platform::Interaction::AnswerSave(project);
  ASSERT_TRUE(w->SaveProject(false));
  // Reopened, every clip is found where it was: no clip is offline, so nothing asks for a folder.
  auto opened = wndProject::NewProjectWindow();
  opened->OpenProject(Item(project));
  // The ids noted in the first window are looked up in the second, which holds only if the saved
  // project keeps them.
  for (size_t i = 0; i < ids.size(); ++i) {
    SpotClassPtr clip = opened->ID2Spot(ids[i]);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->offline);
    EXPECT_EQ(clip->mediatype, cases[i].mediatype);
    EXPECT_EQ(platform::GetFolderItem(clip->path)->NativePath(), cases[i].path);
  }
  EXPECT_EQ(opened->OfflineSpotCount(), 0);
  // Marked unchanged before closing, so there is nothing for the window to ask about.
  opened->SetProjectDirty(false);
  opened->Close();

  // Moved to another folder, the files are found again in the folder the user points to.
  const std::string moved = tessatest::MakeTempFolder("moved");
  // The part from the last slash on includes the slash, so adding it to the new folder gives a
  // full path. Renaming takes the files away from where the project says they are.
  for (const Case& c : cases) fs::rename(c.path, moved + c.path.substr(c.path.rfind('/')));
  // One folder is answered for two moved files: having found the first there, the window must find
  // the second without asking again.
  platform::Interaction::AnswerFolder(moved);
  auto relinked = wndProject::NewProjectWindow();
  relinked->OpenProject(Item(project));
  EXPECT_EQ(relinked->OfflineSpotCount(), 0);
  for (size_t i = 0; i < ids.size(); ++i) {
    SpotClassPtr clip = relinked->ID2Spot(ids[i]);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->offline);
    EXPECT_EQ(platform::GetFolderItem(clip->path)->NativePath(),
              moved + cases[i].path.substr(cases[i].path.rfind('/')));
  }
  relinked->SetProjectDirty(false);
  relinked->Close();
}

// The preference is text holding seconds. "10" lies beyond the two-second movie and must still
// give a picture from its end, "1.5" falls in the green second, and "soon" is no number and counts
// as 0, which is red.
TEST_F(Import, PosterTimeComesFromThePreference) {
  const std::string movie = tessatest::MediaFixturePath(MediaFixture::RedGreenMov);  // 1 s red, 1 s green
  struct Case {
    std::string offset;
    platform::Color colour;
  };
  for (const Case& c : {Case{"10", kGreen}, Case{"0", kRed}, Case{"soon", kRed}, Case{"1.5", kGreen}}) {
    SCOPED_TRACE(c.offset);
    Prefs::SaveAppPref(kPrefThumbnailOffset, c.offset);
    SpotClassPtr clip = Clip(w->ImportSpot(Item(movie), -1, nullptr, {}));
    ASSERT_TRUE(clip && clip->posterpic);
    const platform::Color centre =
        clip->posterpic->Pixel(clip->posterpic->Width() / 2, clip->posterpic->Height() / 2);
    EXPECT_TRUE(Near(centre, c.colour))
        << int(centre.Red) << "," << int(centre.Green) << "," << int(centre.Blue);
  }
}

TEST_F(Import, LabelsAndChapterMarkers) {
  // Two dots in the name show where trimming cuts: at the first dot, giving "Holiday", and not at
  // the last, which would give "Holiday.2009".
  const std::string holiday = Copy(RedMov(false), "Holiday.2009.mov");
  struct Case {
    const char* name;
    std::vector<std::string> labels;
    bool autoChapters, trim;
    std::string title, chapter;
  };
  // The first label becomes the title, with outer spaces removed, and falls back to the file name
  // when nothing is left. A second label is the chapter and is taken exactly as given: even when
  // empty it wins over automatic chapters. Without one, the automatic chapter copies the title,
  // trimmed if asked.
  const Case cases[] = {
      {"trimmed label", {"  Beach  "}, false, false, "Beach", ""},
      {"spaces-only label", {"   "}, false, false, "Holiday.2009.mov", ""},
      {"auto chapters", {}, true, false, "Holiday.2009.mov", "Holiday.2009.mov"},
      {"auto chapters trimmed", {}, true, true, "Holiday.2009.mov", "Holiday"},
      {"auto chapters from the label", {" Surf.day "}, true, true, "Surf.day", "Surf"},
      {"empty capture chapter field", {"Take", ""}, true, false, "Take", ""},
      {"capture chapter kept untrimmed", {"Take", " Act 1 "}, true, true, "Take", " Act 1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both preferences are written for each case, so no case inherits a setting from the one
    // before it.
    Prefs::SaveAppPref(kPrefAutoChapters, c.autoChapters);
    Prefs::SaveAppPref(kPrefTrimExtensions, c.trim);
    SpotClassPtr clip = Clip(w->ImportSpot(Item(holiday), -1, nullptr, c.labels));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->spottitle, c.title);
    EXPECT_EQ(clip->chapmarker, c.chapter);
  }
}

TEST_F(Import, RowsOfAnImport) {
  const std::string p = Copy(RedMov(false), "p.mov"), q = Copy(RedMov(false), "q.mov"),
                    r = Copy(RedMov(false), "r.mov");
  for (const char* id : {"0", "1", "2", "3", "4"}) NewClip(id);
  // The five clips exist in the project first; this call fills the list from the library, which
  // the row numbers below depend on.
  w->UpdateSpotLibraryListbox();

  // Row 2 of 5: the new clip at row 2, the old rows 2 to 4 at rows 3 to 5.
  const std::string id = w->ImportSpot(Item(p), 2, nullptr, {});
  EXPECT_EQ(RowIDs(), (Ids{"0", "1", id, "2", "3", "4"}));
  // The library's order has to match the rows after an insertion in the middle as well as after an
  // append.
  EXPECT_EQ(library->spotid, RowIDs());
  // Append.
  const std::string last = w->ImportSpot(Item(q), -1, nullptr, {});
  EXPECT_EQ(RowIDs().back(), last);

  // Row 3 selected, files p, q, r: r, q, p at rows 3 to 5, all selected.
  w->UpdateSpotLibraryListbox();
  // Each file is inserted at the same row and pushes the earlier ones down: p lands on row 3, q
  // moves it to 4, then r moves them to 4 and 5. The null entry is passed over and takes no row.
  w->ImportFolderitemArray({Item(p), nullptr, Item(q), Item(r)}, 3, nullptr);
  const std::vector<std::string> names = RowNames();
  EXPECT_EQ(std::vector<std::string>(names.begin() + 3, names.begin() + 6), (Ids{"r.mov", "q.mov", "p.mov"}));
  // Goes through all rows, so it also shows that rows selected before the import are no longer
  // selected.
  for (int32_t row = 0; row < list->ListCount(); ++row)
    EXPECT_EQ(list->Selected(row), row >= 3 && row <= 5) << row;
  EXPECT_EQ(library->spotid, RowIDs());
}

// An import reads its files ahead on other threads; every clip is still the one its own file gives
// when read alone, in the import's order.
TEST_F(Import, AnImportGivesTheClipsItsFilesGiveAlone) {
  // The text file in the middle gives no clip, so from there on file numbers and row numbers
  // differ. The PNG appears twice to cover one file being asked for by two entries.
  const std::vector<std::string> paths = {
      RedMov(true),
      tessatest::MediaFixturePath(MediaFixture::Png),
      MonoAiff(false),
      TurnedJpeg(),
      tessatest::MediaFixturePath(MediaFixture::Text),
      tessatest::MediaFixturePath(MediaFixture::Jpeg),
      tessatest::MediaFixturePath(MediaFixture::RedGreenMov),
      SixChannelWav(),
      tessatest::MediaFixturePath(MediaFixture::H264AacMp4),
      tessatest::MediaFixturePath(MediaFixture::Png),
      RedMov(false),
      tessatest::MediaFixturePath(MediaFixture::M4aWithCover),
  };
  std::vector<platform::FolderItemPtr> items;
  for (const std::string& path : paths) items.push_back(Item(path));
  w->ImportFolderitemArray(items, -1, platform::NewWindow<class wndProgress>());

  std::vector<std::string> alone;  // the names of the files that give a clip, in order
  // ReadSpotFromFile builds a clip without adding a row, so it can supply the expected values
  // after the import without disturbing the list.
  for (const std::string& path : paths)
    if (w->ReadSpotFromFile(Item(path), nullptr)) alone.push_back(Item(path)->DisplayName());
  ASSERT_EQ(RowNames(), alone);
  const Ids ids = RowIDs();
  size_t row = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const SpotClassPtr want = w->ReadSpotFromFile(Item(path), nullptr);
    if (!want) continue;
    // The row advances only for a file that gave a clip. After the text file at index 4, the JPEG
    // at index 5 is therefore compared with row 4.
    const SpotClassPtr got = Clip(ids[row++]);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->path, want->path);
    EXPECT_EQ(got->mediatype, want->mediatype);
    EXPECT_EQ(got->width, want->width);
    EXPECT_EQ(got->height, want->height);
    EXPECT_EQ(got->moviespecs, want->moviespecs);
    EXPECT_EQ(got->length, want->length);
    EXPECT_EQ(got->totallength, want->totallength);
    EXPECT_EQ(got->volume, want->volume);
    EXPECT_EQ(got->rotation, want->rotation);
    ASSERT_EQ(got->posterpic != nullptr, want->posterpic != nullptr);
    if (!want->posterpic) continue;
    ASSERT_EQ(got->posterpic->Width(), want->posterpic->Width());
    ASSERT_EQ(got->posterpic->Height(), want->posterpic->Height());
    // Compared exactly and not with Near, because both posters come from the same file read in the
    // same way. ASSERT stops at the first differing pixel instead of reporting hundreds.
    for (int32_t y = 0; y < want->posterpic->Height(); y += 3)
      for (int32_t x = 0; x < want->posterpic->Width(); x += 3)
        ASSERT_EQ(got->posterpic->Pixel(x, y), want->posterpic->Pixel(x, y)) << x << "," << y;
  }
}

TEST_F(Import, ProgressWindowCountsAndShowsPosters) {
  // A movie with a poster, a sound without one, and a text file that gives no clip: together they
  // separate the number of files, the number opened and the poster last shown.
  const std::vector<platform::FolderItemPtr> files = {Item(RedMov(false)), Item(MonoAiff(false)),
                                                      Item(tessatest::MediaFixturePath(MediaFixture::Text))};
  auto progress = platform::NewWindow<class wndProgress>();
  w->ImportFolderitemArray(files, -1, progress);
  // The title and the bar's maximum count all three files given, while the bar's value stops at 2
  // because the text file moves it no further.
  EXPECT_EQ(progress->Title(), Language::LNG_IMPORTING() + " 3 " + Language::LNG_ITEMS());
  EXPECT_EQ(progress->ProgressBar1.Maximum(), 3);
  EXPECT_EQ(progress->ProgressBar1.Value(), 2) << "one step per file that opened";
  ASSERT_NE(progress->Canvas1.Backdrop(), nullptr);
  EXPECT_TRUE(Near(progress->Canvas1.Backdrop()->Pixel(10, 10), kRed))
      << "the movie's poster; the sound has none";
  EXPECT_EQ(list->ListCount(), 2);
  progress->progclose();
}

TEST_F(Import, CancelStopsBeforeTheNextFile) {
  const std::string movie = RedMov(false);
  // Twelve rows are there so that the list is long enough to scroll; the checks of the scroll
  // position would mean nothing in a short list.
  for (int i = 0; i < 12; ++i) NewClip("old" + std::to_string(i));
  w->UpdateSpotLibraryListbox();
  list->SetScrollPosition(0);
  std::vector<platform::FolderItemPtr> files(10, Item(movie));
  const int32_t before = list->ListCount();
  // Esc pressed while the third file is imported.
  auto change = list->OnChange;
  // Wraps the list's own handler instead of replacing it, so the window still reacts to changes.
  // The key is pressed when the third new row is in, so that clip stays and the fourth file is not
  // begun.
  list->OnChange = [&] {
    if (change) change();
    if (list->ListCount() == before + 3) tessatest::PressKeys(*w, "Esc");
  };
  auto progress = platform::NewWindow<class wndProgress>();
  platform::UserCancelled();  // forget earlier presses
  w->ImportFolderitemArray(files, -1, progress);
  // The lambda refers to local variables of this test, so it must come off the list before they
  // go. It would also press Esc again if the count matched.
  list->OnChange = change;
  EXPECT_EQ(list->ListCount(), before + 3);
  EXPECT_EQ(w->spots->Count(), before + 3);
  EXPECT_TRUE(progress->IsClosed());
  EXPECT_EQ(list->ScrollPosition(), 0) << "a cancelled append does not scroll";

  // A finished append scrolls to its last row.
  w->ImportFolderitemArray({Item(movie), Item(movie)}, -1, nullptr);
  EXPECT_GT(list->ScrollPosition(), 0);
}

// ---- The folder walk ------------------------------------------------------------------------------

class FolderWalk : public Import {
 protected:
  // Builds a small tree with files at two levels, one hidden file, a visible file in a hidden
  // folder and a link that leads back up. It calls the parent SetUp first, because the temporary
  // folder is made there.
  void SetUp() override {
    Import::SetUp();
    root = folder + "/tree";
    fs::create_directories(root + "/b");
    fs::create_directories(root + "/.hidden");
    // Sizes chosen so that the size order differs from every other order.
    const std::pair<std::string, size_t> files[] = {{"a", 50}, {"b/x", 10},       {"b/y", 40},
                                                    {"C", 30}, {".hidden/v", 20}, {".dot", 5}};
    // Each file is filled with as many bytes as its size says, so an ordering by size can be read
    // from the table: .dot 5, b/x 10, .hidden/v 20, C 30, b/y 40, a 50.
    for (const auto& [name, size] : files)
      tessatest::WriteFileBytes(root + "/" + name, std::string(size, 'z'));
    // A walk that followed this link would enter the tree again from inside and meet the same
    // files over and over. The file lists and the count below show that it does not.
    fs::create_directory_symlink("..", root + "/.hidden/up");  // a link back to its parent
  }
  // Cuts the root and the slash after it, so a file reads as "b/x". It holds only for items that
  // lie below root.
  std::vector<std::string> Names(const std::vector<platform::FolderItemPtr>& items) const {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item->AbsolutePath().substr(root.size() + 1));
    return names;
  }
  std::string root;
};

TEST_F(FolderWalk, ModesGiveTheirOrdersEachFileOnce) {
  const std::vector<platform::FolderItemPtr> items = {Item(root)};
  // Within a folder the names run backwards, ignoring case: C, then b with y before x, then a,
  // then the hidden folder. The file .dot is left out, but .hidden/v is kept, since hiding is
  // judged by the file's own name and not its folder's.
  const std::vector<std::string> walk = {"C", "b/y", "b/x", "a", ".hidden/v"};
  struct Case {
    int32_t mode;
    std::vector<std::string> order;
  };
  // Mode 1 sorts by name, mode 3 by size with the smallest first. Modes 4 and -1 leave the walk
  // order as it is.
  const Case cases[] = {
      {0, walk},
      {1, {"a", "C", "v", "x", "y"}},  // display names, case ignored
      {3, {"b/x", ".hidden/v", "C", "b/y", "a"}},
      {4, walk},
      {-1, walk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::vector<std::string> got = Names(w->ExpandFolderItemArray(items, c.mode));
    // The names are expected without their folders in mode 1, so the folder is cut off: "b/x"
    // becomes "x".
    if (c.mode == 1)
      for (std::string& name : got) name = name.substr(name.rfind('/') + 1);
    EXPECT_EQ(got, c.order);
  }
  // All six files are counted, including .dot, so the count is one more than the five that the
  // walk returns.
  EXPECT_EQ(w->CountFiles(items), 6) << "hidden files count too";
  EXPECT_EQ(w->CountFiles({}), 0);
  EXPECT_TRUE(w->ExpandFolderItemArray({}, 0).empty());
  // Given entries keep their order; a hidden file given directly is dropped too.
  EXPECT_EQ(Names(w->ExpandFolderItemArray(
                {Item(root + "/a"), nullptr, Item(root + "/b"), Item(root + "/.dot")}, 0)),
            (std::vector<std::string>{"a", "b/y", "b/x"}));
}

// The three files have the same size and are given out of name order. Sorting by size must leave
// k2, k3, k1 alone, which an unstable sort, or one that falls back on names, would not.
TEST_F(FolderWalk, EqualKeysKeepTheWalkOrder) {
  for (const char* name : {"k1", "k2", "k3"}) tessatest::WriteFileBytes(folder + "/" + name, "same");
  const std::vector<platform::FolderItemPtr> given = {Item(folder + "/k2"), Item(folder + "/k3"),
                                                      Item(folder + "/k1")};
  std::vector<std::string> names;
  for (const auto& item : w->ExpandFolderItemArray(given, 3)) names.push_back(item->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"k2", "k3", "k1"}));
}

TEST_F(FolderWalk, FileOverTwoGigabytesKeepsItsSizeAndSortsLast) {
  const std::string big = Copy(RedMov(false), "big.mov");
  // The size is 2147487744, beyond a signed 32-bit number; cut to 32 bits it would read as
  // -2147479552 and sort first. The 1 is widened before the shift because shifting a plain int
  // that far does not fit.
  const int64_t size = (int64_t(1) << 31) + 4096;
  fs::resize_file(big, static_cast<uintmax_t>(size));  // sparse: no disk space taken
  const std::string small = Copy(RedMov(true), "small.mov");
  const auto order = w->ExpandFolderItemArray({Item(big), Item(small)}, 3);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order.back()->Name(), "big.mov");
  // The movie's own data stands at the start and zeros follow, and the clip must still open as a
  // movie and report the full size.
  SpotClassPtr clip = Clip(w->ImportSpot(Item(big), -1, nullptr, {}));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->filesize, size);
  EXPECT_EQ(clip->mediatype, SpotClass::kMovie);
}

// ---- File > Import --------------------------------------------------------------------------------

TEST_F(Import, FileImportAsksImportsAndCanBeUndone) {
  EXPECT_TRUE(w->HasMenuHandler("FileImport"));
  // The two names sort as a before b, and the dialog below returns them the other way round, so
  // the result shows the sorting at work.
  const std::string a = Copy(RedMov(false), "a.mov"),
                    b = Copy(tessatest::MediaFixturePath(MediaFixture::Png), "b.png");
  NewClip("0", SpotClass::kMovie, 5.0);
  NewClip("1", SpotClass::kMovie, 5.0);
  w->UpdateSpotLibraryListbox();
  // Works out the running total for the two old clips, so there is a text to compare with after
  // the import.
  w->GetLibTotalTime();
  // The current row sets where the import goes: with row 1 current, the new clips go in between
  // the two old ones.
  list->SetListIndex(1);
  Prefs::SaveAppPref(kPrefSortImports, 1);

  // Cancelled: nothing happens, no undo step.
  platform::Interaction::AnswerOpen({});
  // An empty answer stands for a cancelled dialog. The flag is cleared so that the check below
  // sees just what the command did.
  w->SetProjectDirty(false);
  EXPECT_FALSE(w->_FileImport_Action());
  EXPECT_EQ(list->ListCount(), 2);
  EXPECT_FALSE(w->undo->undoavailable());
  EXPECT_FALSE(w->ProjectDirty);

  const std::string totalBefore = w->ptdLibTotalTime->ptext;
  platform::Interaction::AnswerOpen({b, a});
  EXPECT_FALSE(w->_FileImport_Action());
  script.Verify();
  // The last request in the history is the one the import has just made; its fields show how the
  // dialog was set up, with several files allowed and no filter by extension.
  const platform::DialogRequest request = platform::Interaction::History().back();
  EXPECT_EQ(request.Kind, platform::DialogKind::OpenFile);
  EXPECT_EQ(request.Message, Language::LNG_SELECTONEORMOREFILES());
  EXPECT_EQ(request.Title, Language::LNG_IMPORT());
  EXPECT_EQ(request.ActionButtonLabel, Language::LNG_IMPORT());
  EXPECT_TRUE(request.MultipleSelection);
  EXPECT_TRUE(request.Extensions.empty());
  EXPECT_FALSE(request.StartFolder.empty());
  // Sorted by name (a, b), each inserted at row 1: b above a.
  EXPECT_EQ(RowNames(), (Ids{"", "b.png", "a.mov", ""}));
  EXPECT_NE(w->ptdLibTotalTime->ptext, totalBefore) << "the running total counts the new clips";
  EXPECT_TRUE(w->ProjectDirty);

  ASSERT_TRUE(w->undo->undoavailable());
  EXPECT_EQ(w->undo->undomenutext(), "&Undo " + Language::LNG_IMPORTING());
  // One undo takes out both clips, so the whole import counts as a single step however many files
  // it brought in.
  w->_EditUndo_Action();
  EXPECT_EQ(RowIDs(), (Ids{"0", "1"}));
  EXPECT_EQ(w->spots->Count(), 2);
}

// Tries the three ways an import can end with nothing added. Not just the rows but also the undo
// state and the changed flag must be as before, since an empty step would make the user undo
// something that never happened.
TEST_F(Import, AnImportThatAddsNoClipLeavesNoUndoStep) {
  const std::string text = folder + "/notes.txt";
  tessatest::WriteFileBytes(text, "not a medium");
  const std::string a = Copy(RedMov(false), "a.mov");
  NewClip("0", SpotClass::kMovie, 5.0);
  w->UpdateSpotLibraryListbox();
  w->SetProjectDirty(false);
  const struct {
    const char* what;
    std::vector<std::string> files;
    bool cancel;  // Esc pressed as the import starts, before the first file
    bool drop;    // dropped on the list instead of File > Import
  } cases[] = {
      {"no file gives a clip", {text}, false, false},
      {"cancelled before the first file", {a, a}, true, false},
      {"a dropped file that gives no clip", {text}, false, true},
  };
  for (const auto& c : cases) {
    const std::string before = w->undo->undomenutext();
    // Held by a pointer because one case alone needs it, and declared outside the if so that it
    // lives until the import has run.
    std::unique_ptr<tessatest::RunInJob> esc;
    if (c.cancel) esc = std::make_unique<tessatest::RunInJob>([this] { tessatest::PressKeys(*w, "Esc"); });
    if (c.drop) {
      EXPECT_TRUE(tessatest::FileManagerDrop(*list, c.files, 20, 5)) << c.what;
    } else {
      platform::Interaction::AnswerOpen(c.files);
      // Goes through the menu item and not the handler, so the menu has to be enabled for the
      // command to run at all.
      ASSERT_TRUE(tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem("FileImport"))) << c.what;
    }
    // Shows that the key press really took place during the import; without it an untouched list
    // would not prove that cancelling works.
    if (esc) EXPECT_TRUE(esc->Ran()) << c.what;
    EXPECT_EQ(RowIDs(), (Ids{"0"})) << c.what;
    EXPECT_EQ(w->undo->undomenutext(), before) << c.what;
    EXPECT_FALSE(w->undo->undoavailable()) << c.what;
    EXPECT_FALSE(w->ProjectDirty) << c.what;
  }
}

// ---- Commands tried while an import or a build yields ----------------------------------------------

TEST_F(Import, NoCommandChangesTheProjectInsideAnImportOrABuild) {
  const std::string a = Copy(RedMov(false), "a.mov"), b = Copy(RedMov(false), "b.mov");
  w->AskedAspect = true;  // the movie settings question is not what this checks
  // A project with a history: one import of two clips, one check box switched off.
  platform::Interaction::AnswerOpen({a, b});
  ASSERT_TRUE(tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem("FileImport")));
  ASSERT_EQ(list->ListCount(), 2);
  int32_t x = 0, y = 0;
  // Finds the height of row 1 in the list; the check-box click below uses y and depends on the
  // list being scrolled to the top.
  tessatest::ListCellPoint(*list, 1, 0, x, y);
  list->SetListIndex(0);
  list->SetFocus();
  // Returns whether the item ran, so the same helper serves to start a command and to show that a
  // disabled one refuses.
  auto menu = [this](const char* name) {
    return tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem(name));
  };
  ASSERT_TRUE(menu("mnuPreview"));  // the first build settles the output size; that is not a command's
  // Each entry is one way a user could reach the project while the import or build lets events
  // through. The refusal is told from a missed input by its beep, or by the menu item failing to
  // run.
  const struct {
    const char* what;
    std::function<void()> tryIt;
    bool beeps;  // keys, clicks and drops are refused with a beep; menu items are shown disabled
  } commands[] = {
      {"Ctrl+Z", [this] { tessatest::PressKeys(*w, "Cmd+Z"); }, true},
      {"Edit > Undo", [&] { EXPECT_FALSE(menu("EditUndo")) << "shown disabled"; }, false},
      {"Edit > Cut", [&] { EXPECT_FALSE(menu("mnuEditCut")) << "shown disabled"; }, false},
      {"File > Import", [&] { EXPECT_FALSE(menu("FileImport")) << "shown disabled"; }, false},
      {"the Delete key in the list", [this] { tessatest::PressKeys(*w, "Backspace"); }, true},
      {"a click on a check box", [&] { tessatest::ListClick(*list, 6, y); }, true},
      {"files dropped on the list", [&] { tessatest::FileManagerDrop(*list, {a}, 20, 5); }, true},
      // The ways into the clip editor (its OK would change the project): refused, so no editor
      // opens (an editor that opened here would be an unscripted window and fail the test).
      {"a click in the current row's edit corner",
       [&] { tessatest::ListClick(*list, list->Width() - 10, 10); }, true},
      {"the viewer's Edit button",
       [&] {
         wndViewerPtr viewer = ExistingViewer();
         ASSERT_NE(viewer, nullptr);
         viewer->bvlEdit.Push();
       },
       true},
      // A path that changes the project without asking first still records no step inside the run.
      {"an undo step recorded by a path that did not ask", [this] { w->UndoSaveFull("Stray", true); }, true},
  };
  // The whole table is tried inside both kinds of run, because an import and a build give way to
  // events in different code.
  for (const bool build : {false, true}) {
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(build ? "during a build: " : "during an import: ") + c.what);
      // Restored for each attempt, since the clicks use fixed positions that assume row 0 is
      // current and the list is at its top.
      list->SetListIndex(0);
      list->SetScrollPosition(0);
      w->SetProjectDirty(false);
      const int32_t steps = w->undo->undocount();
      const std::string before = tessatest::DescribeProject(*w);
      // Starts at -1, which neither expected value matches, so a command that never ran cannot
      // pass for one that beeped 0 times.
      int32_t beeps = -1;
      // Must exist before the run starts, as the run is what lets it fire. The beeps are counted
      // just around the command, so beeps from elsewhere in the run do not add to them.
      tessatest::RunInJob during([&] {
        beeps = platform::BeepCount();
        c.tryIt();
        beeps = platform::BeepCount() - beeps;
      });
      if (build) {
        ASSERT_TRUE(menu("mnuPreview"));
        EXPECT_NE(w->PreviewMovie, nullptr);
      } else {
        platform::Interaction::AnswerOpen({a, b, a});
        ASSERT_TRUE(menu("FileImport"));
      }
      EXPECT_TRUE(during.Ran());
      EXPECT_EQ(beeps, c.beeps ? 1 : 0);
      EXPECT_FALSE(w->Editing) << "no editor opened";
      const std::string after = tessatest::DescribeProject(*w);
      // A build must leave the project and the undo history exactly as they were, and has nothing
      // to undo, so its check ends here.
      if (build) {
        tessatest::ExpectSameProject(before, after);
        EXPECT_EQ(w->undo->undocount(), steps);
        continue;
      }
      // The import ran whole, as one step, and nothing else ran inside it.
      EXPECT_EQ(list->ListCount(), 2 + 3);
      // Exactly one new step must exist. Undo has to give the project from before, redo the one
      // after, and the last undo brings the list back to two rows, so that the next attempt again
      // finishes with 2 + 3.
      ASSERT_EQ(w->undo->undocount(), steps + 1);
      ASSERT_TRUE(menu("EditUndo"));
      tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
      ASSERT_TRUE(menu("EditRedo"));
      tessatest::ExpectSameProject(after, tessatest::DescribeProject(*w));
      ASSERT_TRUE(menu("EditUndo"));
    }
  }
  if (wndViewerPtr viewer = ExistingViewer()) viewer->Close();
}

// ---- Files of zeros after a real header --------------------------------------------------------------

// A pre-allocated recording, or one cut short by a crash: a real file's header, then zeros to 2 GiB
// (sparse on disk). Reading one must stop early instead of scanning or gathering the zeros, and must
// not take the zeros for media; a file whose header really covers the whole size still reads right.
TEST_F(Import, FilesOfZerosAfterARealHeaderDoNotBecomeClips) {
  constexpr uintmax_t kSize = uintmax_t(1) << 31;
  // Copies the real file into the test's folder before stretching it, so the shared original keeps
  // its size for other tests.
  const auto zeros = [&](const std::string& made, const std::string& name) {
    const std::string path = folder + "/" + name;
    tessatest::WriteFileBytes(path, tessatest::ReadFileBytes(made));
    fs::resize_file(path, kSize);
    return path;
  };
  const std::string tone = "sine=frequency=440:sample_rate=44100:duration=0.2";
  // 48 kHz stereo 16-bit silence whose header says it fills the file: a 3.1-hour sound.
  const std::string longWav = folder + "/long.wav";
  {
    // Writes a number as four bytes with the lowest first, as WAV files need: 48000 becomes 80 BB
    // 00 00 in hex.
    const auto le32 = [](uint32_t v) {
      return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    // Both sizes in the header must fit the file for it to count as complete: the RIFF size leaves
    // out its first 8 bytes, and the data size leaves out all 44 bytes of the header. Stereo at 16
    // bits is 4 bytes a frame, hence 48000 * 4 bytes a second.
    const std::string header = "RIFF" + le32(uint32_t(kSize - 8)) + "WAVEfmt " + le32(16) +
                               std::string("\x01\x00\x02\x00", 4) + le32(48000) + le32(48000 * 4) +
                               std::string("\x04\x00\x10\x00", 4) + "data" + le32(uint32_t(kSize - 44));
    tessatest::WriteFileBytes(longWav, header);
    fs::resize_file(longWav, kSize);
  }
  struct Case {
    std::string path;
    int32_t mediatype;  // -1: no clip
    double length;
  };
  // A length of -1 means it is not checked. The stretched sounds give no clip, and the pictures
  // still open from their first bytes. The long WAV holds 2147483604 bytes at 192000 a second,
  // about 11184.81 s.
  const Case cases[] = {
      {zeros(Made("short.wav", {"-f", "lavfi", "-i", tone, "-c:a", "pcm_s16le"}), "zeros.wav"), -1, 0},
      {zeros(Made("short.mp3", {"-f", "lavfi", "-i", tone, "-c:a", "libmp3lame"}), "zeros.mp3"), -1, 0},
      {zeros(tessatest::MediaFixturePath(MediaFixture::Png), "zeros.png"), SpotClass::kPicture, -1},
      {zeros(Made("still.gif", {"-f", "lavfi", "-i", "color=c=red:s=64x48", "-frames:v", "1"}), "zeros.gif"),
       SpotClass::kPicture, -1},
      {longWav, SpotClass::kSound, double(kSize - 44) / (48000 * 4)},
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) paths.push_back(c.path);

  // File > Import, chosen from the window's menu bar.
  platform::Interaction::AnswerOpen(paths);
  ASSERT_TRUE(tessatest::ClickMenuItem(*w, *platform::MenuBarOf(*w)->FindItem("FileImport")));
  script.Verify();

  std::map<std::string, SpotClassPtr> clips;
  // Keyed by file name, which is unique among these cases, so the order of the rows does not
  // matter.
  for (const std::string& id : RowIDs()) clips[Clip(id)->filename] = Clip(id);
  for (const Case& c : cases) {
    const std::string name = fs::path(c.path).filename().string();
    const auto it = clips.find(name);
    if (c.mediatype < 0) {
      // The text after the check is worked out only when the check fails, and then the iterator
      // points to a clip, so reading it there does not touch the end of the map.
      EXPECT_EQ(it, clips.end()) << name << " became a clip of " << it->second->length << " s";
      continue;
    }
    ASSERT_NE(it, clips.end()) << name;
    EXPECT_EQ(it->second->mediatype, c.mediatype) << name;
    if (c.length > 0) EXPECT_NEAR(it->second->length, c.length, 0.01) << name;
  }
  EXPECT_EQ(clips.size(), 3u);
}

// ---- Disks that answer late --------------------------------------------------------------------------

// A valid movie on a disk that answers late (a sleeping USB drive, a network share) still becomes its
// clip, and the windows go on answering while it is read: the event loop turns during the wait.
TEST_F(Import, AFileThatAnswersLateBecomesItsClipWhileTheWindowsAnswer) {
  const std::string late = Copy(RedMov(true), "late.mov");
  // Forgets earlier probe results, so the file really has to be opened and meets the delay set
  // below.
  platform::ClearProbeCache();
  int32_t turnsWhileReading = 0;
  platform::Timer ticker;
  // Counts a tick only while the import is running and has no row yet, which is the time spent
  // waiting for the file. Ticks before the command or after the clip is in are left out.
  ticker.OnAction = [&] {
    if (platform::BusyGuard::ChangeRunning(*w) && RowIDs().empty()) ++turnsWhileReading;
  };
  ticker.SetPeriod(10);
  ticker.SetRunMode(platform::Timer::Mode::Multiple);
  platform::SetOpenDelayForTesting(1500000);
  platform::Interaction::AnswerOpen({late});
  // The result is kept and not asserted at once, because a failed ASSERT would leave the test
  // before the delay is taken off and slow the tests after it.
  const bool clicked = tessatest::ClickMenuItem(*w, *platform::MenuBarOf(*w)->FindItem("FileImport"));
  platform::SetOpenDelayForTesting(0);
  ticker.SetRunMode(platform::Timer::Mode::Off);
  ASSERT_TRUE(clicked);
  script.Verify();

  const Ids ids = RowIDs();
  ASSERT_EQ(ids.size(), 1u);
  const SpotClassPtr clip = Clip(ids[0]);
  EXPECT_EQ(clip->mediatype, SpotClass::kMovie);
  EXPECT_NEAR(clip->length, 2.0, 0.05);
  EXPECT_NE(clip->posterpic, nullptr);
  // A 10 ms timer over a 1.5 s wait: a wait that holds the event loop lets it fire once or twice.
  EXPECT_GE(turnsWhileReading, 10);
}

// ---- The picture test -----------------------------------------------------------------------------

TEST_F(Import, PictureTestReadsTheHeaderOnly) {
  struct Case {
    std::string path;
    bool picture;
  };
  // A real PNG header on a sparse file of 2 GiB and 10 bytes: a test that loaded the whole file
  // would have to read all of it, while the start is enough to recognise the picture.
  const std::string big = folder + "/huge.png";
  {
    std::string head = tessatest::ReadFileBytes(tessatest::MediaFixturePath(MediaFixture::Png));
    tessatest::WriteFileBytes(big, head);
    fs::resize_file(big, (uintmax_t(1) << 31) + 10);
  }
  // Besides pictures and other media, the table has a folder and a path that does not exist. Both
  // must give false, so the name "missing.png" alone does not make a picture.
  const Case cases[] = {
      {tessatest::MediaFixturePath(MediaFixture::Png), true},
      {tessatest::MediaFixturePath(MediaFixture::Jpeg), true},
      {TurnedJpeg(), true},
      {big, true},
      {RedMov(true), false},
      {MonoAiff(false), false},
      {tessatest::MediaFixturePath(MediaFixture::MpegProgramStream), false},
      {tessatest::MediaFixturePath(MediaFixture::Text), false},
      {folder, false},
      {folder + "/missing.png", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsPictureFileMBS(Item(c.path)), c.picture) << c.path;
  EXPECT_FALSE(platform::IsPictureFileMBS(nullptr));
}

}  // namespace

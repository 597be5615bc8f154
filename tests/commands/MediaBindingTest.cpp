// Binding clips to their media files (AttachMedia), counting and relinking offline clips, and the
// media description that a bound movie or sound gets.
#include <gtest/gtest.h>

#include <filesystem>

#include "assembly/MyQT.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "support/FileTestHelpers.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

using tessatest::MediaFixture;

// Every test works on a fresh project window, a dialog script and a temporary folder of its own.
// Clip() puts hand-made clips straight into the window's spots; AttachMedia then looks up the path
// of one clip, sets its offline flag and fills in details such as size, length, label and poster.
// OfflineSpotCount and ReconnectClips act on the offline flags that AttachMedia has set, so the
// tests bind their clips before they count or reconnect.
class MediaBinding : public ::testing::Test {
 protected:
  // The script is made before the window and dropped after the window has closed, so it covers the
  // window's whole life.
  void SetUp() override {
    tessatest::InstallUnscriptedDialogCheck();
    script = std::make_unique<tessatest::DialogScript>();
    w = wndProject::NewProjectWindow();
    folder = tessatest::MakeTempFolder("binding");
  }
  void TearDown() override {
    // Tests such as the reconnect ones leave the project marked as changed. The flag is cleared
    // first so that Close does not see unsaved changes.
    w->SetProjectDirty(false);
    w->Close();
    script.reset();
  }

  // The clip is entered under its ID but not bound: AttachMedia has to be called before its
  // offline flag or its details mean anything. No row is added to lbLibSpots, so a test that
  // depends on the order of the list must add the rows itself.
  SpotClassPtr Clip(const std::string& id, int32_t mediatype, const std::string& path,
                    const std::string& filename = "") {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = id;
    clip->mediatype = mediatype;
    clip->path = path;
    clip->filename = filename;
    w->spots->SetValue(id, clip);
    return clip;
  }

  static std::string Fixture(MediaFixture f) { return tessatest::MediaFixturePath(f); }
  // Clips keep their path in save-info form, so expected paths go through the same conversion
  // before they are compared. This also works for files that do not exist.
  static std::string SaveInfo(const std::string& path) {
    return platform::FolderItem::FromPath(path)->GetSaveInfo();
  }

  std::shared_ptr<wndProject> w;
  std::string folder;
  std::unique_ptr<tessatest::DialogScript> script;
};

TEST_F(MediaBinding, MovieIsOpenedForItsDetailsOnce) {
  const std::string path = Fixture(MediaFixture::SilentMov);
  SpotClassPtr movie = Clip("1", SpotClass::kMovie, SaveInfo(path));
  w->AttachMedia(movie);
  const platform::FolderItemPtr file = platform::FolderItem::FromPath(path);
  EXPECT_FALSE(movie->offline);
  EXPECT_EQ(movie->width, 160);
  EXPECT_EQ(movie->height, 120);
  // The length is read from the media and compared as a floating-point number, so 0.05 seconds of
  // deviation are allowed.
  EXPECT_NEAR(movie->totallength, 2.0, 0.05);
  EXPECT_EQ(movie->filesize, file->Length());
  EXPECT_GT(movie->ddate, 0);
  EXPECT_EQ(movie->spottitle, file->DisplayName());
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means
  // "starts with". The codec name between this prefix and the sound part is left open.
  EXPECT_EQ(movie->moviespecs.rfind("160X120 ", 0), 0u) << movie->moviespecs;
  EXPECT_NE(movie->moviespecs.find("/ " + Language::LNG_NOAUDIO()), std::string::npos) << movie->moviespecs;
  ASSERT_NE(movie->posterpic, nullptr);
  EXPECT_EQ(movie->posterpic->Width(), w->PosterWidth);
  EXPECT_EQ(movie->posterpic->Height(), w->PosterHeight);

  // Once the length is known the file is not opened again: stored details stay.
  movie->moviespecs = "as stored";
  // A width of 1 is plainly wrong for this file. If the second AttachMedia read the movie again,
  // the width would go back to 160 and the description would be replaced.
  movie->width = 1;
  w->AttachMedia(movie);
  EXPECT_EQ(movie->moviespecs, "as stored");
  EXPECT_EQ(movie->width, 1);
}

TEST_F(MediaBinding, EachKindOfClipIsBoundAsItNeeds) {
  SpotClassPtr sound = Clip("s", SpotClass::kSound, SaveInfo(Fixture(MediaFixture::MonoAiff)));
  // The label is set before binding, which shows that AttachMedia keeps an existing one. The movie
  // above had none and received the display name of its file.
  sound->spottitle = "Narration";
  w->AttachMedia(sound);
  EXPECT_FALSE(sound->offline);
  EXPECT_EQ(sound->spottitle, "Narration");
  // A sound is opened for its length and description as a movie is, but has no image: the height
  // stays 0 and no poster is made.
  EXPECT_EQ(sound->height, 0);
  EXPECT_EQ(sound->posterpic, nullptr);
  EXPECT_EQ(sound->moviespecs.rfind(Language::LNG_MONO() + " 16bit 22.05khz ", 0), 0u) << sound->moviespecs;

  SpotClassPtr picture = Clip("p", SpotClass::kPicture, SaveInfo(Fixture(MediaFixture::Png)));
  w->AttachMedia(picture);
  EXPECT_FALSE(picture->offline);
  EXPECT_GT(picture->filesize, 0);
  EXPECT_EQ(picture->totallength, 0);  // a picture is never opened
  EXPECT_EQ(picture->moviespecs, "");

  // These two kinds need no file. The path leads nowhere and offline is set beforehand, so the
  // test passes only if AttachMedia actively clears the flag without looking for the file.
  for (int32_t kind : {SpotClass::kSilence, SpotClass::kTitle}) {
    SpotClassPtr clip = Clip("k" + std::to_string(kind), kind, "/nowhere/at/all");
    clip->offline = true;
    w->AttachMedia(clip);
    EXPECT_FALSE(clip->offline) << kind;
  }

  // A clip whose file is gone keeps its old path. ReconnectClips relies on that later to choose
  // the folder where its dialog starts.
  SpotClassPtr missing = Clip("m", SpotClass::kMovie, "/nowhere/clip.mov");
  w->AttachMedia(missing);
  EXPECT_TRUE(missing->offline);
  EXPECT_EQ(missing->path, "/nowhere/clip.mov");
  w->AttachMedia(nullptr);  // nothing happens
}

TEST_F(MediaBinding, EmptyLabelLargeFileAndPosterTime) {
  // A movie grown sparse past 2 GiB keeps its exact size; an empty label takes the file's name.
  const std::string big = folder + "/big.mov";
  std::filesystem::copy_file(Fixture(MediaFixture::RedGreenMov), big);
  // 2^31 + 512 is 2147484160, just above the largest signed 32-bit value, 2147483647. Held in 32
  // bits the size would turn into -2147483136.
  const int64_t size = (int64_t(1) << 31) + 512;
  // The growth adds zero bytes behind the movie data, so the file still opens as a movie of two
  // seconds. Where the file system supports sparse files, the added range takes up hardly any disk
  // space.
  std::filesystem::resize_file(big, static_cast<uintmax_t>(size));
  // The poster is taken while AttachMedia runs, so the preference has to be set before that call.
  Prefs::SaveAppPref(22, "10");  // past the end: the last frame, green
  SpotClassPtr clip = Clip("big", SpotClass::kMovie, SaveInfo(big));
  w->AttachMedia(clip);
  // Put back before the first assertion, so that a fatal failure below cannot leave the changed
  // poster time to later tests.
  Prefs::SaveAppPref(22, "0");
  EXPECT_FALSE(clip->offline);
  EXPECT_EQ(clip->filesize, size);
  EXPECT_EQ(clip->spottitle, "big.mov");
  EXPECT_NEAR(clip->totallength, 2.0, 0.05);
  ASSERT_NE(clip->posterpic, nullptr);
  const platform::Color centre =
      clip->posterpic->Pixel(clip->posterpic->Width() / 2, clip->posterpic->Height() / 2);
  // Limits are used instead of exact values because video coding and colour conversion shift the
  // colours a little. A red frame would miss both limits.
  EXPECT_GT(centre.Green, 90);
  EXPECT_LT(centre.Red, 60);
}

TEST(MovieSpecs, SampleRatesInKilohertz) {
  const std::pair<int, std::string> cases[] = {
      {11025, "11.025"}, {8000, "8"}, {48000, "48"}, {22050, "22.05"}};
  for (const auto& [rate, text] : cases) {
    const std::string path = tessatest::MediaFixtureFolder() + "/rate" + std::to_string(rate) + ".aiff";
    std::string out, err;
    // The program writes one second of a sine tone. The -y option lets it overwrite a file that an
    // earlier run left in the shared fixture folder, and a failed run ends the test with the
    // program's error output.
    ASSERT_EQ(tessatest::RunProgram(
                  tessatest::FfmpegPath(),
                  {"-v", "error", "-y", "-f", "lavfi", "-i",
                   "sine=frequency=300:sample_rate=" + std::to_string(rate) + ":duration=1", path},
                  &out, &err),
              0)
        << err;
    EXPECT_EQ(MyQT::MyQT_GetMovieSpecs(platform::OpenAsMovie(platform::FolderItem::FromPath(path))),
              Language::LNG_MONO() + " 16bit " + text + "khz Integer")
        << rate;
  }
}

// The path may name a folder while filename names the file in it. AttachMedia then joins the two
// and writes the full path back to the clip, so the next binding finds the file directly.
TEST_F(MediaBinding, FolderInPathFindsTheFileOfTheClipsName) {
  const platform::FolderItemPtr media = platform::FolderItem::FromPath(Fixture(MediaFixture::Png));
  const std::string mediaFolder = media->Parent()->GetSaveInfo();
  SpotClassPtr found = Clip("f", SpotClass::kPicture, mediaFolder, media->Name());
  w->AttachMedia(found);
  EXPECT_FALSE(found->offline);
  EXPECT_EQ(found->path, media->GetSaveInfo());

  // When the folder has no file of that name, the path is not changed to the joined one: it still
  // names the folder, and the same lookup can be tried again later.
  SpotClassPtr absent = Clip("a", SpotClass::kPicture, mediaFolder, "not-there.png");
  w->AttachMedia(absent);
  EXPECT_TRUE(absent->offline);
  EXPECT_EQ(absent->path, mediaFolder);
}

// Clips are matched by filename within the picked folder itself. Folders inside it are not
// searched, so c.png stays offline although it lies one level down.
TEST_F(MediaBinding, ReconnectBindsOfflineClipsFromTheChosenFolder) {
  // Two missing files lie in the folder the user picks, one only in a folder inside it.
  const std::string picked = folder + "/picked";
  std::filesystem::create_directories(picked + "/deeper");
  std::filesystem::copy_file(Fixture(MediaFixture::Png), picked + "/a.png");
  std::filesystem::copy_file(Fixture(MediaFixture::Jpeg), picked + "/b.jpg");
  std::filesystem::copy_file(Fixture(MediaFixture::Png), picked + "/deeper/c.png");
  SpotClassPtr a = Clip("a", SpotClass::kPicture, "/old/a.png", "a.png");
  SpotClassPtr b = Clip("b", SpotClass::kPicture, "/old/b.jpg", "b.jpg");
  SpotClassPtr c = Clip("c", SpotClass::kPicture, "/old/c.png", "c.png");
  // This clip is online but carries the name b.jpg, which also exists in the picked folder. It
  // would be bound to that copy if ReconnectClips did not pass over online clips.
  SpotClassPtr online = Clip("d", SpotClass::kPicture, SaveInfo(Fixture(MediaFixture::Jpeg)), "b.jpg");
  // Binding first marks a, b and c as offline, since nothing exists under /old. The online clip is
  // the fourth and is not counted.
  for (const SpotClassPtr& clip : {a, b, c, online}) w->AttachMedia(clip);
  EXPECT_EQ(w->OfflineSpotCount(), 3);

  platform::Interaction::AnswerFolder(picked);
  w->ReconnectClips();
  EXPECT_FALSE(a->offline);
  EXPECT_EQ(a->path, SaveInfo(picked + "/a.png"));
  EXPECT_FALSE(b->offline);
  EXPECT_TRUE(c->offline);
  EXPECT_EQ(c->path, "/old/c.png");
  EXPECT_EQ(online->path, SaveInfo(Fixture(MediaFixture::Jpeg)));  // online clips are not touched
  EXPECT_EQ(w->OfflineSpotCount(), 1);
  EXPECT_TRUE(w->ProjectDirty);

  // Cancelled: nothing is bound, and the project still counts as changed.
  w->SetProjectDirty(false);
  // An empty answer stands for a cancelled dialog. The flag was cleared just before, so the change
  // seen below comes from this call alone.
  platform::Interaction::AnswerFolder("");
  w->ReconnectClips();
  EXPECT_TRUE(c->offline);
  EXPECT_TRUE(w->ProjectDirty);
}

// The folder dialog starts where the first missing file of the list was, or at the nearest folder
// above it that is still there.
TEST_F(MediaBinding, ReconnectStartsWhereTheMissingFileWas) {
  std::filesystem::create_directories(folder + "/kept");
  struct Case {
    std::string missing, start;
  };
  // The first case starts in the file's own folder. In the second neither "deeper" nor "removed"
  // exists, so the search climbs two levels to the temporary folder. In the third nothing but the
  // root is left.
  for (const Case& c :
       {Case{folder + "/kept/gone.png", folder + "/kept"}, Case{folder + "/removed/deeper/gone.png", folder},
        Case{"/no such folder/gone.png", "/"}}) {
    SCOPED_TRACE(c.missing);
    // The cases reuse the IDs 1 and 2, so both the clips and the rows of the previous case have to
    // go first.
    w->spots->Clear();
    w->lbLibSpots->DeleteAllRows();
    // The online clip stands first in the list, which shows that the start folder comes from the
    // first offline clip and not simply from the first row.
    SpotClassPtr online = Clip("1", SpotClass::kPicture, SaveInfo(Fixture(MediaFixture::Png)), "png.png");
    SpotClassPtr gone = Clip("2", SpotClass::kPicture, SaveInfo(c.missing), "gone.png");
    for (const SpotClassPtr& clip : {online, gone}) {
      w->AttachMedia(clip);
      w->lbLibSpots->AddRow("");
      // The tag in column 0 ties a row to its clip by ID. It is how the order of the list can
      // decide which missing file comes first.
      w->lbLibSpots->SetCellTag(w->lbLibSpots->LastIndex(), 0, clip->ID);
    }
    ASSERT_TRUE(gone->offline);
    // The dialog is cancelled because only the folder it opened with matters here.
    platform::Interaction::AnswerFolder("");
    w->ReconnectClips();
    EXPECT_EQ(platform::Interaction::History().back().StartFolder, c.start);
  }
}

TEST(MovieSpecs, DescriptionNamesSizeCodecAndSound) {
  struct Case {
    // The prefix has to stand at the very start, while the suffix may be found anywhere, as a
    // codec name can follow it. The empty suffix of the WAV case matches any text, so there only
    // the prefix counts.
    MediaFixture fixture;
    std::string prefix;
    std::string suffix;
  };
  const Case cases[] = {
      {MediaFixture::MjpegMovStereo, "320X240 ", "/ " + Language::LNG_STEREO() + " 16bit 44.1khz "},
      {MediaFixture::H264AacMp4, "320X240 avc1 / ", Language::LNG_MONO() + " "},
      {MediaFixture::SilentMov, "160X120 ", "/ " + Language::LNG_NOAUDIO()},
      {MediaFixture::Wav, Language::LNG_STEREO() + " 16bit 44.1khz ", ""},
  };
  for (const Case& c : cases) {
    const std::string specs = MyQT::MyQT_GetMovieSpecs(
        platform::OpenAsMovie(platform::FolderItem::FromPath(tessatest::MediaFixturePath(c.fixture))));
    EXPECT_EQ(specs.rfind(c.prefix, 0), 0u) << tessatest::MediaFixtureName(c.fixture) << ": " << specs;
    EXPECT_NE(specs.find(c.suffix), std::string::npos)
        << tessatest::MediaFixtureName(c.fixture) << ": " << specs;
  }
  // Without a movie the description is an empty string, so a caller may pass on the result of a
  // failed open.
  EXPECT_EQ(MyQT::MyQT_GetMovieSpecs(nullptr), "");
}

TEST(MovieSpecs, CodecNames) {
  // Known codes are translated and unknown ones come back unchanged. Codes with a zero byte are
  // built with an explicit length of 4, because a plain literal would end at the zero and "ms\0U"
  // would shrink to "ms".
  const std::pair<std::string, std::string> cases[] = {
      {"twos", "Integer"},
      {"sowt", "Integer"},
      {"raw ", "Raw"},
      {"mp4a", "AAC"},
      {"A_AAC", "AAC HE"},
      {"wma", "Windows Media"},
      {std::string("ms\0U", 4), "MP3"},
      {"drms", "Protected AAC"},
      {"vdca", "DV Audio"},
      {"xyz1", "xyz1"},
      {std::string("xy\0z", 4), std::string("xy\0z", 4)},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(Globals::GetCodecName(code), name) << code;
}

TEST(PosterFrames, FrameToPosterFitsAndPads) {
  platform::PicturePtr wide = platform::NewPicture(1000, 500);
  // One quarter turn makes the picture 500 x 1000. The smaller of 640/500 = 1.28 and 480/1000 =
  // 0.48 decides, which gives 240 x 480.
  platform::PicturePtr turned = Globals::FrameToPoster(wide, 640, 480, 1, false);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->Width(), 240);
  EXPECT_EQ(turned->Height(), 480);
  // With padding the same 240 columns are centred in the full frame: (640 - 240) / 2 = 200, so the
  // picture covers columns 200 to 439. Column 100 lies in the left bar and column 320 in the
  // picture.
  platform::PicturePtr padded = Globals::FrameToPoster(wide, 640, 480, 1, true);
  ASSERT_NE(padded, nullptr);
  EXPECT_EQ(padded->Width(), 640);
  EXPECT_EQ(padded->Pixel(100, 240), (platform::Color{0, 0, 0}));        // black bar
  EXPECT_EQ(padded->Pixel(320, 240), (platform::Color{255, 255, 255}));  // the white picture
  // Smaller pictures are enlarged as well: 320 x 240 has the proportions of the frame and is
  // doubled to fill it.
  platform::PicturePtr small = Globals::FrameToPoster(platform::NewPicture(320, 240), 640, 480, 0, false);
  EXPECT_EQ(small->Width(), 640);
  EXPECT_EQ(small->Height(), 480);
  // No picture gives no poster, even with padding switched on, instead of an all-black frame.
  EXPECT_EQ(Globals::FrameToPoster(nullptr, 640, 480, 0, true), nullptr);
}

}  // namespace

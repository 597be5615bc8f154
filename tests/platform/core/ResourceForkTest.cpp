/*
 * Checks that resources are found as files: the type names a folder under the root, the identifier
 * is the file's base name, and the contents come back as a picture, a sound or text. The lookups
 * run against a small tree in a temporary folder and then against the resources compiled into the
 * program. The sound test works on a player shared by all sounds, so it clears that player before
 * it starts and again when it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/core/ResourceFork.h"
#include "platform/core/Sound.h"
#include "support/FileTestHelpers.h"
#include "support/PictureFixtures.h"
#include "support/TestEnvironment.h"

using platform::ResourceFork;

TEST(ResourceFork, TypesMapToFoldersThatStayInsideTheRoot) {
  // Trailing spaces that pad a type to four characters are dropped. A type that is blank, longer
  // than four characters or shaped like a path gives an empty folder name.
  const struct {
    const char* type;
    const char* folder;
  } cases[] = {{"PICT", "PICT"}, {"snd ", "snd"}, {"TEXT", "TEXT"}, {"ab  ", "ab"}, {"", ""},
               {"    ", ""},     {"../x", ""},    {"a/b", ""},      {"PICTS", ""},  {"..", ""}};
  for (const auto& c : cases) EXPECT_EQ(ResourceFork::TypeFolder(c.type), c.folder) << "'" << c.type << "'";
}

TEST(ResourceFork, FindsResourcesByTypeAndId) {
  namespace fs = std::filesystem;
  const std::string root = tessatest::MakeTempFolder("resources");
  for (const char* folder : {"PICT", "snd", "TEXT"}) fs::create_directory(fs::path(root) / folder);
  platform::PicturePtr art = platform::NewPicture(3, 2);
  art->SetPixel(2, 1, platform::RGB(255, 0, 0));
  ASSERT_TRUE(art->Save(root + "/PICT/200.png", "PNG"));
  tessatest::WriteFileBytes(root + "/PICT/201.png", "not a picture");
  tessatest::WriteFileBytes(root + "/snd/168.wav", "RIFF-sound");
  tessatest::WriteFileBytes(root + "/TEXT/168.txt", "the agreement");
  // This name begins with 168 too, so a lookup by prefix instead of by the whole number could
  // return the wrong text. For the same reason identifier 16 must find nothing.
  tessatest::WriteFileBytes(root + "/TEXT/1680.txt", "another text");
  tessatest::WriteFileBytes(root + "/TEXT/-3.txt", "negative id");

  const ResourceFork fork(root);
  EXPECT_EQ(fork.ResourcePath("PICT", 200), root + "/PICT/200.png");
  EXPECT_EQ(fork.ResourcePath("snd ", 168), root + "/snd/168.wav");
  EXPECT_EQ(fork.ResourcePath("TEXT", 16), "");

  platform::PicturePtr pic = fork.GetPicture(200);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->Width(), 3);
  EXPECT_EQ(pic->Pixel(2, 1), platform::RGB(255, 0, 0));
  EXPECT_EQ(fork.GetPicture(201), nullptr);  // there, but no picture
  EXPECT_EQ(fork.GetPicture(168), nullptr);  // same id, other type

  platform::SoundPtr sound = fork.GetSound(168);
  ASSERT_NE(sound, nullptr);
  // The bytes are no valid WAV file, so GetSound has to hand them over without decoding them.
  EXPECT_EQ(std::string(sound->Data().begin(), sound->Data().end()), "RIFF-sound");
  EXPECT_EQ(sound->FormatName(), "wav");

  EXPECT_EQ(fork.GetResource("TEXT", 168), "the agreement");
  EXPECT_EQ(fork.GetResource("TEXT", 1680), "another text");
  EXPECT_EQ(fork.GetResource("TEXT", -3), "negative id");
  EXPECT_EQ(fork.GetResource("TEXT", 169), "");
  EXPECT_EQ(fork.GetResource("../TEXT", 168), "");
}

TEST(ResourceFork, MissingResourcesOfTheProgramGiveNothing) {
  platform::ResourceForkPtr app = ResourceFork::Application();
  ASSERT_NE(app, nullptr);
  // Repeated calls give the same object, not a fresh one each time.
  EXPECT_EQ(app, ResourceFork::Application());
  EXPECT_EQ(app->Root(), ":/tessaplay");
  // The compiled-in resources are linked and registered: their read-me is there under the root.
  EXPECT_TRUE(tessatest::FileExistsForQt(":/tessaplay/README.txt"));
  const int32_t unused = 31999;
  EXPECT_EQ(app->GetPicture(unused), nullptr);
  EXPECT_EQ(app->GetSound(unused), nullptr);
  EXPECT_EQ(app->GetResource("TEXT", unused), "");
  EXPECT_EQ(app->ResourcePath("PICT", unused), "");
}

TEST(Sound, PlayIsHonestAboutWhetherAnythingWasHeard) {
  platform::Sound sound(std::vector<uint8_t>{1, 2, 3}, "wav");
  platform::Sound::SetPlayer({});
  EXPECT_FALSE(sound.Play());
  // The count covers attempts: it rises even though there was no player and Play returned false.
  EXPECT_EQ(sound.PlayCount(), 1);

  std::vector<uint8_t> heard;
  platform::Sound::SetPlayer([&](const platform::Sound& s) {
    heard = s.Data();
    return true;
  });
  EXPECT_TRUE(sound.Play());
  EXPECT_EQ(heard, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(sound.PlayCount(), 2);
  platform::Sound silent(std::vector<uint8_t>{});
  // The installed player would return true, so the false here comes from the sound having no data.
  EXPECT_FALSE(silent.Play());
  // The player holds a reference to the local vector and must be gone before the test returns.
  platform::Sound::SetPlayer({});
}

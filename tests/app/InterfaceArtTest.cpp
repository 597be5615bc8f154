// The interface's pictures, sound and text: every accessor against its resource table entry, what
// the pictures look like when drawn, and the behaviour when resources are missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ProjectPictures.h"
#include "platform/core/Graphics.h"
#include "platform/core/ResourceFork.h"
#include "platform/ui/Window.h"
#include "services/LevelCanvas.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

namespace {

using platform::Color;
using platform::PicturePtr;

// States what the tests expect of a loaded picture. The first four values say whether
// Transparent() is 1, whether HasMask() is true, both, or neither. Mask marks a row that is itself
// a mask: it is expected to have neither property, and the drawing test skips it.
enum class Prep { Transparent, Masked, TransparentMasked, None, Mask };

// One row of expectations, which most of the tests below walk through. Width and height are also
// the loop bounds for pixel comparisons, so they must be the picture's real size.
struct Entry {
  const char* name;
  PicturePtr (*accessor)();
  int32_t id;
  Prep prep;
  int32_t width;
  int32_t height;
};

// The resource table: 46 shown pictures and 19 masks (the sound and the text have their own tests).
const std::vector<Entry>& Table() {
  using P = Prep;
  static const std::vector<Entry> table = {
      {"music_32", music_32, 168, P::Transparent, 32, 32},
      {"pause_16", pause_16, 170, P::Transparent, 16, 16},
      {"play_in_out_16", play_in_out_16, 171, P::Transparent, 16, 16},
      {"Poster_16", Poster_16, 172, P::Transparent, 16, 16},
      {"InPoint_16", InPoint_16, 173, P::Transparent, 16, 16},
      {"OutPoint_16", OutPoint_16, 174, P::Transparent, 16, 16},
      {"play_16", play_16, 175, P::Transparent, 16, 16},
      {"srch_16", srch_16, 176, P::Transparent, 16, 16},
      {"confg_16", confg_16, 177, P::Transparent, 16, 16},
      {"microphone_32x32", microphone_32x32, 179, P::Masked, 32, 32},
      {"foldr_16", foldr_16, 181, P::Transparent, 16, 16},
      {"music_24", music_24, 183, P::Transparent, 24, 24},
      {"microphone_24x241", microphone_24x241, 186, P::Masked, 24, 24},
      {"video_24x242", video_24x242, 188, P::Masked, 24, 24},
      {"stillcamera_24x24", stillcamera_24x24, 190, P::Masked, 24, 24},
      {"effects_32x32", effects_32x32, 194, P::Masked, 32, 32},
      {"loop_16x16", loop_16x16, 197, P::Transparent, 16, 16},
      {"effects_24x24", effects_24x24, 199, P::Masked, 24, 24},
      {"mixer_32x32", mixer_32x32, 200, P::Masked, 32, 32},
      {"exp_32", exp_32, 202, P::Masked, 32, 32},
      {"videocam_32x32", videocam_32x32, 204, P::Masked, 32, 32},
      {"close_16", close_16, 206, P::Masked, 16, 16},
      {"splay_24", splay_24, 208, P::Masked, 24, 24},
      {"volume_off24x24", volume_off24x24, 210, P::Masked, 24, 24},
      {"pan_16x16_wh_bk", pan_16x16_wh_bk, 212, P::Transparent, 16, 16},
      {"editvideo_24x24_whbk", editvideo_24x24_whbk, 213, P::Transparent, 24, 24},
      {"record_32", record_32, 215, P::Transparent, 32, 32},
      {"firewire24", firewire24, 216, P::None, 24, 24},
      {"save_32", save_32, 217, P::Masked, 32, 32},
      {"editvideo_16x16", editvideo_16x16, 219, P::Transparent, 16, 16},
      {"volume_24x24", volume_24x24, 221, P::TransparentMasked, 24, 24},
      {"color_24x24", color_24x24, 223, P::Transparent, 24, 24},
      {"preview7", preview7, 224, P::Masked, 32, 32},
      {"titlecard_32x32", titlecard_32x32, 225, P::Transparent, 32, 32},
      {"Titlecard_32x32_cln", Titlecard_32x32_cln, 226, P::Transparent, 32, 32},
      {"fast", fast, 227, P::Masked, 24, 24},
      {"slow", slow, 229, P::Masked, 24, 24},
      {"Align22L", Align22L, 231, P::None, 22, 22},
      {"Align22C", Align22C, 232, P::None, 22, 22},
      {"Align22R", Align22R, 233, P::None, 22, 22},
      {"about_icon", about_icon, 234, P::Masked, 152, 144},
      {"warning_14", warning_14, 236, P::Masked, 14, 14},
      {"vumeter_bright2", vumeter_bright2, 239, P::None, 80, 18},
      {"vumeter_dark2", vumeter_dark2, 240, P::None, 80, 18},
      {"cut_16a", cut_16a, 241, P::Transparent, 16, 16},
      {"wiz_16", wiz_16, 242, P::Transparent, 16, 16},
      {"microphone_32x32_mask", microphone_32x32_mask, 178, P::Mask, 32, 32},
      {"video_32x32_mask", video_32x32_mask, 180, P::Mask, 32, 32},
      {"mic_satin_24x24_mask", mic_satin_24x24_mask, 185, P::Mask, 24, 24},
      {"video_24x24_mask", video_24x24_mask, 189, P::Mask, 24, 24},
      {"stillcamera_24x24_mask", stillcamera_24x24_mask, 191, P::Mask, 24, 24},
      {"effects_24x24_mask", effects_24x24_mask, 195, P::Mask, 24, 24},
      {"effects_32x32_mask", effects_32x32_mask, 196, P::Mask, 32, 32},
      {"mixer_32x32_mask", mixer_32x32_mask, 201, P::Mask, 32, 32},
      {"exp_32_mask", exp_32_mask, 203, P::Mask, 32, 32},
      {"videocam_32x32_mask", videocam_32x32_mask, 205, P::Mask, 32, 32},
      {"close_16_mask", close_16_mask, 207, P::Mask, 16, 16},
      {"splay_24_mask", splay_24_mask, 209, P::Mask, 24, 24},
      {"volume_off24x24_mask", volume_off24x24_mask, 211, P::Mask, 24, 24},
      {"save_32_mask", save_32_mask, 218, P::Mask, 32, 32},
      {"volume_24x24_mask", volume_24x24_mask, 222, P::Mask, 24, 24},
      {"fast_mask", fast_mask, 228, P::Mask, 24, 24},
      {"slow_mask", slow_mask, 230, P::Mask, 24, 24},
      {"about_mask", about_mask, 235, P::Mask, 152, 144},
      {"warning_14_mask", warning_14_mask, 237, P::Mask, 14, 14},
  };
  return table;
}

// The mask accessor of each masked picture, by the picture's name.
PicturePtr MaskOf(const std::string& name) {
  // The pairs are spelled out because the names don't always match: preview7 takes
  // video_32x32_mask and microphone_24x241 takes mic_satin_24x24_mask. Function pointers are
  // stored instead of pictures, so building the list loads nothing.
  static const std::vector<std::pair<std::string, PicturePtr (*)()>> masks = {
      {"microphone_32x32", microphone_32x32_mask},
      {"preview7", video_32x32_mask},
      {"microphone_24x241", mic_satin_24x24_mask},
      {"video_24x242", video_24x24_mask},
      {"stillcamera_24x24", stillcamera_24x24_mask},
      {"effects_24x24", effects_24x24_mask},
      {"effects_32x32", effects_32x32_mask},
      {"mixer_32x32", mixer_32x32_mask},
      {"exp_32", exp_32_mask},
      {"videocam_32x32", videocam_32x32_mask},
      {"close_16", close_16_mask},
      {"splay_24", splay_24_mask},
      {"volume_off24x24", volume_off24x24_mask},
      {"save_32", save_32_mask},
      {"volume_24x24", volume_24x24_mask},
      {"fast", fast_mask},
      {"slow", slow_mask},
      {"about_icon", about_mask},
      {"warning_14", warning_14_mask},
  };
  for (const auto& [picture, mask] : masks)
    if (picture == name) return mask();
  // EachMaskMatchesItsPicture asserts on this null, so a masked row added to Table() without a
  // pair here fails that test by name.
  return nullptr;
}

// Backdrop for the drawing test. A canvas pixel that still has exactly this colour after drawing
// counts as seen through; a partly covered one has changed and counts as visible.
const Color kMagenta{255, 0, 255};

bool IsMagenta(const Color& c) {
  return c.Red == 255 && c.Green == 0 && c.Blue == 255;
}

const std::vector<Entry>& Table();

// Binary mode keeps PNG and WAV bytes free of newline conversion. The temporary stream is closed
// at the end of the statement, so the file is complete when the function returns.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies the compiled-in resources into a folder of the test's own, so files can be taken away.
std::string CopyOfResources() {
  const std::string root = tessatest::MakeTempFolder("art");
  // Resources are read from whichever root is current, so callers copy first and only then switch
  // the application root to the returned folder.
  const platform::ResourceForkPtr fork = platform::ResourceFork::Application();
  for (const char* type : {"PICT", "snd", "TEXT"}) std::filesystem::create_directories(root + "/" + type);
  for (const Entry& e : Table())
    WriteBytes(root + "/PICT/" + std::to_string(e.id) + ".png", fork->GetResource("PICT", e.id));
  // The resource type has four characters, with a space at the end, while the folder on disk is
  // plain "snd".
  WriteBytes(root + "/snd/168.wav", fork->GetResource("snd ", 168));
  WriteBytes(root + "/TEXT/168.txt", fork->GetResource("TEXT", 168));
  return root;
}

// The path is looked up under the current application root. Call this only after
// SetApplicationRoot has pointed to a copy; otherwise it would delete the file that the other
// tests read.
void RemoveResource(int32_t id) {
  std::filesystem::remove(platform::ResourceFork::Application()->ResourcePath("PICT", id));
}

// The accessors keep what they load for the whole process, so a picture cached by one test would
// hide the resource root set by the next. The fixture therefore empties the cache on both sides of
// each test.
class InterfaceArt : public ::testing::Test {
 protected:
  void SetUp() override { ReleaseProjectPictures(); }
  void TearDown() override {
    ReleaseProjectPictures();
    // The empty root ends the redirection to a test's own folder, so the next test finds the
    // application's resources again.
    platform::ResourceFork::SetApplicationRoot({});
  }
};

TEST_F(InterfaceArt, EveryPictureHasItsSizePreparationAndOneSharedObject) {
  ASSERT_EQ(Table().size(), 65u);
  int shown = 0;
  for (const Entry& e : Table()) {
    SCOPED_TRACE(e.name);
    const PicturePtr first = e.accessor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(e.accessor(), first);  // the same object on every call
    EXPECT_EQ(first->Width(), e.width);
    EXPECT_EQ(first->Height(), e.height);
    // TransparentMasked sets both flags: volume_24x24 must report Transparent() as 1 and have a
    // mask too. None and Mask rows set neither.
    const bool transparent = e.prep == Prep::Transparent || e.prep == Prep::TransparentMasked;
    const bool masked = e.prep == Prep::Masked || e.prep == Prep::TransparentMasked;
    EXPECT_EQ(first->Transparent(), transparent ? 1 : 0);
    EXPECT_EQ(first->HasMask(), masked);
    // Its resource id is the table's.
    const std::string path = platform::ResourceFork::Application()->ResourcePath("PICT", e.id);
    ASSERT_FALSE(path.empty());
    // Opens the file directly, without the accessor's preparation, and compares the centre pixel,
    // (16, 16) for a 32x32 picture. An accessor reading another id of the same size is caught when
    // the centres differ.
    const PicturePtr raw = platform::Picture::Open(path);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->Pixel(e.width / 2, e.height / 2), first->Pixel(e.width / 2, e.height / 2));
    if (e.prep != Prep::Mask) ++shown;
  }
  // Catches a row with the wrong kind: a shown picture marked Mask would leave the total at 65 but
  // bring this count down to 45.
  EXPECT_EQ(shown, 46);
}

TEST_F(InterfaceArt, EachPictureIsReadOnceAndReleasedAtShutDown) {
  const std::string root = CopyOfResources();
  platform::ResourceFork::SetApplicationRoot(root);
  // Weak references let the test watch the pictures without owning them. The shared pointer in the
  // loop goes away after each turn, so from then on the cache is what keeps a picture alive.
  std::vector<std::weak_ptr<platform::Picture>> held;
  for (const Entry& e : Table()) {
    SCOPED_TRACE(e.name);
    const PicturePtr first = e.accessor();
    ASSERT_NE(first, nullptr);
    // With its file gone, the cached picture is still what the accessor gives.
    RemoveResource(e.id);
    EXPECT_EQ(e.accessor(), first);
    held.push_back(first);
  }
  ASSERT_NE(camera_sfx(), nullptr);
  // The sound is held weakly as well, since ReleaseProjectPictures must let go of it together with
  // the pictures.
  std::weak_ptr<platform::Sound> sound = camera_sfx();
  ReleaseProjectPictures();
  for (const auto& picture : held) EXPECT_TRUE(picture.expired());
  EXPECT_TRUE(sound.expired());
  // Read again after the release: the files are gone now.
  EXPECT_EQ(music_32(), nullptr);
}

TEST_F(InterfaceArt, ShownPicturesDrawnOnMagentaShowPixelsAndSeeThroughWhereTheirPreparationSays) {
  for (const Entry& e : Table()) {
    if (e.prep == Prep::Mask) continue;
    SCOPED_TRACE(e.name);
    const PicturePtr picture = e.accessor();
    ASSERT_NE(picture, nullptr);
    platform::Picture canvas(e.width, e.height);
    canvas.Graphics().SetForeColor(kMagenta);
    canvas.Graphics().FillRect(0, 0, e.width, e.height);
    canvas.Graphics().DrawPicture(*picture, 0, 0);
    int visible = 0, through = 0;
    for (int32_t y = 0; y < e.height; ++y)
      for (int32_t x = 0; x < e.width; ++x) (IsMagenta(canvas.Pixel(x, y)) ? through : visible)++;
    // More than a tenth of the area must be painted. For 16x16 the integer division gives 256 / 10
    // = 25, so at least 26 pixels have to differ from the backdrop.
    EXPECT_GT(visible, e.width * e.height / 10);
    // A picture with no preparation has to cover the whole canvas; the other kinds must leave at
    // least one backdrop pixel.
    if (e.prep == Prep::None)
      EXPECT_EQ(through, 0);
    else
      EXPECT_GT(through, 0);
  }
}

TEST_F(InterfaceArt, EachMaskMatchesItsPicture) {
  for (const Entry& e : Table()) {
    if (e.prep != Prep::Masked && e.prep != Prep::TransparentMasked) continue;
    SCOPED_TRACE(e.name);
    const PicturePtr picture = e.accessor();
    const PicturePtr mask = MaskOf(e.name);
    ASSERT_NE(mask, nullptr);
    // The size checks are fatal because the loops below read both pictures at the same
    // coordinates.
    ASSERT_EQ(mask->Width(), picture->Width());
    ASSERT_EQ(mask->Height(), picture->Height());
    int opaque = 0, clear = 0;
    for (int32_t y = 0; y < e.height; ++y) {
      for (int32_t x = 0; x < e.width; ++x) {
        const Color m = mask->Pixel(x, y);
        EXPECT_EQ(picture->Mask()->Pixel(x, y), m);  // painted into the picture's own mask
        // In a mask black is opaque and white is clear. Grey values in between are partial and
        // count as neither.
        if (m.Red == 0) ++opaque;
        if (m.Red == 255) {
          ++clear;
          EXPECT_EQ(picture->Pixel(x, y), (Color{255, 255, 255}));  // nothing drawn outside it
        }
      }
    }
    // Both counts must be above zero, so a mask that is entirely black or entirely white fails.
    EXPECT_GT(opaque, 0);
    EXPECT_GT(clear, 0);
  }
}

TEST_F(InterfaceArt, MissingResourcesGiveNothingAndRaiseNothing) {
  // The new folder is empty, so each lookup misses. This relies on SetUp having emptied the cache,
  // as a picture loaded earlier would still be returned.
  platform::ResourceFork::SetApplicationRoot(tessatest::MakeTempFolder("no-art"));
  for (const Entry& e : Table()) {
    SCOPED_TRACE(e.name);
    EXPECT_NO_THROW(EXPECT_EQ(e.accessor(), nullptr));
  }
  EXPECT_EQ(camera_sfx(), nullptr);
  EXPECT_EQ(LicenseAgreement(), "");
}

TEST_F(InterfaceArt, MaskedPictureWithoutItsMaskOrWithoutItself) {
  const std::string root = CopyOfResources();
  platform::ResourceFork::SetApplicationRoot(root);
  // The mask has to go before the first call of save_32(), because a picture already cached would
  // keep its mask. The picture itself must still load, just unmasked.
  RemoveResource(218);  // save_32's mask
  const PicturePtr save = save_32();
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->HasMask());
  RemoveResource(200);  // mixer_32x32 itself; its mask stays
  EXPECT_NO_THROW(EXPECT_EQ(mixer_32x32(), nullptr));
  const PicturePtr mask = mixer_32x32_mask();
  ASSERT_NE(mask, nullptr);
  // The mask is cached independently of its picture, so it is shared even though mixer_32x32()
  // gave null.
  EXPECT_EQ(mixer_32x32_mask(), mask);
}

// Id 168 exists as PICT, "snd " and TEXT. The type must be part of the lookup, or the picture, the
// sound and the agreement would be mistaken for one another.
TEST_F(InterfaceArt, OneIdThreeResources) {
  const PicturePtr picture = music_32();
  ASSERT_NE(picture, nullptr);
  const platform::SoundPtr sound = camera_sfx();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(camera_sfx(), sound);
  EXPECT_EQ(sound->FormatName(), "wav");
  const std::string text = LicenseAgreement();
  EXPECT_GT(text.size(), 100u);
  EXPECT_EQ(LicenseAgreement(), text);
}

TEST_F(InterfaceArt, ShutterSoundIsAShortClip) {
  const platform::SoundPtr sound = camera_sfx();
  ASSERT_NE(sound, nullptr);
  const std::string path = tessatest::MakeTempFolder("sfx") + "/shutter.wav";
  // The probe reads a file, so the clip's bytes are written out unchanged first. The stream closes
  // with this statement, before RunFfprobe opens the path.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(sound->Data().data()),
             static_cast<std::streamsize>(sound->Data().size()));
  tessatest::FfprobeReport report;
  std::string errors;
  ASSERT_TRUE(tessatest::RunFfprobe(path, report, &errors)) << errors;
  // Fatal, because the next checks index the first stream.
  ASSERT_EQ(report.streams.size(), 1u);
  EXPECT_EQ(report.streams[0].codecType, "audio");
  EXPECT_EQ(report.streams[0].codecName, "pcm_s16le");
  EXPECT_GE(report.duration, 0.1);
  EXPECT_LE(report.duration, 0.5);
}

TEST_F(InterfaceArt, MeterImagesAndEmblem) {
  const PicturePtr lit = vumeter_bright2();
  const PicturePtr unlit = vumeter_dark2();
  ASSERT_NE(lit, nullptr);
  ASSERT_NE(unlit, nullptr);
  // Along the middle row the lit scale is brighter wherever a segment is, from left to right end.
  const auto brightness = [](const Color& c) { return c.Red + c.Green + c.Blue; };
  int brighter = 0;
  for (int32_t x = 0; x < 80; ++x)
    if (brightness(lit->Pixel(x, 9)) > brightness(unlit->Pixel(x, 9)) + 100) ++brighter;
  // Over half of the 80 columns must be brighter by more than 100, on a scale where white is 765.
  // The gaps between segments need not differ.
  EXPECT_GT(brighter, 40);
  EXPECT_GT(brightness(lit->Pixel(3, 9)), 200);   // the first segment
  EXPECT_GT(brightness(lit->Pixel(76, 9)), 200);  // the last one
  // The emblem fills its canvas: opaque pixels within two pixels of every edge.
  const PicturePtr mask = about_mask();
  ASSERT_NE(mask, nullptr);
  // Dark means opaque. In the 152x144 mask the last column is 151 and the last row 143, so 149 and
  // 141 lie two pixels inside, just as 2 does at the left and top.
  const auto opaqueAt = [&](int32_t x, int32_t y) { return mask->Pixel(x, y).Red < 128; };
  EXPECT_TRUE(opaqueAt(76, 2));
  EXPECT_TRUE(opaqueAt(76, 141));
  EXPECT_TRUE(opaqueAt(2, 72));
  EXPECT_TRUE(opaqueAt(149, 72));
}

// Hosts a meter with the same 80x18 size as the two meter pictures, so drawing needs no scaling
// and pixels can be compared one to one.
class MeterWindow : public platform::Window {
 public:
  MeterWindow() : meter(*this) {
    SetBounds(20, 20, 120, 60);
    meter.SetBounds(0, 0, 80, 18);
    meter.horiz = true;
  }
  LevelCanvas meter;
};

// The recorder's meter at its own size shows the pictures 1:1: all unlit at 0, all lit at 255.
TEST_F(InterfaceArt, MeterAtSilenceAndAtFullShowsItsPictures) {
  auto w = platform::NewWindow<MeterWindow>();
  platform::OpenWindow(w);
  const PicturePtr unlit = vumeter_dark2(), lit = vumeter_bright2();
  ASSERT_NE(unlit, nullptr);
  ASSERT_NE(lit, nullptr);
  for (const auto& [level, expected] : {std::pair{0, unlit}, std::pair{255, lit}}) {
    w->meter.value = level;
    platform::Picture surface(80, 18);
    // Draws straight into a picture, so the result can be read back without depending on the
    // screen.
    w->meter.draw(surface.Graphics());
    // The outermost pixel on each side is left out of the comparison: rows 1 to 16 and columns 1
    // to 78 are checked.
    for (int32_t y = 1; y < 17; ++y)
      for (int32_t x = 1; x < 79; ++x)
        ASSERT_EQ(surface.Pixel(x, y), expected->Pixel(x, y)) << "level " << level << " at " << x << "," << y;
  }
  w->Close();
}

}  // namespace

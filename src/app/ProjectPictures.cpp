/*
 * Reads pictures, one sound and one text from the application's resource fork and keeps them in
 * static slots. A public picture accessor does no more than pair an id with one of four loaders;
 * the loader looks in the slot, reads the resource if the slot is empty, and prepares the picture
 * before handing it out. A masked picture fetches its mask through the mask's own accessor, so the
 * mask fills a slot too. ReleaseProjectPictures() empties all the slots, after which the next call
 * reads afresh.
 */
#include "app/ProjectPictures.h"

#include <array>

#include "platform/core/Graphics.h"
#include "platform/core/ResourceFork.h"

namespace {

// Picture ids run from 168 to 242: one slot each.
constexpr int32_t kFirstId = 168;
// Both ends count, which makes 242 - 168 + 1 = 75 slots; ids without an accessor simply leave
// theirs empty. A picture with an id outside this range needs the constants widened first, because
// Slot() does not check the id.
constexpr int32_t kLastId = 242;

// A static inside a function is built on the first call, so the slots are ready even for a caller
// that runs during static initialisation.
std::array<platform::PicturePtr, kLastId - kFirstId + 1>& Pictures() {
  static std::array<platform::PicturePtr, kLastId - kFirstId + 1> slots;
  return slots;
}

platform::SoundPtr& SoundSlot() {
  static platform::SoundPtr slot;
  return slot;
}

// The flag tells "read, but empty" from "not read yet", which the text alone cannot show.
struct TextSlot {
  std::string text;
  bool loaded = false;
};
TextSlot& AgreementSlot() {
  static TextSlot slot;
  return slot;
}

// Turns an id into a position: 168 gives 0, 242 gives 74. It returns a reference, so a loader that
// assigns to the result fills the cache.
platform::PicturePtr& Slot(int32_t id) {
  return Pictures()[static_cast<size_t>(id - kFirstId)];
}

// A missing fork and a missing picture look the same to the loaders: both are nullptr.
platform::PicturePtr ReadPicture(int32_t id) {
  platform::ResourceForkPtr fork = platform::ResourceFork::Application();
  return fork ? fork->GetPicture(id) : nullptr;
}

// A picture used as it is read.
platform::PicturePtr PlainPicture(int32_t id) {
  platform::PicturePtr& slot = Slot(id);
  if (!slot) slot = ReadPicture(id);
  return slot;
}

// A picture whose white pixels are left out when it is drawn.
platform::PicturePtr TransparentPicture(int32_t id) {
  platform::PicturePtr& slot = Slot(id);
  if (slot) return slot;
  slot = ReadPicture(id);
  // Runs only on the call that reads the picture, since a filled slot returns above. The setting
  // is made on the shared object and so holds for every user of the picture.
  if (slot) slot->SetTransparent(1);
  return slot;
}

// Takes the accessor, not the picture, so the mask is read only when it is about to be painted.
// Without a mask picture, Mask() is not touched at all. The mask is drawn from the top left
// corner, so it has to line up with its picture there.
void PaintMask(platform::Picture& picture, platform::PicturePtr (*maskAccessor)()) {
  platform::PicturePtr mask = maskAccessor();
  if (mask) picture.Mask()->Graphics().DrawPicture(*mask, 0, 0);
}

// A picture drawn through the mask picture of its own accessor; prepared once, when first read.
platform::PicturePtr MaskedPicture(int32_t id, platform::PicturePtr (*maskAccessor)()) {
  platform::PicturePtr& slot = Slot(id);
  if (slot) return slot;
  slot = ReadPicture(id);
  // The mask accessor fills another slot while this reference is held. That works because the
  // array never moves its elements: for microphone_32x32 the picture is in slot 11 and its mask
  // goes into slot 10.
  if (slot) PaintMask(*slot, maskAccessor);
  return slot;
}

// Made transparent first, then masked.
platform::PicturePtr TransparentMaskedPicture(int32_t id, platform::PicturePtr (*maskAccessor)()) {
  platform::PicturePtr& slot = Slot(id);
  if (slot) return slot;
  slot = ReadPicture(id);
  // Leaves early because both steps below need a picture; the slot stays empty.
  if (!slot) return nullptr;
  slot->SetTransparent(1);
  PaintMask(*slot, maskAccessor);
  return slot;
}

}  // namespace

platform::PicturePtr music_32() {
  return TransparentPicture(168);
}
platform::PicturePtr pause_16() {
  return TransparentPicture(170);
}
platform::PicturePtr play_in_out_16() {
  return TransparentPicture(171);
}
platform::PicturePtr Poster_16() {
  return TransparentPicture(172);
}
platform::PicturePtr InPoint_16() {
  return TransparentPicture(173);
}
platform::PicturePtr OutPoint_16() {
  return TransparentPicture(174);
}
platform::PicturePtr play_16() {
  return TransparentPicture(175);
}
platform::PicturePtr srch_16() {
  return TransparentPicture(176);
}
platform::PicturePtr confg_16() {
  return TransparentPicture(177);
}
// The mask has to be named in each accessor, as it cannot be worked out from the id: here it is
// 178 for picture 179, while effects_32x32 pairs 194 with 196 and preview7 pairs 224 with 180.
platform::PicturePtr microphone_32x32() {
  return MaskedPicture(179, microphone_32x32_mask);
}
platform::PicturePtr foldr_16() {
  return TransparentPicture(181);
}
platform::PicturePtr music_24() {
  return TransparentPicture(183);
}
platform::PicturePtr microphone_24x241() {
  return MaskedPicture(186, mic_satin_24x24_mask);
}
platform::PicturePtr video_24x242() {
  return MaskedPicture(188, video_24x24_mask);
}
platform::PicturePtr stillcamera_24x24() {
  return MaskedPicture(190, stillcamera_24x24_mask);
}
platform::PicturePtr effects_32x32() {
  return MaskedPicture(194, effects_32x32_mask);
}
platform::PicturePtr loop_16x16() {
  return TransparentPicture(197);
}
platform::PicturePtr effects_24x24() {
  return MaskedPicture(199, effects_24x24_mask);
}
platform::PicturePtr mixer_32x32() {
  return MaskedPicture(200, mixer_32x32_mask);
}
platform::PicturePtr exp_32() {
  return MaskedPicture(202, exp_32_mask);
}
platform::PicturePtr videocam_32x32() {
  return MaskedPicture(204, videocam_32x32_mask);
}
platform::PicturePtr close_16() {
  return MaskedPicture(206, close_16_mask);
}
platform::PicturePtr splay_24() {
  return MaskedPicture(208, splay_24_mask);
}
platform::PicturePtr volume_off24x24() {
  return MaskedPicture(210, volume_off24x24_mask);
}
platform::PicturePtr pan_16x16_wh_bk() {
  return TransparentPicture(212);
}
platform::PicturePtr editvideo_24x24_whbk() {
  return TransparentPicture(213);
}
platform::PicturePtr record_32() {
  return TransparentPicture(215);
}
platform::PicturePtr firewire24() {
  return PlainPicture(216);
}
platform::PicturePtr save_32() {
  return MaskedPicture(217, save_32_mask);
}
platform::PicturePtr editvideo_16x16() {
  return TransparentPicture(219);
}
// The one picture that gets both preparations.
platform::PicturePtr volume_24x24() {
  return TransparentMaskedPicture(221, volume_24x24_mask);
}
platform::PicturePtr color_24x24() {
  return TransparentPicture(223);
}
platform::PicturePtr preview7() {
  return MaskedPicture(224, video_32x32_mask);
}
platform::PicturePtr titlecard_32x32() {
  return TransparentPicture(225);
}
platform::PicturePtr Titlecard_32x32_cln() {
  return TransparentPicture(226);
}
platform::PicturePtr fast() {
  return MaskedPicture(227, fast_mask);
}
platform::PicturePtr slow() {
  return MaskedPicture(229, slow_mask);
}
platform::PicturePtr Align22L() {
  return PlainPicture(231);
}
platform::PicturePtr Align22C() {
  return PlainPicture(232);
}
platform::PicturePtr Align22R() {
  return PlainPicture(233);
}
platform::PicturePtr about_icon() {
  return MaskedPicture(234, about_mask);
}
platform::PicturePtr warning_14() {
  return MaskedPicture(236, warning_14_mask);
}
platform::PicturePtr vumeter_bright2() {
  return PlainPicture(239);
}
platform::PicturePtr vumeter_dark2() {
  return PlainPicture(240);
}
platform::PicturePtr cut_16a() {
  return TransparentPicture(241);
}
platform::PicturePtr wiz_16() {
  return TransparentPicture(242);
}

// Masks are read plain on purpose of their use: a transparent one would leave its white pixels out
// when it is painted into the mask.
platform::PicturePtr microphone_32x32_mask() {
  return PlainPicture(178);
}
platform::PicturePtr video_32x32_mask() {
  return PlainPicture(180);
}
platform::PicturePtr mic_satin_24x24_mask() {
  return PlainPicture(185);
}
platform::PicturePtr video_24x24_mask() {
  return PlainPicture(189);
}
platform::PicturePtr stillcamera_24x24_mask() {
  return PlainPicture(191);
}
platform::PicturePtr effects_24x24_mask() {
  return PlainPicture(195);
}
platform::PicturePtr effects_32x32_mask() {
  return PlainPicture(196);
}
platform::PicturePtr mixer_32x32_mask() {
  return PlainPicture(201);
}
platform::PicturePtr exp_32_mask() {
  return PlainPicture(203);
}
platform::PicturePtr videocam_32x32_mask() {
  return PlainPicture(205);
}
platform::PicturePtr close_16_mask() {
  return PlainPicture(207);
}
platform::PicturePtr splay_24_mask() {
  return PlainPicture(209);
}
platform::PicturePtr volume_off24x24_mask() {
  return PlainPicture(211);
}
platform::PicturePtr save_32_mask() {
  return PlainPicture(218);
}
platform::PicturePtr volume_24x24_mask() {
  return PlainPicture(222);
}
platform::PicturePtr fast_mask() {
  return PlainPicture(228);
}
platform::PicturePtr slow_mask() {
  return PlainPicture(230);
}
platform::PicturePtr about_mask() {
  return PlainPicture(235);
}
platform::PicturePtr warning_14_mask() {
  return PlainPicture(237);
}

// Sound 168, text 168 and picture 168 (music_32) share a number but not a resource type or a slot,
// so they do not collide.
platform::SoundPtr camera_sfx() {
  platform::SoundPtr& slot = SoundSlot();
  if (slot) return slot;
  platform::ResourceForkPtr fork = platform::ResourceFork::Application();
  if (fork) slot = fork->GetSound(168);
  return slot;
}

std::string LicenseAgreement() {
  TextSlot& slot = AgreementSlot();
  if (!slot.loaded) {
    platform::ResourceForkPtr fork = platform::ResourceFork::Application();
    slot.text = fork ? fork->GetResource("TEXT", 168) : std::string();
    // Set even when the fork or the text is missing, so a missing agreement is looked for once and
    // then stays empty until the release. Pictures and the sound are tried again instead.
    slot.loaded = true;
  }
  return slot.text;
}

// Callers that still hold a picture or the sound keep their object alive, but a later accessor
// call reads a new one, so the two are no longer shared.
void ReleaseProjectPictures() {
  for (platform::PicturePtr& slot : Pictures()) slot = nullptr;
  SoundSlot() = nullptr;
  // Resets the flag along with the text. Emptying the text alone would make LicenseAgreement() go
  // on returning an empty string.
  AgreementSlot() = TextSlot{};
}

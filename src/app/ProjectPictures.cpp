#include "app/ProjectPictures.h"

#include <map>

#include "platform/core/Graphics.h"
#include "platform/core/ResourceFork.h"

namespace {

// One cache slot per resource id.
std::map<int32_t, platform::PicturePtr>& Cache() {
  static std::map<int32_t, platform::PicturePtr> cache;
  return cache;
}

platform::PicturePtr ReadPicture(int32_t id) {
  platform::ResourceForkPtr fork = platform::ResourceFork::Application();
  return fork ? fork->GetPicture(id) : nullptr;
}

// A picture used as it is read.
platform::PicturePtr PlainPicture(int32_t id) {
  platform::PicturePtr& slot = Cache()[id];
  if (!slot) slot = ReadPicture(id);
  return slot;
}

// A picture whose white pixels are left out when it is drawn.
platform::PicturePtr TransparentPicture(int32_t id) {
  platform::PicturePtr& slot = Cache()[id];
  if (slot) return slot;
  slot = ReadPicture(id);
  if (slot) slot->SetTransparent(1);
  return slot;
}

// A picture drawn through the mask picture of its own accessor; prepared once, when first read.
platform::PicturePtr MaskedPicture(int32_t id, platform::PicturePtr (*maskAccessor)()) {
  platform::PicturePtr& slot = Cache()[id];
  if (slot) return slot;
  slot = ReadPicture(id);
  if (!slot) return nullptr;
  platform::PicturePtr mask = maskAccessor();
  if (mask) slot->Mask()->Graphics().DrawPicture(*mask, 0, 0);
  return slot;
}

}  // namespace

platform::PicturePtr music_24() {
  return TransparentPicture(183);
}
platform::PicturePtr microphone_24x241() {
  return MaskedPicture(186, mic_satin_24x24_mask);
}
platform::PicturePtr video_24x242() {
  return MaskedPicture(188, video_24x24_mask);
}
platform::PicturePtr effects_24x24() {
  return MaskedPicture(199, effects_24x24_mask);
}
platform::PicturePtr srch_16() {
  return TransparentPicture(176);
}
platform::PicturePtr close_16() {
  return MaskedPicture(206, close_16_mask);
}
platform::PicturePtr save_32() {
  return MaskedPicture(217, save_32_mask);
}
platform::PicturePtr videocam_32x32() {
  return MaskedPicture(204, videocam_32x32_mask);
}
platform::PicturePtr titlecard_32x32() {
  return TransparentPicture(225);
}
platform::PicturePtr microphone_32x32() {
  return MaskedPicture(179, microphone_32x32_mask);
}
platform::PicturePtr mixer_32x32() {
  return MaskedPicture(200, mixer_32x32_mask);
}
platform::PicturePtr preview7() {
  return MaskedPicture(224, video_32x32_mask);
}
platform::PicturePtr exp_32() {
  return MaskedPicture(202, exp_32_mask);
}

platform::PicturePtr mic_satin_24x24_mask() {
  return PlainPicture(185);
}
platform::PicturePtr video_24x24_mask() {
  return PlainPicture(189);
}
platform::PicturePtr effects_24x24_mask() {
  return PlainPicture(195);
}
platform::PicturePtr close_16_mask() {
  return PlainPicture(207);
}
platform::PicturePtr save_32_mask() {
  return PlainPicture(218);
}
platform::PicturePtr videocam_32x32_mask() {
  return PlainPicture(205);
}
platform::PicturePtr microphone_32x32_mask() {
  return PlainPicture(178);
}
platform::PicturePtr mixer_32x32_mask() {
  return PlainPicture(201);
}
platform::PicturePtr video_32x32_mask() {
  return PlainPicture(180);
}
platform::PicturePtr exp_32_mask() {
  return PlainPicture(203);
}

// The row marks have no artwork yet (see the header).
platform::PicturePtr music_32() {
  return nullptr;
}
platform::PicturePtr effects_32x32() {
  return nullptr;
}
platform::PicturePtr Titlecard_32x32_cln() {
  return nullptr;
}
platform::PicturePtr stillcamera_24x24() {
  return nullptr;
}
platform::PicturePtr editvideo_16x16() {
  return nullptr;
}
platform::PicturePtr loop_16x16() {
  return nullptr;
}
platform::PicturePtr warning_14() {
  return nullptr;
}

void ReleaseProjectPictures() {
  Cache().clear();
}

platform::PicturePtr vumeter_dark2() {
  return PlainPicture(240);
}
platform::PicturePtr vumeter_bright2() {
  return PlainPicture(239);
}

std::string LicenseAgreement() {
  static const std::string text = [] {
    platform::ResourceForkPtr fork = platform::ResourceFork::Application();
    return fork ? fork->GetResource("TEXT", 168) : std::string();
  }();
  return text;
}

#pragma once
// The interface's pictures, read from the program's resources by id on first use and kept for the
// rest of the run (every caller shares one picture per accessor). Only the pictures the project
// window and its toolbar show are here so far; the others join them under their own names.
//
// A picture that the resources do not hold gives nullptr on every call (and the resources are asked
// again next time), so a window still builds while its artwork is missing. A masked picture whose
// mask is missing comes back without a mask.
#include <string>

#include "platform/core/Picture.h"

// Mixer icons (24 x 24).
platform::PicturePtr music_24();
platform::PicturePtr microphone_24x241();
platform::PicturePtr video_24x242();
platform::PicturePtr effects_24x24();

// Search field icons (16 x 16).
platform::PicturePtr srch_16();
platform::PicturePtr close_16();

// Toolbar icons (32 x 32).
platform::PicturePtr save_32();
platform::PicturePtr videocam_32x32();
platform::PicturePtr titlecard_32x32();
platform::PicturePtr microphone_32x32();
platform::PicturePtr mixer_32x32();
platform::PicturePtr preview7();
platform::PicturePtr exp_32();

// Clip list row marks. Their artwork is not among the resources yet: each answers nullptr, and the
// list leaves the mark out, until the pictures are added under these names.
platform::PicturePtr music_32();             // music track icon, 32 x 32
platform::PicturePtr effects_32x32();        // sound-effects track icon, 32 x 32
platform::PicturePtr Titlecard_32x32_cln();  // title card icon, 32 x 32
platform::PicturePtr stillcamera_24x24();    // still picture mark, 24 x 24
platform::PicturePtr editvideo_16x16();      // edit mark of the current row, 16 x 16
platform::PicturePtr loop_16x16();           // loop mark, 16 x 16
platform::PicturePtr warning_14();           // warning mark, 14 x 14
// (The narration track icon of a row is the toolbar's microphone_32x32.)

// Masks of the pictures above.
platform::PicturePtr mic_satin_24x24_mask();
platform::PicturePtr video_24x24_mask();
platform::PicturePtr effects_24x24_mask();
platform::PicturePtr close_16_mask();
platform::PicturePtr save_32_mask();
platform::PicturePtr videocam_32x32_mask();
platform::PicturePtr microphone_32x32_mask();
platform::PicturePtr mixer_32x32_mask();
platform::PicturePtr video_32x32_mask();
platform::PicturePtr exp_32_mask();

// The level meter's unlit and lit scales (pictures 240 and 239).
platform::PicturePtr vumeter_dark2();
platform::PicturePtr vumeter_bright2();

// The user agreement (text resource 168), read on the first call and kept; empty when missing.
std::string LicenseAgreement();

// Drops every cached picture (at shut-down).
void ReleaseProjectPictures();

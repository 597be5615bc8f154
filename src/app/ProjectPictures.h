#pragma once
// The interface's pictures, its shutter sound and the user agreement, read from the program's
// resources by id on first use and kept for the rest of the run: every caller shares one object per
// accessor, and a later call costs one look at its slot. Each picture is prepared once, on the call
// that reads it: a transparent one leaves its pure white pixels undrawn, a masked one gets its mask
// painted from the mask picture's own accessor.
//
// A resource that is missing gives nullptr (or empty text) and raises nothing; a missing picture or
// sound is asked for again on the next call. A masked picture whose mask is missing comes back
// without a mask, and stays so.
//
// The pictures are our own drawings (resources/art), rendered at build time at the sizes below.
#include <string>

#include "platform/core/Picture.h"
#include "platform/core/Sound.h"

// Shown pictures: id, size, preparation.
platform::PicturePtr music_32();              // 168, 32 x 32, transparent
platform::PicturePtr pause_16();              // 170, 16 x 16, transparent
platform::PicturePtr play_in_out_16();        // 171, 16 x 16, transparent
platform::PicturePtr Poster_16();             // 172, 16 x 16, transparent
platform::PicturePtr InPoint_16();            // 173, 16 x 16, transparent
platform::PicturePtr OutPoint_16();           // 174, 16 x 16, transparent
platform::PicturePtr play_16();               // 175, 16 x 16, transparent
platform::PicturePtr srch_16();               // 176, 16 x 16, transparent
platform::PicturePtr confg_16();              // 177, 16 x 16, transparent
platform::PicturePtr microphone_32x32();      // 179, 32 x 32, masked
platform::PicturePtr foldr_16();              // 181, 16 x 16, transparent
platform::PicturePtr music_24();              // 183, 24 x 24, transparent
platform::PicturePtr microphone_24x241();     // 186, 24 x 24, masked
platform::PicturePtr video_24x242();          // 188, 24 x 24, masked
platform::PicturePtr stillcamera_24x24();     // 190, 24 x 24, masked
platform::PicturePtr effects_32x32();         // 194, 32 x 32, masked
platform::PicturePtr loop_16x16();            // 197, 16 x 16, transparent
platform::PicturePtr effects_24x24();         // 199, 24 x 24, masked
platform::PicturePtr mixer_32x32();           // 200, 32 x 32, masked
platform::PicturePtr exp_32();                // 202, 32 x 32, masked
platform::PicturePtr videocam_32x32();        // 204, 32 x 32, masked
platform::PicturePtr close_16();              // 206, 16 x 16, masked
platform::PicturePtr splay_24();              // 208, 24 x 24, masked
platform::PicturePtr volume_off24x24();       // 210, 24 x 24, masked
platform::PicturePtr pan_16x16_wh_bk();       // 212, 16 x 16, transparent
platform::PicturePtr editvideo_24x24_whbk();  // 213, 24 x 24, transparent
platform::PicturePtr record_32();             // 215, 32 x 32, transparent
platform::PicturePtr firewire24();            // 216, 24 x 24, none
platform::PicturePtr save_32();               // 217, 32 x 32, masked
platform::PicturePtr editvideo_16x16();       // 219, 16 x 16, transparent
platform::PicturePtr volume_24x24();          // 221, 24 x 24, transparent then masked
platform::PicturePtr color_24x24();           // 223, 24 x 24, transparent
platform::PicturePtr preview7();              // 224, 32 x 32, masked
platform::PicturePtr titlecard_32x32();       // 225, 32 x 32, transparent
platform::PicturePtr Titlecard_32x32_cln();   // 226, 32 x 32, transparent
platform::PicturePtr fast();                  // 227, 24 x 24, masked
platform::PicturePtr slow();                  // 229, 24 x 24, masked
platform::PicturePtr Align22L();              // 231, 22 x 22, none
platform::PicturePtr Align22C();              // 232, 22 x 22, none
platform::PicturePtr Align22R();              // 233, 22 x 22, none
platform::PicturePtr about_icon();            // 234, 152 x 144, masked
platform::PicturePtr warning_14();            // 236, 14 x 14, masked
platform::PicturePtr vumeter_bright2();       // 239, 80 x 18, none
platform::PicturePtr vumeter_dark2();         // 240, 80 x 18, none
platform::PicturePtr cut_16a();               // 241, 16 x 16, transparent
platform::PicturePtr wiz_16();                // 242, 16 x 16, transparent

// Masks, each read only by the accessor of the picture it masks: id.
platform::PicturePtr microphone_32x32_mask();   // 178
platform::PicturePtr video_32x32_mask();        // 180
platform::PicturePtr mic_satin_24x24_mask();    // 185
platform::PicturePtr video_24x24_mask();        // 189
platform::PicturePtr stillcamera_24x24_mask();  // 191
platform::PicturePtr effects_24x24_mask();      // 195
platform::PicturePtr effects_32x32_mask();      // 196
platform::PicturePtr mixer_32x32_mask();        // 201
platform::PicturePtr exp_32_mask();             // 203
platform::PicturePtr videocam_32x32_mask();     // 205
platform::PicturePtr close_16_mask();           // 207
platform::PicturePtr splay_24_mask();           // 209
platform::PicturePtr volume_off24x24_mask();    // 211
platform::PicturePtr save_32_mask();            // 218
platform::PicturePtr volume_24x24_mask();       // 222
platform::PicturePtr fast_mask();               // 228
platform::PicturePtr slow_mask();               // 230
platform::PicturePtr about_mask();              // 235
platform::PicturePtr warning_14_mask();         // 237

// The camera shutter (sound 168), or nullptr.
platform::SoundPtr camera_sfx();

// The user agreement (text 168), read on the first call and kept; empty when missing.
std::string LicenseAgreement();

// Drops every cached picture, the sound and the text (at shut-down, and before a test points the
// resources elsewhere).
void ReleaseProjectPictures();

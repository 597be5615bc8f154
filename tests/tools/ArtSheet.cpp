// Draws every interface picture through its accessor at 1x and 4x, on a light and on a dark
// ground, into one PNG for checking the drawings by eye (scripts/draw-pictures.sh; not a test).
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ProjectPictures.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"

namespace {

// Paints one sheet from a table of named picture accessors, walking the table three times with the
// same routine. The first walk has no graphics and only measures, so that the sheet can be made
// exactly two halves high. The other two paint the light half and the dark half, and because the
// steps are the same, a picture sits at the same place in both. The accessors are called again on
// each walk, and the pictures are released only after the last one, before the sheet is saved.
struct Shown {
  const char* name;
  platform::PicturePtr (*accessor)();
};

// The order here is the order on the sheet, and the name is only the printed label. A new picture
// appears only once it has a row here.
const std::vector<Shown> kPictures = {
    {"music_32", music_32},
    {"pause_16", pause_16},
    {"play_in_out_16", play_in_out_16},
    {"Poster_16", Poster_16},
    {"InPoint_16", InPoint_16},
    {"OutPoint_16", OutPoint_16},
    {"play_16", play_16},
    {"srch_16", srch_16},
    {"confg_16", confg_16},
    {"microphone_32x32", microphone_32x32},
    {"foldr_16", foldr_16},
    {"music_24", music_24},
    {"microphone_24x241", microphone_24x241},
    {"video_24x242", video_24x242},
    {"stillcamera_24x24", stillcamera_24x24},
    {"effects_32x32", effects_32x32},
    {"loop_16x16", loop_16x16},
    {"effects_24x24", effects_24x24},
    {"mixer_32x32", mixer_32x32},
    {"exp_32", exp_32},
    {"videocam_32x32", videocam_32x32},
    {"close_16", close_16},
    {"splay_24", splay_24},
    {"volume_off24x24", volume_off24x24},
    {"pan_16x16_wh_bk", pan_16x16_wh_bk},
    {"editvideo_24x24_whbk", editvideo_24x24_whbk},
    {"record_32", record_32},
    {"firewire24", firewire24},
    {"save_32", save_32},
    {"editvideo_16x16", editvideo_16x16},
    {"volume_24x24", volume_24x24},
    {"color_24x24", color_24x24},
    {"preview7", preview7},
    {"titlecard_32x32", titlecard_32x32},
    {"Titlecard_32x32_cln", Titlecard_32x32_cln},
    {"fast", fast},
    {"slow", slow},
    {"Align22L", Align22L},
    {"Align22C", Align22C},
    {"Align22R", Align22R},
    {"warning_14", warning_14},
    {"vumeter_bright2", vumeter_bright2},
    {"vumeter_dark2", vumeter_dark2},
    {"cut_16a", cut_16a},
    {"wiz_16", wiz_16},
    {"about_icon", about_icon},
};

constexpr int32_t kSheetWidth = 1500;
constexpr int32_t kPad = 10;
constexpr int32_t kLabel = 14;

// Lays the cells out in rows; returns the height used. With `draw` false only measures.
int32_t Layout(platform::Graphics* g, int32_t top, const platform::Color& ink) {
  int32_t x = kPad, y = top + kPad, rowHeight = 0;
  for (const Shown& shown : kPictures) {
    const platform::PicturePtr picture = shown.accessor();
    // An accessor that gives null still takes a cell, sized as for a 16 x 16 picture, so the gap
    // is seen and labelled.
    const int32_t w = picture ? picture->Width() : 16, h = picture ? picture->Height() : 16;
    // A 32 x 32 picture needs 32 + 10 + 128 = 170 across and 128 + 14 + 4 = 146 down. A 16 x 16
    // one would need only 90 across, so the minimum of 120 leaves room for its name.
    const int32_t cellWidth = std::max(w + kPad + 4 * w, 120), cellHeight = 4 * h + kLabel + 4;
    if (x + cellWidth > kSheetWidth - kPad) {
      x = kPad;
      y += rowHeight + kPad;
      rowHeight = 0;
    }
    // Nothing in this block may change x, y or rowHeight, or the measured height would no longer
    // match the painted one.
    if (g) {
      if (picture) {
        g->DrawPicture(picture, x, y);
        g->DrawPicture(picture, x + w + kPad, y, 4 * w, 4 * h);
      }
      g->SetForeColor(ink);
      g->DrawString(picture ? shown.name : std::string(shown.name) + " (missing)", x, y + 4 * h + kLabel);
    }
    x += cellWidth + kPad;
    rowHeight = std::max(rowHeight, cellHeight);
  }
  // The last row never wraps, so its height is added here. The result is relative to top: a single
  // row of 146 gives 10 + 146 + 10 = 166 in either half.
  return y + rowHeight + kPad - top;
}

}  // namespace

int main(int argc, char** argv) {
  // QApplication takes its own options out of argc and argv, so the arguments are counted after it
  // is made.
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: art_sheet OUTPUT.png\n");
    return 2;
  }
  const int32_t half = Layout(nullptr, 0, {});
  platform::Picture sheet(kSheetWidth, 2 * half);
  platform::Graphics& g = sheet.Graphics();
  g.SetTextSize(9);
  g.SetForeColor({236, 238, 240});
  g.FillRect(0, 0, kSheetWidth, half);
  g.SetForeColor({40, 42, 46});
  g.FillRect(0, half, kSheetWidth, half);
  Layout(&g, 0, {30, 30, 30});
  Layout(&g, half, {230, 230, 230});
  ReleaseProjectPictures();
  if (!sheet.Save(argv[1], "PNG")) {
    std::fprintf(stderr, "art_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

// Painting of the clip list's rows: the user's label colours behind them, and each clip drawn as a
// 60-pixel row (kind area, video-over run marks, up to four text lines, edit mark, chapter pill,
// offline and buffer labels). Painting only reads: no clip, window field or list state changes.
#include <algorithm>
#include <string>

#include "app/ProjectPictures.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "platform/ui/ListBox.h"
#include "project_window/ClipRowText.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {

constexpr int32_t kTextX = 100;  // left end of the text lines

// A title's text as one line: the lines run together with nothing between them.
std::string JoinedLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

void DrawIfAny(platform::Graphics& g, const platform::PicturePtr& picture, int32_t x, int32_t y) {
  if (picture) g.DrawPicture(*picture, x, y);
}

// A text centred on x = 36 (under the 32-pixel kind icon), baseline `y`.
void DrawCaption(platform::Graphics& g, const std::string& text, int32_t y) {
  g.DrawString(text, platform::ToInt32(36 - g.StringWidth(text) / 2), y);
}

platform::PicturePtr TrackIcon(int32_t track) {
  if (track == 0) return music_32();
  if (track == 1) return microphone_32x32();
  return effects_32x32();
}

}  // namespace

ClipRowText ClipRowLines(const SpotClass& clip, bool showOriginalFilename) {
  ClipRowText text;
  if (clip.mediatype == SpotClass::kSilence) {
    text.line1 = clip.spottitle;
    return text;
  }
  if (clip.mediatype == SpotClass::kTitle) {
    if (clip.titles) {
      text.line1 = JoinedLines(clip.titles->text);
      text.line2 = Globals::FormatTotalTime(clip.titles->geteffectiveduration(), 1, false);
    }
    return text;
  }
  text.line1 = clip.spottitle;
  if (showOriginalFilename && clip.spottitle != clip.filename) text.line1 += " (" + clip.filename + ")";
  // A speed that is not a positive number (a damaged file) reads as normal speed, as in the totals.
  const double speed = clip.speed > 0 ? clip.speed : 1.0;
  if (clip.speed != 1.0) text.line2 = "(" + platform::Str(clip.speed * 100) + "%) ";
  text.line2 += Globals::FormatTotalTime(clip.length / speed, 1, false);
  // A size of 0 is one never read (an offline clip): it would show as "(bytes)" with no number.
  if (clip.filesize > 0)
    text.line2 += " (" + Globals::FormatFilesize(static_cast<double>(clip.filesize)) + ")";
  text.line3 = clip.sdate();
  text.line4 = clip.moviespecs;
  text.warning =
      platform::Contains(clip.moviespecs, "MUXED") || platform::Contains(clip.moviespecs, "Protected");
  return text;
}

bool wndProject::lbLibSpots_CellBackgroundPaint(platform::Graphics& g, int32_t row, int32_t /*column*/) {
  const auto& colours = Globals::goodusercolors;
  if (colours.empty() || row < 0) return false;
  g.SetForeColor(colours[static_cast<size_t>(row) % colours.size()]);
  g.FillRect(0, 0, g.Width(), g.Height());
  return false;
}

bool wndProject::lbLibSpots_CellTextPaint(platform::Graphics& g, int32_t row, int32_t column, int32_t /*x*/,
                                          int32_t /*y*/) {
  if (column != 0) return false;
  platform::ListBox& list = *lbLibSpots;
  if (row < 0 || row >= list.ListCount()) return false;
  SpotClassPtr clip = lb2spot(&list, row);
  if (!clip) return false;

  const int32_t rh = LBLibRowHeight;
  const int32_t pw = PosterWidth;
  const int32_t half = rh / 2;
  const int32_t fifth = rh / 5;
  const int32_t b1 = fifth + 3, b2 = fifth * 2 + 3, b3 = fifth * 3 + 3, b4 = fifth * 4 + 3;
  const int32_t w = g.Width();
  const bool selected = list.Selected(row);
  const platform::Color black = platform::RGB(0, 0, 0);
  const platform::Color white = platform::RGB(255, 255, 255);
  const platform::Color darkGrey = platform::RGB(100, 100, 100);
  // The grey captions would vanish into the selection's highlight.
  const platform::Color captionColour = selected ? list.SelectedTextColor() : darkGrey;

  g.SetTextFont("Lucida Grande");
  g.SetForeColor(black);

  // Kind area.
  if (clip->IsAudio()) {
    DrawIfAny(g, TrackIcon(clip->tracknum), 20, 10);
    g.SetTextSize(10);
    g.SetForeColor(captionColour);
    const auto& names = Globals::TrackNames;
    if (clip->tracknum >= 0 && clip->tracknum < static_cast<int32_t>(names.size()))
      DrawCaption(g, names[static_cast<size_t>(clip->tracknum)], b4);
    if (clip->mediatype == SpotClass::kSilence) {
      g.SetForeColor(platform::RGB(255, 0, 0));
      g.SetPenWidth(4);
      g.DrawLine(45, 10, 20, 40);
    }
    if (clip->loops) DrawIfAny(g, loop_16x16(), 55, half - 8);
  } else if (clip->mediatype == SpotClass::kTitle) {
    DrawIfAny(g, Titlecard_32x32_cln(), 20, 10);
    g.SetTextSize(10);
    g.SetForeColor(captionColour);
    DrawCaption(g, Language::LNG_TITLECARD(), b4);
  } else if (clip->posterpic) {
    // A poster taller than the row (a portrait picture's) or wider than the poster column is shown
    // whole, scaled down into them, centred as before.
    const platform::Picture& poster = *clip->posterpic;
    double scale = 1.0;
    if (poster.Width() > pw) scale = static_cast<double>(pw) / poster.Width();
    if (poster.Height() * scale > rh) scale = static_cast<double>(rh) / poster.Height();
    const int32_t sw = platform::ToInt32(poster.Width() * scale);
    const int32_t sh = platform::ToInt32(poster.Height() * scale);
    g.DrawPicture(poster, platform::ToInt32(pw / 2.0 - sw / 2.0), platform::ToInt32(half - sh / 2.0), sw, sh,
                  0, 0, poster.Width(), poster.Height());
  }

  // Video-over run marks of a checked clip.
  if (clip->show) {
    g.SetPenWidth(2);
    g.SetPenHeight(2);
    g.SetForeColor(platform::RGB(255, 140, 20));
    const int32_t mode = clip->EditModeIndication;
    if (mode == 1 || mode == 2) g.DrawLine(pw + 6, 0, pw + 6, rh);
    if (mode == 3) g.FillOval(pw + 4, 0, 6, 6);
    if (mode == 1) g.DrawLine(pw + 4, 0, pw + 8, 0);
    g.SetPenWidth(1);
    g.SetPenHeight(1);
  }
  g.SetForeColor(black);

  const ClipRowText text = ClipRowLines(*clip, Prefs::prefShowOrigFilename);
  if (clip->mediatype != SpotClass::kSilence && clip->mediatype != SpotClass::kTitle) {
    g.SetBold(true);
    g.SetTextSize(12);
    g.DrawString(text.line1, kTextX, b1);
    g.SetTextSize(11);
    g.SetBold(false);
    g.SetForeColor(selected ? white : darkGrey);
    g.DrawString(text.line2, kTextX, b2);
    g.DrawString(text.line3, kTextX, b3);
    if (text.warning) DrawIfAny(g, warning_14(), kTextX - 16, b4 - 12);
    g.DrawString(text.line4, kTextX, b4);
  } else if (clip->mediatype == SpotClass::kSilence) {
    g.SetBold(true);
    g.SetTextSize(12);
    g.DrawString(text.line1, kTextX, b1);
  } else if (clip->titles) {
    g.SetForeColor(black);
    g.SetBold(true);
    g.SetTextSize(12);
    g.DrawString(text.line1, kTextX, b1);
    g.SetBold(false);
    g.SetTextSize(11);
    g.SetForeColor(selected ? white : black);
    g.DrawString(text.line2, kTextX, b2);
  }

  // Edit mark of the current row.
  if (row == list.ListIndex()) DrawIfAny(g, editvideo_16x16(), w - 18, 2);

  // Chapter marker pill, right end 7 pixels before the cell's right edge.
  if (!clip->chapmarker.empty()) {
    g.SetTextSize(11);
    g.SetForeColor(platform::RGB(100, 130, 160));
    // Only the lines of movie, picture and sound rows take room here.
    const bool plain = clip->mediatype != SpotClass::kSilence && clip->mediatype != SpotClass::kTitle;
    const double lines = plain ? std::max(g.StringWidth(text.line2), g.StringWidth(text.line3)) : 0.0;
    const int32_t room = platform::ToInt32(w - lines - kTextX - 18);
    const std::string marker = Globals::TruncString(clip->chapmarker, room, true, g.TextFont(), g.TextSize());
    // Where not even a letter of the marker fits, the row shows no pill: an empty one says nothing.
    if (!marker.empty() && marker != "\xE2\x80\xA6") {
      const int32_t mw = platform::ToInt32(g.StringWidth(marker));
      g.FillRoundRect(w - 10 - mw - 7, b2 - 4, mw + 10, 14, 7, 7);
      g.SetForeColor(white);
      g.DrawString(marker, w - 10 - mw - 3, b2 - 4 + 11);
    }
  }

  if (clip->offline) {
    // A stamp with a margin on either side, centred on the poster.
    g.SetForeColor(clip->IsAudio() ? black : white);
    g.SetTextSize(13);
    const std::string stamp = Language::LNG_OFFLINE();
    g.DrawString(stamp, platform::ToInt32(pw / 2.0 - g.StringWidth(stamp) / 2), 34);
  }
  if (clip->useasbufer) {
    g.SetForeColor(platform::RGB(255, 0, 0));
    g.SetTextSize(18);
    g.DrawString(platform::LowerText(Language::LNG_BUFFER()), 12, 34);
  }
  if (clip->mediatype == SpotClass::kPicture) DrawIfAny(g, stillcamera_24x24(), kTextX - 28, b3 - 16);
  return false;
}

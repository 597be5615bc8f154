#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"

namespace platform {

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

// A drawing surface: a picture's (Picture::Graphics) or a control's while it paints (the UI library
// makes those). Coordinates are pixels from the top left corner, y downwards.
//
// Drawing follows the pen, colour and text settings last set on this object. Lines and frames are
// drawn with a rectangular pen PenWidth x PenHeight that hangs below and to the right of the points
// it passes, and frames lie inside their rectangle. Text sizes are points at 72 dots per inch, so a
// size is a height in pixels; size 0 is the system size. Mac font names are mapped to installed
// fonts (MapFontName).
class Graphics {
 public:
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Color ForeColor() const;
  void SetForeColor(const Color& c);

  // The font name as set ("System" at first); MapFontName tells which installed font draws it.
  std::string TextFont() const;
  void SetTextFont(const std::string& name);
  int32_t TextSize() const;
  void SetTextSize(int32_t points);
  bool Bold() const;
  void SetBold(bool on);
  bool Italic() const;
  void SetItalic(bool on);
  bool Underline() const;
  void SetUnderline(bool on);

  int32_t PenWidth() const;
  void SetPenWidth(int32_t pixels);
  int32_t PenHeight() const;
  void SetPenHeight(int32_t pixels);

  int32_t Width() const;
  int32_t Height() const;

  // Draws text with the left end of its baseline at (x, y). Line ends (CR, LF, CR LF) start new
  // lines TextHeight() further down; with wrapWidth > 0, lines are also broken between words so
  // that they fit that width (a word wider than it stands alone on its line).
  void DrawString(const std::string& text, int32_t x, int32_t y, int32_t wrapWidth = 0);
  // Width of one line of text in the current font.
  double StringWidth(const std::string& text) const;
  // Height of the text as DrawString lays it out with that wrap width (0: no wrapping).
  double StringHeight(const std::string& text, int32_t wrapWidth) const;
  // Distance between two baselines, and from the top of a line to its baseline.
  int32_t TextHeight() const;
  int32_t TextAscent() const;

  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void DrawRect(int32_t x, int32_t y, int32_t width, int32_t height);
  void FillRect(int32_t x, int32_t y, int32_t width, int32_t height);
  // Corners are quarter ovals arcWidth x arcHeight.
  void DrawRoundRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t arcWidth,
                     int32_t arcHeight);
  void FillRoundRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t arcWidth,
                     int32_t arcHeight);
  void DrawOval(int32_t x, int32_t y, int32_t width, int32_t height);
  void FillOval(int32_t x, int32_t y, int32_t width, int32_t height);
  // Paints the rectangle in the background colour (white for a picture).
  void ClearRect(int32_t x, int32_t y, int32_t width, int32_t height);

  // Draws a whole picture at its own size with its top left corner at (x, y).
  void DrawPicture(const Picture& picture, int32_t x, int32_t y);
  // Draws the part srcX, srcY, srcWidth x srcHeight of the picture stretched into the rectangle
  // x, y, width x height. A negative width, height, srcWidth or srcHeight stands for the picture's
  // own width or height.
  void DrawPicture(const Picture& picture, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t srcX = 0, int32_t srcY = 0, int32_t srcWidth = -1, int32_t srcHeight = -1);
  // Same for a shared picture; nullptr draws nothing.
  void DrawPicture(const PicturePtr& picture, int32_t x, int32_t y);
  void DrawPicture(const PicturePtr& picture, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t srcX = 0, int32_t srcY = 0, int32_t srcWidth = -1, int32_t srcHeight = -1);

  // One pixel. Where the surface cannot be read back (some control surfaces), Pixel gives black.
  Color Pixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, const Color& c);

  // Made by Picture::Graphics and detail::MakeGraphics; the Qt side is in detail/PictureInternals.h.
  struct Impl;
  Impl& Internals() const { return *impl_; }
  explicit Graphics(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

// The installed font family that draws a font name: Mac system and sans-serif names ("System",
// "SmallSystem", "Lucida Grande", "Geneva", "Helvetica", "Arial"...) give the installed sans-serif,
// serif names ("Times", "Georgia"...) an installed serif (else the sans-serif), fixed-width names
// ("Courier", "Monaco"...) the installed fixed-width font. Any other installed family is used as is;
// an unknown one gives the sans-serif.
std::string MapFontName(const std::string& name);

// Installed font families, in the order the system lists them.
std::vector<std::string> FontList();
int32_t FontCount();
// Family i of FontList(); empty outside 0..FontCount()-1.
std::string Font(int32_t index);

}  // namespace platform

#pragma once
// The picture track of one title card while it is being drawn, and the text layout the card
// renderers share. The track is made in front of every track the movie held (those move one layer
// back), takes each picture with the time it lasts, and is closed and placed at the card's start.
// Pictures that would last no time (zero, negative, NaN or below one unit of the track's time
// scale) are never added. The cancel keys are read before every picture: once they were pressed no
// further picture is added, and the caller's flag is set so that the build can stop too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/media/Movie.h"
#include "platform/ui/Application.h"

class TitleSettingsClass;
namespace platform {
class Graphics;
class Picture;
}  // namespace platform

class TitleCardTrack {
 public:
  TitleCardTrack(std::shared_ptr<platform::EditableMovie> movie, bool* cancelled);

  // Makes the track (width x height, time scale 600, best quality), moves the movie's other tracks
  // one layer back and puts the new one at layer 0; writes its 1-based index into trackIndex.
  // False when the track cannot be made: the movie is then unchanged.
  bool Create(int32_t width, int32_t height, int32_t& trackIndex);
  // Appends the picture for `seconds`; nothing for a nil picture, a duration below one unit, or
  // once cancelled.
  void Add(const std::shared_ptr<platform::Picture>& picture, double seconds);
  // Steps `from` to `to` (either direction, both included) of a cross-fade from a to b over
  // `steps` steps, one frame each.
  void AddFade(const std::shared_ptr<platform::Picture>& a, const std::shared_ptr<platform::Picture>& b,
               int32_t steps, int32_t from, int32_t to, double frame);
  // True once the cancel keys were seen; the drawing loops stop then.
  bool Stopped() const { return cancelled_; }
  // Closes the track and places it at `start` seconds; the seconds the track lasts.
  double Finish(double start);
  // The track as the kit sees it (after Create).
  const platform::QTTrackMBSPtr& Track() const { return track_; }

  // ---- Layout shared by the renderers ----

  // Seconds of one title frame (1 / Globals.defaultFPS).
  static double FrameSeconds();
  // The text's point size for an output of that height, truncated.
  static int32_t PointSize(const TitleSettingsClass& settings, int32_t outputHeight);
  // The text split into its lines (a carriage return ends a line; a line feed, alone or after a
  // carriage return, counts as one too) and wrapped to 90 % of the picture width with the graphics'
  // current font.
  static std::vector<std::string> Lines(const std::string& text, platform::Graphics& g, int32_t pictureWidth);
  // The lines as drawn: Lines at the card's font, lowered from `points` until every line fits 90 %
  // of the picture width and, when maxHeight > 0, the lines together (at the graphics' TextHeight
  // each) fit maxHeight. Words never break, so a word wider than the width makes the text smaller
  // instead of running off the frame. `points` becomes the size used (1 at least); the graphics
  // keep that font.
  static std::vector<std::string> FitLines(const std::string& text, platform::Graphics& g,
                                           const TitleSettingsClass& settings, bool withStyle,
                                           int32_t& points, int32_t pictureWidth, int32_t maxHeight);
  // The left end of a line `lineWidth` pixels wide: 1 left with a margin of 5 % of the picture
  // width, 0 and 2 centred, 3 right; any other alignment keeps `previousX`.
  static int32_t LineX(int32_t alignment, int32_t pictureWidth, double lineWidth, int32_t previousX);
  // A 32-bit picture filled with the colour; nullptr when it cannot be made.
  static std::shared_ptr<platform::Picture> Filled(int32_t width, int32_t height,
                                                   const platform::Color& color);
  // Sets the card's font on a graphics: font, point size and, when asked, bold and italic.
  static void SetFont(platform::Graphics& g, const TitleSettingsClass& settings, int32_t points,
                      bool withStyle);

 private:
  platform::CancelScope cancelScope_;  // a card drawn on its own is a cancellable job of its own
  std::shared_ptr<platform::EditableMovie> movie_;
  bool* cancelledOut_;
  bool cancelled_ = false;
  platform::QTPictureMovieTrackMBS pictures_;
  platform::QTTrackMBSPtr track_;
};

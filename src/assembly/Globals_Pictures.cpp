// Scaling and turning pictures for posters, picture tracks and scaled picture copies; fitting
// rectangles, title backgrounds and wrapping title text. Stateless.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "platform/media/Movie.h"
#include "services/Globals.h"

namespace Globals {

std::shared_ptr<platform::Picture> ScaleRotatePicture(const std::shared_ptr<platform::Picture>& pic,
                                                      double scale, int32_t quarterTurns) {
  if (!pic || pic->Width() < 1 || pic->Height() < 1) return nullptr;
  const int32_t turns = ((quarterTurns % 4) + 4) % 4;
  const bool odd = turns % 2 == 1;
  const int32_t canvasWidth = platform::ToInt32((odd ? pic->Height() : pic->Width()) * scale);
  const int32_t canvasHeight = platform::ToInt32((odd ? pic->Width() : pic->Height()) * scale);
  platform::PicturePtr canvas = platform::NewPicture(canvasWidth, canvasHeight, 32);
  if (!canvas) return nullptr;
  // Drawn 5 % larger than the canvas, centred: the picture reaches every edge.
  const double shapeScale = scale * 1.05;
  platform::PicturePtr shape = pic->Scaled(std::max(1, platform::ToInt32(pic->Width() * shapeScale)),
                                           std::max(1, platform::ToInt32(pic->Height() * shapeScale)));
  if (!shape) return nullptr;
  if (turns != 0) shape = shape->Rotated(turns);
  const int32_t x = canvasWidth / 2 - shape->Width() / 2;
  const int32_t y = canvasHeight / 2 - shape->Height() / 2;
  canvas->Graphics().DrawPicture(shape, x, y);
  return canvas;
}

std::shared_ptr<platform::Picture> FrameToPoster(const std::shared_ptr<platform::Picture>& pic, int32_t width,
                                                 int32_t height, int32_t quarterTurns, bool pad) {
  if (!pic || pic->Width() < 1 || pic->Height() < 1) return nullptr;
  const bool odd = ((quarterTurns % 2) + 2) % 2 == 1;
  const double w = pic->Width();
  const double h = pic->Height();
  const double scale = odd ? std::min(width / h, height / w) : std::min(width / w, height / h);
  platform::PicturePtr scaled = ScaleRotatePicture(pic, scale, quarterTurns);
  if (!pad) return scaled;
  platform::PicturePtr framed = platform::NewPicture(width, height, 32);
  if (!framed) return nullptr;
  platform::Graphics& g = framed->Graphics();
  g.SetForeColor(Black);
  g.FillRect(0, 0, width, height);
  if (scaled)
    g.DrawPicture(scaled, platform::ToInt32(width / 2.0 - scaled->Width() / 2.0),
                  platform::ToInt32(height / 2.0 - scaled->Height() / 2.0));
  return framed;
}

}  // namespace Globals

namespace Globals {

void FitRect(int32_t W, int32_t H, double aspect, int32_t& x, int32_t& y, int32_t& w, int32_t& h,
             bool cover) {
  const double frameAspect = static_cast<double>(W) / static_cast<double>(H);
  double fw = 0;
  double fh = 0;
  // Without cover the rectangle meets the frame's sides where the frame is relatively narrower;
  // with cover it meets the other pair. Equal aspects take the second branch either way.
  const bool frameNarrower = frameAspect < aspect;
  if (frameNarrower != cover) {
    fw = W;
    fh = W / aspect;
  } else {
    fh = H;
    fw = H * aspect;
  }
  w = platform::ToInt32(fw);
  h = platform::ToInt32(fh);
  x = platform::ToInt32(W / 2.0 - w / 2.0);
  y = platform::ToInt32(H / 2.0 - h / 2.0);
}

void FillGradient(platform::Graphics* g, const platform::Color& color) {
  if (!g || g->Width() < 1 || g->Height() < 1) return;
  const platform::Color before = g->ForeColor();
  g->SetForeColor(color);
  g->FillRect(0, 0, g->Width(), g->Height());
  g->SetForeColor(before);
}

std::vector<std::string> WrapTextLines(const std::vector<std::string>& lines, platform::Graphics& g,
                                       int32_t width) {
  std::vector<std::string> result;
  for (const std::string& line : lines) {
    if (g.StringWidth(line) <= width) {
      result.push_back(platform::Trim(line));
      continue;
    }
    // Split at every single space: two spaces in a row give an empty word, kept inside a piece.
    std::vector<std::string> words;
    size_t from = 0;
    for (size_t at = line.find(' '); at != std::string::npos; at = line.find(' ', from)) {
      words.push_back(line.substr(from, at - from));
      from = at + 1;
    }
    words.push_back(line.substr(from));
    std::string current;
    for (const std::string& word : words) {
      std::string candidate = current.empty() ? word : current + " " + word;
      if (g.StringWidth(candidate) < width) {
        current = std::move(candidate);
      } else {
        // A word too wide for any piece closes the one before it and stands alone; an empty piece
        // before it is no line.
        if (!current.empty()) result.push_back(current);
        current = word;
      }
    }
    if (!current.empty()) result.push_back(current);
  }
  return result;
}

double PosterTime(const std::shared_ptr<platform::Movie>& movie, double seconds) {
  if (!(seconds >= 0)) seconds = 0;
  if (!movie) return seconds;
  double first = -1;
  for (int32_t i = 1; i <= movie->TrackCount(); ++i) {
    platform::QTVideoTrackPtr track = movie->VideoTrack(i);
    if (!track || !track->Enabled() || !track->FirstMedia()) continue;
    const double start = movie->ToSeconds(track->TimeOffset());
    if (first < 0 || start < first) first = start;
  }
  return first > seconds ? first : seconds;
}

}  // namespace Globals

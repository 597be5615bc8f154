// Scaling and turning pictures for posters, picture tracks and scaled picture copies. Stateless.
#include <algorithm>

#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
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

/*
 * Blends two pictures channel by channel in integer arithmetic. A sequence keeps its two pictures
 * and a step number; SetFrame stores only the step, and Image turns it into a weight and blends
 * afresh on each call, so steps can be read in any order.
 */
#include "platform/media/QTEffectSequence.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "platform/core/Picture.h"
#include "platform/core/detail/NativePicture.h"

namespace platform {

QTEffectPtr GetQTCrossFadeEffect() {
  return std::make_shared<QTEffect>(QTEffect::Kind::CrossFade);
}

PicturePtr CrossFadePictures(const PicturePtr& a, const PicturePtr& b, double weight) {
  if (!a) return nullptr;
  // The negated test also catches a NaN weight, which then gives a copy of a.
  if (!b || !(weight > 0)) return a->Clone();
  // The shortcut needs equal sizes; otherwise the loop runs even at full weight, so the result
  // keeps a's size.
  if (weight >= 1 && b->Width() == a->Width() && b->Height() == a->Height()) return b->Clone();
  const QImage ia = detail::NativeImage(*a).convertToFormat(QImage::Format_RGB32);
  const QImage ib = detail::NativeImage(*b).convertToFormat(QImage::Format_RGB32);
  QImage out = ia.copy();
  // Weight in 1/256 steps: exact at both ends, and the same rounding for every channel.
  const int w = std::clamp(static_cast<int>(std::lround(std::min(weight, 1.0) * 256)), 0, 256);
  const int rows = std::min(ia.height(), ib.height());
  const int cols = std::min(ia.width(), ib.width());
  for (int y = 0; y < rows; ++y) {
    const auto* la = reinterpret_cast<const QRgb*>(ia.constScanLine(y));
    const auto* lb = reinterpret_cast<const QRgb*>(ib.constScanLine(y));
    auto* lo = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < cols; ++x) {
      // Adding 128 rounds to nearest before the shift: 0 and 255 at w = 64 give (16320 + 128) >> 8
      // = 64.
      auto mix = [w](int ca, int cb) { return (ca * (256 - w) + cb * w + 128) >> 8; };
      lo[x] = qRgb(mix(qRed(la[x]), qRed(lb[x])), mix(qGreen(la[x]), qGreen(lb[x])),
                   mix(qBlue(la[x]), qBlue(lb[x])));
    }
  }
  return detail::PictureFromImage(out);
}

QTEffectSequence::QTEffectSequence(const QTEffectPtr& effect, const PicturePtr& image1,
                                   const PicturePtr& image2, int32_t frames)
    : effect_(effect), a_(image1), b_(image2), frames_(std::max(frames, 0)) {}

void QTEffectSequence::SetFrame(int32_t k) {
  frame_ = std::clamp(k, 0, frames_);
}

PicturePtr QTEffectSequence::Image() const {
  if (!a_) return nullptr;
  // Without steps the division below would be 0 / 0.
  if (frames_ == 0) return a_->Clone();
  return CrossFadePictures(a_, b_, static_cast<double>(frame_) / frames_);
}

}  // namespace platform

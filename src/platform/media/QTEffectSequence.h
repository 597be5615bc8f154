#pragma once
// Two-source picture effects as the framework offers them: a sequence made from an effect, two
// pictures and a number of steps; setting Frame to k and reading Image gives step k. Only the
// cross-fade exists. The sequence keeps its two pictures; each Image is a new picture.
#include <cstdint>
#include <memory>

namespace platform {

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

// Which effect a sequence runs.
class QTEffect {
 public:
  enum class Kind { CrossFade };
  explicit QTEffect(Kind kind) : kind_(kind) {}
  Kind GetKind() const { return kind_; }

 private:
  Kind kind_;
};
using QTEffectPtr = std::shared_ptr<QTEffect>;

QTEffectPtr GetQTCrossFadeEffect();

// Blends a into b: weight 0 gives a, weight 1 gives b; the result has a's size (b is read at the
// same pixel positions; outside b, a is kept). nullptr when a is nil.
PicturePtr CrossFadePictures(const PicturePtr& a, const PicturePtr& b, double weight);

class QTEffectSequence {
 public:
  // image1 at step 0, image2 at step `frames`.
  QTEffectSequence(const QTEffectPtr& effect, const PicturePtr& image1, const PicturePtr& image2,
                   int32_t frames);

  int32_t Frames() const { return frames_; }
  int32_t Frame() const { return frame_; }
  // Clamped to 0..Frames.
  void SetFrame(int32_t k);
  // The picture of the current step; nullptr without a first picture.
  PicturePtr Image() const;

 private:
  QTEffectPtr effect_;
  PicturePtr a_, b_;
  int32_t frames_ = 0;
  int32_t frame_ = 0;
};
using QTEffectSequencePtr = std::shared_ptr<QTEffectSequence>;

}  // namespace platform

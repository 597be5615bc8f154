#pragma once
// A sunken well showing a picture at its own size, centred (clipped when larger than the well).
#include <memory>

#include "platform/core/Picture.h"
#include "platform/ui/Control.h"

namespace platform {

class ImageWell : public Control {
 public:
  explicit ImageWell(platform::Window& owner);
  explicit ImageWell(ContainerControl& container);
  ~ImageWell() override;

  PicturePtr Image() const;
  // nullptr shows the empty well.
  void SetImage(const PicturePtr& picture);

 private:
  struct State;
  class Widget;
  void SetUp();
  std::unique_ptr<State> d_;
};

}  // namespace platform

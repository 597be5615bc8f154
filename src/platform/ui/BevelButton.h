#pragma once
// A bevelled button showing an icon, a caption or both. It never takes the keyboard focus.
//
// ButtonType Normal raises Action on each click. Toggles flips Value on each click, Sticky sets it
// (the button then stays down until code clears it); both raise Action after the change. Setting
// Value from code on a Toggles or Sticky button raises Action when the value changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Picture.h"
#include "platform/ui/Control.h"

namespace platform {

class BevelButton : public Control {
 public:
  // Where the caption stands relative to the icon (Normal: to its right, or alone, centred).
  enum class Placement : int32_t {
    Normal = 0,
    RightOfIcon = 1,
    LeftOfIcon = 2,
    BelowIcon = 3,
    AboveIcon = 4
  };
  enum class ButtonKind : int32_t { Normal = 0, Toggles = 1, Sticky = 2 };
  // The look of the bevel; NoBevel draws only the icon and caption (and a pressed shade).
  enum class BevelStyle : int32_t { Small = 0, Normal = 1, Large = 2, Rounded = 3, NoBevel = 4, Round = 5 };

  explicit BevelButton(platform::Window& owner);
  explicit BevelButton(ContainerControl& container);
  ~BevelButton() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // Shown at its own size (with its transparency and mask); nullptr for none.
  PicturePtr Icon() const;
  void SetIcon(const PicturePtr& picture);
  Placement CaptionPlacement() const;
  void SetCaptionPlacement(Placement placement);
  ButtonKind ButtonType() const;
  void SetButtonType(ButtonKind type);
  BevelStyle Bevel() const;
  void SetBevel(BevelStyle style);
  Color TextColor() const;
  void SetTextColor(const Color& color);

  bool Value() const;
  void SetValue(bool down);

  // Presses the button from code as a click would (Value follows ButtonType), raising Action.
  void Push();

  virtual void Event_Action();
  std::function<void()> OnAction;

  struct State;

 private:
  class Widget;
  void SetUp();
  void Clicked();
  std::unique_ptr<State> d_;
};

}  // namespace platform

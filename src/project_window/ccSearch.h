#pragma once
// The search box of the project window: a rounded frame with a magnifier, a one-line field and a
// clear button that shows while the field holds text. Every change of the text (typing, the clear
// button, or setting `text` from code) raises `textchanged` with the text. It keeps no state of its
// own beyond its field.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ContainerControl.h"

namespace platform {
class Canvas;
class EditField;
class RoundRectangle;
}  // namespace platform

class ccSearch : public platform::ContainerControl {
 public:
  explicit ccSearch(platform::Window& owner);
  ~ccSearch() override;

  // The field's text; setting it raises textchanged like typing does.
  std::string text() const;
  void Settext(const std::string& value);

  // Raised after every change of the field's text, with that text.
  virtual void Event_textchanged(const std::string& value);
  std::function<void(const std::string& value)> Ontextchanged;

  // Places the clear button and sizes the frame and the field for the container's width.
  void Event_Resized() override;
  void Event_Open() override;

  // Child controls, in creation order; positions relative to the container.
  std::unique_ptr<platform::RoundRectangle> RoundRectangle1;
  std::unique_ptr<platform::EditField> EditField1;
  std::unique_ptr<platform::Canvas> Canvas1;   // magnifier
  std::unique_ptr<platform::Canvas> cnvClear;  // clear button

 private:
  void EditField1_TextChange();
  void EditField1_GotFocus();
  void EditField1_LostFocus();
  bool cnvClear_MouseDown(int32_t x, int32_t y);
  void LayoutForWidth();
};

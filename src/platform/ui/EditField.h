#pragma once
// A text field: one line (the default) or several lines, plain or styled (bold, size, colour per
// run of characters; styling applies to multi-line styled fields only and is ignored elsewhere).
//
// Positions (SelStart, SelLength) count characters (Unicode code points) from 0; line ends are one
// character ("\n"). Setting Text, SelText or the selection from code raises TextChange and
// SelChange just as typing does; styling changes raise neither.
//
// Mask: a single-line field with a mask only accepts typed text that fits it. "9", "0" and "#"
// stand for a digit, "L" and "?" for a letter, "A" and "a" for a letter or digit, "&" and "C" for
// any character, "\" takes the next character literally, ">" and "<" turn the following letters
// upper or lower case; every other character stands for itself. A text may stop early, and typing
// a literal skips the remaining positions before it, so mask "99.99" takes "", "5", "0.5", "12.34"
// but not "123" or "1a". Text set from code is not checked.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextAlignment.h"

namespace platform {

class EditField : public Control {
 public:
  explicit EditField(platform::Window& owner);
  explicit EditField(ContainerControl& container);
  ~EditField() override;

  std::string Text() const;
  void SetText(const std::string& text);
  // Adds text at the end; the selection stays where it is.
  void AppendText(const std::string& text);

  bool Multiline() const;
  // Switching keeps the text (styles are dropped) and the other settings.
  void SetMultiline(bool value);
  bool Styled() const;
  void SetStyled(bool value);
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  bool Password() const;
  void SetPassword(bool value);
  bool Border() const;
  void SetBorder(bool value);
  // Multi-line fields: whether the vertical scroll bar shows (when the text is taller).
  bool ScrollbarVertical() const;
  void SetScrollbarVertical(bool value);
  // Multi-line fields: Tab types a tab instead of moving the focus.
  bool AcceptTabs() const;
  void SetAcceptTabs(bool value);
  TextAlignment Alignment() const;
  void SetAlignment(TextAlignment alignment);
  Color TextColor() const;
  void SetTextColor(const Color& color);

  // See the class comment; empty for none.
  std::string Mask() const;
  void SetMask(const std::string& mask);
  // Most characters the user may type; 0 for no limit. Text set from code is not cut.
  int32_t LimitText() const;
  void SetLimitText(int32_t characters);

  int32_t SelStart() const;
  // Puts the caret at `position` (clamped to the text) with nothing selected.
  void SetSelStart(int32_t position);
  int32_t SelLength() const;
  // Selects `length` characters from SelStart (clamped to the text).
  void SetSelLength(int32_t length);
  std::string SelText() const;
  // Replaces the selection; the caret ends after the new text.
  void SetSelText(const std::string& text);

  // Styles of the selection (of the caret's typing style when nothing is selected). SelBold is true
  // when every selected character is bold; size and colour are those of the first character.
  bool SelBold() const;
  void SetSelBold(bool value);
  bool SelItalic() const;
  void SetSelItalic(bool value);
  bool SelUnderline() const;
  void SetSelUnderline(bool value);
  double SelTextSize() const;
  void SetSelTextSize(double points);
  Color SelTextColor() const;
  void SetSelTextColor(const Color& color);
  std::string SelTextFont() const;
  void SetSelTextFont(const std::string& family);

  // Multi-line fields: the line shown at the top (0 = scrolled to the top).
  int32_t ScrollPosition() const;
  void SetScrollPosition(int32_t line);

  virtual void Event_TextChange();
  // The typed key (see Window::Event_KeyDown); return true to swallow it.
  virtual bool Event_KeyDown(const std::string& key);
  virtual void Event_SelChange();
  std::function<void()> OnTextChange;
  std::function<bool(const std::string& key)> OnKeyDown;
  std::function<void()> OnSelChange;

  struct State;

 private:
  void SetUp();
  void MakeWidget();
  std::unique_ptr<State> d_;
};

}  // namespace platform

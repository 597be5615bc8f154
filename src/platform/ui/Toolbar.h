#pragma once
// A window's toolbar: an ordered row of tool buttons shown above the window's content area (below
// its menu bar), outside the content, so the window's Width and Height and its controls' positions
// do not change when the toolbar shows or hides. A click on an enabled push button raises Action
// with the button; separators only part the groups.
//
// The toolbar belongs to its window (usually a member of the window subclass, made with the
// controls) and must not outlive it. Buttons are shared (ToolButtonPtr); a button is in at most one
// toolbar, and a change of its caption, help tag, icon or enabling shows at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Picture.h"

namespace platform {

class Toolbar;
class Window;

class ToolButton {
 public:
  enum class ButtonStyle { PushButton, Separator };

  ToolButton();
  ToolButton(const std::string& name, const std::string& caption,
             ButtonStyle style = ButtonStyle::PushButton);
  ~ToolButton();
  ToolButton(const ToolButton&) = delete;
  ToolButton& operator=(const ToolButton&) = delete;

  std::string Name() const;
  void SetName(const std::string& name);
  ButtonStyle Style() const;
  void SetStyle(ButtonStyle style);
  bool IsSeparator() const { return Style() == ButtonStyle::Separator; }
  // Shown under the icon exactly as given (an "&" is an ampersand).
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // The tip shown when the pointer rests on the button; empty for none.
  std::string HelpTag() const;
  void SetHelpTag(const std::string& text);
  PicturePtr Icon() const;
  void SetIcon(const PicturePtr& icon);
  bool Enabled() const;
  void SetEnabled(bool value);

  // The toolbar holding the button, or nullptr.
  platform::Toolbar* Toolbar() const;

  struct Impl;
  Impl& Private() const;

 private:
  std::unique_ptr<Impl> impl_;
};
using ToolButtonPtr = std::shared_ptr<ToolButton>;

class Toolbar {
 public:
  explicit Toolbar(platform::Window& owner);
  virtual ~Toolbar();
  Toolbar(const Toolbar&) = delete;
  Toolbar& operator=(const Toolbar&) = delete;

  std::string Name() const;
  void SetName(const std::string& name);
  bool Visible() const;
  void SetVisible(bool value);
  platform::Window& Window() const;

  // Buttons in display order. Item(i) gives nullptr and Remove(i) does nothing out of range.
  int32_t Count() const;
  ToolButtonPtr Item(int32_t index) const;
  // The first button of that name, or nullptr.
  ToolButtonPtr Child(const std::string& name) const;
  // A button already in a toolbar is moved here.
  void Append(const ToolButtonPtr& button);
  // Inserts at `index` (clamped to 0..Count()).
  void Insert(int32_t index, const ToolButtonPtr& button);
  void Remove(int32_t index);
  void RemoveAll();

  // Acts as a click on `button` does: Action runs when it is an enabled push button of this toolbar.
  void Press(ToolButton& button);

  virtual void Event_Action(ToolButton& button);
  std::function<void(ToolButton& button)> OnAction;

  struct Impl;
  Impl& Private() const;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

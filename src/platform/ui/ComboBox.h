#pragma once
// A combo box: a text field with a list of rows to choose from (see PopupMenu for the rows).
// Choosing a row puts its text in the field. Typing in the field, or setting Text from code,
// leaves no row chosen (ListIndex -1). Change is raised when the field's text or the chosen row
// changes, once per change.
#include <string>

#include "platform/ui/PopupMenu.h"

namespace platform {

class ComboBox : public PopupMenu {
 public:
  explicit ComboBox(platform::Window& owner);
  explicit ComboBox(ContainerControl& container);
  ~ComboBox() override;

  std::string Text() const override;
  void SetText(const std::string& text);

  // Completes typed text from the rows (off unless set).
  bool AutoComplete() const;
  void SetAutoComplete(bool value);
};

}  // namespace platform

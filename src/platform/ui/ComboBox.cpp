/*
 * Builds on PopupMenu, constructed with true as its second argument, and forwards the field text
 * and completion setting to it, holding no state of its own.
 */
#include "platform/ui/ComboBox.h"

namespace platform {

ComboBox::ComboBox(platform::Window& owner) : PopupMenu(owner, true) {}

ComboBox::ComboBox(ContainerControl& container) : PopupMenu(container, true) {}

ComboBox::~ComboBox() = default;

std::string ComboBox::Text() const {
  return PopupMenu::Text();
}

void ComboBox::SetText(const std::string& text) {
  SetFieldText(text);
}

bool ComboBox::AutoComplete() const {
  return Completes();
}

void ComboBox::SetAutoComplete(bool value) {
  SetCompletes(value);
}

}  // namespace platform

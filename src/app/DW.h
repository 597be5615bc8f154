#pragma once
// The developers' debug window: a log in a floating window above every other, the newest message on
// top. Reached through its shared instance (DW()); nothing writes to it in normal operation.
#include <memory>

#include "platform/core/Variant.h"
#include "platform/ui/EditField.h"
#include "platform/ui/Window.h"

class DW : public platform::Window {
 public:
  DW();
  ~DW() override;

  platform::EditField EditField1;

  // Puts the value's text on a line of its own in front of what the field shows: the value's text,
  // a line end (the CR that ends a message), then the old text. A CR inside the value also ends a
  // line.
  void say(const platform::Variant& value);
  // Empties the field.
  void clear();
};

// The open debug window, or a new one, opened and shown at once.
std::shared_ptr<DW> DW();

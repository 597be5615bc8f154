#pragma once

namespace platform {

// Common base of framework-style objects that travel in a Variant or a Dictionary and are read back
// as their own class (Variant::ObjectValue<T> casts through it). Deriving from it is optional: a
// Variant also holds any other std::shared_ptr, read back as exactly its stored type.
class Object {
 public:
  virtual ~Object();
};

}  // namespace platform

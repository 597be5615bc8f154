/*
 * Ties census membership to object lifetime: both constructors enter the object and keep the
 * identifier, which the destructor hands back.
 */
#include "platform/core/Object.h"

#include "platform/core/detail/Census.h"

namespace platform {

Object::Object() : objectID_(detail::CensusEnter(this)) {}

Object::Object(const Object& /*other*/) : objectID_(detail::CensusEnter(this)) {}

Object::~Object() {
  detail::CensusLeave(this, objectID_);
}

int32_t Object::ObjectReferences() const {
  return 1;
}

}  // namespace platform

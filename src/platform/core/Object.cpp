#include "platform/core/Object.h"

namespace platform {

Object::~Object() = default;

}  // namespace platform

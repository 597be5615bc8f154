#pragma once
// The registry behind Runtime.h, entered and left by platform::Object.
#include <cstdint>

namespace platform {
class Object;
namespace detail {

// Registers a new object; answers its identifier.
int64_t CensusEnter(const Object* object);
void CensusLeave(const Object* object, int64_t id);

}  // namespace detail
}  // namespace platform

#pragma once
// Percent-encoding of a text for use as one component of a URL.
#include <string>

namespace platform {

// Every byte but the unreserved ones (A-Z, a-z, 0-9, "-", ".", "_", "~") becomes "%" and two
// upper-case hex digits; the bytes are taken as they stand, so UTF-8 text encodes byte by byte.
std::string EncodeURLComponent(const std::string& text);

}  // namespace platform

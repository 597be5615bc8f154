#pragma once
// Checks every interchange XML document a test exports: xmllint reads it; it is valid UTF-8; each
// pathurl is a file URL of unreserved characters, "/" and %XX; clip, clipitem and generatoritem ids
// are unique and each file id has one pathurl; every linkclipref names a clipitem; on every track
// 0 <= start < end <= the sequence duration, with no overlap.
#include <string>
#include <vector>

namespace tessatest {

// The problems found (empty when the document passes).
std::vector<std::string> CheckInterchangeXml(const std::string& path);

// What `xmllint --xpath` prints for the expression without its last line end: for string(...) and
// count(...) the value; several nodes one a line.
std::string XmlXPath(const std::string& path, const std::string& expression);

}  // namespace tessatest

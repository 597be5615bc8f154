#pragma once
// Golden files: small, exact expected outputs kept under tests/ref/ beside the tests. A test compares
// what the code writes with the file; run the test program with TESSAPLAY_UPDATE_REFS=1 to write the
// files anew instead (then check the change by hand before keeping it).
#include <string>

namespace tessatest {

// Absolute path of tests/ref/<relative> in the source tree.
std::string ReferenceFilePath(const std::string& relative);

// Fails the running test when `bytes` differ from the reference file (naming the first differing
// offset), or when the file is missing.
void ExpectMatchesReference(const std::string& relative, const std::string& bytes);

}  // namespace tessatest

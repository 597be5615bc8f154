#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/FileTestHelpers.h"

namespace tessatest {

std::string ReferenceFilePath(const std::string& relative) {
  // The references live in tests/ref. The build names the tests folder; otherwise this file's own
  // path (tests/support) says where it is, which holds only when the compiler was given it whole.
#ifdef TESSAPLAY_TESTS_DIR
  const std::filesystem::path tests = TESSAPLAY_TESTS_DIR;
#else
  const std::filesystem::path tests = std::filesystem::path(__FILE__).parent_path().parent_path();
#endif
  return (tests / "ref" / relative).string();
}

void ExpectMatchesReference(const std::string& relative, const std::string& bytes) {
  const std::string path = ReferenceFilePath(relative);
  const char* update = std::getenv("TESSAPLAY_UPDATE_REFS");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileBytes(path, bytes);
    return;
  }
  if (!std::filesystem::exists(path)) {
    ADD_FAILURE() << "reference file missing: " << path;
    return;
  }
  const std::string expected = ReadFileBytes(path);
  if (expected == bytes) return;
  size_t at = 0;
  while (at < expected.size() && at < bytes.size() && expected[at] == bytes[at]) ++at;
  ADD_FAILURE() << "differs from " << path << " at byte " << at << " (expected " << expected.size()
                << " bytes, got " << bytes.size() << ")";
}

}  // namespace tessatest

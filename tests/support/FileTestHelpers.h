#pragma once
// Small file helpers for tests of files and streams: whole-file reads and writes that do not go
// through the code under test, and a way to make writes fail as on a full disk.
#include <sys/resource.h>

#include <cstdint>
#include <string>

namespace tessatest {

std::string ReadFileBytes(const std::string& path);                      // empty when the file cannot be read
void WriteFileBytes(const std::string& path, const std::string& bytes);  // throws on failure

// While alive, no file of this process can grow past `bytes`: writes beyond fail with EFBIG instead
// of raising SIGXFSZ. Keep the scope short and print nothing inside it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(int64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit previous_ {};
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace tessatest

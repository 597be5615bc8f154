/*
 * Reads and writes whole files with plain standard streams, and lowers the process's file size
 * limit for the lifetime of an object.
 */
#include "support/FileTestHelpers.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tessatest {

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error shows in the check below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

FileSizeLimit::FileSizeLimit(int64_t bytes) {
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  ::getrlimit(RLIMIT_FSIZE, &previous_);
  struct rlimit limited = previous_;
  // Only the soft limit drops, so the destructor may raise it again without privilege.
  limited.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &previous_);
  std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace tessatest

/*
 * Reads a stream into an anonymous mapping of its own and hands that mapping back page by page.
 * Fill sets the visible size only once every byte has arrived, ReleaseBefore moves a mark forward
 * through the mapping, and Clear unmaps it and resets all four fields.
 */
#include "platform/core/ReadBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/core/BinaryStream.h"

namespace platform {

namespace {

size_t PageSize() {
  static const size_t size = [] {
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<size_t>(page) : size_t(4096);
  }();
  return size;
}

}  // namespace

ReadBuffer::~ReadBuffer() {
  Clear();
}

void ReadBuffer::Clear() {
  if (data_) ::munmap(data_, mapped_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
  released_ = 0;
}

bool ReadBuffer::Fill(BinaryStream& stream, int64_t length) {
  Clear();
  if (length <= 0) return length == 0;
  const size_t page = PageSize();
  // Keeps the rounding below from wrapping around.
  if (static_cast<uint64_t>(length) > SIZE_MAX - page) return false;
  const size_t size = static_cast<size_t>(length);
  // Rounds up to whole pages: with 4096-byte pages, 5000 bytes map 8192.
  const size_t mapped = (size + page - 1) / page * page;
  // Pages of their own, not the heap: only such memory can be given back piece by piece.
  // Made present at once: one call instead of a fault for every page.
  void* memory =
      ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (memory == MAP_FAILED) return false;
  data_ = static_cast<char*>(memory);
  mapped_ = mapped;
  size_t filled = 0;
  while (filled < size) {
    const int64_t n = stream.Read(data_ + filled, static_cast<int64_t>(size - filled));
    if (n <= 0) break;
    filled += static_cast<size_t>(n);
  }
  if (filled != size) {
    Clear();
    return false;
  }
  size_ = size;
  return true;
}

void ReadBuffer::ReleaseBefore(int64_t offset) {
  if (!data_ || offset <= 0) return;
  const size_t page = PageSize();
  // Rounds down, so the page holding `offset` stays: with 4096-byte pages, offset 10000 releases
  // up to 8192. A partly filled last page is never released here.
  const size_t end = std::min(static_cast<size_t>(offset), size_) / page * page;
  if (end <= released_) return;
  ::madvise(data_ + released_, end - released_, MADV_DONTNEED);
  released_ = end;
}

}  // namespace platform

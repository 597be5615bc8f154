#pragma once
// The bytes of a file held in memory for one pass over them, front to back. The part already dealt
// with can be given back to the system while the rest is still in use, so that a reader turning a
// large file into objects never holds the whole file and all the objects at once.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class BinaryStream;

class ReadBuffer {
 public:
  ReadBuffer() = default;
  ~ReadBuffer();
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;

  // Reads `length` bytes from the stream's position, replacing what the buffer held. False when
  // the memory cannot be had or the stream gives fewer bytes (the buffer is then empty).
  bool Fill(BinaryStream& stream, int64_t length);
  // Empties the buffer and gives back its memory.
  void Clear();

  std::string_view View() const { return {data_, size_}; }
  int64_t Size() const { return static_cast<int64_t>(size_); }

  // Gives back the memory of the whole pages that lie before `offset`. Those bytes read as zeros
  // afterwards: nothing may still look at them.
  void ReleaseBefore(int64_t offset);

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;
  size_t released_ = 0;
};

}  // namespace platform

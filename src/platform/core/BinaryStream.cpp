/*
 * Gives typed and raw reads and writes around one position_, backed either by a string in memory
 * or by a file descriptor with separate read and write buffers. The typed number calls go through
 * ReadUnsigned and WriteUnsigned, which end in Read and Write. The two buffers must not disagree
 * about the file: a write empties the read buffer, and a file read first flushes the pending
 * writes. File reads and writes pass explicit offsets to the system, so the descriptor's own
 * offset plays no part. Failures collect in Fail, which keeps the first code.
 */
#include "platform/core/BinaryStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/core/FileError.h"
#include "platform/core/detail/ByteOrder.h"

namespace platform {

namespace {

constexpr size_t kBufferSize = 64 * 1024;
// Writes are handed to the system in larger pieces: for a file of many megabytes (a project with
// its posters) the file system's cost per call and per piece is a good part of the writing.
constexpr size_t kWriteBufferSize = 1024 * 1024;

}  // namespace

BinaryStream::BinaryStream() = default;

BinaryStream::BinaryStream(std::string bytes) : memory_(std::move(bytes)) {}

BinaryStream::BinaryStream(const MemoryBlock& block) : memory_(block.Bytes()) {}

// Takes over fd, which Close later closes. The size is the starting fileSize_; from then on
// flushes and SetLength keep it current without asking the system again.
BinaryStream::BinaryStream(int fd, bool readable, bool writable, int64_t size)
    : inMemory_(false), fd_(fd), readable_(readable), writable_(writable), fileSize_(size) {}

BinaryStream::~BinaryStream() {
  // An error met here can no longer be seen by anyone, so a caller that cares about the data calls
  // Sync or Close first and then looks at WriteError.
  Close();
}

std::shared_ptr<BinaryStream> BinaryStream::Open(const std::string& path, Access access, int32_t* errorCode) {
  auto report = [errorCode](int32_t code) {
    if (errorCode) *errorCode = code;
  };
  // c_str() would end at an embedded NUL, and a different, shorter path would be opened.
  if (path.empty() || path.find('\0') != std::string::npos) {
    report(FileError::InvalidName);
    return nullptr;
  }
  // Only regular files are streams: a FIFO would block the open until some writer appeared (and
  // then could not be positioned), and a device is no document. A path that names something else
  // is refused before it is opened, and again after (it may have been swapped in between); the
  // open itself never waits.
  struct stat st {};
  // A failing stat is no refusal: the file may be about to be created, and otherwise the open
  // below reports the reason.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    report(FileError::AccessDenied);
    return nullptr;
  }
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  switch (access) {
    case Access::Read:
      flags |= O_RDONLY;
      break;
    case Access::ReadWrite:
      flags |= O_RDWR;
      break;
    case Access::Create:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case Access::Append:
      // O_APPEND is not used, because on Linux it makes pwrite add at the end whatever offset it
      // is given. The starting position is set below instead, and SetPosition still works.
      flags |= O_RDWR | O_CREAT;
      break;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    report(FileError::FromErrno(errno));
    return nullptr;
  }
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    // Saved before close, which may overwrite errno.
    const int err = known ? 0 : errno;
    ::close(fd);
    report(known ? FileError::AccessDenied : FileError::FromErrno(err));
    return nullptr;
  }
  // Reads and writes of a regular file wait for the disk as they always do.
  if (const int status = ::fcntl(fd, F_GETFL); status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  const bool writable = access != Access::Read;
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<BinaryStream> stream(
      new BinaryStream(fd, true, writable, static_cast<int64_t>(st.st_size)));
  if (access == Access::Append) stream->position_ = stream->fileSize_;
  report(FileError::NoError);
  return stream;
}

void BinaryStream::Fail(int32_t code, bool writing) {
  // Later errors are often results of the first, so only the first code is kept. A failed read
  // sets the code but leaves writeError_ alone.
  if (lastError_ == 0) lastError_ = code;
  if (writing) writeError_ = true;
}

void BinaryStream::SetPosition(int64_t position) {
  position_ = std::max<int64_t>(0, position);
}

int64_t BinaryStream::Length() const {
  if (inMemory_) return static_cast<int64_t>(memory_.size());
  // Counts bytes not yet flushed. With a file of 100 bytes, 30 bytes buffered from offset 90 give
  // a length of 120, while 30 buffered from offset 10 leave it at 100.
  const int64_t buffered = writeBuffer_.empty() ? 0 : writeStart_ + static_cast<int64_t>(writeBuffer_.size());
  return std::max(fileSize_, buffered);
}

void BinaryStream::SetLength(int64_t length) {
  if (length < 0) return;
  if (!open_ || !writable_) {
    Fail(open_ ? FileError::AccessDenied : FileError::IOError, true);
    return;
  }
  if (inMemory_) {
    memory_.resize(static_cast<size_t>(length), '\0');
    return;
  }
  // Pending writes must reach the file before it is cut; flushed afterwards, they could make it
  // longer again. The read buffer goes too, as it may hold bytes beyond the new end. position_
  // stays where it was.
  FlushBuffer();
  readBuffer_.clear();
  if (::ftruncate(fd_, length) != 0) {
    Fail(FileError::FromErrno(errno), true);
    return;
  }
  fileSize_ = length;
}

void BinaryStream::FlushBuffer() {
  if (inMemory_ || writeBuffer_.empty()) return;
  const char* data = writeBuffer_.data();
  size_t left = writeBuffer_.size();
  int64_t offset = writeStart_;
  // pwrite may take only part of the data. If 600000 of 1048576 bytes are taken, the next round
  // writes the remaining 448576 at an offset 600000 further on.
  while (left > 0) {
    const ssize_t n = ::pwrite(fd_, data, left, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(FileError::FromErrno(errno), true);
      break;
    }
    // Without progress the loop would never end, so this counts as a failure.
    if (n == 0) {
      Fail(FileError::IOError, true);
      break;
    }
    data += n;
    left -= static_cast<size_t>(n);
    offset += n;
  }
  // After a failure offset covers only what was really written, so the length does not count lost
  // bytes. The buffer is emptied either way, and writeError_ remains as the record of the loss.
  fileSize_ = std::max(fileSize_, offset);
  writeBuffer_.clear();
}

std::string BinaryStream::Read(int64_t count) {
  std::string result;
  if (!open_ || count <= 0) return result;
  const int64_t available = Length() - position_;
  if (available <= 0) return result;
  const int64_t wanted = std::min(count, available);
  if (inMemory_) {
    result.assign(memory_, static_cast<size_t>(position_), static_cast<size_t>(wanted));
    position_ += wanted;
    return result;
  }
  if (!readable_) {
    Fail(FileError::AccessDenied, false);
    return result;
  }
  FlushBuffer();
  result.reserve(static_cast<size_t>(wanted));
  int64_t left = wanted;
  while (left > 0) {
    // An empty buffer ends where it starts, so the test below fails and the file is read.
    const int64_t bufferEnd = readStart_ + static_cast<int64_t>(readBuffer_.size());
    if (position_ >= readStart_ && position_ < bufferEnd) {
      const int64_t take = std::min(left, bufferEnd - position_);
      result.append(readBuffer_, static_cast<size_t>(position_ - readStart_), static_cast<size_t>(take));
      position_ += take;
      left -= take;
      continue;
    }
    readBuffer_.resize(kBufferSize);
    ssize_t n;
    do {
      n = ::pread(fd_, readBuffer_.data(), kBufferSize, position_);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      // The buffer was just resized to its full size; left like that, its filler would pass for
      // file contents on the next read.
      readBuffer_.clear();
      if (n < 0) Fail(FileError::FromErrno(errno), false);
      break;  // the file ended sooner than it said: give what was read
    }
    readBuffer_.resize(static_cast<size_t>(n));
    readStart_ = position_;
  }
  return result;
}

int64_t BinaryStream::Read(void* buffer, int64_t count) {
  if (!open_ || !buffer || count <= 0) return 0;
  const int64_t available = Length() - position_;
  if (available <= 0) return 0;
  const int64_t wanted = std::min(count, available);
  auto* out = static_cast<char*>(buffer);
  if (inMemory_) {
    std::memcpy(out, memory_.data() + position_, static_cast<size_t>(wanted));
    position_ += wanted;
    return wanted;
  }
  if (!readable_) {
    Fail(FileError::AccessDenied, false);
    return 0;
  }
  FlushBuffer();
  int64_t done = 0;
  // What the read buffer holds already, then the rest from the file into the caller's memory.
  const int64_t bufferEnd = readStart_ + static_cast<int64_t>(readBuffer_.size());
  if (position_ >= readStart_ && position_ < bufferEnd) {
    done = std::min(wanted, bufferEnd - position_);
    std::memcpy(out, readBuffer_.data() + (position_ - readStart_), static_cast<size_t>(done));
    position_ += done;
  }
  // Bounds each request; larger reads take several rounds of the loop.
  constexpr int64_t kLargestRead = int64_t(1) << 30;
  while (done < wanted) {
    ssize_t n;
    do {
      n = ::pread(fd_, out + done, static_cast<size_t>(std::min(wanted - done, kLargestRead)), position_);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      if (n < 0) Fail(FileError::FromErrno(errno), false);
      break;  // the file ended sooner than it said: give what was read
    }
    position_ += n;
    done += n;
  }
  return done;
}

uint64_t BinaryStream::ReadUnsigned(int width) {
  std::string bytes = Read(width);
  // Bytes missing at the end of the data become zeros behind those read: with only 0x12 left, a
  // two-byte read gives 0x1200 in big-endian order and 0x0012 in little-endian.
  bytes.resize(static_cast<size_t>(width), '\0');
  return detail::UnpackUnsigned(reinterpret_cast<const uint8_t*>(bytes.data()), width, littleEndian_);
}

uint8_t BinaryStream::ReadByte() {
  return static_cast<uint8_t>(ReadUnsigned(1));
}
int16_t BinaryStream::ReadShort() {
  return static_cast<int16_t>(ReadUnsigned(2));
}
uint16_t BinaryStream::ReadUShort() {
  return static_cast<uint16_t>(ReadUnsigned(2));
}
int32_t BinaryStream::ReadLong() {
  return static_cast<int32_t>(ReadUnsigned(4));
}
uint32_t BinaryStream::ReadUInt32() {
  return static_cast<uint32_t>(ReadUnsigned(4));
}
int64_t BinaryStream::ReadInt64() {
  return static_cast<int64_t>(ReadUnsigned(8));
}
double BinaryStream::ReadDouble() {
  return std::bit_cast<double>(ReadUnsigned(8));
}
float BinaryStream::ReadSingle() {
  return std::bit_cast<float>(static_cast<uint32_t>(ReadUnsigned(4)));
}
std::string BinaryStream::ReadPString() {
  // At the end of the data the length byte reads as 0, so the result is empty.
  return Read(ReadByte());
}

void BinaryStream::Write(const std::string& bytes) {
  if (!open_ || !writable_) {
    Fail(open_ ? FileError::AccessDenied : FileError::IOError, true);
    return;
  }
  // Comes after the check above, so even an empty write to a closed or read-only stream is
  // recorded as a failure.
  if (bytes.empty()) return;
  const int64_t n = static_cast<int64_t>(bytes.size());
  if (inMemory_) {
    // A position beyond the end leaves a gap, filled with zeros just as a gap in a file reads.
    if (position_ > static_cast<int64_t>(memory_.size()))
      memory_.resize(static_cast<size_t>(position_), '\0');
    if (position_ + n > static_cast<int64_t>(memory_.size()))
      memory_.resize(static_cast<size_t>(position_ + n));
    memory_.replace(static_cast<size_t>(position_), bytes.size(), bytes);
    position_ += n;
    return;
  }
  readBuffer_.clear();
  // The buffer holds one unbroken run. After 4 bytes at offset 10, a write at 14 joins them, while
  // one at 20 first sends them off and starts a new run.
  if (!writeBuffer_.empty() && position_ != writeStart_ + static_cast<int64_t>(writeBuffer_.size())) {
    FlushBuffer();
  }
  if (writeBuffer_.empty()) writeStart_ = position_;
  writeBuffer_ += bytes;
  position_ += n;
  if (writeBuffer_.size() >= kWriteBufferSize) FlushBuffer();
}

void BinaryStream::WriteUnsigned(int width, uint64_t value) {
  std::string bytes(static_cast<size_t>(width), '\0');
  detail::PackUnsigned(reinterpret_cast<uint8_t*>(bytes.data()), width, littleEndian_, value);
  Write(bytes);
}

void BinaryStream::WriteByte(uint8_t v) {
  WriteUnsigned(1, v);
}
void BinaryStream::WriteShort(int16_t v) {
  // Going through the unsigned type of the same width keeps the sign from spreading into the upper
  // bits: -2 becomes 0xFFFE.
  WriteUnsigned(2, static_cast<uint16_t>(v));
}
void BinaryStream::WriteUShort(uint16_t v) {
  WriteUnsigned(2, v);
}
void BinaryStream::WriteLong(int32_t v) {
  WriteUnsigned(4, static_cast<uint32_t>(v));
}
void BinaryStream::WriteUInt32(uint32_t v) {
  WriteUnsigned(4, v);
}
void BinaryStream::WriteInt64(int64_t v) {
  WriteUnsigned(8, static_cast<uint64_t>(v));
}
void BinaryStream::WriteDouble(double v) {
  WriteUnsigned(8, std::bit_cast<uint64_t>(v));
}
void BinaryStream::WriteSingle(float v) {
  WriteUnsigned(4, std::bit_cast<uint32_t>(v));
}
void BinaryStream::WritePString(const std::string& text) {
  // 255 is the largest count the length byte can hold; a text of 300 bytes is stored as 255 and
  // its first 255 bytes.
  const std::string kept = text.substr(0, 255);
  WriteByte(static_cast<uint8_t>(kept.size()));
  Write(kept);
}

void BinaryStream::Flush() {
  if (open_) FlushBuffer();
}

bool BinaryStream::Sync() {
  if (!open_) return false;
  FlushBuffer();
  if (!inMemory_ && writable_ && ::fsync(fd_) != 0) Fail(FileError::FromErrno(errno), true);
  // Looks at the sticky flag and not just at fsync, so a write that failed long before still makes
  // this false.
  return !writeError_;
}

void BinaryStream::StartWriteBack() {
  if (!open_) return;
  FlushBuffer();
  // This only starts the writing and its result is not examined; Sync is what tells whether the
  // data arrived.
  if (!inMemory_ && writable_) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void BinaryStream::Close() {
  // Makes a second call harmless, such as the destructor's after an explicit Close; the
  // descriptor's number may belong to another file by then.
  if (!open_) return;
  FlushBuffer();
  open_ = false;
  readBuffer_.clear();
  if (inMemory_) return;
  // A failing close can be the first report of lost written data (network file systems).
  if (::close(fd_) != 0 && writable_ && errno != EINTR) Fail(FileError::FromErrno(errno), true);
  fd_ = -1;
}

}  // namespace platform

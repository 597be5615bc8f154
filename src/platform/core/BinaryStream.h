#pragma once
// A stream of bytes with typed reads and writes, over a file or over bytes held in memory, as the
// framework's BinaryStream. Numbers are big-endian unless LittleEndian is set. Reads never go outside
// the data: a read past the end gives what is there (numbers zero-filled) and leaves the stream at
// its end. Every failed write is remembered: WriteError() stays true from the first failure on, so a
// caller can refuse to trust a file that lost data. File streams buffer writes; Flush or Close hands
// them to the system and Sync also waits until they reach the disk.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/MemoryBlock.h"

namespace platform {

class BinaryStream {
 public:
  enum class Access {
    Read,       // an existing file, read only
    ReadWrite,  // an existing file, read and write from the start
    Create,     // made or emptied, read and write
    Append,     // made when missing, read and write, positioned at the end
  };

  BinaryStream();                                   // empty bytes in memory, for writing
  explicit BinaryStream(std::string bytes);         // reads (and writes) a copy of the bytes
  explicit BinaryStream(const MemoryBlock& block);  // a copy of the block's bytes
  ~BinaryStream();
  BinaryStream(const BinaryStream&) = delete;
  BinaryStream& operator=(const BinaryStream&) = delete;

  // Opens a file; nullptr when it cannot be opened, with the reason in *errorCode (FileError codes).
  // Only regular files open: a folder, FIFO, socket or device gives AccessDenied at once, without
  // waiting for a writer or touching the device.
  static std::shared_ptr<BinaryStream> Open(const std::string& path, Access access,
                                            int32_t* errorCode = nullptr);

  bool LittleEndian() const { return littleEndian_; }
  void SetLittleEndian(bool v) { littleEndian_ = v; }

  int64_t Position() const { return position_; }
  void SetPosition(int64_t position);  // negative counts as 0; beyond the end is allowed
  int64_t Length() const;
  void SetLength(int64_t length);  // cuts or extends (with zeros) a writable stream
  // True when the position is at or past the end (the framework's EOF).
  bool EndOfFile() const { return position_ >= Length(); }

  std::string Read(int64_t count);  // up to count bytes
  // Up to count bytes straight into `buffer` (large reads go from the file to it with no copy in
  // between); the number of bytes read.
  int64_t Read(void* buffer, int64_t count);
  uint8_t ReadByte();
  int16_t ReadShort();
  uint16_t ReadUShort();
  int32_t ReadLong();
  uint32_t ReadUInt32();
  int64_t ReadInt64();
  double ReadDouble();
  float ReadSingle();
  std::string ReadPString();  // a length byte, then that many bytes

  void Write(const std::string& bytes);
  void WriteByte(uint8_t v);
  void WriteShort(int16_t v);
  void WriteUShort(uint16_t v);
  void WriteLong(int32_t v);
  void WriteUInt32(uint32_t v);
  void WriteInt64(int64_t v);
  void WriteDouble(double v);
  void WriteSingle(float v);
  void WritePString(const std::string& text);  // at most 255 bytes of the text are kept

  void Flush();
  bool Sync();  // Flush, then wait for the data to reach the disk; false on any failure
  // Flush, then let the system start writing what has been written to the disk without waiting
  // for it, so that a later Sync of a large file has less left to wait for.
  void StartWriteBack();
  void Close();  // flushes; later reads give nothing and later writes fail
  bool IsOpen() const { return open_; }

  // Sticky: true once any write, flush or close of written data failed.
  bool WriteError() const { return writeError_; }
  // The first error met (FileError codes); 0 while all went well.
  int32_t LastErrorCode() const { return lastError_; }

  // The bytes of a stream in memory (empty for a file stream).
  std::string Bytes() const { return memory_; }

 private:
  explicit BinaryStream(int fd, bool readable, bool writable, int64_t size);
  void Fail(int32_t code, bool writing);
  void FlushBuffer();
  uint64_t ReadUnsigned(int width);
  void WriteUnsigned(int width, uint64_t value);

  bool inMemory_ = true;
  std::string memory_;
  int fd_ = -1;
  bool readable_ = true;
  bool writable_ = true;
  bool open_ = true;
  bool littleEndian_ = false;
  int64_t position_ = 0;
  int64_t fileSize_ = 0;
  std::string writeBuffer_;
  int64_t writeStart_ = 0;
  std::string readBuffer_;
  int64_t readStart_ = 0;
  bool writeError_ = false;
  int32_t lastError_ = 0;
};

using BinaryStreamPtr = std::shared_ptr<BinaryStream>;

}  // namespace platform

#pragma once
// Reads UTF-8 text line by line from a file or from text in memory, as the framework's
// TextInputStream. A line ends at "\n", "\r\n" or a lone "\r"; the ending is not part of the line.
// A byte-order mark at the very start is skipped.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/BinaryStream.h"

namespace platform {

class TextInputStream {
 public:
  explicit TextInputStream(std::string text);
  explicit TextInputStream(BinaryStreamPtr stream);

  // Opens a file for reading; nullptr when it cannot be opened, with the reason in *errorCode.
  static std::shared_ptr<TextInputStream> Open(const std::string& path, int32_t* errorCode = nullptr);

  std::string ReadLine();  // empty at the end
  std::string ReadAll();   // everything from here to the end
  bool EndOfFile() const;  // the framework's EOF: nothing more to read
  void Close();
  int32_t LastErrorCode() const { return stream_ ? stream_->LastErrorCode() : 0; }

 private:
  bool Fill();  // appends the next piece of the stream to the buffer; false when there is none

  BinaryStreamPtr stream_;
  std::string buffer_;
  size_t offset_ = 0;
  bool started_ = false;
};

using TextInputStreamPtr = std::shared_ptr<TextInputStream>;

}  // namespace platform

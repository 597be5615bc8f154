#pragma once
// Writes UTF-8 text to a file or to memory, as the framework's TextOutputStream. WriteLine ends each
// line with the Delimiter ("\n" unless changed). Failed writes are remembered (WriteError).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/BinaryStream.h"

namespace platform {

class TextOutputStream {
 public:
  explicit TextOutputStream(BinaryStreamPtr stream);

  // Makes or empties the file (append false) or adds to its end, making it when missing (append true).
  static std::shared_ptr<TextOutputStream> Open(const std::string& path, bool append,
                                                int32_t* errorCode = nullptr);

  void Write(const std::string& text);
  void WriteLine(const std::string& text);
  const std::string& Delimiter() const { return delimiter_; }
  void SetDelimiter(const std::string& v) { delimiter_ = v; }
  void Flush();
  void Close();

  bool WriteError() const { return stream_->WriteError(); }
  int32_t LastErrorCode() const { return stream_->LastErrorCode(); }
  BinaryStream& Stream() { return *stream_; }

 private:
  BinaryStreamPtr stream_;
  std::string delimiter_ = "\n";
};

using TextOutputStreamPtr = std::shared_ptr<TextOutputStream>;

}  // namespace platform

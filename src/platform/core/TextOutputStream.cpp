/*
 * Passes text straight to one BinaryStream, adding only the delimiter that ends a line, so
 * buffering, closing and error state all stay with that stream.
 */
#include "platform/core/TextOutputStream.h"

namespace platform {

// A null stream is replaced by a new default-made one, because the other methods dereference
// stream_ without a check.
TextOutputStream::TextOutputStream(BinaryStreamPtr stream)
    : stream_(stream ? std::move(stream) : std::make_shared<BinaryStream>()) {}

std::shared_ptr<TextOutputStream> TextOutputStream::Open(const std::string& path, bool append,
                                                         int32_t* errorCode) {
  auto stream = BinaryStream::Open(path, append ? BinaryStream::Access::Append : BinaryStream::Access::Create,
                                   errorCode);
  if (!stream) return nullptr;
  return std::make_shared<TextOutputStream>(std::move(stream));
}

void TextOutputStream::Write(const std::string& text) {
  stream_->Write(text);
}

void TextOutputStream::WriteLine(const std::string& text) {
  stream_->Write(text + delimiter_);
}

void TextOutputStream::Flush() {
  stream_->Flush();
}

void TextOutputStream::Close() {
  stream_->Close();
}

}  // namespace platform

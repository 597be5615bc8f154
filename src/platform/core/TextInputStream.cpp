#include "platform/core/TextInputStream.h"

namespace platform {

namespace {

constexpr int64_t kChunk = 64 * 1024;
const std::string kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TextInputStream::TextInputStream(std::string text)
    : stream_(std::make_shared<BinaryStream>(std::move(text))) {}

TextInputStream::TextInputStream(BinaryStreamPtr stream) : stream_(std::move(stream)) {}

std::shared_ptr<TextInputStream> TextInputStream::Open(const std::string& path, int32_t* errorCode) {
  auto stream = BinaryStream::Open(path, BinaryStream::Access::Read, errorCode);
  if (!stream) return nullptr;
  return std::make_shared<TextInputStream>(std::move(stream));
}

bool TextInputStream::Fill() {
  if (!stream_) return false;
  std::string piece = stream_->Read(kChunk);
  if (piece.empty()) return false;  // the buffer stays as it was, so callers' offsets stay valid
  buffer_.erase(0, offset_);
  offset_ = 0;
  buffer_ += piece;
  if (!started_) {
    // The mark may arrive split over pieces only in streams shorter than it; those are not text.
    if (buffer_.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) offset_ = kByteOrderMark.size();
    started_ = true;
  }
  return true;
}

std::string TextInputStream::ReadLine() {
  size_t searchFrom = offset_;
  for (;;) {
    const size_t end = buffer_.find_first_of("\r\n", searchFrom);
    if (end != std::string::npos) {
      if (buffer_[end] == '\r' && end + 1 == buffer_.size()) {
        // A "\r" at the end of the buffer may be the first half of "\r\n": look at the next piece.
        const size_t consumed = offset_;
        if (Fill()) {
          searchFrom = end - consumed;
          continue;
        }
      }
      std::string line = buffer_.substr(offset_, end - offset_);
      size_t next = end + 1;
      if (buffer_[end] == '\r' && next < buffer_.size() && buffer_[next] == '\n') ++next;
      offset_ = next;
      return line;
    }
    const size_t consumedBefore = offset_;
    const size_t scanned = buffer_.size();
    if (!Fill()) break;
    searchFrom = scanned - consumedBefore;
  }
  std::string line = buffer_.substr(offset_);
  offset_ = buffer_.size();
  return line;
}

std::string TextInputStream::ReadAll() {
  while (Fill()) {
  }
  std::string rest = buffer_.substr(offset_);
  buffer_.clear();
  offset_ = 0;
  return rest;
}

bool TextInputStream::EndOfFile() const {
  return offset_ >= buffer_.size() && (!stream_ || stream_->EndOfFile() || !stream_->IsOpen());
}

void TextInputStream::Close() {
  if (stream_) stream_->Close();
  buffer_.clear();
  offset_ = 0;
}

}  // namespace platform

#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/core/FileError.h"

namespace platform {

namespace {

// The process's file-creation mask, read without changing it (umask() would, for all threads).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 022;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself has already happened
  ::close(fd);
}

}  // namespace

AtomicFile::AtomicFile(const FolderItem& target) : AtomicFile(target.AbsolutePath()) {}

AtomicFile::AtomicFile(const std::string& targetPath) {
  // Saving through a link replaces the file it points to and keeps the link.
  if (char* resolved = ::realpath(targetPath.c_str(), nullptr)) {
    target_ = resolved;
    std::free(resolved);
  } else if (FolderItemPtr item = FolderItem::FromPath(targetPath)) {
    target_ = item->AbsolutePath();
  }
}

AtomicFile::~AtomicFile() {
  if (!committed_) Discard();
}

void AtomicFile::Fail(int32_t code) {
  if (lastError_ == 0) lastError_ = code;
}

bool AtomicFile::Open() {
  if (opened_) return !temporary_.empty();
  opened_ = true;
  FolderItemPtr target = FolderItem::FromPath(target_);
  if (!target || target_ == "/") {
    Fail(FileError::InvalidName);
    return false;
  }
  if (target->Directory()) {
    Fail(FileError::AccessDenied);
    return false;
  }
  // A file the user has locked against writing is not replaced behind their back.
  if (target->Exists() && ::access(target_.c_str(), W_OK) != 0) {
    Fail(FileError::FromErrno(errno));
    return false;
  }
  FolderItemPtr folder = target->Parent();
  if (!folder->Directory()) {
    Fail(FileError::DestDoesNotExist);
    return false;
  }
  // Hidden, next to the target (so the rename stays on one volume), short enough for any name.
  std::string pattern = folder->Child("." + target->Name().substr(0, 200) + ".XXXXXX")->AbsolutePath();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) {
    Fail(FileError::FromErrno(errno));
    return false;
  }
  ::close(fd);
  temporary_ = buffer.data();
  return true;
}

BinaryStreamPtr AtomicFile::Stream() {
  if (stream_ || finished_) return stream_;
  if (!Open()) return nullptr;
  int32_t code = 0;
  stream_ = BinaryStream::Open(temporary_, BinaryStream::Access::ReadWrite, &code);
  if (!stream_) Fail(code);
  return stream_;
}

std::string AtomicFile::TemporaryPath() {
  return Open() ? temporary_ : std::string();
}

bool AtomicFile::Commit() {
  if (committed_) return true;
  if (finished_ || temporary_.empty()) {
    if (lastError_ == 0) Fail(FileError::IOError);
    Discard();
    return false;
  }
  if (stream_) {
    stream_->Sync();
    stream_->Close();
    if (stream_->WriteError()) Fail(stream_->LastErrorCode() ? stream_->LastErrorCode() : FileError::IOError);
  } else {
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) Fail(FileError::FromErrno(errno));
    if (fd >= 0) ::close(fd);
  }
  if (lastError_ != 0) {
    Discard();
    return false;
  }
  // The new file gets the old file's permissions, or those of a freshly made file.
  struct stat st {};
  const mode_t mode = ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  ::chmod(temporary_.c_str(), mode);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Fail(FileError::FromErrno(errno));
    Discard();
    return false;
  }
  temporary_.clear();
  finished_ = true;
  committed_ = true;
  FolderItemPtr target = FolderItem::FromPath(target_);
  if (target && target->Parent()) SyncFolder(target->Parent()->AbsolutePath());
  return true;
}

void AtomicFile::Discard() {
  if (stream_) stream_->Close();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  finished_ = true;
}

}  // namespace platform

#pragma once
// Writes a user's file so that a failed save never damages the file that was there: the data goes
// to a private temporary file in the target's folder, and Commit renames it over the target only when
// every write succeeded and the data is on the disk. Anything short of a successful Commit (an error,
// Discard, or destruction) removes the temporary file and leaves the target as it was.
//
//   AtomicFile save(*file);
//   if (BinaryStreamPtr out = save.Stream()) { ...writes...; }
//   if (!save.Commit()) { report save.LastErrorCode() }
//
// Writers that need a path (an encoder) write to TemporaryPath() and Commit or Discard afterwards.
#include <cstdint>
#include <string>

#include "platform/core/BinaryStream.h"
#include "platform/core/FolderItem.h"

namespace platform {

class AtomicFile {
 public:
  explicit AtomicFile(const FolderItem& target);
  explicit AtomicFile(const std::string& targetPath);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Makes the temporary file (once); false, with LastErrorCode set, when it cannot be made or the
  // target is a folder or a file the user may not write.
  bool Open();
  // The stream that writes the temporary file (opened on first use); nullptr when Open fails.
  BinaryStreamPtr Stream();
  std::string TemporaryPath();  // empty when Open fails

  // Replaces the target with what was written; false, and the target untouched, when any write
  // failed or the data could not be made safe.
  bool Commit();
  void Discard();

  bool Committed() const { return committed_; }
  int32_t LastErrorCode() const { return lastError_; }
  const std::string& TargetPath() const { return target_; }

 private:
  void Fail(int32_t code);

  std::string target_;
  std::string temporary_;
  BinaryStreamPtr stream_;
  bool opened_ = false;
  bool committed_ = false;
  bool finished_ = false;
  int32_t lastError_ = 0;
};

}  // namespace platform

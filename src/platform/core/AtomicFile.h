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
//
// A save that never finishes (power loss, kill -9, a crash) cannot remove its temporary file, so the
// temporary's name says whose it is:
//
//   .<target name>.tp-<pid>-<start>-<host>-<random>.tmp
//
// <pid> is the writing process, <start> its start time (clock ticks after boot, /proc/<pid>/stat), <host>
// eight hex digits of a hash of the machine's name, <random> six letters or digits. A target name longer
// than 180 bytes is cut at a character boundary and ends in "~" and eight hex digits of its hash, so the
// name stays within the file system's limit and still belongs to one target. Before it makes its own
// temporary, Open removes the temporaries of the same target whose writer is gone: written on this
// machine by a process that no longer exists, or whose pid now belongs to a process started at another
// time (a pid reused after the writer died, or after a reboot). The start time is what tells a reused
// pid from the writer itself; checking that the process is this program would not, as a second copy of
// the program may hold the pid. A temporary of a live writer (another copy saving in the same folder),
// of another machine (a shared folder), of a process whose start time cannot be read, or any file that
// does not match the pattern exactly (a link, a folder, another target's temporary) is left alone.
// Copies in separate pid namespaces (containers) that share a machine name and a folder count as one
// machine, so there one copy may take another's live temporary for abandoned (that save then fails).
//
// One temporary per target: a target that is itself a temporary of this process (an AtomicFile's
// TemporaryPath handed to a writer that saves through AtomicFile too, as a movie export hands it to
// the movie writers) is written in place. Commit then only makes the data safe and Discard leaves the
// file: the AtomicFile that made it renames it over its target or removes it. A second temporary
// beside it would have no target of its own, so nothing would clear it after a kill.
//
// Private temporary files outside the user's folders (the temporary folder's) carry the same writer
// tag; RemoveAbandonedFiles clears those whose writer is gone by the same rule.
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
  // failed or the data could not be made safe. The file replaced is let go of on a thread of its
  // own: the file system frees its blocks a moment after Commit returns.
  bool Commit();
  void Discard();

  bool Committed() const { return committed_; }
  int32_t LastErrorCode() const { return lastError_; }
  const std::string& TargetPath() const { return target_; }

  // "<pid>-<start>-<host>" of a running process of this machine, as its temporaries carry it; empty
  // when there is no such process.
  static std::string WriterTag(int64_t pid);
  // Removes the regular files of `folder` named `prefix`, "<pid>-<start>-<host>-<random>" (as above,
  // the random part six letters or digits) and then nothing or "." and anything, whose writer is gone.
  static void RemoveAbandonedFiles(const std::string& folder, const std::string& prefix);

 private:
  void Fail(int32_t code);

  std::string target_;
  std::string temporary_;
  BinaryStreamPtr stream_;
  bool opened_ = false;
  bool committed_ = false;
  bool finished_ = false;
  bool inPlace_ = false;
  int32_t lastError_ = 0;
};

}  // namespace platform

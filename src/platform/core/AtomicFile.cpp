#include "platform/core/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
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

// Lets go of a file that a rename has replaced on a thread of its own. Freeing the blocks of the
// last link's file (and, on a volume mounted to discard them, waiting for the device to do so) is
// the file system's work, and for a large file takes longer than writing it did.
void ReleaseReplaced(int fd) {
  if (fd < 0) return;
  try {
    std::thread([fd] { ::close(fd); }).detach();
  } catch (const std::system_error&) {
    ::close(fd);
  }
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself has already happened
  ::close(fd);
}

uint32_t Fnv1a(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

std::string Hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// This machine, as the temporaries' names carry it.
std::string HostTag() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
  return Hex8(Fnv1a(name));
}

// A process's start time in clock ticks after boot (field 22 of /proc/<pid>/stat); nullopt when it
// cannot be read.
std::optional<uint64_t> ProcessStartTime(int64_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return std::nullopt;
  // The command name (field 2) may hold spaces and parentheses: the fields go on after the last ')'.
  size_t at = stat.rfind(')');
  if (at == std::string::npos) return std::nullopt;
  ++at;
  std::string_view rest(stat);
  for (int field = 3; field <= 22; ++field) {
    while (at < rest.size() && rest[at] == ' ') ++at;
    const size_t end = std::min(rest.find(' ', at), rest.size());
    if (at >= end) return std::nullopt;
    if (field == 22) {
      uint64_t start = 0;
      const auto [ptr, ec] = std::from_chars(rest.data() + at, rest.data() + end, start);
      if (ec != std::errc() || ptr != rest.data() + end) return std::nullopt;
      return start;
    }
    at = end;
  }
  return std::nullopt;
}

// The part of a temporary's name that stands for its target: the name itself, or for a long name its
// start (cut at a character boundary) and a hash of the whole, so that the temporary's name fits.
std::string TargetKey(const std::string& name) {
  constexpr size_t kLimit = 180;
  constexpr size_t kKept = kLimit - 9;  // "~" and eight hex digits follow
  if (name.size() <= kLimit) return name;
  size_t cut = kKept;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + "~" + Hex8(Fnv1a(name));
}

struct Writer {
  int64_t pid = 0;
  uint64_t start = 0;
  std::string_view host;
};

// Reads a decimal number of at most `maxDigits` digits without a leading zero (but "0" itself) from
// the front of `text`, up to the next '-'.
template <class T>
bool TakeNumber(std::string_view& text, size_t maxDigits, T& value) {
  const size_t end = text.find('-');
  if (end == std::string_view::npos || end == 0 || end > maxDigits || (text[0] == '0' && end > 1))
    return false;
  for (size_t i = 0; i < end; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + end, value);
  if (ec != std::errc() || ptr != text.data() + end) return false;
  text.remove_prefix(end + 1);
  return true;
}

// The writer of a temporary from the front of `tail`, which must begin "<pid>-<start>-<host>-<random>";
// `tail` keeps what follows. nullopt when the front is not exactly that.
std::optional<Writer> TakeWriter(std::string_view& tail) {
  Writer w;
  if (!TakeNumber(tail, 10, w.pid) || w.pid <= 0 || w.pid > INT_MAX) return std::nullopt;
  if (!TakeNumber(tail, 20, w.start)) return std::nullopt;
  if (tail.size() < 8 + 1 + 6 || tail[8] != '-') return std::nullopt;
  for (const char c : tail.substr(0, 8))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  for (const char c : tail.substr(9, 6))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::nullopt;
  w.host = tail.substr(0, 8);
  tail.remove_prefix(8 + 1 + 6);
  return w;
}

// The writer of a temporary whose name, after "." <key> ".tp-", is `tail`; nullopt unless the tail is
// exactly "<pid>-<start>-<host>-<random>.tmp".
std::optional<Writer> ParseTemporaryTail(std::string_view tail) {
  std::optional<Writer> w = TakeWriter(tail);
  if (!w || tail != ".tmp") return std::nullopt;
  return w;
}

// Whether the writer of a temporary is certainly gone. Anything uncertain counts as alive: a file left
// behind costs only space, a file taken from a live writer costs its save.
bool WriterIsGone(const Writer& w, const std::string& host) {
  if (w.host != host) return false;  // another machine's process: nothing here can tell
  if (::kill(static_cast<pid_t>(w.pid), 0) != 0 && errno == ESRCH) return true;
  // Some process holds the pid (perhaps another user's: EPERM). It is the writer unless it started at
  // another time.
  if (w.start == 0) return false;  // written where start times could not be read
  const std::optional<uint64_t> start = ProcessStartTime(w.pid);
  return start && *start != w.start;
}

// Removes the regular files of `folder` named `prefix` and a tail that `parse` takes for a writer's,
// whose writer is gone.
template <class Parse>
void RemoveAbandoned(const std::string& folder, const std::string& prefix, Parse parse) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int fd = ::dirfd(dir);
  const std::string host = HostTag();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::optional<Writer> writer = parse(name.substr(prefix.size()));
    if (!writer) continue;
    struct stat st {};
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (WriterIsGone(*writer, host)) ::unlinkat(fd, entry->d_name, 0);  // best effort
  }
  ::closedir(dir);
}

void RemoveAbandonedTemporaries(const std::string& folder, const std::string& prefix) {
  RemoveAbandoned(folder, prefix, ParseTemporaryTail);
}

// Whether `name` is that of a temporary an AtomicFile of this process made (and so holds open, or
// left to its owner): "." <key> ".tp-" and this process's tag.
bool IsOwnTemporary(const std::string& name) {
  const size_t at = name.rfind(".tp-");
  if (name.empty() || name[0] != '.' || at == std::string::npos || at < 2) return false;
  std::string_view tail(name);
  tail.remove_prefix(at + 4);
  const std::string own = AtomicFile::WriterTag(::getpid()) + "-";
  if (own.size() < 2 || tail.compare(0, own.size(), own) != 0) return false;
  return ParseTemporaryTail(tail).has_value();
}

}  // namespace

void AtomicFile::RemoveAbandonedFiles(const std::string& folder, const std::string& prefix) {
  RemoveAbandoned(folder, prefix, [](std::string_view tail) -> std::optional<Writer> {
    std::optional<Writer> w = TakeWriter(tail);
    if (!w || !(tail.empty() || tail[0] == '.')) return std::nullopt;
    return w;
  });
}

std::string AtomicFile::WriterTag(int64_t pid) {
  if (pid <= 0 || pid > INT_MAX) return {};
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return {};
  return std::to_string(pid) + "-" + std::to_string(ProcessStartTime(pid).value_or(0)) + "-" + HostTag();
}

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
  // A temporary of this process handed on to a writer is written in place (see the header).
  struct stat st {};
  if (IsOwnTemporary(target->Name()) && ::lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    inPlace_ = true;
    temporary_ = target_;
    return true;
  }
  // Hidden, next to the target (so the rename stays on one volume), named as the header says.
  const std::string prefix = "." + TargetKey(target->Name()) + ".tp-";
  RemoveAbandonedTemporaries(folder->AbsolutePath(), prefix);
  const std::string tag = WriterTag(::getpid());
  std::string pattern = folder->Child(prefix + tag + "-XXXXXX.tmp")->AbsolutePath();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemps(buffer.data(), 4, O_CLOEXEC);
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
  // Written in place, the file starts afresh as a new temporary would.
  stream_ = BinaryStream::Open(
      temporary_, inPlace_ ? BinaryStream::Access::Create : BinaryStream::Access::ReadWrite, &code);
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
  if (inPlace_) {
    // Its owner renames it over the target, or removes it.
    temporary_.clear();
    finished_ = true;
    committed_ = true;
    return true;
  }
  // The new file gets the old file's permissions, or those of a freshly made file.
  struct stat st {};
  const mode_t mode = ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  ::chmod(temporary_.c_str(), mode);
  // Held over the rename, so that the file replaced is let go of apart (see ReleaseReplaced).
  const int replaced = ::open(target_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Fail(FileError::FromErrno(errno));
    if (replaced >= 0) ::close(replaced);
    Discard();
    return false;
  }
  ReleaseReplaced(replaced);
  temporary_.clear();
  finished_ = true;
  committed_ = true;
  FolderItemPtr target = FolderItem::FromPath(target_);
  if (target && target->Parent()) SyncFolder(target->Parent()->AbsolutePath());
  return true;
}

void AtomicFile::Discard() {
  if (stream_) stream_->Close();
  if (!temporary_.empty() && !inPlace_) ::unlink(temporary_.c_str());
  temporary_.clear();
  finished_ = true;
}

}  // namespace platform

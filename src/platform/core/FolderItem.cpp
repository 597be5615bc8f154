/*
 * Answers questions about a file or folder named by an absolute path, and creates, moves, copies,
 * trashes and opens it. The object holds the path in normal form and asks the file system again on
 * each query; a listing taken by Count is what it keeps for Item. Moves and copies first pass
 * ResolveDestination, then use RenameNoReplace or CopyTree, with RemoveTree cleaning up after a
 * failed copy. Operations that can fail leave their reason in lastError_, translated from errno,
 * so errno has to be read before another system call changes it.
 */
#include "platform/core/FolderItem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <utility>

#include "platform/core/SpecialFolder.h"
#include "platform/core/Text.h"

namespace platform {

// A folder that a Count/Item walk went through, identified by device and inode so that a link back
// to it is recognised under any name.
struct FolderItem::WalkStep {
  dev_t device;
  ino_t inode;
  // Children of one folder share this chain; it is const, so no walk can alter another's.
  std::shared_ptr<const WalkStep> above;
};

namespace {

// GetSaveInfo writes this prefix and GetFolderItem recognises it; changing it would make strings
// saved earlier unreadable.
const std::string kSaveInfoMark = "tpsi1:";
// Seconds from 1904-01-01 to 1970-01-01, both as wall-clock times.
constexpr double kUnixTo1904 = 2082844800.0;

// Works on the text alone, without consulting links: "/a//b/../c/" becomes "/a/c", and ".." at the
// root stays at the root. The result has no trailing slash except for "/" itself, which the path
// helpers below rely on.
bool NormalizePath(const std::string& in, std::string& out) {
  // An embedded zero byte would cut the path short once it is passed as a C string.
  if (in.empty() || in[0] != '/' || in.find('\0') != std::string::npos) return false;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= in.size()) {
    size_t end = in.find('/', start);
    if (end == std::string::npos) end = in.size();
    const std::string part = in.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  out.clear();
  for (const auto& part : parts) out += "/" + part;
  if (out.empty()) out = "/";
  return true;
}

// The parent of "/" is "/" again, so loops that climb must test for the root themselves.
std::string ParentPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == 0 || slash == std::string::npos) return "/";
  return path.substr(0, slash);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string BaseName(const std::string& path) {
  if (path == "/") return "/";
  return path.substr(path.rfind('/') + 1);
}

// Refusing slashes, "." and ".." makes sure that a joined name is a direct entry of its folder.
bool ValidName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Follows links, so a link whose target is gone counts as missing.
bool StatPath(const std::string& path, struct stat& st) {
  return ::stat(path.c_str(), &st) == 0;
}

// Looks at the link itself. Renaming, deleting and checks for a taken name use this, because a
// dangling link still occupies its name.
bool LStatPath(const std::string& path, struct stat& st) {
  return ::lstat(path.c_str(), &st) == 0;
}

// Encodes byte by byte, so names that are not UTF-8 survive: "a b" becomes "a%20b". Slashes stay
// as separators.
std::string PercentEncode(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size() * 3);
  for (const unsigned char c : path) {
    // The bound keeps out bytes that isalnum may accept as letters in some locales.
    if (std::isalnum(c) && c < 0x80) {
      out += static_cast<char>(c);
    } else if (c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

// The canonical form of a path: links resolved for the part that exists, the rest appended as named.
std::string CanonicalPath(const std::string& path) {
  std::string existing = path;
  std::string rest;
  // Climbs until realpath succeeds, moving each unresolved name to the front of rest. If only
  // "/home" exists, "/home/new/file" resolves "/home" and appends "/new/file".
  for (;;) {
    if (char* resolved = ::realpath(existing.c_str(), nullptr)) {
      std::string result(resolved);
      std::free(resolved);
      // A root result is dropped so that the joined path does not start with two slashes.
      return rest.empty() ? result : (result == "/" ? rest : result + rest);
    }
    if (existing == "/") return path;
    rest = "/" + BaseName(existing) + rest;
    existing = ParentPath(existing);
  }
}

// The nearest folder at or above the path that exists.
std::string ExistingAncestor(const std::string& path) {
  // Returns the path itself when it exists, even if it is a file. The root ends the climb
  // untested.
  std::string current = path;
  struct stat st {};
  while (current != "/" && !StatPath(current, st)) current = ParentPath(current);
  return current;
}

// A file system time as Date::TotalSeconds counts it (local time, from 1904); false when the time
// cannot be converted.
bool LocalSecondsFromUnix(int64_t seconds, int64_t nanoseconds, double& out) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  if (!::localtime_r(&t, &local)) return false;
  // tm_gmtoff is the zone's offset at that very moment, so a summer date gets the summer offset.
  // In a zone one hour ahead of UTC, Unix time 0 gives 2082844800 + 3600.
  out = static_cast<double>(seconds + local.tm_gmtoff) + kUnixTo1904 + static_cast<double>(nanoseconds) / 1e9;
  return true;
}

DatePtr DateFromUnix(int64_t seconds, int64_t nanoseconds) {
  double total = 0;
  if (!LocalSecondsFromUnix(seconds, nanoseconds, total)) return nullptr;
  auto date = std::make_shared<Date>();
  date->SetTotalSeconds(total);
  return date;
}

// The reverse of LocalSecondsFromUnix. gmtime_r merely splits the wall-clock count into fields
// without shifting it; mktime then reads those fields as local time.
bool UnixFromDate(const Date& date, struct timespec& out) {
  const double wall = date.TotalSeconds() - kUnixTo1904;
  // The bound keeps the conversion to time_t within range.
  if (!std::isfinite(wall) || std::fabs(wall) > 1e15) return false;
  const double whole = std::floor(wall);
  const time_t asUtc = static_cast<time_t>(whole);
  struct tm fields {};
  if (!::gmtime_r(&asUtc, &fields)) return false;
  fields.tm_isdst = -1;  // let the local rules decide whether summer time applies
  out.tv_sec = ::mktime(&fields);
  // Rounding can reach a full 1000000000, which is not a valid nanosecond value, so it is capped.
  out.tv_nsec = std::min<long>(999999999L, std::lround((wall - whole) * 1e9));
  return true;
}

// Moves a path to a new name without ever replacing what is there.
bool RenameNoReplace(const std::string& from, const std::string& to, int& err) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  err = errno;
  // These errors are taken to mean that the kernel or file system lacks the no-replace flag;
  // others, such as EEXIST or EXDEV, go back to the caller.
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return false;
  // The file system cannot refuse by itself: check first (a small window remains).
  struct stat st {};
  if (LStatPath(to, st)) {
    err = EEXIST;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  err = errno;
  return false;
}

// Deletes depth first, since rmdir needs an empty folder. It stops at the first failure, leaving
// the rest in place. Links are unlinked, not entered, so their targets stay untouched.
bool RemoveTree(const std::string& path, int& err) {
  struct stat st {};
  if (!LStatPath(path, st)) {
    err = errno;
    // Something already gone counts as removed.
    return errno == ENOENT;
  }
  if (S_ISDIR(st.st_mode)) {
    // When the folder cannot be read, rmdir is still tried: it succeeds on an empty folder and
    // otherwise supplies the error.
    if (DIR* dir = ::opendir(path.c_str())) {
      // Names are gathered and the folder closed before recursing, so deletions do not disturb the
      // reading and deep trees do not pile up open handles.
      std::vector<std::string> names;
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
      for (const auto& name : names) {
        if (!RemoveTree(JoinPath(path, name), err)) return false;
      }
    }
    if (::rmdir(path.c_str()) != 0) {
      err = errno;
      return false;
    }
    return true;
  }
  if (::unlink(path.c_str()) != 0) {
    err = errno;
    return false;
  }
  return true;
}

// On failure a partly written target may remain; the callers clear it away with RemoveTree.
bool CopyRegularFile(const std::string& from, const std::string& to, const struct stat& st, int& err) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    err = errno;
    return false;
  }
  // O_EXCL refuses an existing target. The copy stays private to the owner until its contents are
  // complete and the source's permissions are applied.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    err = errno;
    ::close(in);
    return false;
  }
  bool ok = true;
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      ok = false;
      break;
    }
    if (n == 0) break;
    ssize_t done = 0;
    // write may accept fewer bytes than offered, so the remainder is offered again from done.
    while (done < n) {
      const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        // A write of zero bytes sets no errno, so a general I/O error stands in.
        err = w < 0 ? errno : EIO;
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  if (ok) {
    ::fchmod(out, st.st_mode & 07777);
    // The times are applied after the last write, which would otherwise move the modification time
    // to now.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  // close can report a write that failed late. An earlier error keeps precedence because it is the
  // actual cause.
  if (::close(out) != 0 && ok) {
    err = errno;
    ok = false;
  }
  ::close(in);
  return ok;
}

// Copies a file, link or folder tree. Links inside a copied folder are copied as links, never
// followed, so a link loop cannot make the copy endless. `followTop` copies what a top-level link
// points to instead of the link.
bool CopyTree(const std::string& from, const std::string& to, bool followTop, int& err) {
  struct stat st {};
  if (!(followTop ? StatPath(from, st) : LStatPath(from, st))) {
    err = errno;
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
    if (n < 0) {
      err = errno;
      return false;
    }
    // readlink adds no terminator, so the length comes from its result. The link text is copied
    // unchanged, which means a relative link counts from its new place.
    target.resize(static_cast<size_t>(n));
    if (::symlink(target.c_str(), to.c_str()) != 0) {
      err = errno;
      return false;
    }
    return true;
  }
  if (S_ISDIR(st.st_mode)) {
    // Fails if the target exists. The owner needs write access while the folder is being filled,
    // so the source's mode, which may be read-only, is applied at the end.
    if (::mkdir(to.c_str(), 0700) != 0) {
      err = errno;
      return false;
    }
    DIR* dir = ::opendir(from.c_str());
    if (!dir) {
      err = errno;
      return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const auto& name : names) {
      if (!CopyTree(JoinPath(from, name), JoinPath(to, name), false, err)) return false;
    }
    ::chmod(to.c_str(), st.st_mode & 07777);
    return true;
  }
  if (S_ISREG(st.st_mode)) return CopyRegularFile(from, to, st, err);
  err = ENOTSUP;  // devices, sockets and pipes are not copied
  return false;
}

// Sorted entry names of a folder, hidden ones included. *err is the reason when it cannot be read.
std::vector<std::string> ListFolder(const std::string& path, int* err = nullptr) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  // Read right after opendir, before another call can overwrite errno.
  if (err) *err = dir ? 0 : errno;
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // Names that CompareText finds equal are ordered by their bytes, so positions do not depend on
    // the order in which the disk returns them.
    const int32_t order = CompareText(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

std::string LowerExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  // A leading dot marks a hidden file, not an extension: ".profile" has none, while "a.tar.GZ"
  // gives "gz".
  if (dot == std::string::npos || dot == 0) return std::string();
  return LowerText(name.substr(dot + 1));
}

struct KindByExtension {
  const char* extension;
  const char* type;
  // Four characters, with trailing blanks being part of the code.
  const char* macType;
};

// Common kinds, so that a file made elsewhere answers its type as the framework derived it.
constexpr KindByExtension kKinds[] = {
    {"mov", "video/quicktime", "MooV"},
    {"qt", "video/quicktime", "MooV"},
    {"mp4", "video/mp4", "mpg4"},
    {"m4v", "video/mp4", "M4V "},
    {"m4a", "audio/mp4", "M4A "},
    {"aif", "aiff", "AIFF"},
    {"aiff", "aiff", "AIFF"},
    {"wav", "audio/wav", "WAVE"},
    {"mp3", "audio/mpeg", "MP3 "},
    {"jpg", "image/jpeg", "JPEG"},
    {"jpeg", "image/jpeg", "JPEG"},
    {"png", "image/png", "PNGf"},
    {"gif", "image/gif", "GIFf"},
    {"tif", "image/tiff", "TIFF"},
    {"tiff", "image/tiff", "TIFF"},
    {"txt", "text/plain", "TEXT"},
    {"xml", "xml", "TEXT"},
};

// The pointer leads into the static table and stays valid for the whole run.
const KindByExtension* KindOf(const std::string& name) {
  const std::string extension = LowerExtension(name);
  for (const auto& kind : kKinds) {
    if (extension == kind.extension) return &kind;
  }
  return nullptr;
}

std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored and the default under the home folder used.
  if (xdg && xdg[0] == '/') return xdg;
  return SpecialFolder::UserHome()->AbsolutePath() + "/.local/share";
}

// Creates missing parents first, each with the given mode; folders already present keep theirs.
bool MakeFolders(const std::string& path, mode_t mode) {
  struct stat st {};
  if (StatPath(path, st)) return S_ISDIR(st.st_mode);
  if (path != "/" && !MakeFolders(ParentPath(path), mode)) return false;
  // EEXIST means that another process created the folder since the check above.
  return ::mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

// The top of the mounted file system that holds the path.
std::string MountTop(const std::string& path, dev_t device) {
  std::string current = path;
  while (current != "/") {
    const std::string parent = ParentPath(current);
    struct stat st {};
    // The step where the device changes is the mount boundary: with a disk mounted at
    // "/media/disk", the climb from "/media/disk/a/b" ends at "/media/disk".
    if (!StatPath(parent, st) || st.st_dev != device) break;
    current = parent;
  }
  return current;
}

// The Trash folder for an item on the given device: the user's own when it is on the same volume,
// else "$topdir/.Trash-$uid" on that volume (made when missing and safe to use). Empty when none.
std::string TrashFolderFor(const std::string& path, dev_t device) {
  const std::string home = DataHome() + "/Trash";
  struct stat st {};
  // The Trash folder may not exist yet, so its nearest existing ancestor tells which volume it
  // would be on.
  if (StatPath(ExistingAncestor(home), st) && st.st_dev == device) return home;
  const std::string top = MountTop(path, device);
  const std::string own = JoinPath(top, ".Trash-" + std::to_string(::getuid()));
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  // The name may already be taken by a link, a file or another user's folder. Those are turned
  // down, and the caller falls back to the home Trash.
  if (!LStatPath(own, st) || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return std::string();
  return own;
}

std::string TrashDeletionDate() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

}  // namespace

// Entry point for outside text; relative or empty paths give nullptr. Nothing needs to exist on
// disk.
FolderItemPtr FolderItem::FromPath(const std::string& absolutePath) {
  std::string normal;
  if (!NormalizePath(absolutePath, normal)) return nullptr;
  return FolderItemPtr(new FolderItem(std::move(normal)));
}

FolderItemPtr FolderItem::Clone() const {
  return FolderItemPtr(new FolderItem(*this));
}

// Does not normalise, so pass only paths built from path_ by the helpers above.
FolderItemPtr FolderItem::Make(std::string path) const {
  return FolderItemPtr(new FolderItem(std::move(path)));
}

std::string FolderItem::Name() const {
  return BaseName(path_);
}

// Renames on disk when something is there; otherwise just changes which path the object names. On
// failure the object keeps its old path.
void FolderItem::SetName(const std::string& name) {
  lastError_ = FileError::NoError;
  if (!ValidName(name) || path_ == "/") {
    lastError_ = FileError::InvalidName;
    return;
  }
  // Without this, renaming to the same name would find the target taken and fail.
  if (name == Name()) return;
  const std::string target = JoinPath(ParentPath(path_), name);
  struct stat st {};
  if (LStatPath(path_, st)) {
    int err = 0;
    if (!RenameNoReplace(path_, target, err)) {
      lastError_ = FileError::FromErrno(err);
      return;
    }
  }
  path_ = target;
  // The next Item call lists the folder again under its new path.
  listed_ = false;
  listing_.clear();
}

std::string FolderItem::DisplayName() const {
  const std::string name = Name();
  // Names that are not UTF-8 come from other systems; show them as the file manager would.
  return QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size())).toStdString();
}

std::string FolderItem::AbsolutePath() const {
  return path_;
}

std::string FolderItem::URLPath() const {
  std::string path = PercentEncode(path_);
  // The trailing slash depends on what is on disk now, so the same path can give a different URL
  // once the folder exists.
  if (path_ != "/" && Directory()) path += "/";
  return "file://" + path;
}

FolderItemPtr FolderItem::Parent() const {
  if (path_ == "/") return nullptr;
  return Make(ParentPath(path_));
}

FolderItemPtr FolderItem::Child(const std::string& name) const {
  if (!ValidName(name)) return nullptr;
  return Make(JoinPath(path_, name));
}

std::string FolderItem::GetSaveInfo() const {
  // Links are resolved, so the saved text names the real location and not the link.
  return kSaveInfoMark + CanonicalPath(path_);
}

bool FolderItem::Exists() const {
  struct stat st {};
  return StatPath(path_, st);
}

bool FolderItem::Directory() const {
  struct stat st {};
  return StatPath(path_, st) && S_ISDIR(st.st_mode);
}

bool FolderItem::IsAlias() const {
  struct stat st {};
  return LStatPath(path_, st) && S_ISLNK(st.st_mode);
}

// Name() is never empty for a normalised path, so its first character can be read.
bool FolderItem::Visible() const {
  return path_ == "/" || Name()[0] != '.';
}

bool FolderItem::IsReadable() const {
  struct stat st {};
  if (!StatPath(path_, st)) return false;
  // A folder also needs the execute right, without which its entries cannot be reached.
  return ::access(path_.c_str(), S_ISDIR(st.st_mode) ? (R_OK | X_OK) : R_OK) == 0;
}

// Something that does not exist yet is judged by whether its parent folder would allow creating
// it.
bool FolderItem::IsWriteable() const {
  struct stat st {};
  if (StatPath(path_, st)) {
    return ::access(path_.c_str(), S_ISDIR(st.st_mode) ? (W_OK | X_OK) : W_OK) == 0;
  }
  if (path_ == "/") return false;
  const std::string folder = ParentPath(path_);
  return StatPath(folder, st) && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

int64_t FolderItem::Length() const {
  struct stat st {};
  if (!StatPath(path_, st) || S_ISDIR(st.st_mode)) return 0;
  return static_cast<int64_t>(st.st_size);
}

DatePtr FolderItem::CreationDate() const {
  struct statx sx {};
  if (::statx(AT_FDCWD, path_.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return nullptr;
  // Not every file system records a creation time; the mask tells, and the modification time
  // replaces it.
  const auto& when = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
  return DateFromUnix(when.tv_sec, when.tv_nsec);
}

DatePtr FolderItem::ModificationDate() const {
  struct stat st {};
  if (!StatPath(path_, st)) return nullptr;
  return DateFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

// One statx call fills all the fields, so they describe the same moment and cost a single query.
// When it fails, the default Status is returned.
FolderItem::Status FolderItem::GetStatus() const {
  Status status;
  struct statx sx {};
  if (::statx(AT_FDCWD, path_.c_str(), 0, STATX_TYPE | STATX_SIZE | STATX_BTIME | STATX_MTIME, &sx) != 0)
    return status;
  status.exists = true;
  status.directory = S_ISDIR(sx.stx_mode);
  status.length = status.directory ? 0 : static_cast<int64_t>(sx.stx_size);
  const auto& born = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
  LocalSecondsFromUnix(born.tv_sec, born.tv_nsec, status.creationSeconds);
  LocalSecondsFromUnix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec, status.modificationSeconds);
  return status;
}

void FolderItem::SetModificationDate(const Date& date) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the access time as it is.
  times[0].tv_nsec = UTIME_OMIT;
  if (!UnixFromDate(date, times[1])) {
    lastError_ = FileError::InvalidName;
    return;
  }
  lastError_ =
      ::utimensat(AT_FDCWD, path_.c_str(), times, 0) == 0 ? FileError::NoError : FileError::FromErrno(errno);
}

int64_t FolderItem::FreeSpace() const {
  struct statvfs vfs {};
  // A path not yet created is measured on the volume of its nearest existing ancestor.
  if (::statvfs(ExistingAncestor(path_).c_str(), &vfs) != 0) return 0;
  // f_bavail counts the blocks open to ordinary users, leaving out those reserved for root.
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

std::string FolderItem::Type() const {
  // A type stored on this object wins over the one derived from the extension.
  if (!type_.empty()) return type_;
  const KindByExtension* kind = KindOf(Name());
  return kind ? kind->type : std::string();
}

std::string FolderItem::MacType() const {
  if (!macType_.empty()) return macType_;
  const KindByExtension* kind = KindOf(Name());
  return kind ? kind->macType : "????";
}

std::string FolderItem::MacCreator() const {
  return macCreator_.empty() ? "????" : macCreator_;
}

// Reads the folder anew on each call and replaces the listing that Item indexes. Call it again to
// see changes on disk; positions from an earlier call may then mean other entries.
int32_t FolderItem::Count() const {
  listing_.clear();
  // Set even when the result is 0, so that Item does not repeat the attempt.
  listed_ = true;
  struct stat st {};
  if (!StatPath(path_, st) || !S_ISDIR(st.st_mode)) return 0;
  // Compares this folder with those the walk came through, not with siblings, so a folder reached
  // by two separate routes is still listed in both.
  for (auto step = walk_; step; step = step->above) {
    // Reached again through a link inside itself: listing it would lead round the loop forever.
    if (step->device == st.st_dev && step->inode == st.st_ino) return 0;
  }
  int err = 0;
  listing_ = ListFolder(path_, &err);
  lastError_ = FileError::FromErrno(err);
  return static_cast<int32_t>(std::min<size_t>(listing_.size(), INT32_MAX));
}

// The index starts at 1. The name comes from the stored listing, so an entry deleted since then
// still yields an item.
FolderItemPtr FolderItem::Item(int32_t index) const {
  if (!listed_) Count();
  if (index < 1 || static_cast<size_t>(index) > listing_.size()) return nullptr;
  struct stat st {};
  if (!StatPath(path_, st)) return nullptr;
  auto item = Make(JoinPath(path_, listing_[static_cast<size_t>(index) - 1]));
  // Hands the child this folder's identity in front of the existing chain, which is what lets
  // Count recognise a loop further down.
  item->walk_ = std::make_shared<const WalkStep>(WalkStep{st.st_dev, st.st_ino, walk_});
  return item;
}

std::vector<FolderItemPtr> FolderItem::Children() const {
  std::vector<FolderItemPtr> items;
  const int32_t count = Count();
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 1; i <= count; ++i) {
    // Item returns nullptr if the folder disappears during the loop, so the result can be shorter
    // than the count.
    if (auto item = Item(i)) items.push_back(std::move(item));
  }
  return items;
}

// Visits each folder before its contents, in listing order, and ends the entire walk when visit
// returns false. The starting folder itself is not visited.
void FolderItem::Walk(const std::function<bool(const FolderItemPtr&)>& visit) const {
  struct stat st {};
  if (!StatPath(path_, st) || !S_ISDIR(st.st_mode)) return;
  // Seeded with the start, so a link back to it is not entered.
  std::set<std::pair<dev_t, ino_t>> seen{{st.st_dev, st.st_ino}};
  // Depth first with an explicit stack, so that deep trees cannot exhaust the call stack.
  std::vector<FolderItemPtr> pending;
  auto pushChildren = [&pending](const std::string& folder) {
    const std::vector<std::string> names = ListFolder(folder);
    // Pushed in reverse because the stack returns the last one first.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      pending.push_back(FolderItemPtr(new FolderItem(JoinPath(folder, *it))));
    }
  };
  pushChildren(path_);
  while (!pending.empty()) {
    FolderItemPtr item = std::move(pending.back());
    pending.pop_back();
    struct stat entry {};
    const bool isFolder = StatPath(item->path_, entry) && S_ISDIR(entry.st_mode);
    // A folder met again under another name is skipped without a visit. Files are not tracked, so
    // one linked twice is visited twice.
    if (isFolder && !seen.insert({entry.st_dev, entry.st_ino}).second) continue;
    if (!visit(item)) return;
    // Listed after the visit and from the item's current path, so entries that visit adds or
    // removes in the folder are taken into account.
    if (isFolder) pushChildren(item->path_);
  }
}

bool FolderItem::CreateAsFolder() {
  if (::mkdir(path_.c_str(), 0777) == 0) {
    lastError_ = FileError::NoError;
    return true;
  }
  const int err = errno;
  // For mkdir, ENOENT means that the parent folder is missing. The parent is not created here.
  lastError_ = err == ENOENT ? FileError::DestDoesNotExist : FileError::FromErrno(err);
  return false;
}

// Removes a file, a link or an empty folder, never a tree; a link goes without its target.
bool FolderItem::Delete() {
  struct stat st {};
  if (!LStatPath(path_, st)) {
    lastError_ = FileError::FromErrno(errno);
    return false;
  }
  const int result = S_ISDIR(st.st_mode) ? ::rmdir(path_.c_str()) : ::unlink(path_.c_str());
  if (result == 0) {
    lastError_ = FileError::NoError;
    return true;
  }
  // A folder that still holds items is "busy", as the framework reported it.
  lastError_ = (errno == ENOTEMPTY || errno == EEXIST) ? FileError::FileInUse : FileError::FromErrno(errno);
  return false;
}

// Works out the final path for a move or copy and makes the checks common to both, without
// changing anything on disk. When it returns false, lastError_ is already set and target must not
// be used.
bool FolderItem::ResolveDestination(const FolderItem& destination, std::string& target) const {
  struct stat st {};
  if (!LStatPath(path_, st)) {
    lastError_ = FileError::FromErrno(errno);
    return false;
  }
  if (path_ == "/") {
    lastError_ = FileError::AccessDenied;
    return false;
  }
  const std::string& dest = destination.path_;
  // An existing folder receives the item under its present name: "/a/x" to "/b" gives "/b/x".
  // Otherwise the destination is itself the new full name, and its parent must exist.
  if (StatPath(dest, st) && S_ISDIR(st.st_mode)) {
    target = JoinPath(dest, Name());
  } else {
    target = dest;
    if (!StatPath(ParentPath(dest), st) || !S_ISDIR(st.st_mode)) {
      lastError_ = FileError::DestDoesNotExist;
      return false;
    }
  }
  if (LStatPath(target, st)) {
    lastError_ = FileError::DestinationExists;
    return false;
  }
  // A folder cannot go inside itself.
  const std::string source = CanonicalPath(path_);
  const std::string into = CanonicalPath(target);
  // The slash is part of the comparison so that "/a/bc" does not count as inside "/a/b".
  if (into == source || into.compare(0, source.size() + 1, source + "/") == 0) {
    lastError_ = FileError::InvalidName;
    return false;
  }
  return true;
}

// The object keeps its old path after a successful move; callers that need the new place must name
// it themselves.
bool FolderItem::MoveFileTo(const FolderItem& destination) {
  std::string target;
  if (!ResolveDestination(destination, target)) return false;
  int err = 0;
  if (RenameNoReplace(path_, target, err)) {
    lastError_ = FileError::NoError;
    return true;
  }
  // EXDEV says that source and target are on different volumes, where a rename is impossible.
  if (err != EXDEV) {
    lastError_ = FileError::FromErrno(err);
    return false;
  }
  // Another volume: copy, and remove the original only once the copy is whole.
  if (!CopyTree(path_, target, false, err)) {
    int ignored = 0;
    // ResolveDestination found the target free, so this clears what the copy left. The separate
    // error variable preserves the cause of the failure.
    RemoveTree(target, ignored);
    lastError_ = FileError::FromErrno(err);
    return false;
  }
  if (!RemoveTree(path_, err)) {
    lastError_ = FileError::FromErrno(err);  // both copies remain; nothing is lost
    return false;
  }
  lastError_ = FileError::NoError;
  return true;
}

bool FolderItem::CopyFileTo(const FolderItem& destination) {
  std::string target;
  if (!ResolveDestination(destination, target)) return false;
  int err = 0;
  // A link at the top is followed, so the copy holds the target's contents under the link's name.
  // MoveFileTo passes false and moves the link itself.
  if (!CopyTree(path_, target, true, err)) {
    int ignored = 0;
    RemoveTree(target, ignored);
    lastError_ = FileError::FromErrno(err);
    return false;
  }
  lastError_ = FileError::NoError;
  return true;
}

// Each trashed item consists of an entry in "files" and a record of the same name in "info". The
// record is written first and withdrawn again if the move fails.
bool FolderItem::MoveToTrash() {
  struct stat st {};
  if (!LStatPath(path_, st)) {
    lastError_ = FileError::FromErrno(errno);
    return false;
  }
  if (path_ == "/") {
    lastError_ = FileError::AccessDenied;
    return false;
  }
  std::string trash = TrashFolderFor(path_, st.st_dev);
  // The home Trash is the fallback; from another volume the rename below then fails with EXDEV and
  // the item is copied.
  if (trash.empty()) trash = DataHome() + "/Trash";
  const std::string files = trash + "/files";
  const std::string info = trash + "/info";
  if (!MakeFolders(files, 0700) || !MakeFolders(info, 0700)) {
    lastError_ = FileError::FromErrno(errno);
    return false;
  }
  const std::string record = "[Trash Info]\nPath=" + PercentEncode(CanonicalPath(path_)) +
                             "\nDeletionDate=" + TrashDeletionDate() + "\n";
  const std::string name = Name();
  for (int attempt = 1; attempt < 10000; ++attempt) {
    // Repeated names get a number: "a.txt", then "a.txt.2", then "a.txt.3".
    const std::string trashName = attempt == 1 ? name : name + "." + std::to_string(attempt);
    const std::string infoPath = info + "/" + trashName + ".trashinfo";
    const std::string filePath = files + "/" + trashName;
    // The record is made first and exclusively: it reserves the name against other programs.
    const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      lastError_ = FileError::FromErrno(errno);
      return false;
    }
    const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    const bool closed = ::close(fd) == 0;
    struct stat there {};
    // An entry without a record can already hold this name. The fresh record is dropped and the
    // next number tried.
    if (written && closed && LStatPath(filePath, there)) {
      ::unlink(infoPath.c_str());
      continue;
    }
    // A record that was not written in full stops the move, since the item could not be put back
    // without it.
    int err = written && closed ? 0 : EIO;
    bool moved = err == 0 && RenameNoReplace(path_, filePath, err);
    if (!moved && err == EXDEV) {
      moved = CopyTree(path_, filePath, false, err);
      if (moved) {
        // The original is removed only after the whole copy has succeeded.
        moved = RemoveTree(path_, err);
      } else {
        int ignored = 0;
        RemoveTree(filePath, ignored);
      }
    }
    if (!moved) {
      ::unlink(infoPath.c_str());
      lastError_ = FileError::FromErrno(err);
      return false;
    }
    lastError_ = FileError::NoError;
    return true;
  }
  lastError_ = FileError::DestinationExists;
  return false;
}

BinaryStreamPtr FolderItem::CreateBinaryFile(const std::string& type) {
  int32_t code = 0;
  auto stream = BinaryStream::Open(path_, BinaryStream::Access::Create, &code);
  lastError_ = code;
  // When creating, "not found" can only concern the folder, so the code is made more precise.
  if (!stream && code == FileError::FileNotFound) lastError_ = FileError::DestDoesNotExist;
  // The type is remembered in this object alone; another object for the same path derives its type
  // from the extension.
  if (stream && !type.empty()) type_ = type;
  return stream;
}

BinaryStreamPtr FolderItem::OpenAsBinaryFile(bool writeable) const {
  int32_t code = 0;
  auto stream = BinaryStream::Open(
      path_, writeable ? BinaryStream::Access::ReadWrite : BinaryStream::Access::Read, &code);
  lastError_ = code;
  return stream;
}

TextInputStreamPtr FolderItem::OpenAsTextFile() const {
  int32_t code = 0;
  auto stream = TextInputStream::Open(path_, &code);
  lastError_ = code;
  return stream;
}

TextOutputStreamPtr FolderItem::CreateTextFile() {
  int32_t code = 0;
  auto stream = TextOutputStream::Open(path_, false, &code);
  lastError_ = code;
  return stream;
}

TextOutputStreamPtr FolderItem::AppendToTextFile() {
  int32_t code = 0;
  auto stream = TextOutputStream::Open(path_, true, &code);
  lastError_ = code;
  return stream;
}

// Accepts text from GetSaveInfo or a plain absolute path and gives nullptr for anything else. Both
// forms pass through FromPath, so saved text is normalised again.
FolderItemPtr GetFolderItem(const std::string& saveInfo, int32_t pathMode) {
  (void)pathMode;
  if (saveInfo.compare(0, kSaveInfoMark.size(), kSaveInfoMark) == 0) {
    return FolderItem::FromPath(saveInfo.substr(kSaveInfoMark.size()));
  }
  if (!saveInfo.empty() && saveInfo[0] == '/') return FolderItem::FromPath(saveInfo);
  return nullptr;
}

}  // namespace platform

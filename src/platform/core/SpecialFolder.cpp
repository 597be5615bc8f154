#include "platform/core/SpecialFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/AtomicFile.h"

namespace platform {

namespace {

const char kApplicationName[] = "Tessaplay";
// Temporary files: "tessaplay-<pid>-<start>-<host>-<random>", and the hidden temporaries of saves
// into them.
const char kTemporaryPrefix[] = "tessaplay-";
const char kHiddenTemporaryPrefix[] = ".tessaplay-";

std::string FromQt(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

FolderItemPtr MadeFolder(const std::string& path) {
  FolderItemPtr folder = FolderItem::FromPath(path);
  if (folder && !folder->Exists()) QDir().mkpath(QFile::decodeName(path.c_str()));
  return folder;
}

}  // namespace

FolderItemPtr SpecialFolder::UserHome() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return FolderItem::FromPath(home);
  return FolderItem::FromPath(FromQt(QDir::homePath()));
}

FolderItemPtr SpecialFolder::Documents() {
  FolderItemPtr folder =
      MadeFolder(FromQt(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
  return folder && folder->Directory() ? folder : UserHome();
}

FolderItemPtr SpecialFolder::Desktop() {
  FolderItemPtr folder =
      FolderItem::FromPath(FromQt(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
  return folder && folder->Directory() ? folder : UserHome();
}

FolderItemPtr SpecialFolder::Preferences() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string base =
      config && config[0] == '/' ? std::string(config) : UserHome()->AbsolutePath() + "/.config";
  return MadeFolder(base + "/" + kApplicationName);
}

FolderItemPtr SpecialFolder::Temporary() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && tmp[0] == '/') {
    if (FolderItemPtr folder = FolderItem::FromPath(tmp); folder && folder->Directory()) return folder;
  }
  return FolderItem::FromPath("/tmp");
}

FolderItemPtr SpecialFolder::ApplicationFolder() {
  std::string exe(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (n > 0) {
    exe.resize(static_cast<size_t>(n));
    if (FolderItemPtr program = FolderItem::FromPath(exe)) return program->Parent();
  }
  return FolderItem::FromPath(FromQt(QDir::currentPath()));
}

FolderItemPtr GetTemporaryFolderItem() {
  FolderItemPtr folder = SpecialFolder::Temporary();
  if (!folder) return nullptr;
  // The name says whose file it is, as an AtomicFile's temporary does, so that the files of a program
  // killed in its work (and the temporaries of saves into them) are cleared here, and never those of
  // a copy that is still running.
  const std::string path = folder->AbsolutePath();
  for (const char* prefix : {kTemporaryPrefix, kHiddenTemporaryPrefix})
    AtomicFile::RemoveAbandonedFiles(path, prefix);
  std::string pattern = path + "/" + kTemporaryPrefix + AtomicFile::WriterTag(::getpid()) + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);  // mode 0600, a name nobody else holds
  if (fd < 0) return nullptr;
  ::close(fd);
  return FolderItem::FromPath(buffer.data());
}

}  // namespace platform

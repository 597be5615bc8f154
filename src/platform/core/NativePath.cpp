#include "platform/core/detail/NativePath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QStringList>

namespace platform::detail {

namespace {

std::string Bytes(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The one entry of the folder whose name Qt decodes to `part`, or `part` encoded when there is
// none or more than one.
std::string EntryDecodedAs(const std::string& folder, const QString& part) {
  std::string found;
  int matches = 0;
  if (DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (QFile::decodeName(entry->d_name) == part) {
        found = entry->d_name;
        ++matches;
      }
    }
    ::closedir(dir);
  }
  return matches == 1 ? found : Bytes(QFile::encodeName(part));
}

}  // namespace

bool OpenLocalFileForReading(QFile& file, const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  if (path[0] == ':') {  // a compiled-in resource: Qt's own name, always text
    file.setFileName(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly);
  }
  // Opened without waiting: a pipe would otherwise block the open until a writer came.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, O_RDONLY) != 0 ||
      !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return true;
}

std::string PathFromQt(const QString& path) {
  const std::string plain = Bytes(QFile::encodeName(path));
  struct stat st {};
  if (!path.contains(QChar::ReplacementCharacter) || !path.startsWith(QLatin1Char('/')) ||
      ::lstat(plain.c_str(), &st) == 0)
    return plain;
  std::string built;
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    const std::string name = part.contains(QChar::ReplacementCharacter) ? EntryDecodedAs(built, part)
                                                                        : Bytes(QFile::encodeName(part));
    built += '/';
    built += name;
  }
  if (path.endsWith(QLatin1Char('/')) || built.empty()) built += '/';
  return built;
}

QString PathToQt(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

QUrl UrlFromPath(const std::string& path) {
  const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
  return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

std::string PathFromUrl(const QUrl& url) {
  if (!url.isLocalFile()) return std::string();
  const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
  const std::string path = Bytes(QByteArray::fromPercentEncoding(encoded));
  // A name that never was bytes (typed text) reads the same either way.
  return path.empty() ? PathFromQt(url.toLocalFile()) : path;
}

}  // namespace platform::detail

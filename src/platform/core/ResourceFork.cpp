/*
 * Finds resources as files under a root folder and loads them. The three getters go through
 * ResourcePath, which lists the type's folder anew on each call, so this class caches no contents.
 * Application hands out one shared fork kept in a function-local static; SetApplicationRoot
 * replaces that pointer, and holders of the earlier one keep a fork with the old root.
 */
#include "platform/core/ResourceFork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <utility>

// The compiled-in resources live in this static library; registering them here keeps the linker
// from dropping them and makes sure they are there before the first lookup.
static void RegisterCompiledResources() {
  // Q_INIT_RESOURCE cannot be used inside a namespace, hence a function at global scope. The
  // static's initialiser runs the calls once.
  static const bool registered = [] {
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(art);
    return true;
  }();
  (void)registered;
}

namespace platform {

namespace {

bool ReadAll(const std::string& path, QByteArray& bytes) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  bytes = file.readAll();
  return true;
}

}  // namespace

namespace {
ResourceForkPtr& ApplicationFork() {
  static ResourceForkPtr fork = std::make_shared<ResourceFork>(":/tessaplay");
  return fork;
}
}  // namespace

ResourceForkPtr ResourceFork::Application() {
  RegisterCompiledResources();
  return ApplicationFork();
}

void ResourceFork::SetApplicationRoot(const std::string& root) {
  ApplicationFork() = std::make_shared<ResourceFork>(root.empty() ? std::string(":/tessaplay") : root);
}

ResourceFork::ResourceFork(std::string root) : root_(std::move(root)) {}

std::string ResourceFork::TypeFolder(const std::string& type) {
  std::string folder = type;
  while (!folder.empty() && folder.back() == ' ') folder.pop_back();
  // The length test looks at the type as given: "snd" followed by two spaces is refused, although
  // its folder name would have three letters.
  if (folder.empty() || type.size() > 4) return {};
  for (char c : folder) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                         c == ' ' || c == '_' || c == '-';
    if (!allowed) return {};
  }
  return folder;
}

std::string ResourceFork::ResourcePath(const std::string& type, int32_t id) const {
  const std::string folder = TypeFolder(type);
  // Without this stop a refused type would search the root folder itself.
  if (folder.empty()) return {};
  const QDir dir(QString::fromStdString(root_) + QLatin1Char('/') + QString::fromStdString(folder));
  const QString name = QString::number(id);
  // Two patterns, because "12.*" does not match a file named just "12".
  QStringList candidates = dir.entryList({name, name + QStringLiteral(".*")}, QDir::Files, QDir::Name);
  for (const QString& candidate : candidates) {
    // "12.png" matches the pattern "12.*" but so would "12.5.png"; the id is the whole stem.
    if (candidate == name || candidate.section(QLatin1Char('.'), 0, 0) == name)
      return dir.filePath(candidate).toStdString();
  }
  return {};
}

PicturePtr ResourceFork::GetPicture(int32_t id) const {
  const std::string path = ResourcePath("PICT", id);
  return path.empty() ? nullptr : Picture::Open(path);
}

SoundPtr ResourceFork::GetSound(int32_t id) const {
  const std::string path = ResourcePath("snd ", id);
  QByteArray bytes;
  // An empty file counts as no sound.
  if (path.empty() || !ReadAll(path, bytes) || bytes.isEmpty()) return nullptr;
  // The format name is the extension in lower case: "12.WAV" gives "wav", a file without extension
  // gives an empty name.
  return std::make_shared<Sound>(std::vector<uint8_t>(bytes.begin(), bytes.end()),
                                 QFileInfo(QString::fromStdString(path)).suffix().toLower().toStdString());
}

std::string ResourceFork::GetResource(const std::string& type, int32_t id) const {
  const std::string path = ResourcePath(type, id);
  QByteArray bytes;
  // An empty file and a missing one give the same answer; ResourcePath tells them apart.
  if (path.empty() || !ReadAll(path, bytes)) return {};
  return bytes.toStdString();
}

}  // namespace platform

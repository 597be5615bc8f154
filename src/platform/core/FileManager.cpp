#include "platform/core/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <utility>

#include "platform/core/FolderItem.h"
#include "platform/core/detail/NativePath.h"

namespace platform {
namespace {

std::function<bool(const std::string&)>& Handler() {
  static std::function<bool(const std::string&)> handler;
  return handler;
}

// A file manager that is not running is started by the bus; give it a few seconds to answer.
constexpr int kDBusTimeoutMs = 5000;

bool AskFileManagerService(const std::string& path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{detail::UrlFromPath(path).toString(QUrl::FullyEncoded)} << QString();
  const QDBusMessage reply = bus.call(call, QDBus::Block, kDBusTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

bool OpenContainingFolder(const std::string& path) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return false;
  // As a URL: an argument goes through Qt's text, which cannot hold a name that is not UTF-8.
  const size_t slash = path.rfind('/');
  const std::string folder =
      slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
  return QProcess::startDetached(opener,
                                 QStringList{detail::UrlFromPath(folder).toString(QUrl::FullyEncoded)});
}

}  // namespace

bool ShowInFileManager(const FolderItem& item) {
  if (!item.Exists()) return false;
  const std::string path = item.AbsolutePath();
  if (Handler()) return Handler()(path);
  return AskFileManagerService(path) || OpenContainingFolder(path);
}

void SetFileManagerHandler(std::function<bool(const std::string& absolutePath)> handler) {
  Handler() = std::move(handler);
}

}  // namespace platform

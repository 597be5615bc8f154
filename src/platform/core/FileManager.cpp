#include "platform/core/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <utility>

#include "platform/core/FolderItem.h"

namespace platform {
namespace {

std::function<bool(const std::string&)>& Handler() {
  static std::function<bool(const std::string&)> handler;
  return handler;
}

// A file manager that is not running is started by the bus; give it a few seconds to answer.
constexpr int kDBusTimeoutMs = 5000;

bool AskFileManagerService(const QString& path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
  const QDBusMessage reply = bus.call(call, QDBus::Block, kDBusTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

bool OpenContainingFolder(const QString& path) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return false;
  const QString folder = QFileInfo(path).absolutePath();
  return QProcess::startDetached(opener, QStringList{folder});
}

}  // namespace

bool ShowInFileManager(const FolderItem& item) {
  if (!item.Exists()) return false;
  const std::string path = item.AbsolutePath();
  if (Handler()) return Handler()(path);
  const QString qpath = QString::fromStdString(path);
  return AskFileManagerService(qpath) || OpenContainingFolder(qpath);
}

void SetFileManagerHandler(std::function<bool(const std::string& absolutePath)> handler) {
  Handler() = std::move(handler);
}

}  // namespace platform

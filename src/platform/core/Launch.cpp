/*
 * Starts the desktop's opener on a file, or passes the request to an installed handler instead.
 */
#include "platform/core/Launch.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <utility>

#include "platform/core/FolderItem.h"

namespace platform {
namespace {

using Handler = std::function<bool(const std::string&, const std::vector<std::string>&)>;

Handler& TheHandler() {
  static Handler handler;
  return handler;
}

}  // namespace

bool LaunchDocument(const FolderItem& item, bool /*activate*/) {
  if (!item.Exists()) return false;
  const std::vector<std::string> arguments{item.AbsolutePath()};
  // Comes after the existence check, so a handler is not called for a missing file.
  if (TheHandler()) return TheHandler()("xdg-open", arguments);
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return false;
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  // Detached, so the opener can outlive this program; true means that it started, not that the
  // document opened.
  return QProcess::startDetached(opener, list);
}

void SetLaunchHandler(Handler handler) {
  TheHandler() = std::move(handler);
}

}  // namespace platform

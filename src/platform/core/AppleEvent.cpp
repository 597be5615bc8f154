/*
 * Sends an event by handing it to an installed handler or, when there is none, by its class and
 * ID. A document event takes its text from the parameters set beforehand, writes it to a fresh
 * file and waits for the desktop's opener, blocking the calling thread. The handler is shared by
 * the whole process, while parameters and the delivered path belong to each event.
 */
#include "platform/core/AppleEvent.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryFile>

#include <utility>

namespace platform {

namespace {

std::function<bool(const AppleEvent&)>& Handler() {
  static std::function<bool(const AppleEvent&)> handler;
  return handler;
}

constexpr int kOpenerTimeoutMs = 10000;
constexpr qint64 kKeepSeconds = 24 * 60 * 60;

QString DeliveryFolder() {
  // A relative value counts as unset, since it would make the folder depend on the working
  // directory.
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) cache = QDir::homePath() + "/.cache";
  return cache + "/Tessaplay/delivered";
}

void RemoveOldDeliveries(const QDir& folder) {
  // Age is the only test: a file last modified 25 hours ago goes, one from 23 hours ago stays.
  const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-kKeepSeconds);
  for (const QFileInfo& info : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
    if (info.lastModified().toUTC() < cutoff) QFile::remove(info.absoluteFilePath());
}

}  // namespace

AppleEvent::AppleEvent(std::string eventClass, std::string eventID, std::string targetSignature)
    : class_(std::move(eventClass)), id_(std::move(eventID)), target_(std::move(targetSignature)) {}

std::string AppleEvent::StringParam(const std::string& keyword) const {
  auto found = params_.find(keyword);
  return found == params_.end() ? std::string() : found->second;
}

void AppleEvent::StringParam(const std::string& keyword, const std::string& value) {
  params_[keyword] = value;
}

bool AppleEvent::Send() {
  if (Handler()) return Handler()(*this);
  if (class_ == "KeyG" && id_ == "iXML") return Deliver();
  if (class_ == "misc" && id_ == "actv") return true;
  return false;
}

bool AppleEvent::Deliver() {
  const QString folderPath = DeliveryFolder();
  QDir folder(folderPath);
  if (!folder.mkpath(".")) return false;
  RemoveOldDeliveries(folder);

  QTemporaryFile file(folderPath + "/document-XXXXXX.xml");
  // The file must outlive this object, because the receiving application may read it after the
  // opener has exited.
  file.setAutoRemove(false);
  if (!file.open()) return false;
  const std::string text = StringParam("xmlD");
  // The flush brings out errors that buffering would hide, such as a full disk.
  const bool written =
      file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
      file.flush();
  const QString path = file.fileName();
  file.close();
  if (!written) {
    QFile::remove(path);
    return false;
  }
  // Set before the opener runs, so the path is known even when opening fails; a failed write
  // leaves the earlier value.
  delivered_ = path.toStdString();

  QProcess opener;
  opener.setProgram("xdg-open");
  opener.setArguments({path});
  opener.start();
  if (!opener.waitForStarted(kOpenerTimeoutMs)) return false;
  // Starting and finishing have separate limits, so with the wait after the kill this can block
  // for about 21 seconds.
  if (!opener.waitForFinished(kOpenerTimeoutMs)) {
    opener.kill();
    opener.waitForFinished(1000);
    return false;
  }
  return opener.exitStatus() == QProcess::NormalExit && opener.exitCode() == 0;
}

AppleEventPtr NewAppleEvent(const std::string& eventClass, const std::string& eventID,
                            const std::string& targetSignature) {
  return std::make_shared<AppleEvent>(eventClass, eventID, targetSignature);
}

void SetAppleEventHandler(std::function<bool(const AppleEvent& event)> handler) {
  Handler() = std::move(handler);
}

}  // namespace platform

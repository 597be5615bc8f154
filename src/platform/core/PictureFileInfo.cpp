#include "platform/core/PictureFileInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSize>

namespace platform {

PictureFileInfo ReadPictureFileInfo(const std::string& path) {
  PictureFileInfo info;
  const QString name = QString::fromStdString(path);
  const QFileInfo fileInfo(name);
  // Only plain files: a device or a pipe could be read for ever.
  if (!fileInfo.isFile()) return info;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return info;
  // The reader's format handlers look only at the header through the device; decoding (read())
  // is never asked for.
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(false);
  if (!reader.canRead()) return info;
  // A header without a size is no picture: some formats (icons) are recognised by a few bytes that
  // the start of a movie file can also hold by chance.
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return info;
  info.IsPicture = true;
  info.Width = size.width();
  info.Height = size.height();
  return info;
}

}  // namespace platform

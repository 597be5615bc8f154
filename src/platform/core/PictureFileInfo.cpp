#include "platform/core/PictureFileInfo.h"

#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <QSize>

#include <algorithm>

#include "platform/core/detail/NativePath.h"

namespace platform {

namespace {

// Where every format's size is found: the header of PNG, BMP, ICO, the any-maps, XBM and XPM is at
// the start, and a JPEG's frame header follows segments of at most 64 KB each.
constexpr qint64 kHeaderReadLimit = qint64(16) << 20;

// The first bytes of a file as a device of that length. Some format handlers answer the size by
// scanning the whole file (GIF walks every frame); on a header followed by gigabytes of zeros that
// would take seconds. Here they stop at the limit.
class FileHead : public QIODevice {
 public:
  FileHead(QFile& file, qint64 limit) : file_(file), limit_(std::min(limit, file.size())) {}

  bool isSequential() const override { return false; }
  qint64 size() const override { return limit_; }
  bool seek(qint64 pos) override {
    if (pos < 0 || pos > limit_ || !file_.seek(pos)) return false;
    return QIODevice::seek(pos);
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 left = limit_ - file_.pos();
    if (left <= 0) return 0;
    return file_.read(data, std::min(maxSize, left));
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QFile& file_;
  qint64 limit_;
};

}  // namespace

PictureFileInfo ReadPictureFileInfo(const std::string& path) {
  PictureFileInfo info;
  // Only plain files: a device or a pipe could be read for ever.
  QFile file;
  if (!detail::OpenLocalFileForReading(file, path)) return info;
  FileHead head(file, kHeaderReadLimit);
  if (!head.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return info;
  // The reader's format handlers look only at the header through the device; decoding (read())
  // is never asked for.
  QImageReader reader(&head);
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

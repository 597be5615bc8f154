// Pictures read from and written to files named by a FolderItem.
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"

namespace platform {

std::shared_ptr<Picture> FolderItem::OpenAsPicture() const {
  if (!Exists()) {
    lastError_ = FileError::FileNotFound;
    return nullptr;
  }
  PicturePtr picture = Picture::Open(path_);
  // A file that exists but yields no picture is reported as IOError, which keeps it apart from a
  // missing one.
  lastError_ = picture ? FileError::NoError : FileError::IOError;
  return picture;
}

bool FolderItem::SaveAsPicture(const Picture& picture, const std::string& format, int32_t quality) {
  if (!IsWriteable()) {
    // Tells two refusals apart: with a parent that is a directory the place exists but cannot be
    // written, otherwise there is nowhere to put the file.
    lastError_ = Parent() && Parent()->Directory() ? FileError::AccessDenied : FileError::DestDoesNotExist;
    return false;
  }
  const bool saved = picture.Save(path_, format, quality);
  lastError_ = saved ? FileError::NoError : FileError::IOError;
  return saved;
}

bool FolderItem::SaveAsJPEG(const Picture& picture, int32_t quality) {
  return SaveAsPicture(picture, "JPEG", quality);
}

}  // namespace platform

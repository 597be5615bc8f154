/*
 * Sorts POSIX errno values into the smaller set of framework codes with a single switch, so
 * several causes share one code and unlisted values become IOError.
 */
#include "platform/core/FileError.h"

#include <cerrno>

namespace platform::FileError {

int32_t FromErrno(int err) {
  switch (err) {
    case 0:
      return NoError;
    case ENOENT:
    case ENOTDIR:
      return FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return AccessDenied;
    case ENOMEM:
      return NotEnoughMemory;
    case EBUSY:
    case ETXTBSY:
      return FileInUse;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return InvalidName;
    case EEXIST:
    // FolderItem::Delete handles this value itself and reports FileInUse.
    case ENOTEMPTY:
      return DestinationExists;
    case ENOSPC:
    case EDQUOT:
      return DiskFull;
    case EFBIG:
      return FileTooLarge;
    default:
      return IOError;
  }
}

}  // namespace platform::FileError

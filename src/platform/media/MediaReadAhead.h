#pragma once
// Reads ahead, on the media workers, what making a clip of each file of a list asks of the file, so
// that a loop on the GUI thread taking the files in list order mostly finds them read: whether the
// file is a still picture (IsPictureFileMBS) and then its picture (FolderItem::OpenAsPicture), or
// otherwise its probe, which goes into the shared probe cache that OpenAsMovie reads. Only regular,
// non-empty files are read (a pipe or a device would block a worker). The answers are the same as
// reading the file at the time it is taken: a file whose size or modification time differs from
// when it was read is not taken from here.
//
// A few files are read at once and at most a few entries ahead of the one last taken, and the
// pictures being decoded or waiting to be taken are held to a bounded size (a picture that does not
// fit beside them is left to the caller), so a list of large photos does not fill memory. Stopping (or
// destroying the object) waits for files being read; entries no worker began are not read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Picture.h"

namespace platform {

class MediaReadAhead {
 public:
  // The files by native path, in the order they will be taken; an empty path is never read.
  explicit MediaReadAhead(std::vector<std::string> paths);
  ~MediaReadAhead();
  MediaReadAhead(const MediaReadAhead&) = delete;
  MediaReadAhead& operator=(const MediaReadAhead&) = delete;

  struct Reading {
    bool read = false;     // false: nothing was read ahead, the caller reads the file itself
    bool picture = false;  // IsPictureFileMBS
    PicturePtr image;      // the picture when `picture` (nil when it would not open)
  };
  // The reading of the next entry (in list order, from the last one taken on) whose path is `path`;
  // entries before it are passed over. Waits while a worker reads it; an entry no worker has begun
  // is withdrawn and comes back unread, as does a path that is not in the rest of the list.
  Reading Take(const std::string& path);

  // Stops reading ahead, waiting for the files being read.
  void Stop();

  // How many entries the workers have finished reading.
  int32_t ReadCountForTesting() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform

#pragma once
// Whether a file is a still picture, and its size, decided from the file's first bytes: the picture
// itself is never decoded and the file is never read whole, so a huge or damaged file answers as fast
// as a small one. The format is taken from the content, not from the name. Every format that
// Picture::Open reads counts (PNG, JPEG, GIF, BMP, ICO, the portable any-maps, XBM, XPM).
#include <cstdint>
#include <string>

namespace platform {

struct PictureFileInfo {
  bool IsPicture = false;
  int32_t Width = 0;  // pixels as stored
  int32_t Height = 0;
};

// Reads the header of the file at `path`. A missing file, a folder, a file of no picture format or a
// header that gives no size gives IsPicture false.
PictureFileInfo ReadPictureFileInfo(const std::string& path);

}  // namespace platform

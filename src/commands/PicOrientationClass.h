#pragma once
// The Exif orientation of a JPEG file, read by a small forgiving scanner over the file's bytes: the
// picture is never decoded and nothing is written. Only the first directory (IFD0) is searched and
// its first orientation entry decides; the value is always taken from the entry's own value field.
//
// The scan gives 0 ("no orientation") for a file that is not a JPEG, for a Photoshop APP13 segment
// met before the Exif APP1, and for anything that ends the headers without an Exif block: the
// start-of-scan (FF DA) or end-of-image (FF D9) marker, or two bytes that are no marker at all, so
// compressed data is never read as a chance FF E1. Every skip is a seek checked against the file's
// end: a segment length or directory offset past it gives 0 at once, and so does a directory entry
// cut off by the end of the file. An entry count above 1000 gives 0.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class FolderItem;
}  // namespace platform

class PicOrientationClass {
 public:
  // The length field of the last marker segment skipped, as decimal text; empty when none was.
  std::string JfifSize;

  // The two-digit groups of a hex text in reverse order ("1201" -> "0112"); a trailing odd digit
  // is dropped.
  static std::string I2M(const std::string& hex);
  // The stored orientation (1 to 8 in a well-formed file); 0 when none was found or no file given.
  int32_t GetOrientation(const std::shared_ptr<platform::FolderItem>& file);

  // Quarter turns clockwise that show a picture of this orientation upright: 1 -> 0, 3 -> 2, 6 -> 1,
  // 8 -> 3; the mirrored forms and every other value give 0.
  static int32_t QuarterTurns(int32_t orientation);
};

// Feeds arbitrary bytes, written as a picture file, to the two readers that meet an imported file's
// bytes before anything is decoded: the Exif orientation scanner and the picture-header test. Any
// bytes must give an answer (an orientation, picture or not) without a crash, a hang or undefined
// behaviour, and reading the same file twice must give the same answer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/PicOrientationClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/PictureFileInfo.h"

namespace {

std::string g_file;

void MakeFileName() {
  char pattern[] = "/tmp/tessaplay-fuzz-exif-XXXXXX";
  const std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
  g_file = folder + "/input.jpg";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_file.empty()) MakeFileName();
  platform::FolderItemPtr file = platform::FolderItem::FromPath(g_file);
  platform::BinaryStreamPtr out = file->CreateBinaryFile();
  if (!out) std::abort();
  out->Write(std::string(reinterpret_cast<const char*>(data), size));
  out->Close();

  PicOrientationClass first, second;
  const int32_t orientation = first.GetOrientation(file);
  if (second.GetOrientation(file) != orientation || first.JfifSize != second.JfifSize) std::abort();
  (void)PicOrientationClass::QuarterTurns(orientation);

  const platform::PictureFileInfo info = platform::ReadPictureFileInfo(g_file);
  if (info.IsPicture && (info.Width <= 0 || info.Height <= 0)) std::abort();
  return 0;
}

// The atom writers and the picture record of the project file. The byte layout is fixed here for
// every writer and reader of project files: change nothing without keeping old files readable.
#include <string>

#include "model/FileTypes.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/BinaryStream.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "services/Globals.h"

namespace Globals {

namespace {

// Length field of an atom: the code and the payload. Atoms are far below 2 GB; a larger one cannot
// be framed, so the stream is made to fail rather than to write a wrong length.
void WriteAtomHeader(platform::BinaryStream& stream, const std::string& code, int64_t payloadSize) {
  const int64_t length = static_cast<int64_t>(code.size()) + payloadSize;
  stream.WriteLong(length > INT32_MAX ? -1 : static_cast<int32_t>(length));
  stream.Write(code);
}

constexpr int32_t kNoPictureSize = -1;
constexpr int32_t kHeaderBytes = 16;

}  // namespace

void WriteStringAtom(const std::shared_ptr<platform::BinaryStream>& stream, const std::string& code,
                     const std::string& value) {
  if (!stream) return;
  WriteAtomHeader(*stream, code, static_cast<int64_t>(value.size()));
  stream->Write(value);
}

void WriteDoubleAtom(const std::shared_ptr<platform::BinaryStream>& stream, const std::string& code,
                     double x) {
  if (!stream) return;
  WriteAtomHeader(*stream, code, 8);
  stream->WriteDouble(x);
}

void WriteBooleanAtom(const std::shared_ptr<platform::BinaryStream>& stream, const std::string& code,
                      bool b) {
  WriteStringAtom(stream, code, b ? "true" : "false");
}

void WritePictureAtom(const std::shared_ptr<platform::BinaryStream>& stream, const std::string& code,
                      const std::shared_ptr<platform::Picture>& pic) {
  if (!stream) return;
  int64_t payload = kHeaderBytes;
  if (pic) payload += 3 * static_cast<int64_t>(pic->Width()) * pic->Height();
  WriteAtomHeader(*stream, code, payload);
  SavePictureToStream(pic, stream);
}

void SavePictureToStream(const std::shared_ptr<platform::Picture>& pic,
                         const std::shared_ptr<platform::BinaryStream>& stream) {
  if (!stream) return;
  if (!pic) {
    stream->WriteLong(kNoPictureSize);
    stream->WriteLong(kNoPictureSize);
    stream->WriteLong(kNoPictureSize);
    stream->WriteLong(0);
    return;
  }
  const int32_t width = pic->Width();
  const int32_t height = pic->Height();
  stream->WriteLong(width);
  stream->WriteLong(height);
  stream->WriteLong(pic->Depth());
  stream->WriteLong(pic->Transparent());
  // One write for all pixels: posters are written by the thousand.
  std::string pixels(3 * static_cast<size_t>(width) * static_cast<size_t>(height), '\0');
  size_t at = 0;
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) {
      const platform::Color c = pic->Pixel(x, y);
      pixels[at++] = static_cast<char>(c.Red);
      pixels[at++] = static_cast<char>(c.Green);
      pixels[at++] = static_cast<char>(c.Blue);
    }
  }
  stream->Write(pixels);
}

std::shared_ptr<platform::Picture> ReadPictureFromStream(
    const std::shared_ptr<platform::BinaryStream>& stream) {
  if (!stream) return nullptr;
  if (stream->Length() - stream->Position() < kHeaderBytes) return nullptr;
  const int32_t width = stream->ReadLong();
  const int32_t height = stream->ReadLong();
  const int32_t depth = stream->ReadLong();
  const int32_t transparent = stream->ReadLong();
  if (width == kNoPictureSize && height == kNoPictureSize) return nullptr;
  if (width < 1 || height < 1 || width > platform::Picture::kMaxSide || height > platform::Picture::kMaxSide)
    return nullptr;
  const int64_t pixelCount = static_cast<int64_t>(width) * height;
  if (pixelCount > platform::Picture::kMaxPixels) return nullptr;
  // A record whose pixels do not fill its payload exactly was not written by this codec.
  if (stream->Length() - stream->Position() != 3 * pixelCount) return nullptr;
  platform::PicturePtr pic = platform::NewPicture(width, height, depth);
  if (!pic) return nullptr;
  pic->SetTransparent(transparent);
  const std::string pixels = stream->Read(3 * pixelCount);
  if (static_cast<int64_t>(pixels.size()) != 3 * pixelCount) return nullptr;
  const auto* p = reinterpret_cast<const uint8_t*>(pixels.data());
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y, p += 3) pic->SetPixel(x, y, platform::Color{p[0], p[1], p[2]});
  }
  return pic;
}

void WriteTitleSettingsToStream(const std::shared_ptr<platform::BinaryStream>& stream,
                                const TitleSettingsClass& settings) {
  if (!stream) return;
  WriteDoubleAtom(stream, "taln", settings.alignment);
  WriteStringAtom(stream, "ttxt", settings.text);
  WriteDoubleAtom(stream, "tbcl", platform::Color2IntegerMBS(settings.bcolor));
  WriteBooleanAtom(stream, "tbld", settings.bold);
  WriteDoubleAtom(stream, "tfdi", settings.fadein);
  WriteDoubleAtom(stream, "ffdo", settings.fadeout);
  WriteDoubleAtom(stream, "tfcl", platform::Color2IntegerMBS(settings.fcolor));
  WriteStringAtom(stream, "tfnt", settings.font);
  WriteBooleanAtom(stream, "tita", settings.italic);
  WriteDoubleAtom(stream, "tldi", settings.leadin);
  WriteDoubleAtom(stream, "tldo", settings.leadout);
  WriteDoubleAtom(stream, "top1", settings.optiondbl1);
  WriteBooleanAtom(stream, "tsha", settings.shadow);
  WriteDoubleAtom(stream, "tfsz", settings.size);
  WriteDoubleAtom(stream, "tsty", settings.stylenum);
  WriteDoubleAtom(stream, "txln", settings.titlelen);
  WriteDoubleAtom(stream, "txem", settings.editmode);
  WriteBooleanAtom(stream, "txtp", settings.transparent);
}

std::string FixupProjectFilename(const std::string& name) {
  if (!FileTypes::TessaplayProject()) FileTypes::_Initialize();
  const std::string extension = FileTypes::TessaplayProject()->Extensions;
  if (platform::TextEquals(platform::Right(name, platform::Len(extension)), extension)) return name;
  return name + extension;
}

}  // namespace Globals

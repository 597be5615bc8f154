// The atom writers and the picture record of the project file. The byte layout is fixed here for
// every writer and reader of project files: change nothing without keeping old files readable.
#include <string>

#include "model/FileTypes.h"
#include "model/ProjectFileReader.h"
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
  // One write for all pixels: posters are written by the thousand. The record holds them column by
  // column: pixel (x, y) at 3 * (x * height + y).
  std::string pixels(3 * static_cast<size_t>(width) * static_cast<size_t>(height), '\0');
  pic->ReadPixels(reinterpret_cast<uint8_t*>(pixels.data()), 3 * int64_t(height), 3);
  stream->Write(pixels);
}

std::shared_ptr<platform::Picture> ReadPictureFromStream(
    const std::shared_ptr<platform::BinaryStream>& stream) {
  if (!stream) return nullptr;
  // The record is the rest of the stream: its pixels fill it exactly.
  return ProjectFileAtom::DecodePicture(stream->Read(stream->Length() - stream->Position()));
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

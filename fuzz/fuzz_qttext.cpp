// Feeds arbitrary bytes to the reader of the text import form, as MovieFile does with a text file
// that begins with the form's header (a second pass puts the header in front, so that every input
// reaches the body's parse). Whatever the bytes, reading must end, without a crash or undefined
// behaviour, and what it gives must be a usable track: samples of positive, finite length that end
// within the document, and a box of a size a track can have.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/media/QTTextDocument.h"

namespace {

void Check(const platform::QTTextDocument& document) {
  if (!std::isfinite(document.duration) || !(document.duration > 0)) std::abort();
  for (const auto& sample : document.samples) {
    if (!std::isfinite(sample.start) || !std::isfinite(sample.duration)) std::abort();
    if (sample.start < 0 || !(sample.duration > 0)) std::abort();
    if (sample.start + sample.duration > document.duration * (1 + 1e-12)) std::abort();
  }
  if (document.boxWidth <= 0 || document.boxWidth >= 32768) std::abort();
  if (document.boxHeight <= 0 || document.boxHeight >= 32768) std::abort();
}

void ParseOnce(const std::string& text) {
  platform::QTTextDocument document;
  if (platform::QTTextDocument::Parse(text, document)) Check(document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ParseOnce(bytes);
  ParseOnce("{QTtext}" + bytes);
  return 0;
}

// Feeds arbitrary bytes to the layer of the project reader that meets them, without a window: the
// framing check, then the decoding of every atom it finds (numbers, booleans, the checks by code and
// the picture records). Whatever the bytes, this must end, never crash or show undefined behaviour,
// and give values within the ranges the checks promise.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/ProjectFileReader.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void DecodeAll(std::string_view file, const std::vector<ProjectFileReader::AtomPlace>& atoms) {
  for (const ProjectFileReader::AtomPlace& place : atoms) {
    const std::string_view bytes =
        file.substr(static_cast<size_t>(place.offset), static_cast<size_t>(place.length));
    const ProjectFileAtom a = ProjectFileAtom::Decode(bytes);
    Check(a.code.size() == 4 && a.bytes.size() + 4 == bytes.size());
    Check(std::isfinite(a.number));
    switch (a.tag) {
      case ProjectFileAtom::Tag("crot"):
      case ProjectFileAtom::Tag("tsty"):
        Check(a.integer >= 0 && a.integer <= 3);
        break;
      case ProjectFileAtom::Tag("ptv0"):
        Check(a.integer >= 0 && a.integer <= 512);
        break;
      case ProjectFileAtom::Tag("ptvl"):
        Check(a.integer >= -1000 && a.integer <= 0);
        break;
      case ProjectFileAtom::Tag("cpic"):
        if (a.picture)
          Check(a.bytes.size() == 16 + 3 * static_cast<size_t>(a.picture->Width()) * a.picture->Height());
        break;
      default:
        Check(!a.picture);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  std::vector<ProjectFileReader::AtomPlace> atoms;
  if (ProjectFileReader::Scan(file, atoms) == ProjectFileReader::Result::Opened) DecodeAll(file, atoms);
  // The same bytes as atoms after a header, so that inputs need not learn the magic first.
  std::string withHeader = "LVpj" + std::string(16, '\0');
  withHeader.append(file);
  if (ProjectFileReader::Scan(withHeader, atoms) == ProjectFileReader::Result::Opened)
    DecodeAll(withHeader, atoms);
  return 0;
}

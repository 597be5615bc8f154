// Feeds arbitrary bytes to the layer of the project reader that meets them, without a project
// window: the framing check, then the decoding of every atom it finds (numbers, booleans, the checks
// by code and the picture records). Whatever the bytes, this must end, never crash or show undefined
// behaviour, and give values within the ranges the checks promise. The framing check over a file
// read a window at a time (small windows here, so that atoms lie across them) must find exactly what
// the check of the same bytes in memory finds, and give each atom's bytes unchanged.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/ProjectFileReader.h"
#include "platform/core/BinaryStream.h"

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

// The same bytes read through a window of `windowSize` bytes.
void CompareWithWindow(std::string_view file, ProjectFileReader::Result expected,
                       const std::vector<ProjectFileReader::AtomPlace>& atoms, int64_t windowSize) {
  platform::BinaryStream stream{std::string(file)};
  const int64_t size = static_cast<int64_t>(file.size());
  ProjectFileReader::FileWindow window(stream, size, windowSize);
  std::vector<ProjectFileReader::AtomPlace> windowed;
  Check(ProjectFileReader::Scan(window, size, windowed) == expected);
  Check(windowed.size() == atoms.size());
  for (size_t i = 0; i < atoms.size(); ++i) {
    const ProjectFileReader::AtomPlace& place = atoms[i];
    Check(windowed[i].offset == place.offset && windowed[i].length == place.length);
    const char* bytes = window.Bytes(place.offset - 4, int64_t(place.length) + 4);
    Check(bytes && std::string_view(bytes, size_t(place.length) + 4) ==
                       file.substr(static_cast<size_t>(place.offset) - 4, size_t(place.length) + 4));
    if (place.length > windowSize) window.Shrink();
  }
  Check(!window.Bytes(size, 1) && !window.Bytes(-1, 2) && !window.Bytes(0, size + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  std::vector<ProjectFileReader::AtomPlace> atoms;
  const ProjectFileReader::Result result = ProjectFileReader::Scan(file, atoms);
  if (result == ProjectFileReader::Result::Opened) DecodeAll(file, atoms);
  CompareWithWindow(file, result, atoms, size > 0 ? 1 + data[size - 1] % 64 : 4);
  // The same bytes as atoms after a header, so that inputs need not learn the magic first.
  std::string withHeader = "LVpj" + std::string(16, '\0');
  withHeader.append(file);
  const ProjectFileReader::Result headed = ProjectFileReader::Scan(withHeader, atoms);
  if (headed == ProjectFileReader::Result::Opened) DecodeAll(withHeader, atoms);
  CompareWithWindow(withHeader, headed, atoms, size > 1 ? 1 + data[size - 2] % 64 : 4);
  return 0;
}

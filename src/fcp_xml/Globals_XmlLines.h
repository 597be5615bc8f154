#pragma once
// The indented line writer of the interchange XML document. The indent (Globals::glbIndent) is one
// program-wide text of tabs, so only one document is written at a time; the export run holds an
// application-wide guard for that.
#include <cstdint>
#include <string>

namespace platform {
class BinaryStream;
}

namespace Globals {

// 1 appends a tab, -1 removes the last one (an empty indent stays empty), 0 empties the indent;
// any other value changes nothing.
void SetIndent(int32_t n);

// Writes indent, text and "\n" in one write; with n = -1 the indent shrinks before the line, with
// n = 1 it grows after it. The text is written unchanged: callers escape what needs escaping.
void iwrite(platform::BinaryStream& stream, const std::string& text, int32_t n);

}  // namespace Globals

/*
 * iwrite puts the shared indent before its text and moves it through SetIndent, so an opening line
 * (n = 1) and its matching closing line (n = -1) land at the same depth.
 */
#include "fcp_xml/Globals_XmlLines.h"

#include "platform/core/BinaryStream.h"
#include "services/Globals.h"

namespace Globals {

void SetIndent(int32_t n) {
  if (n == 1) {
    glbIndent += '\t';
  } else if (n == -1) {
    if (!glbIndent.empty()) glbIndent.pop_back();
  } else if (n == 0) {
    glbIndent.clear();
  }
}

void iwrite(platform::BinaryStream& stream, const std::string& text, int32_t n) {
  if (n == -1) SetIndent(-1);
  std::string line;
  line.reserve(glbIndent.size() + text.size() + 1);
  line += glbIndent;
  line += text;
  line += '\n';
  stream.Write(line);
  if (n == 1) SetIndent(1);
}

}  // namespace Globals

#pragma once
// QuickTime's text import form: a text file that begins with the descriptor "{QTtext}" and holds
// time stamps "[hh:mm:ss.fff]", each followed by the text shown from that time until the next
// stamp. Movie building writes its chapter list in this form and opens it as a movie of one text
// track; MovieFile opens any such file the same way.
//
// What is read:
//   - Descriptors in braces anywhere in the text. {timeScale:n} makes the digits after a stamp's
//     point count units of 1/n second (without it they are a decimal fraction of a second);
//     {timeStamps:relative} makes every stamp count from the stamp before it (absolute is the
//     default); {textBox:top,left,bottom,right} gives the track's box; {language:n} is kept. Other
//     descriptors (font, size, justify, colours...) are accepted and ignored.
//   - Stamps: [hh:mm:ss], [mm:ss] or [ss], each with an optional fraction. A "[" that does not begin
//     a valid stamp is text.
//   - Text: the lines between two stamps, line breaks (CR, LF or CR LF) kept inside as "\n" and
//     dropped at both ends. A backslash takes the next character literally ("\{", "\[").
//   - Every stamp but the last starts a sample that lasts until the next stamp; the last stamp ends
//     the document, and text after it, having no end, is not shown. Text before the first stamp
//     starts at 0. A stamp earlier than the one before it gives that sample no time.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/Media.h"

namespace platform {

struct QTTextDocument {
  std::vector<Media::TextSample> samples;  // in time order, seconds
  double duration = 0;                     // the last stamp, seconds
  int32_t boxWidth = 160;                  // the track's box when the text does not give one
  int32_t boxHeight = 48;
  int32_t language = 0;

  // True when the text begins (after an optional byte-order mark and white space) with "{QTtext}",
  // letter case ignored.
  static bool HasHeader(const std::string& text);
  // Reads a whole document; false when the header is missing or no stamp gives it a length.
  static bool Parse(const std::string& text, QTTextDocument& document);
};

}  // namespace platform

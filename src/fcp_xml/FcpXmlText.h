#pragma once
// Texts and numbers of the interchange XML document: the one escaping function for every text that
// comes from the project, the user or the translations, and the number forms of frame values.
#include <cstdint>
#include <string>

namespace FcpXml {

enum class TextUse {
  Content,    // element content: "&", "<", ">" escaped, a CR becomes "&#13;"
  Attribute,  // as content, and '"', tab and LF become "&quot;", "&#9;", "&#10;"
  TitleText,  // as content, and every line end (CR, LF or CR LF) becomes one "&#13;"
};

// Escapes `text` for its place in the document. Invalid UTF-8 becomes U+FFFD; characters XML 1.0
// forbids (control characters other than tab, LF and CR; U+FFFE, U+FFFF) are dropped.
std::string Escape(const std::string& text, TextUse use = TextUse::Content);

// A frame count from a product of seconds and frames per second: the floor, where a value within
// 1e-6 of a whole number counts as that number (4.6 s x 25 = 114.99999999999999 is frame 115).
// A value that is not finite gives 0; values are kept within +-1e15.
int64_t Frames(double value);
// The same rule dropping the fraction toward zero.
int64_t Whole(double value);
// The pattern "#": the value rounded to a whole number ("0" for one that rounds to 0).
std::string RoundedText(double value);
// The framework's number text of a value, 0 for a value that is not finite.
std::string Number(double value);
// A play rate that is not positive and finite counts as 1.0.
double SaneSpeed(double speed);

// The clip name of a label: a final extension (1 to 5 letters or digits after the last ".") is
// dropped, then every '"', "/", "&", "'", "?", ">", "<", "." and "-" is removed.
std::string FixupTitle(const std::string& label);

}  // namespace FcpXml

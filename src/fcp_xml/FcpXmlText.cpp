/*
 * Turns project text and timing values into strings and integers fit for an XML document. Escape
 * decodes UTF-8 one code point at a time, drops characters XML 1.0 forbids, and re-encodes the
 * rest with entities that depend on where the text will stand. The numeric helpers first replace
 * non-finite input, and those that produce integers also clamp it. The functions share no mutable
 * state, so they can be called in any order.
 */
#include "fcp_xml/FcpXmlText.h"

#include <cmath>

#include "platform/core/Text.h"

namespace FcpXml {

namespace {

// Well inside the int64_t range, so the casts below are defined; converting an out-of-range double
// would not be.
constexpr double kLimit = 1e15;
constexpr double kSnap = 1e-6;

// The next code point of `text` at `i` (advanced past it); U+FFFD for a byte that does not start a
// well-formed sequence (overlong forms, surrogates and values past U+10FFFF included).
uint32_t NextCodePoint(const std::string& text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The lead byte gives the number of continuation bytes, its own payload bits and the smallest
  // value that length may encode. E2 82 AC starts with 2 and grows through 0x82 to 0x20AC.
  int count = 0;
  uint32_t cp = 0;
  uint32_t min = 0;
  if ((c & 0xE0) == 0xC0) {
    count = 1;
    cp = c & 0x1F;
    min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    count = 2;
    cp = c & 0x0F;
    min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    count = 3;
    cp = c & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  // i + count is the index of the last byte needed, so a sequence cut off by the end of the text
  // is rejected before any read past it.
  if (i + static_cast<size_t>(count) >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= count; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so decoding resumes at the next byte and a valid character
      // after a broken sequence survives.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<size_t>(count) + 1;
  return cp;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool Allowed(uint32_t cp) {
  if (cp < 0x20) return cp == 0x09 || cp == 0x0A || cp == 0x0D;
  return cp != 0xFFFE && cp != 0xFFFF;
}

// Absorbs floating-point error before truncation: 2.9999999 becomes 3 rather than losing a frame,
// while 2.999 is left alone.
double Snapped(double value) {
  const double nearest = std::round(value);
  return std::fabs(value - nearest) < kSnap ? nearest : value;
}

double Bounded(double value) {
  if (!std::isfinite(value)) return 0;
  if (value > kLimit) return kLimit;
  if (value < -kLimit) return -kLimit;
  return value;
}

}  // namespace

std::string Escape(const std::string& text, TextUse use) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  size_t i = 0;
  while (i < text.size()) {
    const uint32_t cp = NextCodePoint(text, i);
    if (!Allowed(cp)) continue;
    switch (cp) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += use == TextUse::Attribute ? "&quot;" : "\"";
        break;
      case '\r':
        out += "&#13;";
        // In title text CR, LF and CRLF each become one &#13;, so the LF of a pair is skipped
        // here.
        if (use == TextUse::TitleText && i < text.size() && text[i] == '\n') ++i;
        break;
      case '\n':
        out += use == TextUse::TitleText ? "&#13;" : (use == TextUse::Attribute ? "&#10;" : "\n");
        break;
      case '\t':
        // An attribute value's tabs and line ends would be read back as blanks.
        out += use == TextUse::Attribute ? "&#9;" : "\t";
        break;
      default:
        AppendUtf8(out, cp);
    }
  }
  return out;
}

// Rounds down, also below zero: -0.5 gives -1, where Whole gives 0.
int64_t Frames(double value) {
  return static_cast<int64_t>(std::floor(Snapped(Bounded(value))));
}

int64_t Whole(double value) {
  return static_cast<int64_t>(std::trunc(Snapped(Bounded(value))));
}

// Halves round away from zero: 2.5 gives "3".
std::string RoundedText(double value) {
  const int64_t rounded = static_cast<int64_t>(std::round(Bounded(value)));
  return platform::Str(rounded);
}

std::string Number(double value) {
  return platform::Str(std::isfinite(value) ? value : 0.0);
}

double SaneSpeed(double speed) {
  return std::isfinite(speed) && speed > 0 ? speed : 1.0;
}

// Cuts a last extension of one to five ASCII letters or digits, then deletes the listed
// punctuation: "a-b.1.mov" becomes "ab1". The result can be empty, as for ".mov".
std::string FixupTitle(const std::string& label) {
  std::string name = label;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    const size_t extension = name.size() - dot - 1;
    bool plain = extension >= 1 && extension <= 5;
    for (size_t k = dot + 1; plain && k < name.size(); ++k) {
      const unsigned char c = static_cast<unsigned char>(name[k]);
      plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    if (plain) name.erase(dot);
  }
  static const char kRemoved[] = {'"', '/', '&', '\'', '?', '>', '<', '.', '-'};
  for (char removed : kRemoved) std::erase(name, removed);
  return name;
}

}  // namespace FcpXml

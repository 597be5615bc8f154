// Number masks, durations, file sizes and the texts that name new things (IDs, file names, the next
// name of a series).
#include <charconv>
#include <cmath>
#include <mutex>
#include <set>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Text.h"
#include "services/Extensions.h"
#include "services/Globals.h"

namespace Globals {

namespace {

// ---- Number masks ----------------------------------------------------------------------------------

// One section of a mask, read into what it writes.
struct MaskToken {
  enum Kind { Literal, Digit, Point, Sign, Minus } kind;
  char digit = 0;       // '0' or '#'
  std::string literal;  // for Literal
};

struct MaskSection {
  std::vector<MaskToken> tokens;
  bool hasPoint = false;
  bool thousands = false;
  bool percent = false;
  bool hasSign = false;
  int32_t integerPositions = 0;
  int32_t fractionPositions = 0;
  int32_t minIntegerDigits = 0;   // from the leftmost "0" before the point to the point
  int32_t minFractionDigits = 0;  // up to the last "0" after the point
};

// Splits a mask at every ";" that is not written literally ("\;"); escapes stay in the sections.
std::vector<std::string> SplitSections(const std::string& mask) {
  std::vector<std::string> sections(1);
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '\\' && i + 1 < mask.size()) {
      sections.back() += mask.substr(i, 2);
      ++i;
    } else if (mask[i] == ';') {
      sections.emplace_back();
    } else {
      sections.back() += mask[i];
    }
  }
  return sections;
}

// Length of the UTF-8 character starting at s[i] (1 for a stray byte), so that a literal character
// after "\" is never cut.
size_t CharLength(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return std::min(n, s.size() - i);
}

MaskSection ParseSection(const std::string& text) {
  MaskSection section;
  auto literal = [&](const std::string& s) {
    if (!section.tokens.empty() && section.tokens.back().kind == MaskToken::Literal) {
      section.tokens.back().literal += s;
    } else {
      section.tokens.push_back({MaskToken::Literal, 0, s});
    }
  };
  int32_t leftmostZero = -1;  // integer position index of the first "0"
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '\\') {
      if (i + 1 >= text.size()) break;  // a lone "\" at the end writes nothing
      size_t n = CharLength(text, i + 1);
      literal(text.substr(i + 1, n));
      i += 1 + n;
      continue;
    }
    switch (c) {
      case '0':
      case '#':
        section.tokens.push_back({MaskToken::Digit, c, {}});
        if (section.hasPoint) {
          ++section.fractionPositions;
          if (c == '0') section.minFractionDigits = section.fractionPositions;
        } else {
          if (c == '0' && leftmostZero < 0) leftmostZero = section.integerPositions;
          ++section.integerPositions;
        }
        break;
      case '.':
        if (section.hasPoint) {
          literal(".");
        } else {
          section.hasPoint = true;
          section.tokens.push_back({MaskToken::Point, 0, {}});
        }
        break;
      case ',':
        section.thousands = true;
        break;
      case '%':
        section.percent = true;
        literal("%");
        break;
      case '+':
        section.hasSign = true;
        section.tokens.push_back({MaskToken::Sign, 0, {}});
        break;
      case '-':
        section.hasSign = true;
        section.tokens.push_back({MaskToken::Minus, 0, {}});
        break;
      default: {
        size_t n = CharLength(text, i);
        literal(text.substr(i, n));
        i += n;
        continue;
      }
    }
    ++i;
  }
  if (leftmostZero >= 0) section.minIntegerDigits = section.integerPositions - leftmostZero;
  return section;
}

// The magnitude of a finite value rounded to `decimals` places: its integer digits without leading
// zeros ("" for zero) and exactly `decimals` fraction digits. Rounds the shortest decimal form that
// reads back as the value, halves away from zero, so 2.675 gives 2.68 as it reads.
// Adds one to a run of decimal digits held as text, growing it by a digit when every digit was 9.
void AddOneToDecimalText(std::string& digits) {
  int32_t i = static_cast<int32_t>(digits.size()) - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    ++digits[i];
  } else {
    digits.insert(digits.begin(), '1');
  }
}

void RoundDecimal(double magnitude, int32_t decimals, std::string& integer, std::string& fraction) {
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  size_t point = text.find('.');
  integer = text.substr(0, point);
  fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  bool roundUp = fraction.size() > static_cast<size_t>(decimals) && fraction[decimals] >= '5';
  fraction.resize(decimals, '0');
  if (roundUp) {
    std::string digits = integer + fraction;
    AddOneToDecimalText(digits);
    integer = digits.substr(0, digits.size() - decimals);
    fraction = digits.substr(digits.size() - decimals);
  }
  size_t firstNonZero = integer.find_first_not_of('0');
  integer = firstNonZero == std::string::npos ? std::string() : integer.substr(firstNonZero);
}

}  // namespace

std::string Format(double value, const std::string& mask) {
  if (!std::isfinite(value)) return platform::Str(value);
  const std::vector<std::string> sections = SplitSections(mask);
  const bool negative = value < 0;
  size_t chosen = 0;
  bool magnitudeOnly = false;  // the negative section writes the magnitude without a sign of its own
  if (negative && sections.size() >= 2) {
    chosen = 1;
    magnitudeOnly = true;
  } else if (value == 0 && sections.size() >= 3) {
    chosen = 2;
  }
  if (sections[chosen].empty()) return "";
  const MaskSection section = ParseSection(sections[chosen]);

  std::string integer;
  std::string fraction;
  RoundDecimal(std::fabs(value) * (section.percent ? 100.0 : 1.0), section.fractionPositions, integer,
               fraction);
  const bool roundsToZero = integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
  const bool showNegative = negative && !roundsToZero;

  // Trailing zeros of the fraction go, down to the last "0" position.
  while (static_cast<int32_t>(fraction.size()) > section.minFractionDigits && fraction.back() == '0') {
    fraction.pop_back();
  }
  // Leading zeros up to the minimum; a mask with a point keeps one digit before it.
  if (static_cast<int32_t>(integer.size()) < section.minIntegerDigits) {
    integer.insert(0, section.minIntegerDigits - integer.size(), '0');
  }
  if (integer.empty() && section.hasPoint && section.integerPositions > 0) integer = "0";

  std::string out;
  bool autoMinusPending = showNegative && !magnitudeOnly && !section.hasSign;
  auto writeDigit = [&](char digit, int32_t indexFromRight) {
    if (autoMinusPending) {
      out += '-';
      autoMinusPending = false;
    }
    out += digit;
    if (section.thousands && indexFromRight > 0 && indexFromRight % 3 == 0) out += ',';
  };
  const int32_t digitCount = static_cast<int32_t>(integer.size());
  auto writeIntegerDigits = [&](int32_t fromRight, int32_t toRight) {  // indices from the right, inclusive
    for (int32_t r = fromRight; r >= toRight; --r) writeDigit(integer[digitCount - 1 - r], r);
  };
  int32_t integerPosition = 0;  // integer digit positions passed so far
  int32_t fractionPosition = 0;
  bool afterPoint = false;
  for (const MaskToken& token : section.tokens) {
    switch (token.kind) {
      case MaskToken::Literal:
        out += token.literal;
        break;
      case MaskToken::Sign:
        out += showNegative ? '-' : '+';
        break;
      case MaskToken::Minus:
        if (showNegative) out += '-';
        break;
      case MaskToken::Point:
        // Digits of a mask with no integer positions stand before the point all the same.
        if (section.integerPositions == 0 && digitCount > 0) writeIntegerDigits(digitCount - 1, 0);
        afterPoint = true;
        if (!fraction.empty()) {
          if (autoMinusPending) {  // ".00" of -0.5: the sign goes before the point
            out += '-';
            autoMinusPending = false;
          }
          out += '.';
        }
        break;
      case MaskToken::Digit:
        if (afterPoint) {
          if (fractionPosition < static_cast<int32_t>(fraction.size())) out += fraction[fractionPosition];
          ++fractionPosition;
        } else {
          // The k-th position from the right takes the k-th digit from the right; the leftmost
          // position also takes every digit beyond the mask's positions.
          const int32_t fromRight = section.integerPositions - 1 - integerPosition;
          if (integerPosition == 0 && digitCount > fromRight) {
            writeIntegerDigits(digitCount - 1, fromRight);
          } else if (fromRight < digitCount) {
            writeIntegerDigits(fromRight, fromRight);
          }
          ++integerPosition;
        }
        break;
    }
  }
  return out;
}

// ---- Durations and sizes -----------------------------------------------------------------------------

namespace {

// Whether the seconds, written with `decimals` places, show 60 or more: rounded exactly as Format
// rounds them.
bool ShowsSixty(double seconds, int32_t decimals) {
  if (!std::isfinite(seconds) || seconds < 0) return false;
  std::string integer;
  std::string fraction;
  RoundDecimal(seconds, decimals, integer, fraction);
  return integer.size() > 2 || (integer.size() == 2 && integer >= "60");
}

}  // namespace

std::string FormatTotalTime(double seconds, int32_t style, bool noFrames) {
  if (DisplayTimeInFrames && !noFrames) style = 7;
  if (style < 1 || style > 7) return "";

  // A duration worked out from two positions carries the doubles' error, and the splitting below
  // discards fractions: 25 frames at 25 per second, 0.99999999 s, would show as 24 frames. To the
  // microsecond, such a duration is what the positions meant.
  if (std::isfinite(seconds) && std::fabs(seconds) < 1e9) seconds = std::round(seconds * 1e6) / 1e6;

  const int32_t whole = platform::ToInt32(seconds);
  int32_t h = whole / 3600;
  int32_t m = platform::ToInt32(seconds - 3600.0 * h) / 60;
  double s = seconds - (3600.0 * h + 60.0 * m);

  if (style == 7) {
    // Frames: the fraction of a second divided by the length of one frame.
    const double fps = outFPS > 0 ? outFPS : 30;
    const int32_t f = platform::ToInt32((s - std::floor(s)) / (1.0 / fps));
    std::string text;
    if (h > 0) text += Format(h, "00\\:");
    if (m > 0 || h > 0) text += Format(m, "00\\:");  // hours never stand next to the seconds
    text += Format(std::floor(s), "00\\:") + Format(f, "00") + " ";
    return text;
  }

  struct Style {
    const char* hours;
    const char* minutes;
    const char* seconds;
    bool hoursAlways;    // the hours field is written also when zero
    bool minutesAlways;  // likewise the minutes
    int32_t secondDecimals;
  };
  static const Style kStyles[] = {
      {"##\\h\\ ; ;", "##\\m\\ ; ;", "##.#\\s", false, false, 1},
      {"00", "00", "00.000", true, true, 3},
      {"##\\h\\r\\s\\ ; ;", "##\\m\\i\\n\\ ; ;", "##.0\\s\\e\\c", false, false, 1},
      {"##\\h\\ ; ;", "##\\m\\ ; ;", "00.0\\s", false, false, 1},
      {"00\\:", "00\\:", "00", true, true, 0},
      {"00\\:", "00\\:", "00.00", true, true, 2},
  };
  const Style& st = kStyles[style - 1];

  // Rounding the seconds can bring them to 60 ("1m 60.0s" for 119.96 s): beside a larger field that
  // is shown, that is one more minute, and 60 minutes beside shown hours one more hour.
  const bool minutesShown = st.minutesAlways || m > 0;
  const bool hoursShown = st.hoursAlways || h > 0;
  if ((minutesShown || hoursShown) && ShowsSixty(s, st.secondDecimals)) {
    s = std::max(0.0, s - 60.0);
    ++m;
    if (m >= 60 && hoursShown) {
      m -= 60;
      ++h;
    }
  }

  if (style == 2) {
    return "[" + Format(h, st.hours) + ":" + Format(m, st.minutes) + ":" + Format(s, st.seconds) + "]\r";
  }
  return Format(h, st.hours) + Format(m, st.minutes) + Format(s, st.seconds);
}

std::string FormatFilesize(double bytes) {
  if (bytes > 1073741824.0) return Format(bytes / 1073741824.0, "#.#0") + "GB";
  if (bytes > 1048576.0) return Format(bytes / 1048576.0, "#.#0") + "MB";
  if (bytes > 1024.0) return Format(bytes / 1024.0, "#.#0") + "KB";
  return Format(bytes, "#") + "bytes";
}

// ---- Now, IDs, file names and series ---------------------------------------------------------------

double Now() {
  return platform::Date().TotalSeconds();
}

std::string GetUniqueIDString() {
  std::string text =
      platform::Date().ShortDate() + "-" + platform::Right(platform::Str(platform::Ticks()), 4);
  return Extensions::strip(text, ":", ",", "/");
}

std::string GetUniqueFileName() {
  platform::Date now;
  return Format(now.Month(), "00") + Format(now.Day(), "00") + Format(now.Hour(), "00") +
         Format(now.Minute(), "00") + Format(now.Second(), "00");
}

namespace {

// `core`, or core-2, core-3 ... : the first whose file name prefix + it + suffix is neither in the
// folder nor handed out before in this run. Names made within one tick or one second would
// otherwise repeat, and a recording must never land on an existing file.
std::string FreeVariant(const std::shared_ptr<platform::FolderItem>& folder, const std::string& prefix,
                        const std::string& core, const std::string& suffix) {
  static std::mutex mutex;
  static std::set<std::string> handedOut;  // folder path + "/" + file name
  std::lock_guard<std::mutex> lock(mutex);
  const std::string place = folder ? folder->AbsolutePath() + "/" : std::string();
  for (int64_t n = 1;; ++n) {
    const std::string candidate = n == 1 ? core : core + "-" + platform::Str(n);
    const std::string name = prefix + candidate + suffix;
    if (handedOut.count(place + name) != 0) continue;
    if (folder) {
      platform::FolderItemPtr file = folder->Child(name);
      if (file && file->Exists()) continue;
    }
    handedOut.insert(place + name);
    return candidate;
  }
}

}  // namespace

std::string GetUniqueIDString(const std::shared_ptr<platform::FolderItem>& folder, const std::string& prefix,
                              const std::string& suffix) {
  return FreeVariant(folder, prefix, GetUniqueIDString(), suffix);
}

std::string GetUniqueFileName(const std::shared_ptr<platform::FolderItem>& folder, const std::string& prefix,
                              const std::string& suffix) {
  return FreeVariant(folder, prefix, GetUniqueFileName(), suffix);
}

std::string IncrementString(const std::string& text) {
  size_t start = text.size();
  while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
  if (start == text.size()) return text + "-1";
  // Count up in decimal text, so a run of any length stays exact; leading zeros are not kept.
  std::string digits = text.substr(start);
  AddOneToDecimalText(digits);
  size_t firstNonZero = digits.find_first_not_of('0');
  return text.substr(0, start) + digits.substr(firstNonZero);
}

}  // namespace Globals

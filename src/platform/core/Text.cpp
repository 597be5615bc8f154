#include "platform/core/Text.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform {

namespace {

constexpr char32_t kInvalidBase = 0xDC00;

// One character of a UTF-8 text: its code point and where its bytes lie.
struct CodePoint {
  char32_t value;
  size_t offset;
  size_t size;
};

// Decodes one character at `i`. An invalid or truncated sequence yields its first byte alone, so every
// byte of the text belongs to exactly one character and slicing never loses data. Such a byte gets a
// value from the low-surrogate range (0xDC00 + byte, at least 0xDC80), which no valid character has, so it
// never matches a real character when texts are compared.
CodePoint DecodeAt(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, i, 1};
  size_t need = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    need = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    need = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    need = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {kInvalidBase | b0, i, 1};
  }
  if (i + need >= s.size()) return {kInvalidBase | b0, i, 1};
  for (size_t k = 1; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return {kInvalidBase | b0, i, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {kInvalidBase | b0, i, 1};
  return {cp, i, need + 1};
}

std::vector<CodePoint> Decode(const std::string& s) {
  std::vector<CodePoint> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const CodePoint cp = DecodeAt(s, i);
    out.push_back(cp);
    i += cp.size;
  }
  return out;
}

char32_t Fold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return QChar::toCaseFolded(c);
}

// Eight bytes of a text as one word, the first byte lowest whatever the machine's byte order, so that a
// word and the same bytes taken one at a time feed a hash alike.
uint64_t LoadWord(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Lower-cases the ASCII letters of a word of eight ASCII bytes (Fold on each byte, all at once). No byte
// is 0x80 or above, so the sums below never carry into the next byte.
uint64_t FoldAsciiWord(uint64_t w) {
  const uint64_t atLeastA = w + (0x80 - 'A') * kEveryByte;
  const uint64_t aboveZ = w + (0x80 - 'Z' - 1) * kEveryByte;
  const uint64_t upper = atLeastA & ~aboveZ & kHighBits;
  return w | (upper >> 2);  // 0x80 >> 2 is the 0x20 between 'A' and 'a'
}

// Hashes the case-folded characters of a text as a stream of bytes: a folded character below 0x80 is one
// byte (so "K" and the Kelvin sign, which folds to "k", feed the same byte), any other three bytes with
// the high bit set. Whole words go through the multiply-mix at once.
class FoldedHasher {
 public:
  void Word(uint64_t w) {
    if (pendingBytes_ == 0) {
      Mix(w);
    } else {
      Mix(pending_ | (w << (8 * pendingBytes_)));
      pending_ = w >> (8 * (8 - pendingBytes_));
    }
    length_ += 8;
  }
  void Byte(uint64_t b) {
    pending_ |= b << (8 * pendingBytes_);
    ++length_;
    if (++pendingBytes_ == 8) {
      Mix(pending_);
      pending_ = 0;
      pendingBytes_ = 0;
    }
  }
  void Character(char32_t folded) {
    if (folded < 0x80) {
      Byte(folded);
    } else {
      Byte(0x80 | ((folded >> 14) & 0x7F));
      Byte(0x80 | ((folded >> 7) & 0x7F));
      Byte(0x80 | (folded & 0x7F));
    }
  }
  size_t Finish() {
    Mix(pending_ ^ (static_cast<uint64_t>(length_) << 56));
    uint64_t h = state_;  // the finaliser of MurmurHash3
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<size_t>(h);
  }

 private:
  void Mix(uint64_t w) {
    state_ = (state_ ^ w) * 0x9E3779B97F4A7C15ull;
    state_ ^= state_ >> 29;
  }

  uint64_t state_ = 0x243F6A8885A308D3ull;
  uint64_t pending_ = 0;
  unsigned pendingBytes_ = 0;
  size_t length_ = 0;
};

// Byte offset of character index `k` (0-based) of `cps`, or the text's size when k is at or past the end.
size_t ByteOffset(const std::vector<CodePoint>& cps, size_t k, size_t textSize) {
  return k < cps.size() ? cps[k].offset : textSize;
}

// 0-based character index of the first case-insensitive occurrence of `find` at or after `from`, or -1.
int64_t FindFolded(const std::vector<CodePoint>& src, const std::vector<CodePoint>& find, size_t from) {
  if (find.empty() || find.size() > src.size()) return -1;
  for (size_t i = from; i + find.size() <= src.size(); ++i) {
    size_t k = 0;
    while (k < find.size() && Fold(src[i + k].value) == Fold(find[k].value)) ++k;
    if (k == find.size()) return static_cast<int64_t>(i);
  }
  return -1;
}

// Replaces occurrences of `find`, at most `limit` of them (-1 for all).
std::string ReplaceFolded(const std::string& source, const std::string& find, const std::string& replacement,
                          int64_t limit) {
  if (find.empty() || source.empty()) return source;
  const auto src = Decode(source);
  const auto f = Decode(find);
  std::string out;
  out.reserve(source.size());
  size_t pos = 0;  // character index not yet copied
  int64_t done = 0;
  while (limit < 0 || done < limit) {
    const int64_t hit = FindFolded(src, f, pos);
    if (hit < 0) break;
    const size_t from = ByteOffset(src, pos, source.size());
    const size_t at = src[static_cast<size_t>(hit)].offset;
    out.append(source, from, at - from);
    out += replacement;
    pos = static_cast<size_t>(hit) + f.size();
    ++done;
  }
  const size_t from = ByteOffset(src, pos, source.size());
  out.append(source, from, std::string::npos);
  return out;
}

bool IsSpace(char32_t c) {
  if (c < 0x80) return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  return QChar::isSpace(c);
}

QString ToQString(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string FromQString(const QString& s) {
  return s.toUtf8().toStdString();
}

}  // namespace

int32_t CompareText(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const CodePoint ca = DecodeAt(a, i);
    const CodePoint cb = DecodeAt(b, j);
    const char32_t fa = Fold(ca.value), fb = Fold(cb.value);
    if (fa != fb) return fa < fb ? -1 : 1;
    i += ca.size;
    j += cb.size;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool TextEquals(const std::string& a, const std::string& b) {
  // Equal to CompareText(a, b) == 0, without decoding the runs of ASCII that most keys are made of.
  if (a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (i + 8 <= a.size() && j + 8 <= b.size()) {
      const uint64_t wa = LoadWord(a.data() + i), wb = LoadWord(b.data() + j);
      if (((wa | wb) & kHighBits) == 0) {
        if (wa != wb && FoldAsciiWord(wa) != FoldAsciiWord(wb)) return false;
        i += 8;
        j += 8;
        continue;
      }
    }
    const auto ua = static_cast<unsigned char>(a[i]), ub = static_cast<unsigned char>(b[j]);
    if ((ua | ub) < 0x80) {
      if (Fold(ua) != Fold(ub)) return false;
      ++i;
      ++j;
      continue;
    }
    // A character may fold to one of another length (the Kelvin sign to "k"), so from here the two
    // texts advance by characters, not bytes.
    const CodePoint ca = DecodeAt(a, i);
    const CodePoint cb = DecodeAt(b, j);
    if (Fold(ca.value) != Fold(cb.value)) return false;
    i += ca.size;
    j += cb.size;
  }
  return i == a.size() && j == b.size();
}

int32_t CompareTextBinary(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string FoldCase(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const CodePoint cp = DecodeAt(s, i);
    const char32_t f = Fold(cp.value);
    if (f == cp.value) {
      out.append(s, i, cp.size);  // unchanged, also for bytes that are not valid UTF-8
    } else {
      out += Chr(static_cast<int32_t>(f));
    }
    i += cp.size;
  }
  return out;
}

size_t HashFolded(std::string_view s) {
  FoldedHasher h;
  size_t i = 0;
  while (i < s.size()) {
    if (i + 8 <= s.size()) {
      const uint64_t w = LoadWord(s.data() + i);
      const uint64_t high = w & kHighBits;
      if (high == 0) {
        h.Word(FoldAsciiWord(w));
        i += 8;
        continue;
      }
      // The ASCII bytes before the first other one, then that character.
      for (size_t ascii = static_cast<size_t>(std::countr_zero(high)) / 8; ascii > 0; --ascii, ++i) {
        h.Byte(Fold(static_cast<unsigned char>(s[i])));
      }
    }
    const CodePoint cp = DecodeAt(s, i);
    h.Character(Fold(cp.value));
    i += cp.size;
  }
  return h.Finish();
}

std::string LowerText(const std::string& s) {
  return FromQString(ToQString(s).toLower());
}
std::string UpperText(const std::string& s) {
  return FromQString(ToQString(s).toUpper());
}

int32_t InStr(int32_t start, const std::string& source, const std::string& find) {
  if (find.empty()) return 0;
  const auto src = Decode(source);
  const size_t from = start < 1 ? 0 : static_cast<size_t>(start) - 1;
  if (from >= src.size()) return 0;
  const int64_t hit = FindFolded(src, Decode(find), from);
  return hit < 0 ? 0 : static_cast<int32_t>(hit + 1);
}

int32_t InStr(const std::string& source, const std::string& find) {
  return InStr(1, source, find);
}

bool Contains(const std::string& source, const std::string& find) {
  return InStr(1, source, find) > 0;
}

int32_t Len(const std::string& s) {
  int32_t n = 0;
  for (size_t i = 0; i < s.size(); i += DecodeAt(s, i).size) ++n;
  return n;
}

std::string Left(const std::string& s, int32_t count) {
  if (count <= 0) return {};
  size_t i = 0;
  for (int32_t n = 0; n < count && i < s.size(); ++n) i += DecodeAt(s, i).size;
  return s.substr(0, i);
}

std::string Right(const std::string& s, int32_t count) {
  if (count <= 0) return {};
  const int32_t len = Len(s);
  if (count >= len) return s;
  return Mid(s, len - count + 1);
}

std::string Mid(const std::string& s, int32_t start) {
  return Mid(s, start, -1);
}

std::string Mid(const std::string& s, int32_t start, int32_t length) {
  if (length == 0) return {};
  size_t i = 0;
  for (int64_t n = 1; n < start && i < s.size(); ++n) i += DecodeAt(s, i).size;
  if (length < 0) return s.substr(i);
  size_t j = i;
  for (int32_t n = 0; n < length && j < s.size(); ++n) j += DecodeAt(s, j).size;
  return s.substr(i, j - i);
}

std::string LTrim(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const CodePoint cp = DecodeAt(s, i);
    if (!IsSpace(cp.value)) break;
    i += cp.size;
  }
  return s.substr(i);
}

std::string RTrim(const std::string& s) {
  const auto cps = Decode(s);
  size_t end = cps.size();
  while (end > 0 && IsSpace(cps[end - 1].value)) --end;
  return s.substr(0, ByteOffset(cps, end, s.size()));
}

std::string Trim(const std::string& s) {
  return LTrim(RTrim(s));
}

std::string ReplaceAll(const std::string& source, const std::string& find, const std::string& replacement) {
  return ReplaceFolded(source, find, replacement, -1);
}

std::string Replace(const std::string& source, const std::string& find, const std::string& replacement) {
  return ReplaceFolded(source, find, replacement, 1);
}

std::vector<std::string> Split(const std::string& source, const std::string& delimiter) {
  std::vector<std::string> parts;
  if (source.empty()) return parts;
  const auto src = Decode(source);
  if (delimiter.empty()) {
    for (const auto& cp : src) parts.push_back(source.substr(cp.offset, cp.size));
    return parts;
  }
  const auto d = Decode(delimiter);
  size_t pos = 0;
  while (true) {
    const int64_t hit = FindFolded(src, d, pos);
    const size_t from = ByteOffset(src, pos, source.size());
    if (hit < 0) {
      parts.push_back(source.substr(from));
      break;
    }
    parts.push_back(source.substr(from, src[static_cast<size_t>(hit)].offset - from));
    pos = static_cast<size_t>(hit) + d.size();
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, const std::string& delimiter) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += delimiter;
    out += parts[i];
  }
  return out;
}

int32_t CountFields(const std::string& source, const std::string& delimiter) {
  if (source.empty()) return 0;
  if (delimiter.empty()) return 1;
  return static_cast<int32_t>(Split(source, delimiter).size());
}

std::string NthField(const std::string& source, const std::string& delimiter, int32_t index) {
  if (index < 1 || source.empty()) return {};
  if (delimiter.empty()) return index == 1 ? source : std::string();
  const auto parts = Split(source, delimiter);
  return static_cast<size_t>(index) <= parts.size() ? parts[static_cast<size_t>(index) - 1] : std::string();
}

std::string Str(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // std::to_chars never looks at the locale: the point is "." whatever the user's decimal separator
  // (snprintf would follow the C locale, which Qt sets from the environment).
  char buf[64];
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    if (value == 0) return "0";  // also for -0
    const auto whole = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
    return std::string(buf, whole.ptr);
  }
  const auto general = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
  // Like printf's %g this writes at least two exponent digits ("e+07"); the framework writes "e+7".
  std::string s(buf, general.ptr);
  const size_t e = s.find('e');
  if (e != std::string::npos && e + 2 < s.size()) {
    size_t digits = e + 2;
    while (digits + 1 < s.size() && s[digits] == '0') s.erase(digits, 1);
  }
  return s;
}

std::string Str(int64_t value) {
  return std::to_string(value);
}

double Val(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i + 1 < text.size() && text[i] == '&') {
    const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    const int base = kind == 'h' ? 16 : kind == 'o' ? 8 : kind == 'b' ? 2 : 0;
    if (base == 0) return 0;
    double v = 0;
    for (i += 2; i < text.size(); ++i) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (d < 0 || d >= base) break;
      v = v * base + d;
    }
    return v;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t start = i;
  auto digitAt = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  size_t end = i;
  while (digitAt(end)) ++end;
  bool any = end > start;
  if (end < text.size() && text[end] == '.') {
    size_t k = end + 1;
    while (digitAt(k)) ++k;
    if (k > end + 1 || any) {
      any = any || k > end + 1;
      end = k;
    }
  }
  if (!any) return 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t k = end + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (digitAt(k)) {
      while (digitAt(k)) ++k;
      end = k;
    }
  }
  double v = 0;
  const auto result = std::from_chars(text.data() + start, text.data() + end, v);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond what a double holds: infinity when the number is huge, 0 when it is tiny. The decimal
    // exponent of the first significant digit tells which.
    int64_t exponent = 0;
    size_t k = start;
    while (k < end && (text[k] == '0' || text[k] == '.')) ++k;
    const size_t point = text.find('.', start);
    const size_t mantissaEnd = text.find_first_of("eE", start) < end ? text.find_first_of("eE", start) : end;
    const size_t intEnd = point < mantissaEnd ? point : mantissaEnd;
    exponent = k < intEnd ? static_cast<int64_t>(intEnd - k) : -static_cast<int64_t>(k - intEnd);
    if (mantissaEnd < end)
      exponent += std::clamp<int64_t>(ToInt64(Val(text.substr(mantissaEnd + 1, end - mantissaEnd - 1))),
                                      -1000000000000, 1000000000000);
    v = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc()) {
    return 0;
  }
  return negative ? -v : v;
}

std::string CStr(double value) {
  return Str(value);
}

double CDbl(const std::string& text) {
  // The decimal separator of the C locale, which the application takes from the user's environment.
  const lconv* conventions = std::localeconv();
  const std::string separator =
      conventions && conventions->decimal_point ? std::string(conventions->decimal_point) : std::string(".");
  if (separator.empty() || separator == ".") return Val(text);
  // The first separator is the point, unless a "." comes before it: "." is always understood too.
  const size_t at = text.find(separator);
  if (at == std::string::npos || text.find('.') < at) return Val(text);
  std::string local = text;
  local.replace(at, separator.size(), ".");
  return Val(local);
}
std::string CStr(bool value) {
  return value ? "True" : "False";
}
std::string CStr(const std::string& value) {
  return value;
}
std::string CStr(const char* value) {
  return value ? std::string(value) : std::string();
}

int32_t ToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int64_t ToInt64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; anything at or above it is out of range.
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

std::string Chr(int32_t codepoint) {
  if (codepoint < 0 || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) return {};
  const auto c = static_cast<uint32_t>(codepoint);
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

int32_t Asc(const std::string& text) {
  if (text.empty()) return 0;
  const CodePoint cp = DecodeAt(text, 0);
  // A byte that starts no valid character reads as its own value.
  if (cp.size == 1) return static_cast<unsigned char>(text[0]);
  return static_cast<int32_t>(cp.value);
}

}  // namespace platform

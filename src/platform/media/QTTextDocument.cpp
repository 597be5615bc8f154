#include "platform/media/QTTextDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/core/Text.h"

namespace platform {

namespace {

constexpr const char* kHeader = "{qttext}";

// The most characters between a stamp's "[" and its "]", the "]" included.
constexpr size_t kLongestStamp = 40;

// The size of a box side from its two edges: their distance when it is positive and below 32768
// (a track's box fits 16 bits), else 0. Edges may be any long, so the distance is taken without
// overflowing.
int32_t BoxSpan(long low, long high) {
  if (high <= low) return 0;
  const unsigned long span = static_cast<unsigned long>(high) - static_cast<unsigned long>(low);
  return span < 32768 ? static_cast<int32_t>(span) : 0;
}

size_t SkipLead(const std::string& text) {
  size_t at = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

bool AllDigits(const std::string& s, size_t maxDigits) {
  if (s.empty() || s.size() > maxDigits) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "[hh:mm:ss.fff]" without its brackets, in seconds; false when it is not a stamp.
bool ParseStamp(const std::string& body, int64_t timeScale, double& seconds) {
  std::string whole = body;
  std::string fraction;
  if (const size_t point = body.find('.'); point != std::string::npos) {
    whole = body.substr(0, point);
    fraction = body.substr(point + 1);
    if (!AllDigits(fraction, 9)) return false;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t colon = whole.find(':', start);
    parts.push_back(whole.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() > 3) return false;
  double value = 0;
  for (const auto& part : parts) {
    if (!AllDigits(part, 9)) return false;
    value = value * 60 + static_cast<double>(std::strtoll(part.c_str(), nullptr, 10));
  }
  if (!fraction.empty()) {
    if (timeScale > 0)
      value +=
          static_cast<double>(std::strtoll(fraction.c_str(), nullptr, 10)) / static_cast<double>(timeScale);
    else
      value += platform::Val("0." + fraction);  // strtod would want the locale's separator
  }
  seconds = value;
  return true;
}

// Text between stamps loses the line breaks at its ends (the one after the stamp and the one
// before the next).
std::string SampleText(const std::string& raw) {
  size_t a = 0;
  size_t b = raw.size();
  while (a < b && raw[a] == '\n') ++a;
  while (b > a && raw[b - 1] == '\n') --b;
  return raw.substr(a, b - a);
}

}  // namespace

bool QTTextDocument::HasHeader(const std::string& text) {
  const size_t at = SkipLead(text);
  const std::string header = kHeader;
  return text.size() >= at + header.size() && LowerText(text.substr(at, header.size())) == header;
}

bool QTTextDocument::Parse(const std::string& text, QTTextDocument& document) {
  if (!HasHeader(text)) return false;
  QTTextDocument result;
  int64_t timeScale = 0;
  bool relative = false;

  struct Stamp {
    double time;
    std::string text;  // what follows it
  };
  std::vector<Stamp> stamps;
  std::string leading;  // text before the first stamp
  auto current = [&]() -> std::string& { return stamps.empty() ? leading : stamps.back().text; };

  // Where the next "}" is, at or after the position last asked about: every "{" looks for its
  // closing brace, and a text of many "{" without one would otherwise search to the end each time.
  size_t nextBrace = text.find('}');
  auto braceAfter = [&](size_t from) {
    if (nextBrace != std::string::npos && nextBrace < from) nextBrace = text.find('}', from);
    return nextBrace;
  };

  size_t i = SkipLead(text);
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      current() += text[i + 1];
      i += 2;
      continue;
    }
    if (c == '\r' || c == '\n') {
      current() += '\n';
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c == '{') {
      const size_t close = braceAfter(i + 1);
      if (close != std::string::npos) {
        const std::string body = text.substr(i + 1, close - i - 1);
        const size_t colon = body.find(':');
        const std::string name = LowerText(Trim(body.substr(0, colon)));
        const std::string value = colon == std::string::npos ? std::string() : Trim(body.substr(colon + 1));
        if (name == "timescale") {
          const long long scale = std::strtoll(value.c_str(), nullptr, 10);
          timeScale = scale > 0 && scale < 1000000000 ? scale : 0;
        } else if (name == "timestamps") {
          relative = LowerText(value) == "relative";
        } else if (name == "language") {
          result.language = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
        } else if (name == "textbox") {
          long box[4] = {0, 0, 0, 0};
          const char* p = value.c_str();
          int n = 0;
          for (; n < 4 && *p; ++n) {
            char* end = nullptr;
            box[n] = std::strtol(p, &end, 10);
            if (end == p) break;
            p = end;
            while (*p == ',' || *p == ' ') ++p;
          }
          if (n == 4) {
            const int32_t width = BoxSpan(box[1], box[3]);
            const int32_t height = BoxSpan(box[0], box[2]);
            if (width > 0 && height > 0) {
              result.boxWidth = width;
              result.boxHeight = height;
            }
          }
        }
        i = close + 1;
        continue;
      }
    }
    if (c == '[') {
      // A stamp is short: its "]" is looked for only as far as the longest stamp reaches.
      const size_t reach = std::min(text.size() - i - 1, kLongestStamp);
      const char* found = static_cast<const char*>(std::memchr(text.data() + i + 1, ']', reach));
      const size_t close = found ? static_cast<size_t>(found - text.data()) : std::string::npos;
      double seconds = 0;
      if (close != std::string::npos && ParseStamp(text.substr(i + 1, close - i - 1), timeScale, seconds)) {
        if (relative && !stamps.empty()) seconds += stamps.back().time;
        stamps.push_back(Stamp{seconds, std::string()});
        i = close + 1;
        continue;
      }
    }
    current() += c;
    ++i;
  }
  if (stamps.empty()) return false;

  if (!Trim(leading).empty() && stamps.front().time > 0)
    result.samples.push_back(Media::TextSample{0, stamps.front().time, SampleText(leading)});
  for (size_t k = 0; k + 1 < stamps.size(); ++k) {
    const double start = stamps[k].time;
    const double length = stamps[k + 1].time - start;
    if (length > 0) result.samples.push_back(Media::TextSample{start, length, SampleText(stamps[k].text)});
  }
  result.duration = 0;
  for (const auto& stamp : stamps) result.duration = std::max(result.duration, stamp.time);
  if (!(result.duration > 0)) return false;
  document = std::move(result);
  return true;
}

}  // namespace platform

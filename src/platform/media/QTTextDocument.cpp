#include "platform/media/QTTextDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/Text.h"

namespace platform {

namespace {

constexpr const char* kHeader = "{qttext}";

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
      const size_t close = text.find('}', i + 1);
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
          if (n == 4 && box[3] > box[1] && box[2] > box[0] && box[3] - box[1] < 32768 &&
              box[2] - box[0] < 32768) {
            result.boxWidth = static_cast<int32_t>(box[3] - box[1]);
            result.boxHeight = static_cast<int32_t>(box[2] - box[0]);
          }
        }
        i = close + 1;
        continue;
      }
    }
    if (c == '[') {
      const size_t close = text.find(']', i + 1);
      double seconds = 0;
      if (close != std::string::npos && close - i <= 40 &&
          ParseStamp(text.substr(i + 1, close - i - 1), timeScale, seconds)) {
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

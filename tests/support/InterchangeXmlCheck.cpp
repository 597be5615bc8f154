/*
 * Puts a document through xmllint, a UTF-8 check of its raw bytes and one streaming pass with Qt's
 * XML reader, gathering problem texts rather than stopping at the first. The pass keeps a stack of
 * open element names, which tells where a text or an end tag belongs, and collects ids, links,
 * file URLs and item spans. Links, URLs per file and spans are judged after the pass, since a link
 * may name an item that comes later.
 */
#include "support/InterchangeXmlCheck.h"

#include <QFile>
#include <QXmlStreamReader>

#include <map>
#include <set>

#include "support/MediaFixtures.h"

namespace tessatest {

namespace {

bool ValidUtf8(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned char c = p[i];
    int more = 0;
    uint32_t cp = 0, min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      more = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    // The last continuation byte must lie inside the data: E2 82 at the very end has i + 2 == n
    // and is refused before it is read past.
    if (i + more >= n) return false;
    for (int k = 1; k <= more; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // `min` refuses overlong forms: C0 AF decodes to 0x2F, below the 0x80 a two-byte form must
    // reach. Surrogates and values past the Unicode range fail too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

bool PlainFileUrl(const std::string& url) {
  if (url.rfind("file:///", 0) != 0) return false;
  // Index 7 is the third slash, the first character of the path itself.
  for (size_t i = 7; i < url.size(); ++i) {
    const char c = url[i];
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' ||
        c == '/')
      continue;
    // Both hex digits must be present, so a URL ending in "%4" is refused.
    if (c == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
      i += 2;
      continue;
    }
    return false;
  }
  return true;
}

// A start or end that the document never gives stays -1, which the range check then reports.
struct Span {
  long long start = -1, end = -1;
  std::string id;
};

}  // namespace

std::vector<std::string> CheckInterchangeXml(const std::string& path) {
  std::vector<std::string> problems;
  std::string lintErrors;
  if (RunProgram("xmllint", {"--noout", path}, nullptr, &lintErrors) != 0)
    problems.push_back("xmllint: " + lintErrors);
  QFile file(QString::fromStdString(path));
  // Without the bytes no later check can run, so this is returned alone, in place of an xmllint
  // finding.
  if (!file.open(QIODevice::ReadOnly)) return {"cannot read " + path};
  const QByteArray bytes = file.readAll();
  if (!ValidUtf8(bytes)) problems.push_back("not valid UTF-8");

  QXmlStreamReader xml(bytes);
  std::vector<std::string> stack;
  std::set<std::string> ids, clipItems;
  std::vector<std::string> links;
  std::map<std::string, std::set<std::string>> fileUrls;
  std::string currentFile;
  long long sequenceDuration = -1;
  std::vector<std::vector<Span>> tracks;
  Span item;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const std::string name = xml.name().toString().toStdString();
      const std::string parent = stack.empty() ? "" : stack.back();
      const std::string id = xml.attributes().value("id").toString().toStdString();
      if (name == "clip" || name == "clipitem" || name == "generatoritem") {
        if (!ids.insert(id).second) problems.push_back("id used twice: " + id);
        if (name == "clipitem") clipItems.insert(id);
        // Only an item directly in a track starts a new span; one nested elsewhere leaves the
        // current span as it is.
        if (parent == "track") item = Span{-1, -1, id};
      }
      if (name == "track") tracks.emplace_back();
      // A later file element that only repeats an id adds no URL, so it does not disturb the count
      // for that id.
      if (name == "file") currentFile = id;
      stack.push_back(name);
      continue;
    }
    if (xml.isEndElement()) {
      const std::string name = stack.back();
      stack.pop_back();
      // The end tag's own name is already popped, so the top of the stack is its parent.
      if ((name == "clipitem" || name == "generatoritem") && !stack.empty() && stack.back() == "track")
        tracks.back().push_back(item);
      continue;
    }
    if (xml.isCharacters() && !xml.isWhitespace() && !stack.empty()) {
      const std::string text = xml.text().toString().toStdString();
      const std::string& name = stack.back();
      const std::string parent = stack.size() > 1 ? stack[stack.size() - 2] : "";
      if (name == "pathurl") {
        if (!PlainFileUrl(text)) problems.push_back("pathurl not plain: " + text);
        fileUrls[currentFile].insert(text);
      } else if (name == "linkclipref") {
        links.push_back(text);
      } else if (name == "duration" && parent == "sequence") {
        sequenceDuration = std::stoll(text);
      } else if ((name == "start" || name == "end") && (parent == "clipitem" || parent == "generatoritem") &&
                 stack.size() > 2 && stack[stack.size() - 3] == "track") {
        (name == "start" ? item.start : item.end) = std::stoll(text);
      }
    }
  }
  // A parse error also ends the loop, so the checks below then judge only what was read before it.
  if (xml.hasError()) problems.push_back("parse: " + xml.errorString().toStdString());
  for (const auto& [id, urls] : fileUrls)
    if (urls.size() != 1) problems.push_back("file id with several pathurls: " + id);
  for (const std::string& link : links)
    if (!clipItems.count(link)) problems.push_back("link to no clipitem: " + link);
  // Items are compared in document order, so they must be listed by time. In a sequence of 80,
  // 0-50 then 50-80 passes because an end is exclusive; 0-50 then 49-80 is an overlap.
  for (const auto& track : tracks) {
    long long previousEnd = 0;
    for (const Span& span : track) {
      if (!(span.start >= 0 && span.start < span.end && span.end <= sequenceDuration))
        problems.push_back("item out of the sequence: " + span.id + " " + std::to_string(span.start) + "-" +
                           std::to_string(span.end) + " of " + std::to_string(sequenceDuration));
      if (span.start < previousEnd) problems.push_back("overlap on a track: " + span.id);
      previousEnd = span.end;
    }
  }
  return problems;
}

// The exit status is not looked at: a failed expression gives just what reached the output.
std::string XmlXPath(const std::string& path, const std::string& expression) {
  std::string output, errors;
  RunProgram("xmllint", {"--xpath", expression, path}, &output, &errors);
  if (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

}  // namespace tessatest

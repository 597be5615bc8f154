/*
 * Keeps a process-wide list of file-type records and turns type names or filters into extension
 * lists. FilterExtensions looks names up through FindFileType, and NameMatchesExtensions then
 * tests file names against its lower-case result.
 */
#include "platform/core/FileType.h"

#include <algorithm>
#include <deque>

#include "platform/core/Text.h"

namespace platform {

namespace {
// Records never move once registered: FindFileType hands out pointers.
std::deque<FileType>& Registry() {
  // Built on first use, so registration also works during static initialisation.
  static std::deque<FileType> registry;
  return registry;
}

}  // namespace

std::vector<std::string> FileType::ExtensionList() const {
  std::vector<std::string> list;
  for (const std::string& part : Split(Extensions, ";")) {
    std::string ext = LowerText(Trim(part));
    if (ext.empty()) continue;
    // "mov" and ".mov" both come out as ".mov".
    if (ext[0] != '.') ext.insert(ext.begin(), '.');
    list.push_back(ext);
  }
  return list;
}

void RegisterFileType(const FileType& type) {
  for (FileType& existing : Registry()) {
    if (TextEquals(existing.Name, type.Name)) {
      // Overwritten in place, so pointers handed out earlier stay valid and see the new record.
      existing = type;
      return;
    }
  }
  Registry().push_back(type);
}

const FileType* FindFileType(const std::string& name) {
  for (const FileType& existing : Registry())
    if (TextEquals(existing.Name, name)) return &existing;
  return nullptr;
}

std::vector<std::string> FilterExtensions(const std::string& filter) {
  std::vector<std::string> result;
  const auto add = [&](const std::string& ext) {
    if (std::find(result.begin(), result.end(), ext) == result.end()) result.push_back(ext);
  };
  for (const std::string& part : Split(filter, ";")) {
    const std::string name = Trim(part);
    if (name.empty()) continue;
    if (const FileType* type = FindFileType(name)) {
      for (const std::string& ext : type->ExtensionList()) add(ext);
      continue;
    }
    // A name with a slash is a type name, never an extension.
    if (TextEquals(name, "special/any") || name.find('/') != std::string::npos) continue;
    // Blanks and wildcards rule a part out as an extension.
    const bool plain = name.find_first_of(" \t*?") == std::string::npos;
    if (plain) add(LowerText(name[0] == '.' ? name : "." + name));
  }
  return result;
}

// The extensions must already be lower case, since only the file name is converted. A name
// consisting of just the extension, such as ".txt", does not match.
bool NameMatchesExtensions(const std::string& fileName, const std::vector<std::string>& extensions) {
  if (extensions.empty()) return true;
  const std::string lower = LowerText(fileName);
  for (const std::string& ext : extensions)
    if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0)
      return true;
  return false;
}

}  // namespace platform

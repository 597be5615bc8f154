#pragma once
// File-type records: a name, the extensions of the kind (each with its point, separated by ";"),
// and the Mac type and creator codes. The program registers its records once at start-up; file
// dialogs, file creation and drop acceptance then take a type by its name ("video/quicktime"), or
// several names separated by ";" as a filter.
#include <string>
#include <vector>

namespace platform {

struct FileType {
  std::string Name;
  std::string Extensions;  // ".moov;.mov;.qt"; empty for a kind without extension
  std::string MacType;
  std::string MacCreator;

  // The extensions one by one, lower case, each with its point.
  std::vector<std::string> ExtensionList() const;
};

// Adds a record, or replaces the one with the same name (names compare ignoring case).
void RegisterFileType(const FileType& type);
// The record with this name, or nullptr.
const FileType* FindFileType(const std::string& name);
// Every extension of the types named in a filter ("aiff;xml"), in order and without repeats. A name
// that is no registered type but looks like an extension (".txt" or "txt") counts as that extension;
// "special/any" and unknown names add nothing. An empty result means any file.
std::vector<std::string> FilterExtensions(const std::string& filter);
// True when `fileName` ends with one of the extensions (ignoring case); true for an empty list.
bool NameMatchesExtensions(const std::string& fileName, const std::vector<std::string>& extensions);

}  // namespace platform

#pragma once
// The kinds of file the program creates, offers in its file dialogs or accepts by dragging. The
// records are built and registered once at start-up by _Initialize and are read-only afterwards;
// code that needs a kind without an accessor names it by its Name ("special/any", "preferences",
// "video/quicktime", "xml", "aiff"). Adding a kind: a module variable, a line in _Initialize.
#include <memory>
#include <string>

#include "platform/core/FileType.h"

namespace FileTypes {

using FileTypePtr = std::shared_ptr<platform::FileType>;

// One record per kind, in the order _Initialize builds them; nullptr before it ran and after
// _Finalize.
extern FileTypePtr pSpecialAny;        // "special/any": a file of any kind
extern FileTypePtr pLumavineProject;   // the sibling product's project file; its MacType is the magic
extern FileTypePtr pTessaplayProject;  // our project file
extern FileTypePtr pAiff;
extern FileTypePtr pPreferences;
extern FileTypePtr pVideoQuicktime;
extern FileTypePtr pXML;

FileTypePtr LumavineProject();
FileTypePtr TessaplayProject();

// Builds every record (replacing earlier ones) and registers it with the platform under its Name.
void _Initialize();
// Releases the records at quit.
void _Finalize();

// A record as text: its Name, registering the record first when the platform does not know it yet.
// This is the filter a file dialog takes for that kind; an absent record gives "".
std::string Text(const FileTypePtr& type);
// The filter that accepts either kind: the two names joined by ";".
std::string Join(const FileTypePtr& a, const FileTypePtr& b);

}  // namespace FileTypes

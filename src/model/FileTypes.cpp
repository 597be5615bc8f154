/*
 * Keeps one shared record per file kind and makes it known to the platform by name. _Initialize
 * fills the slots through Build, Text and Join turn records into dialog filters, and _Finalize
 * empties the slots.
 */
#include "model/FileTypes.h"

namespace FileTypes {

FileTypePtr pSpecialAny;
FileTypePtr pLumavineProject;
FileTypePtr pTessaplayProject;
FileTypePtr pAiff;
FileTypePtr pPreferences;
FileTypePtr pVideoQuicktime;
FileTypePtr pXML;

FileTypePtr LumavineProject() {
  return pLumavineProject;
}

FileTypePtr TessaplayProject() {
  return pTessaplayProject;
}

namespace {
void Build(FileTypePtr& slot, const char* name, const char* extensions, const char* macType,
           const char* macCreator) {
  slot = std::make_shared<platform::FileType>();
  slot->Name = name;
  slot->Extensions = extensions;
  slot->MacType = macType;
  slot->MacCreator = macCreator;
  // Registered last, because Text looks a kind up by the Name set above.
  platform::RegisterFileType(*slot);
}
}  // namespace

void _Initialize() {
  Build(pSpecialAny, "special/any", "", "????", "????");
  Build(pLumavineProject, "Lumavine Project", ".lvp", "LVpj", "LVap");
  Build(pTessaplayProject, "Tessaplay Project", ".tpj", "TPpj", "TPap");
  Build(pAiff, "aiff", ".aif;.aiff", "AIFF", "TVOD");
  Build(pPreferences, "preferences", ".ini", "pref", "TPap");
  Build(pVideoQuicktime, "video/quicktime", ".moov;.mov;.qt", "MooV", "TVOD");
  Build(pXML, "xml", ".xml", "????", "????");
}

void _Finalize() {
  // This drops only the module's references: a record still held elsewhere lives on.
  for (FileTypePtr* slot :
       {&pSpecialAny, &pLumavineProject, &pTessaplayProject, &pAiff, &pPreferences, &pVideoQuicktime, &pXML})
    slot->reset();
}

std::string Text(const FileTypePtr& type) {
  if (!type) return {};
  if (!platform::FindFileType(type->Name)) platform::RegisterFileType(*type);
  return type->Name;
}

std::string Join(const FileTypePtr& a, const FileTypePtr& b) {
  // The separator stays even when a record is absent: nullptr with pXML gives ";xml".
  return Text(a) + ";" + Text(b);
}

}  // namespace FileTypes

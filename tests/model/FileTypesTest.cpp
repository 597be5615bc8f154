/*
 * Checks the table of file kinds and its link to the platform's registry. _Initialize fills the
 * static slots and registers each record by name; Join and Text turn records into filter text made
 * of those names, which platform::FilterExtensions resolves to extensions through the registry.
 * _Finalize empties the slots. Since the slots are shared by the whole process, the tests that
 * read them call _Initialize first and so do not depend on their order.
 */
#include "model/FileTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(FileTypes, InitializeBuildsAndRegistersEveryKind) {
  FileTypes::_Initialize();
  const struct {
    const FileTypes::FileTypePtr* slot;
    const char *name, *extensions, *type, *creator;
  } cases[] = {
      {&FileTypes::pSpecialAny, "special/any", "", "????", "????"},
      {&FileTypes::pLumavineProject, "Lumavine Project", ".lvp", "LVpj", "LVap"},
      {&FileTypes::pTessaplayProject, "Tessaplay Project", ".tpj", "TPpj", "TPap"},
      {&FileTypes::pAiff, "aiff", ".aif;.aiff", "AIFF", "TVOD"},
      {&FileTypes::pPreferences, "preferences", ".ini", "pref", "TPap"},
      {&FileTypes::pVideoQuicktime, "video/quicktime", ".moov;.mov;.qt", "MooV", "TVOD"},
      {&FileTypes::pXML, "xml", ".xml", "????", "????"},
  };
  for (const auto& c : cases) {
    const FileTypes::FileTypePtr& t = *c.slot;
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->Name, c.name);
    EXPECT_EQ(t->Extensions, c.extensions);
    EXPECT_EQ(t->MacType, c.type);
    EXPECT_EQ(t->MacCreator, c.creator);
    // The registry is searched by name, so this also shows that the slot's record and the
    // registered one agree.
    const platform::FileType* registered = platform::FindFileType(c.name);
    ASSERT_NE(registered, nullptr) << c.name;
    EXPECT_EQ(registered->Extensions, c.extensions);
    EXPECT_EQ(registered->MacType, c.type);
    EXPECT_EQ(registered->MacCreator, c.creator);
  }
  EXPECT_EQ(FileTypes::LumavineProject(), FileTypes::pLumavineProject);
  EXPECT_EQ(FileTypes::TessaplayProject(), FileTypes::pTessaplayProject);

  // The project file is created as "TPpj", yet every project file starts with the sibling's code.
  EXPECT_EQ(FileTypes::LumavineProject()->MacType, "LVpj");
  // The list keeps the order of the text, so ".aif;.aiff" puts ".aif" in front.
  EXPECT_EQ(FileTypes::pAiff->ExtensionList().front(), ".aif");
  EXPECT_EQ(FileTypes::pVideoQuicktime->ExtensionList().front(), ".moov");
}

TEST(FileTypes, OpenFilterAcceptsBothProjectKinds) {
  FileTypes::_Initialize();
  const std::string filter = FileTypes::Join(FileTypes::LumavineProject(), FileTypes::TessaplayProject());
  EXPECT_EQ(filter, "Lumavine Project;Tessaplay Project");
  // The extensions follow the order of the names in the filter.
  EXPECT_EQ(platform::FilterExtensions(filter), (std::vector<std::string>{".lvp", ".tpj"}));
  EXPECT_EQ(FileTypes::Text(FileTypes::pXML), "xml");
  EXPECT_EQ(FileTypes::Text(nullptr), "");
}

TEST(FileTypes, TextRegistersAnUnknownRecord) {
  auto own = std::make_shared<platform::FileType>();
  own->Name = "FileTypesTest private kind";
  own->Extensions = ".ftt";
  // The name has to be one that nothing else registers, or the lookup after Text would prove
  // nothing.
  ASSERT_EQ(platform::FindFileType(own->Name), nullptr);
  EXPECT_EQ(FileTypes::Text(own), own->Name);
  ASSERT_NE(platform::FindFileType(own->Name), nullptr);
  EXPECT_EQ(platform::FilterExtensions(own->Name), (std::vector<std::string>{".ftt"}));
}

TEST(FileTypes, FinalizeReleasesAndInitializeRebuilds) {
  FileTypes::_Initialize();
  // Holding the old record keeps it alive past _Finalize, so the rebuilt one cannot land on the
  // same address and the last comparison is meaningful.
  const FileTypes::FileTypePtr before = FileTypes::pXML;
  FileTypes::_Finalize();
  for (const FileTypes::FileTypePtr* slot :
       {&FileTypes::pSpecialAny, &FileTypes::pLumavineProject, &FileTypes::pTessaplayProject,
        &FileTypes::pAiff, &FileTypes::pPreferences, &FileTypes::pVideoQuicktime, &FileTypes::pXML})
    EXPECT_EQ(*slot, nullptr);
  EXPECT_EQ(FileTypes::TessaplayProject(), nullptr);
  FileTypes::_Initialize();
  ASSERT_NE(FileTypes::pXML, nullptr);
  EXPECT_NE(FileTypes::pXML, before);
}

}  // namespace

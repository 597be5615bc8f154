// File-type records and dialog filters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FileType.h"

using namespace platform;

namespace {

// A filter is a list split at semicolons, where a part is either the name of a registered type, in
// any case, or a plain extension.
TEST(FileTypes, FilterExtensionsFromNamesAndPlainExtensions) {
  RegisterFileType({"aiff", ".aif;.aiff", "AIFF", "TVOD"});
  RegisterFileType({"Tessaplay Project", ".tpj", "TPpj", "TPap"});
  EXPECT_EQ(FilterExtensions("aiff;Tessaplay Project"), (std::vector<std::string>{".aif", ".aiff", ".tpj"}));
  // Both parts name one type, so its extensions appear once, and the blank after the semicolon
  // does not count.
  EXPECT_EQ(FilterExtensions("AIFF; aiff"), (std::vector<std::string>{".aif", ".aiff"}));
  EXPECT_EQ(FilterExtensions("txt"), (std::vector<std::string>{".txt"}));
  EXPECT_TRUE(FilterExtensions("special/any").empty());
  EXPECT_TRUE(FilterExtensions("").empty());
  EXPECT_TRUE(NameMatchesExtensions("Song.AIFF", {".aif", ".aiff"}));
  EXPECT_FALSE(NameMatchesExtensions(".aiff", {".aiff"})) << "a bare extension is no name";
  EXPECT_FALSE(NameMatchesExtensions("Song.aiff.txt", {".aiff"}));
}

TEST(FileTypes, RegisteringAgainReplacesTheRecordWithThatName) {
  RegisterFileType({"preferences", ".ini", "pref", "TPap"});
  // Names match without regard to case, so this takes the place of the first record instead of
  // adding a second.
  RegisterFileType({"Preferences", ".cfg", "pref", "TPap"});
  const FileType* type = FindFileType("PREFERENCES");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->Extensions, ".cfg");
  EXPECT_EQ(FindFileType("nothing"), nullptr);
}

}  // namespace

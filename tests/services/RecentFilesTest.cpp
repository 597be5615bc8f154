// The recent-file list: order, limit, the same file again, files that share a display name, and
// clearing the list (which also rewrites the preferences file).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/RecentFileItem.h"
#include "platform/core/Text.h"
#include "platform/ui/MenuItem.h"
#include "services/Globals.h"
#include "services/Prefs.h"
#include "services/PrefsTestSupport.h"
#include "support/FileTestHelpers.h"

namespace {

using prefstest::PrefFilePath;
using prefstest::PrefsTest;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Adds files to the shared list Globals::RecentFiles and checks its order, the submenu built from
// it and the bytes saved to disk. This helper turns the entries into pairs of display name and
// save info, so that lists compare by content and not by pointer. A later program run is imitated
// by emptying the list, dropping Prefs::apppref and opening the preferences file again. The
// submenu exists only in the test that makes it; elsewhere Globals::mnuFIleRecent is null.
Entries RecentEntries() {
  Entries entries;
  for (const RecentFileWrapperPtr& entry : Globals::RecentFiles)
    entries.emplace_back(entry->DisplayName, entry->SaveInfo);
  return entries;
}

// The Open Recent submenu as start-up makes it: a separator and the Clear item.
void MakeOpenRecentMenu() {
  Globals::mnuFIleRecent = std::make_shared<platform::MenuItem>("Open Recent");
  Globals::mnuFIleRecent->Append(std::make_shared<platform::MenuItem>("-"));
  Globals::mnuFIleRecent->Append(std::make_shared<RecentFileItem>("mnuClearRecentFile", "Clear"));
}

// Each item of the submenu as "text" (recent items also "#index"), in display order.
std::vector<std::string> MenuTexts() {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < Globals::mnuFIleRecent->Count(); ++i) {
    const platform::MenuItemPtr item = Globals::mnuFIleRecent->Item(i);
    std::string text = item->DisplayText();
    // The Clear item is a RecentFileItem too, so the cast alone cannot tell it from a file; its
    // name does.
    if (std::dynamic_pointer_cast<RecentFileItem>(item) && item->Name() != "mnuClearRecentFile") {
      EXPECT_TRUE(item->AutoEnable()) << text;
      // The index is part of the text so that an item which moved but kept its old index shows up
      // as a difference.
      text += "#" + std::to_string(item->Index());
    }
    texts.push_back(text);
  }
  return texts;
}

}  // namespace

TEST_F(PrefsTest, RecentFilesKeepTheNewestFirst) {
  struct Step {
    const char* name;
    const char* info;
  };
  // Save info identifies a file and the display name does not. Adding a, b, c gives c, b, a;
  // adding /a again lifts it out of last place, giving a, c, b.
  struct Case {
    const char* what;
    std::vector<Step> adds;
    Entries expected;
  };
  const Case cases[] = {
      {"newest first", {{"a", "/a"}, {"b", "/b"}, {"c", "/c"}}, {{"c", "/c"}, {"b", "/b"}, {"a", "/a"}}},
      {"the same file again moves to the front, once",
       {{"a", "/a"}, {"b", "/b"}, {"c", "/c"}, {"a", "/a"}},
       {{"a", "/a"}, {"c", "/c"}, {"b", "/b"}}},
      {"a renamed file takes its new display name",
       {{"a", "/a"}, {"b", "/b"}, {"a2", "/a"}},
       {{"a2", "/a"}, {"b", "/b"}}},
      {"two files with one display name both stay",
       {{"Project", "/one/Project"}, {"Project", "/two/Project"}},
       {{"Project", "/two/Project"}, {"Project", "/one/Project"}}},
      {"save info compares exactly", {{"x", "/d/X"}, {"x", "/d/x"}}, {{"x", "/d/x"}, {"x", "/d/X"}}},
      {"empty save info changes nothing", {{"a", "/a"}, {"b", ""}, {"", ""}}, {{"a", "/a"}}},
  };
  for (const Case& c : cases) {
    // The fixture resets the list once per test, not once per case, so each case has to empty it
    // itself.
    Globals::RecentFiles.clear();
    for (const Step& step : c.adds) Globals::AddRecentFile(step.name, step.info, false);
    EXPECT_EQ(RecentEntries(), c.expected) << c.what;
  }
}

TEST_F(PrefsTest, RecentFilesHoldAtMostEleven) {
  // Passing true asks for a menu rebuild while there is no menu, so this loop also covers that
  // combination.
  for (int i = 1; i <= 12; ++i)
    Globals::AddRecentFile("f" + std::to_string(i), "/f" + std::to_string(i), true);
  ASSERT_EQ(Globals::RecentFiles.size(), 11u);
  EXPECT_EQ(Globals::RecentFiles.front()->DisplayName, "f12");
  EXPECT_EQ(Globals::RecentFiles.back()->DisplayName, "f2");  // the oldest, f1, is gone
  // An entry already listed comes to the front without pushing another one out.
  Globals::AddRecentFile("f2", "/f2", false);
  EXPECT_EQ(Globals::RecentFiles.size(), 11u);
  EXPECT_EQ(Globals::RecentFiles.front()->DisplayName, "f2");
  // The list ran from f12 down to f2. Moving f2 to the front leaves f2, f12, ... f3, with f3 now
  // last and still eleven entries.
  EXPECT_EQ(Globals::RecentFiles.back()->DisplayName, "f3");
}

TEST_F(PrefsTest, ClearingRecentFilesRewritesTheFileWithoutThem) {
  Prefs::OpenAppPrefFile();
  Prefs::SaveAppPref(32, true);
  Globals::AddRecentFile("a.tpj", "/a.tpj", true);
  Globals::AddRecentFile("b.tpj", "/b.tpj", true);
  Prefs::SavePrefFile();
  // Proves that the entries were in the file first; otherwise their absence after the clearing
  // would say nothing.
  ASSERT_TRUE(platform::Contains(tessatest::ReadFileBytes(PrefFilePath()), "RecentInfo"));

  Prefs::ClearRecentFiles();
  EXPECT_TRUE(Globals::RecentFiles.empty());
  // The whole file is compared, so nothing but key 32, stored under the name LL, may remain: 1
  // length byte, 2 name bytes, 4 length bytes and 4 value bytes, 11 in all.
  EXPECT_EQ(tessatest::ReadFileBytes(PrefFilePath()), prefstest::Record("LL", "true"));

  Globals::RecentFiles.clear();
  Prefs::apppref = nullptr;
  Prefs::OpenAppPrefFile();
  EXPECT_TRUE(Globals::RecentFiles.empty());
}

TEST_F(PrefsTest, OpenRecentSubmenuShowsTheListAboveSeparatorAndClear) {
  MakeOpenRecentMenu();
  Prefs::OpenAppPrefFile();
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"-", "Clear"}));  // first run: no file

  Globals::AddRecentFile("a.tpj", "/a.tpj", true);
  // The ampersand must come through in the displayed text, since menus commonly treat it as a
  // shortcut marker.
  Globals::AddRecentFile("R&D.tpj", "/R&D.tpj", true);
  Globals::AddRecentFile("c.tpj", "/c.tpj", true);
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"c.tpj#0", "R&D.tpj#1", "a.tpj#2", "-", "Clear"}));

  Globals::AddRecentFile("a.tpj", "/a.tpj", true);
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"a.tpj#0", "c.tpj#1", "R&D.tpj#2", "-", "Clear"}));

  // Without a rebuild the menu stays as it was.
  Globals::AddRecentFile("d.tpj", "/d.tpj", false);
  // Three files, the separator and Clear make five; d.tpj is in the list, but the menu does not
  // show it yet.
  EXPECT_EQ(MenuTexts().size(), 5u);

  // A later run reads the list back into the submenu.
  Prefs::SavePrefFile();
  Globals::RecentFiles.clear();
  Prefs::apppref = nullptr;
  // The new menu has to be there before the file is opened, because opening is what fills it.
  MakeOpenRecentMenu();
  Prefs::OpenAppPrefFile();
  EXPECT_EQ(MenuTexts(),
            (std::vector<std::string>{"d.tpj#0", "a.tpj#1", "c.tpj#2", "R&D.tpj#3", "-", "Clear"}));

  Prefs::ClearRecentFiles();
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"-", "Clear"}));
}

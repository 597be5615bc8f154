// The Open Recent items: clearing the list and opening an entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/RecentFileItem.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "services/Globals.h"
#include "services/Prefs.h"
#include "support/FileTestHelpers.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

using platform::DialogButton;
using platform::Interaction;

// Puts a recorder in place of the application's document handler, so a test sees which path an
// item asks to open without any project being loaded.
class RecentItemsTest : public testing::Test {
 protected:
  void SetUp() override {
    Globals::RecentFiles.clear();
    platform::App().Open();  // documents are delivered once the application has started
    platform::App().OnOpenDocument = [this](platform::FolderItemPtr item) {
      opened_.push_back(item->AbsolutePath());
    };
    folder_ = tessatest::MakeTempFolder("recent");
  }
  void TearDown() override {
    // The handler captures this fixture and the application object outlives it, so it must be
    // removed before the fixture is destroyed.
    platform::App().OnOpenDocument = nullptr;
    Globals::RecentFiles.clear();
  }
  std::string MakeFile(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    tessatest::WriteFileBytes(path, bytes);
    return path;
  }
  static void Add(const std::string& path) {
    Globals::AddRecentFile(path, platform::FolderItem::FromPath(path)->GetSaveInfo(), false);
  }

  std::vector<std::string> opened_;
  std::string folder_;
};

TEST_F(RecentItemsTest, ItemOpensItsEntryAsADocument) {
  const std::string older = MakeFile("older.tpj", "x");
  const std::string newer = MakeFile("newer.tpj", "x");
  Add(older);
  Add(newer);
  auto item = std::make_shared<RecentFileItem>("", "older.tpj");
  // The list runs from newest to oldest: newer.tpj, added last, is at 0 and older.tpj at 1.
  item->SetIndex(1);
  // Disabled first, so that the check below proves Event_EnableMenu turned it on.
  item->SetEnabled(false);
  item->Event_EnableMenu();
  EXPECT_TRUE(item->Enabled()) << "always enabled";
  item->Event_Action();
  EXPECT_EQ(opened_, std::vector<std::string>{older});
}

TEST_F(RecentItemsTest, MissingOrEmptyFileIsReportedAndStaysListed) {
  Add(folder_ + "/gone.tpj");
  // A file of zero bytes gets the same message as a path that was never created.
  Add(MakeFile("empty.tpj", ""));
  for (int32_t index : {0, 1}) {
    tessatest::DialogScript script;
    Interaction::AnswerMessage(DialogButton::Action, "File not found.");
    auto item = std::make_shared<RecentFileItem>();
    item->SetIndex(index);
    item->Event_Action();
  }
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(Globals::RecentFiles.size(), 2u);
  auto beyond = std::make_shared<RecentFileItem>();
  // Two entries give the valid indexes 0 and 1, so 5 is past the end.
  beyond->SetIndex(5);
  beyond->Event_Action();  // no entry: nothing, no message
  EXPECT_TRUE(opened_.empty());
}

TEST_F(RecentItemsTest, ClearItemEmptiesTheList) {
  Add(MakeFile("a.tpj", "x"));
  // The same class serves both kinds of item. With this name, and no index set, its action clears
  // the list instead of opening an entry.
  auto clear = std::make_shared<RecentFileItem>("mnuClearRecentFile", "Clear");
  clear->Event_Action();
  EXPECT_TRUE(Globals::RecentFiles.empty());
  EXPECT_TRUE(opened_.empty());
}

}  // namespace

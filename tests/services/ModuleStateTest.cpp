// The module's start values, the list of open projects and the Window menu built from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/WindowMenuItem.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/Window.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "support/FileTestHelpers.h"
#include "support/TestEnvironment.h"

namespace {

// Checks the start values in Globals, then drives the list of open projects and compares what must
// agree: the order of the list, the myindex of its windows and the entries of the Window menu. The
// fixture empties the shared list around each of its tests and installs its own menu bar, and Open
// repeats the steps of opening a project so that a test can then remove, retitle or choose one.
// The start values are process-wide state, so they hold only while nothing has changed them
// earlier in the same run.
TEST(ModuleState, StartValues) {
  EXPECT_TRUE(Globals::SpotClipBoard.empty());
  EXPECT_EQ(Globals::glb_dragsource, nullptr);
  EXPECT_EQ(Globals::DefaultSlideDuration, 4.0);
  EXPECT_EQ(Globals::kTitleFadeDuration, 20);
  EXPECT_EQ(Globals::untitled_suffix, 0);
  EXPECT_EQ(Globals::AnimSeqFileSuffix, 0);
  EXPECT_EQ(Globals::glbIndent, "");
}

// A menu bar with the Window menu as the menu bar makes it, installed as the application's for the
// test; a clean list of open projects.
class OpenProjectsTest : public testing::Test {
 protected:
  void SetUp() override {
    Globals::OpenProjects.clear();
    previousBar_ = platform::App().MenuBar();
    windowMenu_ = std::make_shared<platform::MenuItem>("mnuWindow", "&Window");
    auto placeholder = std::make_shared<WindowMenuItem>("mnuWindowItem", "None Open");
    windowMenu_->Append(placeholder);
    bar_.Append(windowMenu_);
    platform::App().SetMenuBar(&bar_);
  }

  void TearDown() override {
    // The list is emptied and the previous bar put back before the windows close, so closing them
    // works on neither the test's list nor its menu. The application also has to let go of bar_
    // before the fixture is destroyed.
    Globals::OpenProjects.clear();
    platform::App().SetMenuBar(previousBar_);
    for (const std::shared_ptr<wndProject>& project : made_) project->Close();
  }

  // A project window that has opened: appended to the list, menu rebuilt (as opening a project does).
  std::shared_ptr<wndProject> Open(const std::string& title) {
    std::shared_ptr<wndProject> project = platform::NewWindow<wndProject>();
    project->SetTitle(title);
    // A second owner: a project that a test takes out of OpenProjects stays alive here and is
    // still closed in TearDown.
    made_.push_back(project);
    Globals::OpenProjects.push_back(project);
    // Must follow the push_back, because the entries and the positions in myindex are worked out
    // from the list as it stands at this call.
    Globals::UpdateOpenWindowMenu();
    return project;
  }

  std::vector<std::string> MenuTexts() const {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < windowMenu_->Count(); ++i) texts.push_back(windowMenu_->Item(i)->Text());
    return texts;
  }

  platform::MenuBar bar_;
  platform::MenuItemPtr windowMenu_;
  platform::MenuBar* previousBar_ = nullptr;
  std::vector<std::shared_ptr<wndProject>> made_;
};

TEST_F(OpenProjectsTest, MenuStartsWithPlaceholderAndListsProjectsInOrder) {
  EXPECT_EQ(MenuTexts(), std::vector<std::string>{"None Open"});
  auto a = Open("A & Co");
  auto b = Open("B");
  auto c = Open("C");
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"A & Co", "B", "C"}));
  for (int32_t i = 0; i < 3; ++i) {
    auto item = std::dynamic_pointer_cast<WindowMenuItem>(windowMenu_->Item(i));
    ASSERT_NE(item, nullptr) << "every entry is a WindowMenuItem";
    EXPECT_EQ(item->Index(), i);
    // Positions count from 0 and shortcut digits from 1, so entry 0 has "1" and entry 2 has "3".
    EXPECT_EQ(item->CommandKey(), std::string(1, static_cast<char>('1' + i)));
    EXPECT_TRUE(item->LiteralText()) << "a title's '&' is no mnemonic";
    EXPECT_FALSE(item->Checked());
    EXPECT_EQ(Globals::OpenProjects[static_cast<size_t>(i)]->myindex, i);
  }
}

TEST_F(OpenProjectsTest, ClosingTheMiddleProjectRenumbersTheRest) {
  auto a = Open("A");
  auto b = Open("B");
  auto c = Open("C");
  // Removal goes by position, here 1. C then moves from position 2 to 1 and its shortcut from "3"
  // to "2", so a position noted before a removal may be out of date after it.
  Globals::RemoveProject(b->myindex);
  ASSERT_EQ(Globals::OpenProjects.size(), 2u);
  EXPECT_EQ(Globals::OpenProjects[0], a);
  EXPECT_EQ(Globals::OpenProjects[1], c);
  EXPECT_EQ(c->myindex, 1);
  EXPECT_EQ(b->myindex, -1) << "a window out of the list has no position";
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(windowMenu_->Item(1)->CommandKey(), "2");

  // A second close of the same window (its myindex now -1) removes nothing else.
  Globals::RemoveProject(b->myindex);
  EXPECT_EQ(Globals::OpenProjects.size(), 2u);
}

TEST_F(OpenProjectsTest, RemovingOutsideTheListChangesNothing) {
  // The surviving placeholder shows that the call ends before the rebuild: rebuilding from an
  // empty list leaves no entries, as the last line of this test shows.
  Globals::RemoveProject(0);  // empty list
  EXPECT_EQ(MenuTexts(), std::vector<std::string>{"None Open"}) << "the menu is not rebuilt";
  auto a = Open("A");
  // -1 is the myindex of a removed window, and 1 is the size of the list, the first position past
  // its end.
  for (int32_t index : {-1, 1, 7}) {
    Globals::RemoveProject(index);
    EXPECT_EQ(Globals::OpenProjects.size(), 1u) << index;
    EXPECT_EQ(MenuTexts(), std::vector<std::string>{"A"}) << index;
  }
  Globals::RemoveProject(0);
  EXPECT_TRUE(Globals::OpenProjects.empty());
  EXPECT_EQ(windowMenu_->Count(), 0) << "the placeholder does not come back";
}

TEST_F(OpenProjectsTest, OnlyTheFirstNineProjectsGetADigitShortcut) {
  // Eleven projects take positions 0 to 10. Position 8 is the last with a single digit, "9"; the
  // tenth and eleventh entries stay in the menu without a shortcut.
  for (int32_t i = 0; i < 11; ++i) Open("P" + std::to_string(i));
  ASSERT_EQ(windowMenu_->Count(), 11);
  EXPECT_EQ(windowMenu_->Item(8)->CommandKey(), "9");
  EXPECT_EQ(windowMenu_->Item(8)->Shortcut().Key, "9");
  EXPECT_TRUE(windowMenu_->Item(9)->Shortcut().Empty());
  EXPECT_TRUE(windowMenu_->Item(10)->Shortcut().Empty());
}

TEST_F(OpenProjectsTest, EntryFollowsItsProjectsTitle) {
  auto a = Open("Untitled 1");
  a->SetTitle("Wedding");
  // Nothing here calls UpdateOpenWindowMenu after the new title is set, so the entry has to show
  // it by the time UpdateEnabling has gone over the bar.
  bar_.UpdateEnabling(a.get());
  EXPECT_EQ(windowMenu_->Item(0)->Text(), "Wedding");
  EXPECT_TRUE(windowMenu_->Item(0)->Enabled());
}

TEST_F(OpenProjectsTest, RetitlingAProjectRebuildsTheMenuAtOnce) {
  auto a = Open("Untitled");
  auto b = Open("Untitled 1");
  b->ProjName = "Holiday";
  // No UpdateEnabling follows, so UpdateTitle alone must carry ProjName into the menu, and without
  // moving the project in the list.
  b->UpdateTitle();
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"Untitled", "Holiday"}));
  EXPECT_EQ(b->myindex, 1);
}

TEST_F(OpenProjectsTest, ChoosingAnEntryBringsItsProjectForward) {
  auto a = Open("A");
  auto b = Open("B");
  a->Show();
  b->Show();
  ASSERT_EQ(platform::App().FrontWindow(), b);
  // The window passed in is b, yet a comes forward: the entry goes by its own index into
  // OpenProjects, not by the argument.
  windowMenu_->Item(0)->Choose(b.get());
  EXPECT_EQ(platform::App().FrontWindow(), a);
  EXPECT_FALSE(windowMenu_->Item(0)->Checked());

  // An entry whose position no longer holds a project does nothing.
  auto stale = std::make_shared<WindowMenuItem>("mnuWindowItem", "Gone");
  stale->SetIndex(5);
  windowMenu_->Append(stale);
  stale->Choose(a.get());
  EXPECT_EQ(platform::App().FrontWindow(), a);
}

TEST_F(OpenProjectsTest, Handle2ProjectFindsOnlyProjectWindows) {
  auto a = Open("A");
  auto b = Open("B");
  auto plain = platform::NewWindow<platform::Window>();
  EXPECT_EQ(Globals::Handle2Project(b->Handle()), b);
  EXPECT_EQ(Globals::Handle2Project(a->Handle()), a);
  EXPECT_EQ(Globals::Handle2Project(plain->Handle()), nullptr);
  EXPECT_EQ(Globals::Handle2Project(-12345), nullptr);
  plain->Close();
}

TEST_F(OpenProjectsTest, ProjectIsFoundByItsFile) {
  const std::string folder = tessatest::MakeTempFolder("openprojects");
  platform::FolderItemPtr fileA = platform::FolderItem::FromPath(folder + "/a.tpj");
  platform::FolderItemPtr fileB = platform::FolderItem::FromPath(folder + "/b.tpj");
  tessatest::WriteFileBytes(fileA->AbsolutePath(), "x");
  tessatest::WriteFileBytes(fileB->AbsolutePath(), "x");

  auto untitled = Open("Untitled");
  auto a = Open("a");
  auto b = Open("b");
  a->projectsaveinfo = fileA->GetSaveInfo();
  b->projectsaveinfo = fileB->GetSaveInfo();
  Globals::OpenProjects.insert(Globals::OpenProjects.begin(), nullptr);  // an empty slot is skipped

  // With the empty slot in front the list is null, untitled, a, b, so b is at 3. The answer is the
  // position in the list, not myindex, which was set before the insert.
  EXPECT_EQ(Globals::GetOpenProjectIndexFromFile(fileB), 3);
  EXPECT_EQ(Globals::GetOpenProjectIndexFromFile(platform::FolderItem::FromPath(folder + "/./a.tpj")), 2);
  EXPECT_EQ(Globals::GetOpenProjectIndexFromFile(platform::FolderItem::FromPath(folder + "/c.tpj")), -1)
      << "a never-saved project matches no file";
  EXPECT_EQ(Globals::GetOpenProjectIndexFromFile(nullptr), -1);
}

TEST_F(OpenProjectsTest, WithoutAWindowMenuPositionsAreStillKept) {
  platform::App().SetMenuBar(nullptr);
  auto a = Open("A");
  auto b = Open("B");
  // There is no menu to rebuild, but b must still move from position 1 to 0, or a later removal by
  // its myindex would miss it.
  Globals::RemoveProject(0);
  EXPECT_EQ(b->myindex, 0);
}

}  // namespace

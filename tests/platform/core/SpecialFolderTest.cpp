/*
 * Compares the standard folders with the environment variables they are derived from, then checks
 * that temporary items are separate, empty files only their owner can use. HOME, XDG_CONFIG_HOME
 * and TMPDIR must be set beforehand, since a std::string cannot be built from the null that getenv
 * gives for an unset name.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/SpecialFolder.h"

namespace fs = std::filesystem;
using platform::FolderItemPtr;
using platform::SpecialFolder;

// The test entry point points HOME and the XDG folders at a private folder, so every standard folder
// must come out inside it.
TEST(SpecialFolder, StandardFoldersFollowTheEnvironment) {
  const std::string home = std::getenv("HOME");
  const std::string config = std::getenv("XDG_CONFIG_HOME");
  const std::string tmp = std::getenv("TMPDIR");
  EXPECT_EQ(SpecialFolder::UserHome()->AbsolutePath(), home);
  FolderItemPtr prefs = SpecialFolder::Preferences();
  EXPECT_EQ(prefs->AbsolutePath(), config + "/Tessaplay");
  EXPECT_TRUE(prefs->Directory());
  EXPECT_EQ(SpecialFolder::Temporary()->AbsolutePath(), tmp);
  FolderItemPtr documents = SpecialFolder::Documents();
  EXPECT_TRUE(documents->Directory());
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // path begins with home.
  EXPECT_EQ(documents->AbsolutePath().rfind(home, 0), 0u) << documents->AbsolutePath();
  EXPECT_TRUE(SpecialFolder::Desktop()->Directory());
  EXPECT_TRUE(
      fs::exists(fs::path(SpecialFolder::ApplicationFolder()->AbsolutePath()) / "test_platform_core"));
}

TEST(SpecialFolder, TemporaryItemsAreUniquePrivateFiles) {
  FolderItemPtr first = platform::GetTemporaryFolderItem();
  FolderItemPtr second = platform::GetTemporaryFolderItem();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->AbsolutePath(), second->AbsolutePath());
  EXPECT_EQ(first->Parent()->AbsolutePath(), std::string(std::getenv("TMPDIR")));
  for (const auto& item : {first, second}) {
    struct stat st {};
    ASSERT_EQ(::stat(item->AbsolutePath().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(item->Length(), 0);
    EXPECT_TRUE(item->Delete());
  }
}

// Showing a file in the file manager: what is asked, and that a missing file asks nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FileManager.h"
#include "platform/core/FolderItem.h"
#include "support/FileTestHelpers.h"
#include "support/TestEnvironment.h"

namespace {

TEST(FileManager, AsksForExistingFilesOnlyAndReportsDelivery) {
  std::vector<std::string> asked;
  bool delivered = true;
  // The handler refers to the local variables, so flipping delivered below changes its answer
  // without setting it again.
  platform::SetFileManagerHandler([&](const std::string& path) {
    asked.push_back(path);
    return delivered;
  });
  const std::string folder = tessatest::MakeTempFolder("filemanager");
  tessatest::WriteFileBytes(folder + "/clip one.mov", "x");
  platform::FolderItemPtr file = platform::FolderItem::FromPath(folder + "/clip one.mov");

  EXPECT_TRUE(platform::ShowInFileManager(*file));
  delivered = false;
  EXPECT_FALSE(platform::ShowInFileManager(*file));
  EXPECT_FALSE(platform::ShowInFileManager(*platform::FolderItem::FromPath(folder + "/missing.mov")));
  // A delivery that failed was still asked for, so the path is there twice; the missing file adds
  // nothing.
  EXPECT_EQ(asked, (std::vector<std::string>{file->AbsolutePath(), file->AbsolutePath()}));
  // The handler must go before asked and delivered leave scope.
  platform::SetFileManagerHandler(nullptr);
}

}  // namespace

// Opening a document with the desktop's opener: the file's path as the one argument, never a shell;
// a file that does not exist is not handed on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/core/Launch.h"
#include "support/TestEnvironment.h"

namespace {

TEST(Launch, HandsTheExistingFileAloneToTheOpener) {
  std::vector<std::vector<std::string>> calls;
  platform::SetLaunchHandler([&](const std::string& program, const std::vector<std::string>& arguments) {
    EXPECT_EQ(program, "xdg-open");
    calls.push_back(arguments);
    return true;
  });
  const std::string folder = tessatest::MakeTempFolder("launch");
  // A name a shell would act on reaches the opener unchanged.
  const std::string path = folder + "/guide; rm -rf $HOME.pdf";
  std::ofstream(path) << "x";
  EXPECT_TRUE(platform::LaunchDocument(*platform::FolderItem::FromPath(path), true));
  EXPECT_FALSE(platform::LaunchDocument(*platform::FolderItem::FromPath(folder + "/missing.pdf"), true));
  platform::SetLaunchHandler(nullptr);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::vector<std::string>{path});
}

}  // namespace

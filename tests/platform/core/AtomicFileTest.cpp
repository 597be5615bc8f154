#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/FileError.h"
#include "support/FileTestHelpers.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::AtomicFile;
using platform::FolderItem;
namespace FileError = platform::FileError;

namespace {

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(AtomicFile, CommitReplacesTheTargetKeepingItsPermissions) {
  const std::string folder = tessatest::MakeTempFolder("atomic");
  const std::string target = folder + "/project.tpj";
  tessatest::WriteFileBytes(target, "old contents");
  ::chmod(target.c_str(), 0640);
  {
    AtomicFile save(*FolderItem::FromPath(target));
    auto out = save.Stream();
    ASSERT_TRUE(out);
    out->Write("new");
    EXPECT_EQ(tessatest::ReadFileBytes(target), "old contents");  // untouched until Commit
    ASSERT_TRUE(save.Commit());
    EXPECT_EQ(save.LastErrorCode(), 0);
  }
  EXPECT_EQ(tessatest::ReadFileBytes(target), "new");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"project.tpj"});

  // A new file gets ordinary permissions, not the private ones of the temporary file.
  AtomicFile fresh(folder + "/fresh");
  fresh.Stream()->Write("x");
  ASSERT_TRUE(fresh.Commit());
  ASSERT_EQ(::stat((folder + "/fresh").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0044, 0u);
}

TEST(AtomicFile, SavingThroughALinkKeepsTheLink) {
  const std::string folder = tessatest::MakeTempFolder("atomic");
  tessatest::WriteFileBytes(folder + "/real", "old");
  fs::create_symlink(folder + "/real", folder + "/link");
  AtomicFile save(folder + "/link");
  save.Stream()->Write("new");
  ASSERT_TRUE(save.Commit());
  EXPECT_TRUE(fs::is_symlink(folder + "/link"));
  EXPECT_EQ(tessatest::ReadFileBytes(folder + "/real"), "new");
}

// However the save goes wrong, the previous file stays as it was and no temporary file is left.
TEST(AtomicFile, FailedSaveLeavesTheOldFileUntouched) {
  struct Case {
    const char* name;
    void (*write)(AtomicFile&);
    int32_t code;
  };
  const Case cases[] = {
      {"disk full while writing",
       [](AtomicFile& save) {
         tessatest::FileSizeLimit limit(64 * 1024);
         save.Stream()->Write(std::string(200 * 1024, 'x'));
         save.Stream()->Flush();
       },
       FileError::FileTooLarge},
      {"disk full at the last flush",
       [](AtomicFile& save) {
         save.Stream()->Write(std::string(1000, 'x'));  // still in the stream's buffer
         tessatest::FileSizeLimit limit(100);
         save.Commit();
       },
       FileError::FileTooLarge},
      {"write after the stream was closed",
       [](AtomicFile& save) {
         save.Stream()->Close();
         save.Stream()->Write("late");
       },
       FileError::IOError},
      {"discarded", [](AtomicFile& save) { save.Discard(); }, FileError::IOError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = tessatest::MakeTempFolder("atomic");
    const std::string target = folder + "/prefs";
    tessatest::WriteFileBytes(target, "previous");
    AtomicFile save(target);
    ASSERT_TRUE(save.Stream());
    c.write(save);
    EXPECT_FALSE(save.Commit());
    EXPECT_EQ(save.LastErrorCode(), c.code);
    EXPECT_EQ(tessatest::ReadFileBytes(target), "previous");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"prefs"});
  }
}

TEST(AtomicFile, NoTemporaryFileWhereNothingCanBeMade) {
  // Nothing can be made in /proc, not even by the superuser.
  AtomicFile nowhere("/proc/tessaplay-project.tpj");
  EXPECT_EQ(nowhere.Stream(), nullptr);
  EXPECT_FALSE(nowhere.Commit());
  EXPECT_NE(nowhere.LastErrorCode(), 0);

  const std::string folder = tessatest::MakeTempFolder("atomic");
  AtomicFile missingFolder(folder + "/none/file");
  EXPECT_FALSE(missingFolder.Open());
  EXPECT_EQ(missingFolder.LastErrorCode(), FileError::DestDoesNotExist);
  AtomicFile onAFolder(folder);
  EXPECT_FALSE(onAFolder.Open());

  if (::geteuid() != 0) {
    const std::string locked = folder + "/locked";
    fs::create_directory(locked);
    tessatest::WriteFileBytes(locked + "/file", "previous");
    ::chmod(locked.c_str(), 0555);
    AtomicFile save(locked + "/file");
    EXPECT_EQ(save.Stream(), nullptr);
    EXPECT_FALSE(save.Commit());
    EXPECT_EQ(save.LastErrorCode(), FileError::AccessDenied);
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(tessatest::ReadFileBytes(locked + "/file"), "previous");

    ::chmod((locked + "/file").c_str(), 0444);  // a read-only file in a writable folder
    AtomicFile readOnly(locked + "/file");
    EXPECT_FALSE(readOnly.Open());
    EXPECT_EQ(readOnly.LastErrorCode(), FileError::AccessDenied);
  }
}

TEST(AtomicFile, WritersByPathCommitTheTemporaryFile) {
  const std::string folder = tessatest::MakeTempFolder("atomic");
  AtomicFile save(folder + "/movie.mov");
  const std::string temporary = save.TemporaryPath();
  ASSERT_FALSE(temporary.empty());
  EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(folder));
  tessatest::WriteFileBytes(temporary, "rendered");
  ASSERT_TRUE(save.Commit());
  EXPECT_EQ(tessatest::ReadFileBytes(folder + "/movie.mov"), "rendered");
  EXPECT_FALSE(fs::exists(temporary));
}

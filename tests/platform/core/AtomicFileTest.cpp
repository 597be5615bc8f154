#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/FileError.h"
#include "platform/core/SpecialFolder.h"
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

// A process that waits until it is killed.
class Sleeper {
 public:
  Sleeper() {
    pid_ = ::fork();
    if (pid_ == 0) {
      for (;;) ::pause();
    }
  }
  ~Sleeper() { Stop(); }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

// "<pid>-<start>-<host>" with one of its parts replaced.
std::string WithPart(const std::string& tag, int part, const std::string& value) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t dash; (dash = tag.find('-', from)) != std::string::npos; from = dash + 1)
    parts.push_back(tag.substr(from, dash - from));
  parts.push_back(tag.substr(from));
  parts.at(static_cast<size_t>(part)) = value;
  return parts[0] + "-" + parts[1] + "-" + parts[2];
}

}  // namespace

// Before it writes, a save removes what interrupted saves of the same target left behind, and
// nothing else: not the temporaries of live writers, of another machine or of another target, nor
// anything that only looks like a temporary.
TEST(AtomicFile, RemovesOnlyTheTemporariesOfWritersThatAreGone) {
  const std::string folder = tessatest::MakeTempFolder("atomic");
  tessatest::WriteFileBytes(folder + "/movie.tpj", "previous");

  Sleeper live;
  Sleeper gone;
  const std::string liveTag = AtomicFile::WriterTag(live.pid());
  const std::string goneTag = AtomicFile::WriterTag(gone.pid());
  const std::string ownTag = AtomicFile::WriterTag(::getpid());
  gone.Stop();
  ASSERT_FALSE(liveTag.empty());
  ASSERT_FALSE(goneTag.empty());
  EXPECT_EQ(AtomicFile::WriterTag(gone.pid()), "");
  const std::string p = ".movie.tpj.tp-";
  const std::vector<std::string> removed = {
      p + goneTag + "-AbC123.tmp",
      p + WithPart(liveTag, 1, "12345") + "-xyz789.tmp",  // the pid now belongs to a later process
  };
  const std::vector<std::string> kept = {
      p + liveTag + "-AbC123.tmp",
      p + ownTag + "-AbC123.tmp",
      p + WithPart(goneTag, 2, "0badcafe") + "-AbC123.tmp",  // written on another machine
      ".other.tpj.tp-" + goneTag + "-AbC123.tmp",
      "movie.tpj.tp-" + goneTag + "-AbC123.tmp",
      p + goneTag + "-AbC12.tmp",
      p + goneTag + "-AbC1234.tmp",
      p + goneTag + "-AbC1_3.tmp",
      p + goneTag + "-AbC123.tmp~",
      p + goneTag + "-AbC123.TMP",
      p + goneTag + "-AbC123",
      p + "0" + goneTag + "-AbC123.tmp",
      p + WithPart(goneTag, 0, "-1") + "-AbC123.tmp",
      p + WithPart(goneTag, 0, "0") + "-AbC123.tmp",
      p + WithPart(goneTag, 0, "99999999999") + "-AbC123.tmp",
      p + WithPart(goneTag, 2, "0BADCAFE") + "-AbC123.tmp",
      p + WithPart(goneTag, 2, "0badcaf") + "-AbC123.tmp",
      p + WithPart(goneTag, 1, "") + "-AbC123.tmp",
      p + WithPart(goneTag, 1, "x") + "-AbC123.tmp",
      p + goneTag + "-extra-AbC123.tmp",
      ".movie.tpj.AbC123",  // made by an earlier version of the program: not recognisably ours
  };
  for (const auto& name : removed) tessatest::WriteFileBytes(folder + "/" + name, "stale");
  for (const auto& name : kept) tessatest::WriteFileBytes(folder + "/" + name, "kept");
  // Things of another kind under a name that matches are never touched.
  fs::create_directory(folder + "/" + p + goneTag + "-Folder.tmp");
  tessatest::WriteFileBytes(folder + "/linked", "linked");
  fs::create_symlink(folder + "/linked", folder + "/" + p + goneTag + "-Linked.tmp");
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert({"movie.tpj", p + goneTag + "-Folder.tmp", "linked", p + goneTag + "-Linked.tmp"});

  AtomicFile save(folder + "/movie.tpj");
  const std::string temporary = fs::path(save.TemporaryPath()).filename().string();
  EXPECT_TRUE(std::regex_match(temporary, std::regex(R"(\.movie\.tpj\.tp-)" + std::to_string(::getpid()) +
                                                     R"(-[0-9]+-[0-9a-f]{8}-[A-Za-z0-9]{6}\.tmp)")))
      << temporary;
  std::vector<std::string> entries = Entries(folder);
  std::set<std::string> during(expected);
  during.insert(temporary);
  EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), during);
  save.Stream()->Write("new");
  ASSERT_TRUE(save.Commit());
  entries = Entries(folder);
  EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), expected);
  EXPECT_EQ(tessatest::ReadFileBytes(folder + "/linked"), "linked");
  EXPECT_EQ(tessatest::ReadFileBytes(folder + "/movie.tpj"), "new");
}

// A long target name is cut (at a character boundary) in its temporaries' names, which still tell
// its temporaries from those of another long name that starts the same way.
TEST(AtomicFile, LongNamesKeepTheirTemporariesApart) {
  const std::string folder = tessatest::MakeTempFolder("atomic");
  std::string first, second;
  for (int i = 0; i < 120; ++i) first += "\xC3\xA9";  // é: 240 bytes
  second = first.substr(0, 238) + "e.tpj";
  first += ".tpj";
  Sleeper writer;
  const std::string goneTag = AtomicFile::WriterTag(writer.pid());
  writer.Stop();

  // Each target's temporary, renamed as if a writer that is gone had left it.
  auto leaveBehind = [&](const std::string& name) {
    AtomicFile save(folder + "/" + name);
    const std::string path = save.TemporaryPath();
    const std::string leaf = fs::path(path).filename().string();
    EXPECT_LE(leaf.size(), 255u);
    for (size_t i = 0; i < leaf.size(); ++i) {  // no é cut in two
      if (leaf[i] == '\xC3') {
        EXPECT_EQ(leaf.at(i + 1), '\xA9') << leaf;
      }
      if (leaf[i] == '\xA9') {
        EXPECT_EQ(leaf.at(i - 1), '\xC3') << leaf;
      }
    }
    const std::string own = AtomicFile::WriterTag(::getpid());
    const size_t at = leaf.find(own);
    EXPECT_NE(at, std::string::npos);
    std::string stale = leaf;
    stale.replace(at, own.size(), goneTag);
    fs::rename(path, folder + "/" + stale);
    return stale;
  };
  const std::string firstStale = leaveBehind(first);
  const std::string secondStale = leaveBehind(second);
  EXPECT_NE(firstStale.substr(0, 180), secondStale.substr(0, 180));

  AtomicFile save(folder + "/" + first);
  save.Stream()->Write("x");
  ASSERT_TRUE(save.Commit());
  EXPECT_FALSE(fs::exists(folder + "/" + firstStale));
  EXPECT_TRUE(fs::exists(folder + "/" + secondStale));
}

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

// Descriptors of this process that still refer to `path` after it was replaced.
int DescriptorsOfReplaced(const std::string& path) {
  int count = 0;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(fd.path(), ec).string() == path + " (deleted)") ++count;
  }
  return count;
}

// The file a commit replaces is let go of apart from the commit, but let go of: replacing a file
// many times holds none of the old ones open.
TEST(AtomicFile, ReplacedFilesAreLetGo) {
  const std::string folder = fs::canonical(tessatest::MakeTempFolder("atomic")).string();
  const std::string target = folder + "/project.tpj";
  tessatest::WriteFileBytes(target, "first");
  for (int save = 0; save < 20; ++save) {
    AtomicFile file(target);
    file.Stream()->Write("contents " + std::to_string(save));
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(tessatest::ReadFileBytes(target), "contents 19");
  // The letting go runs on its own; it is waited for, not timed.
  for (int wait = 0; wait < 1000 && DescriptorsOfReplaced(target) > 0; ++wait) ::usleep(10'000);
  EXPECT_EQ(DescriptorsOfReplaced(target), 0);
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

// A writer that saves through an AtomicFile of its own, handed the temporary of another (a movie
// export hands its temporary to the movie writers), writes that temporary in place: one temporary
// beside the target at any moment, and the first AtomicFile decides what becomes of it.
TEST(AtomicFile, ATemporaryOfThisProcessHandedOnIsWrittenInPlace) {
  const std::string folder = tessatest::MakeTempFolder("atomic");
  tessatest::WriteFileBytes(folder + "/movie.mov", "old");
  AtomicFile outer(folder + "/movie.mov");
  const std::string temporary = outer.TemporaryPath();
  ASSERT_FALSE(temporary.empty());
  const std::string name = fs::path(temporary).filename().string();
  const std::vector<std::string> during = {name, "movie.mov"};
  {
    AtomicFile probe(temporary);  // opened and given up: the temporary stays for its owner
    ASSERT_TRUE(probe.Open());
    EXPECT_EQ(probe.TemporaryPath(), temporary);
    probe.Discard();
  }
  EXPECT_EQ(Entries(folder), during);
  for (const std::string& bytes : {std::string("a first, longer save"), std::string("new")}) {
    AtomicFile inner(temporary);
    ASSERT_TRUE(inner.Stream());
    inner.Stream()->Write(bytes);
    EXPECT_EQ(Entries(folder), during);
    ASSERT_TRUE(inner.Commit());
    EXPECT_EQ(tessatest::ReadFileBytes(temporary), bytes);  // a later save starts afresh
  }
  EXPECT_EQ(tessatest::ReadFileBytes(folder + "/movie.mov"), "old");
  ASSERT_TRUE(outer.Commit());
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"movie.mov"});
  EXPECT_EQ(tessatest::ReadFileBytes(folder + "/movie.mov"), "new");

  // A temporary of another process is a target like any other.
  Sleeper live;
  const std::string other = folder + "/.movie.mov.tp-" + AtomicFile::WriterTag(live.pid()) + "-AbC123.tmp";
  tessatest::WriteFileBytes(other, "theirs");
  AtomicFile save(other);
  ASSERT_NE(save.TemporaryPath(), other);
  save.Discard();
  EXPECT_EQ(tessatest::ReadFileBytes(other), "theirs");
}

// The temporary folder's files carry their writer's tag; a new one clears those whose writer is gone,
// and the hidden temporaries of saves into them, and nothing else.
TEST(AtomicFile, TemporaryFilesOfWritersThatAreGoneAreCleared) {
  const std::string folder = tessatest::MakeTempFolder("tmpdir");
  const std::string oldTmp = std::getenv("TMPDIR");
  setenv("TMPDIR", folder.c_str(), 1);
  Sleeper live;
  Sleeper gone;
  const std::string liveTag = AtomicFile::WriterTag(live.pid());
  const std::string goneTag = AtomicFile::WriterTag(gone.pid());
  const std::string ownTag = AtomicFile::WriterTag(::getpid());
  gone.Stop();
  const std::vector<std::string> removed = {
      "tessaplay-" + goneTag + "-AbC123",
      "tessaplay-" + goneTag + "-AbC123.xml",
      ".tessaplay-" + goneTag + "-AbC123.tp-" + goneTag + "-xyz789.tmp",
  };
  const std::vector<std::string> kept = {
      "tessaplay-" + liveTag + "-AbC123",
      "tessaplay-" + ownTag + "-AbC123",
      "tessaplay-" + WithPart(goneTag, 2, "0badcafe") + "-AbC123",  // another machine's
      "tessaplay-" + goneTag + "-AbC1234",
      "tessaplay-" + goneTag + "-AbC123x",
      "tessaplay-AbC123",  // made by an earlier version of the program: not recognisably ours
      "other-" + goneTag + "-AbC123",
  };
  for (const auto& n : removed) tessatest::WriteFileBytes(folder + "/" + n, "stale");
  for (const auto& n : kept) tessatest::WriteFileBytes(folder + "/" + n, "kept");
  fs::create_directory(folder + "/tessaplay-" + goneTag + "-Folder");

  platform::FolderItemPtr made = platform::GetTemporaryFolderItem();
  setenv("TMPDIR", oldTmp.c_str(), 1);
  ASSERT_TRUE(made);
  EXPECT_TRUE(std::regex_match(made->Name(), std::regex("tessaplay-" + std::to_string(::getpid()) +
                                                        R"(-[0-9]+-[0-9a-f]{8}-[A-Za-z0-9]{6})")))
      << made->Name();
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert({made->Name(), "tessaplay-" + goneTag + "-Folder"});
  const std::vector<std::string> entries = Entries(folder);
  EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), expected);
}

/*
 * Tests items that stand for a path, whether or not a file is there: how paths and save info are
 * read, how folders are listed and walked, and how files are moved, renamed, deleted and opened.
 * Tests that touch the disk work in a fresh temporary folder and look at the result with
 * std::filesystem or ReadFileBytes as well as through the item. A failed call leaves its reason in
 * LastErrorCode of the item it was made on, so that item is kept in a variable where the code is
 * checked.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Date.h"
#include "platform/core/FileError.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "support/FileTestHelpers.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::FolderItem;
using platform::FolderItemPtr;
using platform::GetFolderItem;
namespace FileError = platform::FileError;

namespace {

// A fresh folder for one test, named by its canonical path so that comparisons with save info hold.
std::string Folder(const std::string& hint) {
  return fs::canonical(tessatest::MakeTempFolder(hint)).string();
}

// Makes an item and records a failure if the path is refused. It cannot use ASSERT, which needs a
// function that returns void, so the caller still gets the null pointer and the test goes on.
FolderItemPtr Item(const std::string& path) {
  FolderItemPtr item = FolderItem::FromPath(path);
  EXPECT_TRUE(item) << path;
  return item;
}

}  // namespace

TEST(FolderItem, FromPathNormalisesAbsolutePathsAndRefusesOthers) {
  struct Case {
    std::string in;
    const char* out;  // nullptr: refused
  };
  // Going up from the root stays at the root, so "/.." gives "/". The last path is built with its
  // length because the zero byte would otherwise end the string after "/a".
  const Case cases[] = {
      {"/a/b/../c/", "/a/c"}, {"//x//./y", "/x/y"},       {"/", "/"},    {"/..", "/"},
      {"/a b/&c", "/a b/&c"}, {"relative/path", nullptr}, {"", nullptr}, {std::string("/a\0b", 4), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    FolderItemPtr item = FolderItem::FromPath(c.in);
    if (!c.out) {
      EXPECT_EQ(item, nullptr);
      continue;
    }
    ASSERT_TRUE(item);
    EXPECT_EQ(item->AbsolutePath(), c.out);
  }
  // The root is where climbing through Parent ends, with a null pointer.
  EXPECT_EQ(FolderItem::FromPath("/")->Parent(), nullptr);
  EXPECT_EQ(FolderItem::FromPath("/a/b")->Parent()->AbsolutePath(), "/a");
  EXPECT_EQ(FolderItem::FromPath("/a")->Parent()->AbsolutePath(), "/");
}

TEST(FolderItem, ChildRefusesEmptyAndPathLikeNames) {
  FolderItemPtr folder = FolderItem::FromPath("/tmp");
  // A child must be a single name inside the folder, so anything that could lead elsewhere (".",
  // "..", a slash) or cut the path short (a zero byte) gives no item.
  for (const std::string& bad : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                 std::string("/"), std::string("x\0y", 3)}) {
    EXPECT_EQ(folder->Child(bad), nullptr) << testing::PrintToString(bad);
  }
  EXPECT_EQ(folder->Child("a b & c.mov")->AbsolutePath(), "/tmp/a b & c.mov");
  EXPECT_EQ(FolderItem::FromPath("/")->Child("x")->AbsolutePath(), "/x");
}

// Save info resolves back to the same file or folder, whatever characters the name holds, also for
// items that do not exist (yet).
TEST(FolderItem, SaveInfoRoundTrips) {
  const std::string folder = Folder("saveinfo");
  struct Case {
    const char* name;
    enum { File, Folder, Missing } kind;
  };
  // The names hold text that an encoding could easily change: "&amp;" has to stay five characters,
  // "%20" must not turn into a blank, and two blanks in a row have to survive.
  const Case cases[] = {
      {"plain.mov", Case::File},
      {"with  spaces .aiff", Case::File},
      {"Pr\xC3\xA9sentation \xE6\x97\xA5\xE6\x9C\xAC.jpg", Case::File},
      {"Tom & Jerry&amp;.tpj", Case::File},
      {"Folder & Co", Case::Folder},
      {"%20 not encoded:colon", Case::File},
      {"not yet made.xml", Case::Missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/" + c.name;
    if (c.kind == Case::File) tessatest::WriteFileBytes(path, "x");
    // A Missing item gets nothing on disk, yet its save info must resolve all the same.
    if (c.kind == Case::Folder) fs::create_directory(path);
    FolderItemPtr item = Item(path);
    const std::string info = item->GetSaveInfo();
    FolderItemPtr back = GetFolderItem(info);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->AbsolutePath(), path);
    EXPECT_EQ(back->Name(), c.name);
    EXPECT_EQ(back->DisplayName(), c.name);  // no "&" escaping or other change
    EXPECT_EQ(back->Exists(), c.kind != Case::Missing);
    EXPECT_EQ(back->Directory(), c.kind == Case::Folder);
    EXPECT_EQ(back->GetSaveInfo(), info);  // stable, so it can be compared as text
    // The path itself serves as save info too.
    ASSERT_TRUE(GetFolderItem(path));
    EXPECT_EQ(GetFolderItem(path)->AbsolutePath(), path);
  }
}

TEST(FolderItem, SaveInfoNamesTheRealFileBehindLinks) {
  const std::string folder = Folder("saveinfo");
  fs::create_directory(folder + "/real");
  tessatest::WriteFileBytes(folder + "/real/clip.mov", "x");
  fs::create_directory_symlink(folder + "/real", folder + "/link");
  // The link sits in the middle of the path, so folders on the way are resolved, not just the last
  // name.
  FolderItemPtr viaLink = Item(folder + "/link/clip.mov");
  EXPECT_EQ(GetFolderItem(viaLink->GetSaveInfo())->AbsolutePath(), folder + "/real/clip.mov");
  // Both routes give identical text, so comparing save info can show that two items lead to the
  // same file.
  EXPECT_EQ(viaLink->GetSaveInfo(), Item(folder + "/real/clip.mov")->GetSaveInfo());
}

TEST(FolderItem, GetFolderItemRefusesGarbage) {
  // The prefix "tpsi1:" does not help an empty or relative path, "tpsi9:" is refused even before
  // an absolute one, and a file URL is no save info. The last string has 14 characters, counting
  // its zero byte.
  for (const std::string& bad :
       {std::string(), std::string("relative/file.mov"), std::string("tpsi1:"), std::string("tpsi1:relative"),
        std::string("tpsi9:/tmp/x"), std::string("file:///tmp/x"), std::string("\x01\x02garbage"),
        std::string("tpsi1:/tmp/a\0b", 14)}) {
    EXPECT_EQ(GetFolderItem(bad), nullptr) << testing::PrintToString(bad);
  }
}

TEST(FolderItem, URLPathPercentEncodesEverythingButPlainCharacters) {
  const std::string folder = Folder("url");
  fs::create_directory(folder + "/A folder");
  // Encoding works on bytes, so the two-byte UTF-8 letter becomes %C3%A9, while slashes stay as
  // they are.
  EXPECT_EQ(Item("/tmp/a b&c\xC3\xA9.mov")->URLPath(), "file:///tmp/a%20b%26c%C3%A9.mov");
  EXPECT_EQ(Item(folder + "/A folder")->URLPath(), "file://" + folder + "/A%20folder/");
}

// A folder lists every entry sorted by name ignoring case, hidden ones too; links to folders list
// as folders; and a caller that walks with Count and Item the way the import does (a stack, each
// folder replaced by its entries) comes to an end even when links lead back up the tree.
TEST(FolderItem, CountAndItemWalkEndsDespiteLinkLoops) {
  const std::string root = Folder("walk");
  fs::create_directories(root + "/b/inner");
  tessatest::WriteFileBytes(root + "/a.mov", "1");
  tessatest::WriteFileBytes(root + "/C.jpg", "2");
  tessatest::WriteFileBytes(root + "/.hidden", "3");
  tessatest::WriteFileBytes(root + "/b/x.aiff", "4");
  tessatest::WriteFileBytes(root + "/b/inner/y.aiff", "5");
  fs::create_directory_symlink(root, root + "/b/inner/up");  // loop back to the top
  fs::create_directory_symlink(".", root + "/self");         // loop onto itself
  fs::create_symlink(root + "/b/x.aiff", root + "/linked.aiff");

  FolderItemPtr folder = Item(root);
  // Only direct entries count: .hidden, a.mov, b, C.jpg, linked.aiff and self, but nothing from
  // inside b.
  ASSERT_EQ(folder->Count(), 6);
  std::vector<std::string> names;
  for (int32_t i = 1; i <= folder->Count(); ++i) names.push_back(folder->Item(i)->Name());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "a.mov", "b", "C.jpg", "linked.aiff", "self"}));
  // Item counts from 1 to Count, so 0 and 7 are both outside.
  EXPECT_EQ(folder->Item(0), nullptr);
  EXPECT_EQ(folder->Item(7), nullptr);
  EXPECT_FALSE(folder->Item(1)->Visible());
  EXPECT_TRUE(folder->Item(2)->Visible());
  EXPECT_TRUE(folder->Item(6)->Directory());  // "self" is a link to a folder

  // The last entry is taken each time, and a folder puts its own entries in its place. The limit
  // of 10000 steps turns an endless walk into a failure, and the multiset would show a file that
  // was reached twice.
  std::vector<FolderItemPtr> stack{folder};
  std::multiset<std::string> files;
  int steps = 0;
  while (!stack.empty() && ++steps < 10000) {
    FolderItemPtr entry = stack.back();
    stack.pop_back();
    if (entry->Directory()) {
      for (int32_t i = 1; i <= entry->Count(); ++i) stack.push_back(entry->Item(i));
    } else {
      // Cutting off the root leaves paths such as /b/x.aiff; a link to a file is listed under its
      // own name.
      files.insert(entry->AbsolutePath().substr(root.size()));
    }
  }
  EXPECT_LT(steps, 10000);
  // "self" and "up" lead back into folders already on the way down, so they list as empty.
  EXPECT_EQ(files, (std::multiset<std::string>{"/.hidden", "/a.mov", "/C.jpg", "/linked.aiff", "/b/x.aiff",
                                               "/b/inner/y.aiff"}));
}

TEST(FolderItem, CountOrderIgnoresCase) {
  const std::string root = Folder("order");
  for (const char* name : {"b", "A", "a2", "C", "_z"}) tessatest::WriteFileBytes(root + "/" + name, "");
  std::vector<std::string> names;
  for (const auto& child : Item(root)->Children()) names.push_back(child->Name());
  // In ASCII the underscore lies between the capitals and the small letters, so "_z" comes first
  // when letters are compared as small ones. "A" precedes "a2" because it is its beginning.
  EXPECT_EQ(names, (std::vector<std::string>{"_z", "A", "a2", "b", "C"}));
}

// Walk reports every item below a folder with each real folder once, however many links lead to it.
TEST(FolderItem, WalkReportsEachRealFolderOnce) {
  const std::string root = Folder("walk");
  fs::create_directories(root + "/b/inner");
  tessatest::WriteFileBytes(root + "/a.mov", "1");
  tessatest::WriteFileBytes(root + "/.hidden", "2");
  tessatest::WriteFileBytes(root + "/b/inner/y.aiff", "3");
  fs::create_directory_symlink(root, root + "/b/inner/up");
  fs::create_directory_symlink(root + "/b", root + "/again");
  std::vector<std::string> seen;
  // The starting folder is not reported, and "up" is left out because it leads back to it.
  // Returning true keeps the walk going.
  Item(root)->Walk([&](const FolderItemPtr& item) {
    seen.push_back(item->AbsolutePath().substr(root.size()));
    return true;
  });
  // "again" comes first by name and stands for b, so b itself is not reported a second time.
  EXPECT_EQ(seen, (std::vector<std::string>{"/.hidden", "/a.mov", "/again", "/again/inner",
                                            "/again/inner/y.aiff"}));

  int visits = 0;
  // The first visit returns true (1 < 2) and the second false, which ends the walk at once, so
  // visits stops at 2.
  Item(root)->Walk([&](const FolderItemPtr&) { return ++visits < 2; });
  EXPECT_EQ(visits, 2);
}

// Move and copy never replace anything and report why they did nothing.
TEST(FolderItem, MoveAndCopyErrors) {
  const std::string root = Folder("move");
  fs::create_directory(root + "/into");
  fs::create_directory(root + "/folder");
  tessatest::WriteFileBytes(root + "/source.mov", "source");
  tessatest::WriteFileBytes(root + "/taken.mov", "taken");
  tessatest::WriteFileBytes(root + "/into/source.mov", "already");
  struct Case {
    const char* name;
    std::string source;
    std::string destination;
    int32_t code;
  };
  // An existing folder as destination means that the source goes inside it under its own name,
  // which is why /into clashes through the source.mov it already holds. A missing parent folder is
  // an error.
  const Case cases[] = {
      {"missing source", root + "/nothing.mov", root + "/new.mov", FileError::FileNotFound},
      {"destination file exists", root + "/source.mov", root + "/taken.mov", FileError::DestinationExists},
      {"same name in destination folder", root + "/source.mov", root + "/into", FileError::DestinationExists},
      {"destination folder missing", root + "/source.mov", root + "/none/new.mov",
       FileError::DestDoesNotExist},
      {"folder into itself", root + "/folder", root + "/folder/sub", FileError::InvalidName},
  };
  for (bool move : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(move ? "move: " : "copy: ") + c.name);
      // A new item for every case, so an error code from an earlier one cannot pass for this one.
      FolderItemPtr source = Item(c.source);
      const bool done =
          move ? source->MoveFileTo(*Item(c.destination)) : source->CopyFileTo(*Item(c.destination));
      EXPECT_FALSE(done);
      EXPECT_EQ(source->LastErrorCode(), c.code);
    }
  }
  EXPECT_EQ(tessatest::ReadFileBytes(root + "/source.mov"), "source");
  EXPECT_EQ(tessatest::ReadFileBytes(root + "/taken.mov"), "taken");
  EXPECT_EQ(tessatest::ReadFileBytes(root + "/into/source.mov"), "already");
  EXPECT_FALSE(fs::exists(root + "/folder/sub"));
}

TEST(FolderItem, MoveAndCopyToANewPathOrIntoAFolder) {
  const std::string root = Folder("move");
  fs::create_directories(root + "/tree/sub");
  fs::create_directory(root + "/into");
  tessatest::WriteFileBytes(root + "/tree/sub/f.txt", "deep");
  tessatest::WriteFileBytes(root + "/clip.mov", "clip");
  ::chmod((root + "/clip.mov").c_str(), 0640);

  FolderItemPtr clip = Item(root + "/clip.mov");
  ASSERT_TRUE(clip->CopyFileTo(*Item(root + "/into")));
  EXPECT_EQ(tessatest::ReadFileBytes(root + "/into/clip.mov"), "clip");
  // The original got mode 0640 above, and the copy has to carry it over.
  EXPECT_EQ(fs::status(root + "/into/clip.mov").permissions(), fs::status(root + "/clip.mov").permissions());
  ASSERT_TRUE(clip->MoveFileTo(*Item(root + "/renamed.mov")));
  EXPECT_EQ(clip->LastErrorCode(), 0);
  EXPECT_FALSE(fs::exists(root + "/clip.mov"));
  EXPECT_EQ(tessatest::ReadFileBytes(root + "/renamed.mov"), "clip");

  // /copy does not exist, so the tree is copied under that new name; /into does, so the move below
  // puts the tree inside it as /into/tree.
  ASSERT_TRUE(Item(root + "/tree")->CopyFileTo(*Item(root + "/copy")));
  EXPECT_EQ(tessatest::ReadFileBytes(root + "/copy/sub/f.txt"), "deep");
  ASSERT_TRUE(Item(root + "/tree")->MoveFileTo(*Item(root + "/into")));
  EXPECT_EQ(tessatest::ReadFileBytes(root + "/into/tree/sub/f.txt"), "deep");
}

// Across volumes a move is a copy followed by removing the original.
TEST(FolderItem, MoveAcrossVolumesCopiesThenRemoves) {
  const std::string root = Folder("move");
  struct stat here {
  }, shm{};
  // Needs two file systems, told apart by their device numbers. Where /dev/shm is absent, not
  // writable or on the same one, the test is skipped.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(root.c_str(), &here) != 0 || shm.st_dev == here.st_dev ||
      ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable volume";
  }
  char pattern[] = "/dev/shm/tessaplay-move-XXXXXX";
  ASSERT_TRUE(::mkdtemp(pattern));
  const std::string away = pattern;
  fs::create_directories(away + "/tree/sub");
  tessatest::WriteFileBytes(away + "/tree/sub/f.txt", "deep");
  // The target is relative, so the link still works after the move. It has to arrive as a link
  // instead of being followed.
  fs::create_symlink("sub", away + "/tree/link");
  FolderItemPtr tree = Item(away + "/tree");
  const bool moved = tree->MoveFileTo(*Item(root + "/moved"));
  // Results are gathered before the cleanup, which removes the source in any case, and the checks
  // come last so that a failed one does not keep the cleanup from running.
  const int32_t code = tree->LastErrorCode();
  std::error_code ignored;
  const bool sourceLeft = fs::exists(away + "/tree");
  fs::remove_all(away, ignored);
  EXPECT_TRUE(moved);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(sourceLeft);
  EXPECT_EQ(tessatest::ReadFileBytes(root + "/moved/sub/f.txt"), "deep");
  EXPECT_TRUE(fs::is_symlink(root + "/moved/link"));
}

TEST(FolderItem, SetNameRenamesInPlaceButNeverOverAnotherFile) {
  const std::string root = Folder("rename");
  tessatest::WriteFileBytes(root + "/a.mov", "a");
  tessatest::WriteFileBytes(root + "/b.mov", "b");
  FolderItemPtr a = Item(root + "/a.mov");
  // SetName reports through LastErrorCode. After a refusal the item still names its old file;
  // after a success it names the new one and the code is back to 0.
  a->SetName("b.mov");
  EXPECT_EQ(a->LastErrorCode(), FileError::DestinationExists);
  EXPECT_EQ(a->AbsolutePath(), root + "/a.mov");
  EXPECT_EQ(tessatest::ReadFileBytes(root + "/b.mov"), "b");
  a->SetName("bad/name");
  EXPECT_EQ(a->LastErrorCode(), FileError::InvalidName);
  a->SetName("c.mov.xml");
  EXPECT_EQ(a->LastErrorCode(), 0);
  EXPECT_EQ(a->AbsolutePath(), root + "/c.mov.xml");
  EXPECT_EQ(tessatest::ReadFileBytes(root + "/c.mov.xml"), "a");

  FolderItemPtr notYet = Item(root + "/later");
  notYet->SetName("later.xml");  // nothing to rename: the item just names another file
  EXPECT_EQ(notYet->LastErrorCode(), 0);
  EXPECT_EQ(notYet->AbsolutePath(), root + "/later.xml");
  EXPECT_FALSE(notYet->Exists());
}

TEST(FolderItem, IsWriteableForFilesNotYetMade) {
  const std::string root = Folder("write");
  // For a file not yet made the answer is about the folder it would go into, so with that folder
  // missing it is false.
  EXPECT_TRUE(Item(root + "/new.jpg")->IsWriteable());
  EXPECT_TRUE(Item(root)->IsWriteable());
  EXPECT_FALSE(Item(root + "/missing/new.jpg")->IsWriteable());
  // Root passes over permission bits, so a folder locked with mode 0555 would prove nothing there.
  if (::geteuid() != 0) {
    fs::create_directory(root + "/locked");
    ::chmod((root + "/locked").c_str(), 0555);
    EXPECT_FALSE(Item(root + "/locked/new.jpg")->IsWriteable());
    ::chmod((root + "/locked").c_str(), 0755);
  }
}

TEST(FolderItem, CreateAndDelete) {
  const std::string root = Folder("delete");
  FolderItemPtr folder = Item(root + "/made");
  ASSERT_TRUE(folder->CreateAsFolder());
  EXPECT_TRUE(folder->Directory());
  EXPECT_FALSE(folder->CreateAsFolder());
  EXPECT_EQ(folder->LastErrorCode(), FileError::DestinationExists);
  // Only the last folder of a path is made; a missing parent makes the call fail.
  EXPECT_FALSE(Item(root + "/no/made")->CreateAsFolder());
  EXPECT_EQ(Item(root + "/no/made")->Exists(), false);

  tessatest::WriteFileBytes(root + "/made/f", "x");
  fs::create_symlink(root + "/made", root + "/link");
  // A folder has to be empty before it can be deleted, so this fails until f is gone, and the
  // contents are not removed along with it.
  EXPECT_FALSE(folder->Delete());
  EXPECT_EQ(folder->LastErrorCode(), FileError::FileInUse);
  EXPECT_TRUE(Item(root + "/link")->Delete());  // the link goes, not what it points to
  EXPECT_TRUE(fs::exists(root + "/made/f"));
  EXPECT_TRUE(Item(root + "/made/f")->Delete());
  EXPECT_TRUE(folder->Delete());
  EXPECT_FALSE(folder->Delete());
  EXPECT_EQ(folder->LastErrorCode(), FileError::FileNotFound);
}

// The Trash follows the freedesktop.org layout: the file under files/, a record under info/ that
// names where it came from, and a new name when the Trash already holds one of the same name.
TEST(FolderItem, MoveToTrash) {
  const std::string root = Folder("trash");
  // XDG_DATA_HOME must be set when this test runs, since a string cannot be made from a null
  // pointer.
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
  const std::string name = "Tom & Jerry \xC3\xA9.mov";
  std::set<std::string> trashedNames;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    tessatest::WriteFileBytes(root + "/" + name, "round" + std::to_string(round));
    FolderItemPtr file = Item(root + "/" + name);
    ASSERT_TRUE(file->MoveToTrash()) << file->LastErrorCode();
    EXPECT_FALSE(file->Exists());
  }
  for (const auto& entry : fs::directory_iterator(trash + "/files")) {
    const std::string trashed = entry.path().filename().string();
    // Skips entries that belong to other files. A file renamed in the Trash still begins with its
    // full original name, so the prefix finds both.
    if (trashed.rfind(name, 0) != 0) continue;
    trashedNames.insert(trashed);
    const std::string record = tessatest::ReadFileBytes(trash + "/info/" + trashed + ".trashinfo");
    EXPECT_EQ(record.rfind("[Trash Info]\nPath=", 0), 0u) << record;
    // The path is percent-encoded byte by byte: the blank is %20, "&" is %26 and the accented
    // letter %C3%A9.
    EXPECT_NE(record.find("/Tom%20%26%20Jerry%20%C3%A9.mov\n"), std::string::npos) << record;
    EXPECT_NE(record.find("\nDeletionDate=20"), std::string::npos) << record;
  }
  // The set would hold one name if the second file had replaced the first.
  EXPECT_EQ(trashedNames.size(), 2u);

  FolderItemPtr missing = Item(root + "/missing");
  EXPECT_FALSE(missing->MoveToTrash());
  EXPECT_EQ(missing->LastErrorCode(), FileError::FileNotFound);
}

TEST(FolderItem, DatesSizesAndKinds) {
  const std::string root = Folder("dates");
  tessatest::WriteFileBytes(root + "/clip.MOV", "12345");
  FolderItemPtr file = Item(root + "/clip.MOV");
  const double now = platform::Date().TotalSeconds();
  ASSERT_TRUE(file->CreationDate());
  ASSERT_TRUE(file->ModificationDate());
  EXPECT_NEAR(file->ModificationDate()->TotalSeconds(), now, 5.0);  // same clock and 1904 scale as Date
  EXPECT_NEAR(file->CreationDate()->TotalSeconds(), now, 5.0);
  EXPECT_EQ(file->Length(), 5);
  EXPECT_EQ(file->MacType(), "MooV");
  EXPECT_EQ(file->MacCreator(), "????");
  EXPECT_EQ(Item(root + "/notes")->MacType(), "????");
  EXPECT_GT(file->FreeSpace(), 0);
  EXPECT_GT(Item(root + "/missing/deeper")->FreeSpace(), 0);

  platform::Date past;
  past.SetTotalSeconds(now - 400.0 * 86400.0 + 0.25);  // another season: a summer-time change between
  file->SetModificationDate(past);
  EXPECT_EQ(file->LastErrorCode(), 0);
  // The tolerance of a millisecond is far below the quarter second added above, so losing the
  // fraction would fail.
  EXPECT_NEAR(file->ModificationDate()->TotalSeconds(), past.TotalSeconds(), 0.001);

  FolderItemPtr missing = Item(root + "/missing");
  // For a missing file the dates are null pointers, so callers must test them before use, while
  // the length is simply 0, as it is for a folder.
  EXPECT_EQ(missing->CreationDate(), nullptr);
  EXPECT_EQ(missing->ModificationDate(), nullptr);
  EXPECT_EQ(missing->Length(), 0);
  EXPECT_EQ(Item(root)->Length(), 0);
}

TEST(FolderItem, StreamsOpenThroughTheItem) {
  const std::string root = Folder("streams");
  FolderItemPtr file = Item(root + "/project.tpj");
  EXPECT_EQ(file->OpenAsBinaryFile(false), nullptr);
  EXPECT_EQ(file->LastErrorCode(), FileError::FileNotFound);

  platform::BinaryStreamPtr out = file->CreateBinaryFile("Tessaplay Project");
  ASSERT_TRUE(out);
  EXPECT_EQ(file->Type(), "Tessaplay Project");
  out->Write("LVpj");
  out->WriteLong(7);
  // Closed first so that everything written is in the file when it is opened for reading; the
  // reads must then follow the order of the writes.
  out->Close();
  platform::BinaryStreamPtr in = file->OpenAsBinaryFile(false);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->Read(4), "LVpj");
  EXPECT_EQ(in->ReadLong(), 7);
  EXPECT_TRUE(in->EndOfFile());

  FolderItemPtr text = Item(root + "/notes.txt");
  auto writer = text->CreateTextFile();
  ASSERT_TRUE(writer);
  writer->WriteLine("one");
  writer->Close();
  // Writing goes on at the end of the file: "one" has to survive, so reading gives both lines.
  auto appender = text->AppendToTextFile();
  ASSERT_TRUE(appender);
  appender->WriteLine("two");
  appender->Close();
  auto reader = text->OpenAsTextFile();
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->ReadLine(), "one");
  EXPECT_EQ(reader->ReadLine(), "two");
  EXPECT_TRUE(reader->EndOfFile());

  FolderItemPtr nowhere = Item(root + "/none/file.xml");
  EXPECT_EQ(nowhere->CreateBinaryFile("xml"), nullptr);
  EXPECT_EQ(nowhere->LastErrorCode(), FileError::DestDoesNotExist);
  EXPECT_EQ(Item(root)->OpenAsBinaryFile(true), nullptr);  // a folder is not a file
}

TEST(FolderItem, PicturesSaveAndOpenThroughTheItem) {
  const std::string root = Folder("pictures");
  platform::Picture picture(16, 8);
  // One flat colour lets a lossy JPEG come back nearly unchanged; the check below allows 8 steps
  // either way on red 200.
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 16; ++x) picture.SetPixel(x, y, platform::Color{200, 30, 30});
  }
  FolderItemPtr jpeg = Item(root + "/shot.jpg");
  ASSERT_TRUE(jpeg->SaveAsJPEG(picture));
  EXPECT_EQ(tessatest::ReadFileBytes(root + "/shot.jpg").substr(0, 2), "\xFF\xD8");
  FolderItemPtr png = Item(root + "/shot.png");
  ASSERT_TRUE(png->SaveAsPicture(picture, "PNG"));
  // OpenAsPicture is given no format, so it has to tell JPEG and PNG apart itself.
  for (const auto& file : {jpeg, png}) {
    auto back = file->OpenAsPicture();
    ASSERT_TRUE(back) << file->Name();
    EXPECT_EQ(back->Width(), 16);
    EXPECT_EQ(back->Height(), 8);
    EXPECT_NEAR(back->Pixel(8, 4).Red, 200, 8);
  }

  FolderItemPtr nowhere = Item(root + "/none/shot.jpg");
  EXPECT_FALSE(nowhere->SaveAsJPEG(picture));
  EXPECT_EQ(nowhere->LastErrorCode(), FileError::DestDoesNotExist);
  EXPECT_EQ(nowhere->OpenAsPicture(), nullptr);
  EXPECT_EQ(nowhere->LastErrorCode(), FileError::FileNotFound);
  // The extension says JPEG but the bytes do not, so no picture comes back.
  tessatest::WriteFileBytes(root + "/notes.jpg", "not a picture");
  EXPECT_EQ(Item(root + "/notes.jpg")->OpenAsPicture(), nullptr);
}

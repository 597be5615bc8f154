#pragma once
// A file or folder named by its absolute path, as the framework's FolderItem: it may name something
// that does not exist yet. Operations that can fail report through LastErrorCode (FileError codes, 0
// for success) and, where useful, a bool result. Names and paths are the file system's bytes; on a
// desktop they are UTF-8. Symbolic links are followed as the framework followed aliases: a link to a
// folder lists as that folder. Walking with Count/Item never loops forever: a folder that is reached
// again through a link inside itself lists as empty.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/BinaryStream.h"
#include "platform/core/Date.h"
#include "platform/core/FileError.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"

namespace platform {

class Picture;
class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;

class FolderItem {
 public:
  // nullptr unless the path is absolute (starts with "/") and holds no NUL byte. "." and ".." parts
  // and repeated or trailing slashes are taken out; links are kept as named.
  static FolderItemPtr FromPath(const std::string& absolutePath);
  FolderItemPtr Clone() const;

  // --- names and places
  std::string Name() const;  // the last part of the path; "/" for the root
  // Renames in place when the item exists (never over another file), else only changes the name
  // this item stands for. Sets LastErrorCode.
  void SetName(const std::string& name);
  std::string DisplayName() const;  // the name as the file manager shows it, always valid UTF-8
  std::string AbsolutePath() const;
  std::string NativePath() const { return AbsolutePath(); }
  std::string URLPath() const;   // "file:///..." with every byte but [A-Za-z0-9-._~/] percent-encoded
  FolderItemPtr Parent() const;  // nullptr for the root
  // The item of that name inside this folder; nullptr for an empty name, "." or "..", or a name
  // holding "/" or a NUL byte.
  FolderItemPtr Child(const std::string& name) const;

  // Save info: a text that GetFolderItem turns back into this item. It is the canonical absolute path
  // (links resolved as far as the path exists) behind a version mark.
  std::string GetSaveInfo() const;

  // --- state
  bool Exists() const;
  bool Directory() const;
  bool IsAlias() const;  // a symbolic link
  bool Visible() const;  // false for names starting with "."
  bool IsReadable() const;
  // For an item that does not exist yet: whether it can be made in its folder.
  bool IsWriteable() const;
  int64_t Length() const;  // bytes; 0 for folders and missing items
  // Birth time where the file system keeps it, else the modification time; nullptr when missing.
  DatePtr CreationDate() const;
  DatePtr ModificationDate() const;
  void SetModificationDate(const Date& date);
  // Existence, kind, length and both dates from one look at the file system, for loops that ask all
  // of them of many files; each field as the single queries above give it, the dates as their
  // TotalSeconds (0 when missing).
  struct Status {
    bool exists = false;
    bool directory = false;
    int64_t length = 0;
    double creationSeconds = 0;
    double modificationSeconds = 0;
  };
  Status GetStatus() const;
  int64_t FreeSpace() const;  // bytes free for this user on the volume holding the item

  // File-kind labels. They are kept with this object only (the file system has no place for them);
  // until set, MacType and Type follow the extension for the common kinds and MacCreator is "????".
  std::string Type() const;
  void SetType(const std::string& v) { type_ = v; }
  std::string MacType() const;
  void SetMacType(const std::string& v) { macType_ = v; }
  std::string MacCreator() const;
  void SetMacCreator(const std::string& v) { macCreator_ = v; }
  bool ExtensionVisible() const { return extensionVisible_; }
  void SetExtensionVisible(bool v) { extensionVisible_ = v; }  // names always show their extension

  // --- folder contents
  // Entries of the folder (hidden ones too), sorted by name ignoring case; Item is 1-based as the
  // framework's. Count reads the folder afresh; Item uses what the last Count read.
  int32_t Count() const;
  FolderItemPtr Item(int32_t index) const;  // nullptr out of range
  std::vector<FolderItemPtr> Children() const;
  // Visits every item below this folder, depth first, each folder before its contents, in Item
  // order. Links are followed, but every real folder is reported and entered once only. Stops early
  // when visit returns false.
  void Walk(const std::function<bool(const FolderItemPtr&)>& visit) const;

  // --- changes (each sets LastErrorCode)
  bool CreateAsFolder();
  bool Delete();  // a file, a link or an empty folder
  // Moves this item into the destination when that is an existing folder, else to the destination's
  // path (a rename when both are on one volume, else a copy and a delete). Never replaces an existing
  // item. This object keeps naming the old place; the caller takes the destination.
  bool MoveFileTo(const FolderItem& destination);
  // Copies a file or a whole folder, with the same destination rules; never replaces anything.
  bool CopyFileTo(const FolderItem& destination);
  // Moves the item to the user's Trash (freedesktop.org layout, with a .trashinfo record).
  bool MoveToTrash();
  int32_t LastErrorCode() const { return lastError_; }
  void SetLastErrorCode(int32_t code) { lastError_ = code; }  // for operations done elsewhere

  // --- streams (nullptr on failure, with LastErrorCode set)
  BinaryStreamPtr CreateBinaryFile(const std::string& type = std::string());  // makes or empties
  BinaryStreamPtr OpenAsBinaryFile(bool writeable = false) const;
  TextInputStreamPtr OpenAsTextFile() const;
  TextOutputStreamPtr CreateTextFile();  // makes or empties
  TextOutputStreamPtr AppendToTextFile();

  // --- pictures
  std::shared_ptr<Picture> OpenAsPicture() const;  // nullptr when missing or not a picture
  bool SaveAsPicture(const Picture& picture, const std::string& format = "PNG", int32_t quality = 90);
  bool SaveAsJPEG(const Picture& picture, int32_t quality = 90);

 private:
  struct WalkStep;  // one folder on the way down from where a Count/Item walk began
  explicit FolderItem(std::string path) : path_(std::move(path)) {}
  FolderItemPtr Make(std::string path) const;
  bool ResolveDestination(const FolderItem& destination, std::string& target) const;

  std::string path_;
  std::shared_ptr<const WalkStep> walk_;
  mutable std::vector<std::string> listing_;
  mutable bool listed_ = false;
  mutable int32_t lastError_ = 0;
  std::string type_, macType_, macCreator_;
  bool extensionVisible_ = true;
};

// The item that a save-info text names: GetSaveInfo's form or a plain absolute path. nullptr for
// anything else. The item need not exist. pathMode is accepted for the framework's callers and has
// only the one form.
FolderItemPtr GetFolderItem(const std::string& saveInfo, int32_t pathMode = 0);

}  // namespace platform

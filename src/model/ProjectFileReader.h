#pragma once
// One reading of a project file into a project window. The whole file is read and its framing
// checked before anything of it is applied, so a file that is cut short or whose atoms run past its
// end opens no partial project. Then every atom is handed, in file order, to
// wndProject::OpenProject_ProcessAtom, which keeps the pending clip, library, reel and title settings
// on the window; the end-of-file fix-ups commit what is still pending.
//
// The file: a 20-byte header (the magic "LVpj" and four 32-bit version numbers that no reader uses),
// then atoms up to the end, each a 32-bit length L (the code and payload bytes), a four-character
// code and L - 4 payload bytes, big-endian. A length word of 0 or below is a stray word: its four
// bytes are passed over. Which object each code fills, and how, is OpenProject_ProcessAtom's
// (model/wndProject_ProjectFile.cpp).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/core/MemoryBlock.h"

class wndProject;

class ProjectFileReader {
 public:
  enum class Result {
    Opened,       // the file is a sound project file
    CannotRead,   // the file cannot be opened for reading ("File Read Error")
    WrongFormat,  // the magic is not there ("Wrong file format")
    Damaged,      // cut short, or an atom that cannot be one ("Cannot open project...")
  };

  // Where an atom lies in the file: the offset of its code and its length L (code and payload).
  struct AtomPlace {
    int64_t offset = 0;
    int32_t length = 0;
  };

  // The values of one atom, every one decoded whatever the code needs. Numbers that are not finite,
  // and integers outside the 32-bit range, are 0; a payload shorter than 8 bytes holds the number 0.
  struct Atom {
    std::string code;   // the first four bytes
    std::string bytes;  // the payload as it is (also its text, which is UTF-8 as written)
    bool boolean = false;
    double number = 0;
    int32_t integer = 0;

    static Atom Decode(const platform::MemoryBlock& block);
  };

  static constexpr int64_t kHeaderSize = 20;
  static const std::string& Magic();  // the sibling product's type code "LVpj"

  // Checks the header and the framing of a whole file held in memory and lists its atoms in file
  // order. No window and no file are touched: this is the part that meets hostile bytes first.
  static Result Scan(const std::string& bytes, std::vector<AtomPlace>& atoms);

  ProjectFileReader(wndProject& window, platform::FolderItemPtr file);

  // Reads the file and checks it. Nothing of the project changes.
  Result Load();
  // The file's length in bytes (after Load).
  int64_t Length() const { return static_cast<int64_t>(bytes_.size()); }
  // Applies every atom in file order. After an atom that ends at a position that is a multiple of
  // 10, `progress` is told that position (at most every 50 ms); the loop lets waiting events run
  // every 10 ms.
  void ApplyAtoms(const std::function<void(int64_t position)>& progress);
  // Commits the pending clip, library and reel, and gives a project without libraries or reels its
  // default ones (the default library holding every clip).
  void FinishProject();

 private:
  wndProject& window_;
  platform::FolderItemPtr file_;
  std::string bytes_;
  std::vector<AtomPlace> atoms_;
};

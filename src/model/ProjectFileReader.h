#pragma once
// One reading of a project file into a project window. The whole file is read and its framing
// checked before anything of it is applied, so a file that is cut short or whose atoms run past its
// end opens no partial project (the check reads the length words and passes over large payloads).
// Then the file is read again, a window of it at a time (a file no larger than a window is read only
// once), and every atom is decoded in place from the window (its values, its picture record and the
// checks its code calls for: ProjectFileAtom, which needs no project window) and handed, in file
// order, to wndProject::OpenProject_ProcessAtom, which keeps the pending clip, library, reel and
// title settings on the window; the end-of-file fix-ups commit what is still pending. So an open
// never holds the whole file besides the posters made from it. A file written over between the two
// readings is found out where an atom is no longer as checked.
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
#include <string_view>
#include <vector>

#include "platform/core/BinaryStream.h"
#include "platform/core/FolderItem.h"
#include "platform/core/MemoryBlock.h"
#include "platform/core/Picture.h"

class wndProject;

// The values of one atom, every one decoded whatever the code needs, then checked as its code
// says. Nothing here needs a window: this is the layer that meets the file's bytes.
//
// Numbers are kept as stored. A number that is not finite is 0; the integer is the number with its
// fraction dropped toward zero, and 0 when no 32-bit integer can hold it; a payload shorter than 8
// bytes holds the number 0. Fields whose users guard their own use (a division, an index, a table)
// get the integer as stored, -1 included. The checks by code, where a value outside its range would
// mean nothing:
//   crot (rotation) outside 0..3, cedm and txem (edit modes) outside 0..1, tsty (title style)
//   outside 0..3: 0;
//   ptv0 .. ptv9 (mixer levels): brought into 0..512, the range of the level's slider;
//   ptvl (live level times -1000, the live slider's position): the whole number, brought into
//   -1000..0;
//   cpic: the picture record is decoded into `picture` (nullptr when it holds none or is damaged).
struct ProjectFileAtom {
  // A code as a number: its four bytes, big-endian.
  static constexpr uint32_t Tag(const char (&code)[5]) {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
  }

  uint32_t tag = 0;        // the code as a number (0 for an atom shorter than its code)
  std::string_view code;   // the first four bytes
  std::string_view bytes;  // the payload in place (also its text, which is UTF-8 as written)
  bool boolean = false;
  double number = 0;
  int32_t integer = 0;
  platform::PicturePtr picture;

  // `atom` is the code and the payload; the result looks into it and is valid as long as it is.
  static ProjectFileAtom Decode(std::string_view atom);
  // The picture record of a "cpic" payload; nullptr when it holds no picture or is not one.
  static platform::PicturePtr DecodePicture(std::string_view record);
};

class ProjectFileReader {
 public:
  using Atom = ProjectFileAtom;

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

  static constexpr int64_t kHeaderSize = 20;
  static const std::string& Magic();  // the sibling product's type code "LVpj"

  static constexpr int64_t kWindowSize = 1 << 20;
  // The window through which the framing of a file larger than kWindowSize is checked.
  static constexpr int64_t kFramingWindowSize = 4096;
  // The bytes of a file of `size` bytes around a place, read from the stream a window of at least
  // `windowSize` bytes at a time.
  class FileWindow {
   public:
    FileWindow(platform::BinaryStream& stream, int64_t size, int64_t windowSize = kWindowSize);
    // The `count` bytes at `at`, read from the file when the window does not hold them all;
    // nullptr when they lie outside the file, cannot be read or the memory cannot be had. Valid
    // until the next call.
    const char* Bytes(int64_t at, int64_t count);
    // Gives back a window made larger than usual for one big atom.
    void Shrink();

   private:
    platform::BinaryStream& stream_;
    int64_t size_;
    int64_t windowSize_;
    std::unique_ptr<char[]> buffer_;
    int64_t capacity_ = 0;
    int64_t start_ = 0;
    int64_t held_ = 0;
  };

  // Checks the header and the framing of a whole file and lists its atoms in file order: held in
  // memory, or read through a window. No project window is touched: this is the part that meets
  // hostile bytes first. Both forms give the same answer for the same bytes, except that only the
  // second can fail to read (CannotRead).
  static Result Scan(std::string_view bytes, std::vector<AtomPlace>& atoms);
  static Result Scan(FileWindow& file, int64_t size, std::vector<AtomPlace>& atoms);

  ProjectFileReader(wndProject& window, platform::FolderItemPtr file);

  // Reads the file and checks it. Nothing of the project changes.
  Result Load();
  // The file's length in bytes (after Load).
  int64_t Length() const { return length_; }
  // Applies every atom in file order, reading the file again. After an atom that ends at a position
  // that is a multiple of 10, `progress` is told that position (at most every 50 ms); the loop lets
  // waiting events run every 10 ms. False when the file changed since Load so that an atom is no
  // longer there as checked: the atoms before it are applied, none after. The file is closed
  // afterwards; a second call applies nothing.
  bool ApplyAtoms(const std::function<void(int64_t position)>& progress);
  // Commits the pending clip, library and reel, and gives a project without libraries or reels its
  // default ones (the default library holding every clip).
  void FinishProject();

 private:
  wndProject& window_;
  platform::FolderItemPtr file_;
  platform::BinaryStreamPtr stream_;
  int64_t length_ = 0;
  std::unique_ptr<FileWindow> bytes_;
  std::vector<AtomPlace> atoms_;
};

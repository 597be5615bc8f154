#include "model/ProjectFileReader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "model/FileTypes.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "platform/ui/Application.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

namespace {

// Big-endian 32-bit integer at `p`; the caller has checked that four bytes are there.
int32_t ReadInt32(const char* at) {
  const auto* p = reinterpret_cast<const uint8_t*>(at);
  return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
                              uint32_t(p[3]));
}

double ReadDouble(const char* at) {
  const auto* p = reinterpret_cast<const uint8_t*>(at);
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | p[i];
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A stored integer outside the values its field can take means nothing: it reads as 0.
int32_t InRange(int32_t value, int32_t low, int32_t high) {
  return value >= low && value <= high ? value : 0;
}

// The longest payload that can still be a boolean's text ("true" in any case, "Y", "1", "-1").
constexpr size_t kLongestBoolean = 16;

constexpr int32_t kNoPictureSize = -1;
constexpr int64_t kPictureHeaderBytes = 16;

}  // namespace

// ---- One atom --------------------------------------------------------------------------------------

ProjectFileAtom ProjectFileAtom::Decode(std::string_view atom) {
  ProjectFileAtom a;
  if (atom.size() < 4) return a;
  a.code = atom.substr(0, 4);
  a.tag = static_cast<uint32_t>(ReadInt32(atom.data()));
  a.bytes = atom.substr(4);
  a.boolean = a.bytes.size() <= kLongestBoolean && Globals::strtobool(std::string(a.bytes));
  const double number = a.bytes.size() >= 8 ? ReadDouble(a.bytes.data()) : 0.0;
  a.number = std::isfinite(number) ? number : 0.0;
  // The fraction is dropped toward zero; a value no 32-bit field can hold is not trusted at all.
  a.integer = (a.number > -2147483649.0 && a.number < 2147483648.0) ? static_cast<int32_t>(a.number) : 0;

  switch (a.tag) {
    case Tag("crot"):
    case Tag("tsty"):
      a.integer = InRange(a.integer, 0, 3);
      break;
    case Tag("cedm"):
    case Tag("txem"):
      a.integer = InRange(a.integer, 0, 1);
      break;
    case Tag("ptv0"):
    case Tag("ptv1"):
    case Tag("ptv2"):
    case Tag("ptv3"):
    case Tag("ptv4"):
    case Tag("ptv5"):
    case Tag("ptv6"):
    case Tag("ptv7"):
    case Tag("ptv8"):
    case Tag("ptv9"):
      // Where the level's slider would put it.
      a.integer = std::clamp(a.integer, 0, 512);
      break;
    case Tag("ptvl"):
      a.integer = std::clamp(a.integer, -1000, 0);
      break;
    case Tag("cpic"):
      a.picture = DecodePicture(a.bytes);
      break;
    default:
      break;
  }
  return a;
}

platform::PicturePtr ProjectFileAtom::DecodePicture(std::string_view record) {
  if (static_cast<int64_t>(record.size()) < kPictureHeaderBytes) return nullptr;
  const int32_t width = ReadInt32(record.data());
  const int32_t height = ReadInt32(record.data() + 4);
  const int32_t depth = ReadInt32(record.data() + 8);
  const int32_t transparent = ReadInt32(record.data() + 12);
  if (width == kNoPictureSize && height == kNoPictureSize) return nullptr;
  if (width < 1 || height < 1 || width > platform::Picture::kMaxSide || height > platform::Picture::kMaxSide)
    return nullptr;
  const int64_t pixelCount = static_cast<int64_t>(width) * height;
  if (pixelCount > platform::Picture::kMaxPixels) return nullptr;
  // A record whose pixels do not fill its payload exactly was not written by this codec.
  if (static_cast<int64_t>(record.size()) - kPictureHeaderBytes != 3 * pixelCount) return nullptr;
  // Stored column by column: pixel (x, y) at 3 * (x * height + y).
  platform::PicturePtr pic = platform::Picture::FromPixels(
      width, height, depth, reinterpret_cast<const uint8_t*>(record.data() + kPictureHeaderBytes),
      3 * int64_t(height), 3);
  if (!pic) return nullptr;
  pic->SetTransparent(transparent);
  return pic;
}

// ---- The file --------------------------------------------------------------------------------------

const std::string& ProjectFileReader::Magic() {
  static const std::string fallback = "LVpj";
  if (FileTypes::LumavineProject()) return FileTypes::LumavineProject()->MacType;
  return fallback;
}

namespace {

// The framing check over any source of the file's bytes: `bytesAt(at, count)` gives the `count`
// bytes at `at` (all of them inside the file), or nullptr when they cannot be had.
template <typename BytesAt>
ProjectFileReader::Result ScanFraming(int64_t size, BytesAt&& bytesAt,
                                      std::vector<ProjectFileReader::AtomPlace>& atoms) {
  using Result = ProjectFileReader::Result;
  atoms.clear();
  if (size < 4) return Result::WrongFormat;
  const char* magic = bytesAt(0, 4);
  if (!magic) return Result::CannotRead;
  if (std::string_view(magic, 4) != ProjectFileReader::Magic()) return Result::WrongFormat;
  if (size < ProjectFileReader::kHeaderSize) return Result::Damaged;
  int64_t at = ProjectFileReader::kHeaderSize;
  while (at < size) {
    if (size - at < 4) return Result::Damaged;  // cut inside a length word
    const char* word = bytesAt(at, 4);
    if (!word) return Result::CannotRead;
    const int32_t length = ReadInt32(word);
    at += 4;
    if (length <= 0) continue;  // a stray word between atoms
    // An atom holds at least its code, and all of it lies inside the file.
    if (length < 4 || length > size - at) return Result::Damaged;
    atoms.push_back(ProjectFileReader::AtomPlace{at, length});
    at += length;
  }
  return Result::Opened;
}

}  // namespace

ProjectFileReader::Result ProjectFileReader::Scan(std::string_view bytes, std::vector<AtomPlace>& atoms) {
  return ScanFraming(
      static_cast<int64_t>(bytes.size()), [&bytes](int64_t at, int64_t) { return bytes.data() + at; }, atoms);
}

ProjectFileReader::Result ProjectFileReader::Scan(FileWindow& file, int64_t size,
                                                  std::vector<AtomPlace>& atoms) {
  return ScanFraming(
      size, [&file](int64_t at, int64_t count) { return file.Bytes(at, count); }, atoms);
}

// ---- Reading the file a window at a time ------------------------------------------------------------

ProjectFileReader::FileWindow::FileWindow(platform::BinaryStream& stream, int64_t size, int64_t windowSize)
    : stream_(stream), size_(size), windowSize_(std::max<int64_t>(windowSize, 4)) {}

const char* ProjectFileReader::FileWindow::Bytes(int64_t at, int64_t count) {
  if (at < 0 || count < 0 || count > size_ - at) return nullptr;
  if (at >= start_ && at + count <= start_ + held_) return buffer_.get() + (at - start_);
  const int64_t wanted = std::min(std::max(count, windowSize_), size_ - at);
  if (wanted > capacity_) {
    buffer_.reset();
    capacity_ = 0;
    buffer_.reset(new (std::nothrow) char[static_cast<size_t>(wanted)]);
    if (!buffer_) return nullptr;
    capacity_ = wanted;
  }
  held_ = 0;
  stream_.SetPosition(at);
  const int64_t read = stream_.Read(buffer_.get(), wanted);
  if (read < count) return nullptr;
  start_ = at;
  held_ = read;
  return buffer_.get();
}

void ProjectFileReader::FileWindow::Shrink() {
  if (capacity_ <= windowSize_) return;
  buffer_.reset();
  capacity_ = 0;
  held_ = 0;
}

ProjectFileReader::ProjectFileReader(wndProject& window, platform::FolderItemPtr file)
    : window_(window), file_(std::move(file)) {}

ProjectFileReader::Result ProjectFileReader::Load() {
  atoms_.clear();
  bytes_.reset();
  stream_.reset();
  if (!file_) return Result::CannotRead;
  stream_ = file_->OpenAsBinaryFile(false);
  if (!stream_) return Result::CannotRead;
  length_ = stream_->Length();
  bytes_ = std::make_unique<FileWindow>(*stream_, length_);
  Result result;
  if (length_ <= kWindowSize) {
    result = Scan(*bytes_, length_, atoms_);
  } else {
    // Only the length words matter here: a window of a page reads them with the small atoms around
    // them and passes over the payloads of large atoms (posters) unread.
    FileWindow framing(*stream_, length_, kFramingWindowSize);
    result = Scan(framing, length_, atoms_);
  }
  if (stream_->LastErrorCode() != 0) result = Result::CannotRead;
  if (result != Result::Opened) {
    atoms_.clear();
    bytes_.reset();
    stream_->Close();
    stream_.reset();
  }
  return result;
}

bool ProjectFileReader::ApplyAtoms(const std::function<void(int64_t position)>& progress) {
  if (!stream_ || !bytes_) return atoms_.empty();
  // Redrawing the progress and letting events run cost far more than applying an atom: each is done
  // at most every few milliseconds, which keeps the windows responsive and a large project quick.
  using Clock = std::chrono::steady_clock;
  constexpr auto kProgressEvery = std::chrono::milliseconds(50);
  constexpr auto kYieldEvery = std::chrono::milliseconds(10);
  Clock::time_point lastProgress = Clock::now() - kProgressEvery;
  Clock::time_point lastYield = Clock::now();
  constexpr int kAtomsPerClockRead = 16;
  int atomsSinceClock = 0;
  FileWindow& bytes = *bytes_;
  bool whole = true;
  for (const AtomPlace& place : atoms_) {
    // The atom with its length word, which must still say what the check found.
    const char* atom = bytes.Bytes(place.offset - 4, int64_t(place.length) + 4);
    if (!atom || ReadInt32(atom) != place.length) {
      whole = false;
      break;
    }
    window_.OpenProject_ProcessAtom(
        ProjectFileAtom::Decode(std::string_view(atom + 4, static_cast<size_t>(place.length))));
    // A window made large for one big atom is not kept for the small ones after it.
    if (place.length > kWindowSize) bytes.Shrink();
    const int64_t position = place.offset + place.length;
    // Reading the clock costs more than applying a small atom: it is read where progress may be due,
    // and for the events after every few atoms.
    const bool progressDue = progress && position % 10 == 0;
    if (!progressDue && ++atomsSinceClock < kAtomsPerClockRead) continue;
    atomsSinceClock = 0;
    const Clock::time_point now = Clock::now();
    if (progressDue && now - lastProgress >= kProgressEvery) {
      progress(position);
      lastProgress = now;
    }
    if (now - lastYield >= kYieldEvery) {
      platform::YieldToEventLoop();
      lastYield = Clock::now();
    }
  }
  atoms_.clear();
  bytes_.reset();
  stream_->Close();
  stream_.reset();
  return whole;
}

void ProjectFileReader::FinishProject() {
  wndProject& w = window_;
  if (!w.spots) w.spots = std::make_shared<platform::Dictionary>();
  if (w.OFNewLib) w.libs.push_back(w.OFNewLib);
  if (w.OFNewSpot) {
    w.AttachMedia(w.OFNewSpot);
    w.spots->SetValue(w.OFNewSpot->ID, w.OFNewSpot);
  }
  if (w.OFNewReel) w.reels.push_back(w.OFNewReel);
  // Nothing is pending once the file has ended.
  w.OFNewLib = nullptr;
  w.OFNewSpot = nullptr;
  w.OFNewReel = nullptr;
  w.OFNewTitles = nullptr;

  if (w.libs.empty()) {
    ReelClassPtr lib = w.GetDefaultLib();
    w.libs.push_back(lib);
    w.CurLibID = lib->id;
    for (const platform::Variant& value : w.spots->Values()) {
      if (SpotClassPtr clip = value.ObjectValue<SpotClass>()) lib->spotid.push_back(clip->ID);
      platform::YieldToEventLoop();
    }
  }
  if (w.reels.empty()) {
    ReelClassPtr reel = w.GetDefaultReel();
    w.reels.push_back(reel);
    w.CurReelID = reel->id;
  }

  // The file holds the shape's choice and the size it gave, not the shape itself: the shape comes
  // back from them, so that the output keeps the shape the project was saved with.
  if (w.AspectFittingIndex == 0) {
    w.aspectratio = 1.33;
  } else if (w.AspectFittingIndex == 1) {
    w.aspectratio = 1.78;
  } else if (w.outwidth > 0 && w.outheight > 0) {
    // The height was the width over the shape, cut down to whole pixels, and a chosen shape is in
    // hundredths: the largest hundredths not above width over height give that height again.
    w.aspectratio = std::floor(100.0 * w.outwidth / w.outheight + 1e-9) / 100.0;
  }
}

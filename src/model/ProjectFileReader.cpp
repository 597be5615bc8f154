#include "model/ProjectFileReader.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "model/FileTypes.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "platform/ui/Application.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

namespace {

// Big-endian 32-bit integer at `at`; the caller has checked that four bytes are there.
int32_t ReadInt32(const std::string& bytes, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
  return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
                              uint32_t(p[3]));
}

}  // namespace

const std::string& ProjectFileReader::Magic() {
  static const std::string fallback = "LVpj";
  if (FileTypes::LumavineProject()) return FileTypes::LumavineProject()->MacType;
  return fallback;
}

ProjectFileReader::Atom ProjectFileReader::Atom::Decode(const platform::MemoryBlock& block) {
  Atom atom;
  const int64_t size = block.Size();
  if (size < 4) return atom;
  atom.code = block.StringValue(0, 4);
  atom.bytes = block.StringValue(4, size - 4);
  atom.boolean = Globals::strtobool(atom.bytes);
  const double number = size >= 12 ? block.DoubleValue(4) : 0.0;
  atom.number = std::isfinite(number) ? number : 0.0;
  // The fraction is dropped toward zero; a value no 32-bit field can hold is not trusted at all.
  atom.integer =
      (atom.number > -2147483649.0 && atom.number < 2147483648.0) ? static_cast<int32_t>(atom.number) : 0;
  return atom;
}

ProjectFileReader::Result ProjectFileReader::Scan(const std::string& bytes, std::vector<AtomPlace>& atoms) {
  atoms.clear();
  const size_t size = bytes.size();
  if (size < 4 || bytes.compare(0, 4, Magic()) != 0) return Result::WrongFormat;
  if (size < static_cast<size_t>(kHeaderSize)) return Result::Damaged;
  size_t at = static_cast<size_t>(kHeaderSize);
  while (at < size) {
    if (size - at < 4) return Result::Damaged;  // cut inside a length word
    const int32_t length = ReadInt32(bytes, at);
    at += 4;
    if (length <= 0) continue;  // a stray word between atoms
    // An atom holds at least its code, and all of it lies inside the file.
    if (length < 4 || static_cast<size_t>(length) > size - at) return Result::Damaged;
    atoms.push_back(AtomPlace{static_cast<int64_t>(at), length});
    at += static_cast<size_t>(length);
  }
  return Result::Opened;
}

ProjectFileReader::ProjectFileReader(wndProject& window, platform::FolderItemPtr file)
    : window_(window), file_(std::move(file)) {}

ProjectFileReader::Result ProjectFileReader::Load() {
  bytes_.clear();
  atoms_.clear();
  if (!file_) return Result::CannotRead;
  platform::BinaryStreamPtr stream = file_->OpenAsBinaryFile(false);
  if (!stream) return Result::CannotRead;
  const int64_t length = stream->Length();
  bytes_ = stream->Read(length);
  const bool complete = static_cast<int64_t>(bytes_.size()) == length && stream->LastErrorCode() == 0;
  stream->Close();
  if (!complete) return Result::CannotRead;
  return Scan(bytes_, atoms_);
}

void ProjectFileReader::ApplyAtoms(const std::function<void(int64_t position)>& progress) {
  // Redrawing the progress and letting events run cost far more than applying an atom: each is done
  // at most every few milliseconds, which keeps the windows responsive and a large project quick.
  using Clock = std::chrono::steady_clock;
  constexpr auto kProgressEvery = std::chrono::milliseconds(50);
  constexpr auto kYieldEvery = std::chrono::milliseconds(10);
  Clock::time_point lastProgress = Clock::now() - kProgressEvery;
  Clock::time_point lastYield = Clock::now();
  for (const AtomPlace& place : atoms_) {
    window_.OpenProject_ProcessAtom(platform::MemoryBlock::FromBytes(
        bytes_.substr(static_cast<size_t>(place.offset), static_cast<size_t>(place.length))));
    const int64_t position = place.offset + place.length;
    const Clock::time_point now = Clock::now();
    if (progress && position % 10 == 0 && now - lastProgress >= kProgressEvery) {
      progress(position);
      lastProgress = now;
    }
    if (now - lastYield >= kYieldEvery) {
      platform::YieldToEventLoop();
      lastYield = Clock::now();
    }
  }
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
}

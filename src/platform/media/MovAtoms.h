#pragma once
// Byte-level pieces shared by the QuickTime-format movie writer and reader (MovWriter, MovReader):
// big-endian packing, atom framing, and the codes of our private atoms. Private to
// src/platform/media.
//
// Private atoms. Standard QuickTime atoms cannot say everything the composition model holds
// exactly (media times in seconds as doubles, rates, the clip mask, media that have no samples a
// reader could address), so each movie carries
//   - in moov, "tsmv": the movie's own settings (time scale, volume, creation date, user data...);
//   - in each trak, "tstk": the track's settings, its edit list in model terms and the media it
//     plays: for a stream of a file the absolute path, the stream's index, the file's size and
//     modification time; for pictures and cross-fades where their PNG samples lie in this file's
//     mdat; texts and silences in full.
// Both start with a 32-bit format version (kPrivateVersion). Readers that do not know them skip
// them, as every QuickTime reader skips unknown atoms. The file's ftyp lists kBrand among its
// compatible brands, so that a file of ours whose atoms are damaged is still known as ours.
#include <cstdint>
#include <cstring>
#include <string>

namespace platform::mov {

constexpr uint32_t kPrivateVersion = 1;

constexpr uint32_t FourCC(const char (&code)[5]) {
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}
inline uint32_t FourCC(const std::string& code) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | (i < code.size() ? uint8_t(code[i]) : uint8_t(' '));
  return v;
}
inline std::string FourCCText(uint32_t v) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
  return s;
}

constexpr uint32_t kMovieAtom = FourCC("tsmv");
// A compatible brand in ftyp that marks a file as written by MovWriter.
constexpr uint32_t kBrand = FourCC("tsmv");
constexpr uint32_t kTrackAtom = FourCC("tstk");

// Kinds of media in a track atom.
enum class MediaCode : uint8_t { FileStream = 0, Pictures = 1, Texts = 2, Silence = 3, CrossFade = 4 };

// Appends big-endian numbers and counted strings to a byte string.
class ByteWriter {
 public:
  std::string bytes;

  void U8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(uint8_t(v >> 8));
    U8(uint8_t(v));
  }
  void U32(uint32_t v) {
    U16(uint16_t(v >> 16));
    U16(uint16_t(v));
  }
  void U64(uint64_t v) {
    U32(uint32_t(v >> 32));
    U32(uint32_t(v));
  }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
  void F64(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
  }
  void Str(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    bytes += s;
  }
  void Raw(const std::string& s) { bytes += s; }
  void Zeros(size_t n) { bytes.append(n, '\0'); }
};

// Reads what ByteWriter wrote, never past the end: after the first short read every later read
// gives 0 or "" and ok() is false.
class ByteReader {
 public:
  ByteReader(const char* data, size_t size) : p_(data), left_(size) {}
  explicit ByteReader(const std::string& s) : ByteReader(s.data(), s.size()) {}

  bool ok() const { return ok_; }
  size_t left() const { return left_; }
  void Fail() { ok_ = false; }

  uint8_t U8() {
    if (!Need(1)) return 0;
    const uint8_t v = uint8_t(*p_);
    ++p_;
    --left_;
    return v;
  }
  uint16_t U16() {
    const uint16_t hi = U8();
    return uint16_t((hi << 8) | U8());
  }
  uint32_t U32() {
    const uint32_t hi = U16();
    return (hi << 16) | U16();
  }
  uint64_t U64() {
    const uint64_t hi = U32();
    return (hi << 32) | U32();
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64() { return static_cast<int64_t>(U64()); }
  double F64() {
    const uint64_t bits = U64();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // A counted string of at most `limit` bytes.
  std::string Str(size_t limit = SIZE_MAX) {
    const uint32_t n = U32();
    if (n > limit || !Need(n)) {
      ok_ = false;
      return std::string();
    }
    std::string s(p_, n);
    p_ += n;
    left_ -= n;
    return s;
  }
  std::string Raw(size_t n) {
    if (!Need(n)) return std::string();
    std::string s(p_, n);
    p_ += n;
    left_ -= n;
    return s;
  }
  void Skip(size_t n) {
    if (!Need(n)) return;
    p_ += n;
    left_ -= n;
  }
  // A count of entries that each take at least `minBytes`: more than the bytes left can hold
  // fails the read.
  uint32_t Count(size_t minBytes) {
    const uint32_t n = U32();
    if (minBytes > 0 && n > left_ / minBytes) {
      ok_ = false;
      return 0;
    }
    return n;
  }

 private:
  bool Need(size_t n) {
    if (!ok_ || n > left_) {
      ok_ = false;
      left_ = 0;
      return false;
    }
    return true;
  }
  const char* p_;
  size_t left_;
  bool ok_ = true;
};

// An atom around its content: 32-bit size, type, content (64-bit size when it does not fit).
inline std::string Atom(uint32_t type, const std::string& content) {
  ByteWriter w;
  if (content.size() + 8 <= UINT32_MAX) {
    w.U32(static_cast<uint32_t>(content.size() + 8));
    w.U32(type);
  } else {
    w.U32(1);
    w.U32(type);
    w.U64(content.size() + 16);
  }
  w.Raw(content);
  return std::move(w.bytes);
}
inline std::string Atom(const char (&type)[5], const std::string& content) {
  return Atom(FourCC(type), content);
}

}  // namespace platform::mov

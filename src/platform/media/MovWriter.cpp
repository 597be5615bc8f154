/*
 * Writes a movie model to a QuickTime file: the samples the movie holds itself go into one mdat,
 * and the moov that describes them follows, since their offsets are known only after they are
 * written. WriteMovieFile runs one TrackWriter per track over a shared SampleSink, which hands out
 * file offsets, and a shared SourceTables, which caches the sample tables of referenced sources.
 * Each track is described twice: in the standard atoms, where streams of other QuickTime files are
 * referred to in place through data references, and in a private atom that records the model
 * itself. Media that the standard tables cannot express become empty edits there and survive only
 * in the private atom.
 */
#include "platform/media/MovWriter.h"

#include <sys/stat.h>
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <thread>

#include "platform/core/AtomicFile.h"
#include "platform/core/FileError.h"
#include "platform/core/detail/NativePicture.h"
#include "platform/media/MovAtoms.h"
#include "platform/media/MovReader.h"
#include "platform/media/QTEffectSequence.h"

namespace platform {

namespace {

using mov::Atom;
using mov::ByteWriter;
using mov::FourCC;

constexpr int32_t kPngQuality = 80;  // Qt's PNG quality: low zlib effort, the pictures stay lossless

bool EncodePng(const QImage& image, std::string& out) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG", kPngQuality)) return false;
  out.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

// A null picture gives false here, so callers need no check of their own before encoding.
bool PicturePng(const PicturePtr& picture, std::string& out) {
  return picture && EncodePng(detail::NativeImage(*picture), out);
}

// Infinities and NaN become 0, and the bounds stay just inside the int64 range, because llround
// has no defined result for a value that does not fit.
int64_t Clamp64(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int64_t>(std::llround(std::clamp(v, -9.0e18, 9.0e18)));
}
int16_t Clamp16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}
uint32_t ClampU32(int64_t v) {
  return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX));
}
// To 16.16 fixed point, saturating: 1.5 becomes 98304, and anything from 32768 up becomes
// INT32_MAX instead of wrapping to a negative number.
int32_t Fixed16(double v) {
  return static_cast<int32_t>(std::clamp<int64_t>(Clamp64(v * 65536.0), INT32_MIN, INT32_MAX));
}

// Writes the nine values of a QuickTime matrix row by row: scale a and d on the diagonal, the
// translation in the last row. The final value is 2.30 fixed point, unlike the 16.16 values before
// it, so 0x40000000 is 1.0.
void Matrix(ByteWriter& w, double a, double d, double tx, double ty) {
  w.I32(Fixed16(a));
  w.U32(0);
  w.U32(0);
  w.U32(0);
  w.I32(Fixed16(d));
  w.U32(0);
  w.I32(Fixed16(tx));
  w.I32(Fixed16(ty));
  w.U32(0x40000000);
}

// The embedded samples, written into mdat as they come.
class SampleSink {
 public:
  // start is the file offset where the first sample will land. The sink counts its own bytes from
  // there and does not ask the stream, so nothing else may write to the stream until the last
  // sample is in, or the offsets in the tables would be wrong.
  explicit SampleSink(BinaryStream& out, int64_t start) : out_(out), at_(start) {}

  // Where the bytes lie in the file.
  struct Place {
    int64_t offset = 0, size = 0;
  };
  // Does not check for a write error; WriteMovieFile asks the stream once, at the end.
  Place Put(const std::string& bytes) {
    const Place place{at_, static_cast<int64_t>(bytes.size())};
    out_.Write(bytes);
    at_ += place.size;
    return place;
  }
  // A stored picture as PNG, once per picture.
  bool PutPicture(const std::shared_ptr<const StoredPicture>& picture, Place& place) {
    if (!picture) return false;
    const auto it = pictures_.find(picture.get());
    if (it != pictures_.end()) {
      place = it->second;
      return true;
    }
    std::string png;
    if (const auto ready = encoded_.find(picture.get()); ready != encoded_.end()) {
      png = std::move(ready->second);
      // Dropping the entry keeps encoded_ down to the pictures still waiting to be written.
      encoded_.erase(ready);
    } else if (!Encode(*picture, png)) {
      return false;
    }
    // An empty string is how EncodeAhead marks a picture that could not be encoded; the failure
    // surfaces here.
    if (png.empty()) return false;
    place = Put(png);
    pictures_[picture.get()] = place;
    return true;
  }
  // Encodes the pictures not written yet on a few threads, ahead of PutPicture, which then writes
  // them in order: encoding PNG is most of the time a long title sequence takes to write.
  void EncodeAhead(const std::vector<std::shared_ptr<const StoredPicture>>& batch) {
    std::vector<const StoredPicture*> todo;
    // Skips nulls, pictures already written or encoded, and repeats within the batch, so no two
    // threads work on the same picture.
    for (const auto& p : batch)
      if (p && !pictures_.count(p.get()) && !encoded_.count(p.get()) &&
          std::find(todo.begin(), todo.end(), p.get()) == todo.end())
        todo.push_back(p.get());
    std::vector<std::string> out(todo.size());
    // The counter gives each index to exactly one thread, and a thread writes only to the out slot
    // of its index. The two maps are touched only by the calling thread, before the helpers start
    // and after they are joined, so no lock is needed.
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i; (i = next++) < todo.size();)
        if (!Encode(*todo[i], out[i])) out[i].clear();
    };
    // hardware_concurrency may return 0 when it does not know, hence the floor of 1. The calling
    // thread works too, so one helper fewer than this is started; with nothing to do the count is
    // 0 and no helper starts.
    const size_t threads =
        std::min<size_t>({kEncodeThreads, todo.size(), std::max(1u, std::thread::hardware_concurrency())});
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
    work();
    for (auto& t : helpers) t.join();
    for (size_t i = 0; i < todo.size(); ++i) encoded_[todo[i]] = std::move(out[i]);
  }
  int64_t End() const { return at_; }

  static constexpr size_t kEncodeThreads = 4;
  // BuildParts writes out one batch before it encodes the next, so this also bounds how many
  // finished PNGs wait in memory.
  static constexpr size_t kEncodeBatch = 16;

 private:
  // Runs on several threads at once for different pictures, so it is static and must not reach the
  // sink's maps. Decoding and encoding happen only when EmbeddedPng returns false.
  static bool Encode(const StoredPicture& picture, std::string& png) {
    return picture.EmbeddedPng(png) || PicturePng(picture.Decode(), png);
  }

  BinaryStream& out_;
  int64_t at_;
  std::map<const StoredPicture*, Place> pictures_;
  std::map<const StoredPicture*, std::string> encoded_;  // encoded ahead, not written yet
};

// One sample of an embedded media part.
struct EmbeddedSample {
  SampleSink::Place place;
  int64_t duration = 0;  // track media units
};

// One media of a track as the standard tables list it.
struct Part {
  MediaPtr media;
  bool standard = false;  // has samples in the standard tables
  int64_t base = 0;       // where its samples start on the track media's timeline
  double origin = 0;      // model media time (seconds) at the part's media time 0
  int64_t length = 0;     // track media units
};

// Everything the stbl of a track says, built part by part.
struct Tables {
  std::vector<std::string> descriptions;
  // Runs of (sample count, duration).
  std::vector<std::pair<uint32_t, uint32_t>> stts;
  // Runs of (sample count, composition offset). Empty until a part brings offsets; from then on
  // the counts must cover all samples, so later parts without offsets add a run of zeros.
  std::vector<std::pair<uint32_t, int32_t>> ctts;
  bool anyCtts = false;
  // First chunk, samples per chunk and description index, the first and last counted from 1. An
  // entry holds until the next one begins.
  std::vector<std::array<uint32_t, 3>> stsc;
  std::vector<uint64_t> chunks;
  // The sample sizes of one part. A constant other than 0 is the size of all count samples; with
  // 0, sizes lists them one by one.
  struct SizeRun {
    uint32_t constant;
    uint64_t count;
    std::vector<uint32_t> sizes;
  };
  std::vector<SizeRun> sizes;
  bool anySync = false;
  std::vector<std::pair<uint64_t, std::vector<uint32_t>>> syncRuns;  // per part: count, or its list
  // Runs parallel to syncRuns. False means that all samples of the part are sync samples, not that
  // none is.
  std::vector<bool> partHasSync;
  uint64_t samples = 0;

  // Extends the last run when the duration is the same, even across parts: 3 samples of 100
  // followed by 2 of 100 give the single run (5, 100). Empty runs are dropped.
  void Time(uint32_t count, uint32_t delta) {
    if (count == 0) return;
    if (!stts.empty() && stts.back().second == delta)
      stts.back().first += count;
    else
      stts.emplace_back(count, delta);
  }
  void Chunk(uint64_t offset, uint32_t samplesInChunk, uint32_t description) {
    chunks.push_back(offset);
    // Read after the push, so the first chunk is number 1, as stsc counts them.
    const uint32_t number = static_cast<uint32_t>(chunks.size());
    // A new entry is needed only when the layout changes: ten one-sample chunks under one
    // description add ten offsets but one stsc entry.
    if (stsc.empty() || stsc.back()[1] != samplesInChunk || stsc.back()[2] != description)
      stsc.push_back({number, samplesInChunk, description});
  }
};

std::string VideoDescription(uint32_t format, int32_t width, int32_t height, uint16_t dref,
                             const std::string& compressor) {
  ByteWriter w;
  w.U32(0);
  w.U32(format);
  w.Zeros(6);
  w.U16(dref);
  w.U16(0);      // version
  w.U16(0);      // revision
  w.U32(0);      // vendor
  w.U32(0);      // temporal quality
  w.U32(0x400);  // spatial quality: lossless
  w.U16(static_cast<uint16_t>(std::clamp(width, 0, 65535)));
  w.U16(static_cast<uint16_t>(std::clamp(height, 0, 65535)));
  // Horizontal and vertical resolution, 72 dpi in 16.16 (0x48 is 72).
  w.U32(0x00480000);
  w.U32(0x00480000);
  w.U32(0);
  w.U16(1);
  // A 32-byte Pascal string: a length byte, up to 31 characters, then zeros. "PNG" is stored as 3,
  // P, N, G and 28 zeros.
  std::string name(32, '\0');
  name[0] = static_cast<char>(std::min<size_t>(compressor.size(), 31));
  std::copy_n(compressor.begin(), static_cast<size_t>(uint8_t(name[0])), name.begin() + 1);
  w.Raw(name);
  w.U16(24);
  w.I16(-1);
  // The size field was written as 0 at the start and is filled in big-endian now that the length
  // is known. The fields above add up to 86 bytes, so it reads 00 00 00 56.
  std::string bytes = std::move(w.bytes);
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  bytes[0] = char(size >> 24);
  bytes[1] = char(size >> 16);
  bytes[2] = char(size >> 8);
  bytes[3] = char(size);
  return bytes;
}

std::string TextDescription(uint16_t dref, int32_t width, int32_t height) {
  ByteWriter w;
  w.U32(0);
  w.U32(FourCC("text"));
  w.Zeros(6);
  w.U16(dref);
  w.U32(0);    // display flags
  w.I32(0);    // justification: left
  w.Zeros(6);  // background: black
  // The default text box in the order top, left, bottom, right, which is why height comes before
  // width.
  w.I16(0);
  w.I16(0);
  w.I16(Clamp16(height));
  w.I16(Clamp16(width));
  w.Zeros(8);
  w.U16(0);  // font number
  w.U16(0);  // face
  w.U8(0);
  w.U16(0);
  w.U16(0xffff);  // foreground: white
  w.U16(0xffff);
  w.U16(0xffff);
  w.U8(0);  // no font name
  std::string bytes = std::move(w.bytes);
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  bytes[0] = char(size >> 24);
  bytes[1] = char(size >> 16);
  bytes[2] = char(size >> 8);
  bytes[3] = char(size);
  return bytes;
}

// An alias record naming an absolute path, as QuickTime keeps a data reference to another file.
std::string AliasRecord(const std::string& path) {
  ByteWriter w;
  w.U32(0);  // user type
  const size_t sizeAt = w.bytes.size();
  w.U16(0);  // record size, set below
  w.U16(2);  // version
  w.U16(0);  // kind: file
  w.U8(0);   // volume name: none (the root)
  w.Zeros(27);
  w.U32(0);  // volume created
  w.U16(FourCC("H+  ") >> 16);
  w.U16(0);  // disk type
  w.U32(0);  // parent folder
  // Without a slash find_last_of returns npos, and npos + 1 is 0, so the whole path serves as the
  // name.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  // Another Pascal string, here 64 bytes wide. Longer names are cut to 63 bytes; the full path
  // follows in the tagged entries below.
  std::string nameField(64, '\0');
  nameField[0] = static_cast<char>(std::min<size_t>(name.size(), 63));
  std::copy_n(name.begin(), static_cast<size_t>(uint8_t(nameField[0])), nameField.begin() + 1);
  w.Raw(nameField);
  w.U32(0);   // file number
  w.U32(0);   // file created
  w.U32(0);   // type
  w.U32(0);   // creator
  w.I16(-1);  // levels from the alias up and down to the target: unknown (use the absolute path)
  w.I16(-1);
  w.U32(0);  // volume attributes
  w.U16(0);  // volume file system id
  w.Zeros(10);
  // One tagged entry: type, length, data. Odd data gets a pad byte that the length does not count,
  // so 5 bytes store a length of 5 and take up 6. The length has 16 bits, so callers must not pass
  // more than 65535 bytes.
  auto extra = [&](int16_t type, const std::string& data) {
    w.I16(type);
    w.U16(static_cast<uint16_t>(data.size()));
    w.Raw(data);
    if (data.size() % 2) w.U8(0);
  };
  // Entry 2 carries the path with colons for slashes, /a/b.mov becoming :a:b.mov, and entry 18 the
  // path as it is. Type -1 with length 0 ends the list.
  std::string hfs = path;
  std::replace(hfs.begin(), hfs.end(), '/', ':');
  if (hfs.size() <= 65535) extra(2, hfs);
  if (path.size() <= 65535) extra(18, path);
  w.I16(-1);
  w.U16(0);
  const size_t size = std::min<size_t>(w.bytes.size(), 65535);
  w.bytes[sizeAt] = char(size >> 8);
  w.bytes[sizeAt + 1] = char(size);
  return std::move(w.bytes);
}

// Adds a stream of a QuickTime-format source in place; false when it cannot be referred to.
// The sample tables of the sources a movie refers to, read once per stream however many tracks
// and segments use it.
class SourceTables {
 public:
  // The flag in the slot records that a read was tried, so a source that failed is remembered as
  // null and not read again for the next track. The map owns the tables and its nodes do not move,
  // so the pointer holds as long as this object does.
  const MovSampleTables* Get(const std::string& path, int32_t stream) {
    auto& slot = tables_[{path, stream}];
    if (!slot.first) {
      slot.first = true;
      slot.second = std::make_unique<MovSampleTables>();
      if (!ReadMovTrackTables(path, stream, *slot.second)) slot.second.reset();
    }
    return slot.second.get();
  }

 private:
  std::map<std::pair<std::string, int32_t>, std::pair<bool, std::unique_ptr<MovSampleTables>>> tables_;
};

// Appends the source's tables to t, shifting its chunk, description and data reference numbers and
// converting its times from the source's time scale to the track's. The sample bytes stay in the
// source file.
bool AddSourcePart(const Media& media, const MovSampleTables* tables, uint16_t dref, int32_t trackScale,
                   Part& part, Tables& t) {
  const MediaStreamInfo* stream = media.Stream();
  if (!tables || !stream) return false;
  // A copy, because the cached tables serve other tracks too and the sizes and sync lists are
  // moved out of it below.
  MovSampleTables source = *tables;
  // Source units to track units: a track at 600 and a source at 24000 give 0.025, so a delta of
  // 1001 becomes 25.
  const double k = static_cast<double>(trackScale) / source.timeScale;
  // Taken before this part's descriptions are added, as chunkBase below is taken before its
  // chunks. Both are counts of what earlier parts left, so adding them to numbers that start at 1
  // gives the right place in the joined table.
  const uint32_t descriptionBase = static_cast<uint32_t>(t.descriptions.size());
  for (std::string d : source.descriptions) {
    // Bytes 14 and 15 hold the data reference index in any sample description, after the size (4),
    // format (4) and reserved bytes (6). The source's own index means nothing in this file.
    d[14] = char(dref >> 8);
    d[15] = char(dref);
    t.descriptions.push_back(std::move(d));
  }
  int64_t length = 0;
  for (const auto& [count, delta] : source.stts) {
    const uint32_t scaled = k == 1.0 ? delta : ClampU32(Clamp64(delta * k));
    t.Time(count, scaled);
    // Adds the rounded deltas and not the source's own length, so the sum agrees with what stts
    // says and the next part's base falls on a sample boundary.
    length += int64_t(count) * scaled;
  }
  if (!source.ctts.empty()) {
    t.anyCtts = true;
    // Earlier parts had no offsets, so their samples get one run of zeros first: after 300 such
    // samples the table starts with (300, 0). t.samples must still exclude this part here; it
    // grows only further down.
    if (t.ctts.size() == 0 && t.samples > 0) t.ctts.emplace_back(static_cast<uint32_t>(t.samples), 0);
    for (const auto& [count, offset] : source.ctts)
      t.ctts.emplace_back(count, k == 1.0 ? offset : static_cast<int32_t>(Clamp64(offset * k)));
  } else if (t.anyCtts) {
    t.ctts.emplace_back(static_cast<uint32_t>(source.sampleCount), 0);
  }
  const uint32_t chunkBase = static_cast<uint32_t>(t.chunks.size());
  // With 12 chunks and 1 description already there, the entry {1, 5, 1} becomes {13, 5, 2}.
  for (const auto& entry : source.stsc)
    t.stsc.push_back({entry[0] + chunkBase, entry[1], entry[2] + descriptionBase});
  // Copied unshifted: these offsets count within the source file, which the description's data
  // reference selects.
  t.chunks.insert(t.chunks.end(), source.chunkOffsets.begin(), source.chunkOffsets.end());
  t.sizes.push_back({source.constantSize, source.sampleCount, std::move(source.sizes)});
  t.partHasSync.push_back(source.hasSync);
  t.anySync = t.anySync || source.hasSync;
  // The sync numbers stay relative to the part; SampleTable adds the count of samples before it.
  t.syncRuns.emplace_back(source.sampleCount, std::move(source.sync));
  t.samples += source.sampleCount;

  // The media time at which the source's first picture or sound is shown, in source units. If the
  // tables do not give it, the first composition offset stands in, or 0 when there are none.
  const int64_t m0 = source.firstMediaTime >= 0 ? source.firstMediaTime
                     : source.ctts.empty()      ? 0
                                                : std::max<int64_t>(0, source.ctts.front().second);
  // Chosen so that m0 falls on stream->start. With start 0, m0 50 and scale 600 the origin is
  // -0.083 s, and EditList turns a media start of 0 back into media time 50.
  part.origin = stream->start - static_cast<double>(m0) / source.timeScale;
  part.length = length;
  part.standard = true;
  return true;
}

// Adds embedded samples (each its own chunk) under one new sample description.
void AddEmbeddedPart(const std::vector<EmbeddedSample>& samples, const std::string& description, Part& part,
                     Tables& t) {
  t.descriptions.push_back(description);
  // Read after the push, so it is the description's number counted from 1.
  const uint32_t index = static_cast<uint32_t>(t.descriptions.size());
  std::vector<uint32_t> sizes;
  int64_t length = 0;
  for (const auto& s : samples) {
    t.Time(1, ClampU32(s.duration));
    t.Chunk(static_cast<uint64_t>(s.place.offset), 1, index);
    sizes.push_back(static_cast<uint32_t>(s.place.size));
    length += s.duration;
  }
  if (t.anyCtts) t.ctts.emplace_back(static_cast<uint32_t>(samples.size()), 0);
  t.sizes.push_back({0, samples.size(), std::move(sizes)});
  // Embedded samples do not depend on each other, so there is no sync list and SampleTable counts
  // them all as sync samples.
  t.partHasSync.push_back(false);
  t.syncRuns.emplace_back(samples.size(), std::vector<uint32_t>{});
  t.samples += samples.size();
  part.origin = 0;
  part.length = length;
  // Without samples the description is still added, but segments that play this media are written
  // as empty edits.
  part.standard = !samples.empty();
}

// Durations in seconds to whole units with the rounding carried along, so the sum stays exact.
class UnitClock {
 public:
  explicit UnitClock(double scale) : scale_(scale) {}
  // Rounds the running total and returns the difference, not the rounded step. At scale 10, three
  // steps of 0.33 s reach 3, 7 and 10 and so return 3, 4 and 3; rounding each alone would give 9
  // in all.
  int64_t Next(double seconds) {
    seconds_ += seconds;
    const int64_t at = Clamp64(seconds_ * scale_);
    const int64_t d = at - units_;
    units_ = at;
    return d;
  }

 private:
  double scale_;
  double seconds_ = 0;
  int64_t units_ = 0;
};

// A text sample is a 16-bit byte count and then the text, which is cut to what the count can say.
// An empty text gives two zero bytes, which BuildParts uses to fill gaps.
std::string TextSample(const std::string& text) {
  ByteWriter w;
  const size_t n = std::min<size_t>(text.size(), 65535);
  w.U16(static_cast<uint16_t>(n));
  w.Raw(text.substr(0, n));
  return std::move(w.bytes);
}

// Items whose type is not four characters long cannot be atoms and are left out here;
// PrivateUserData still writes them.
std::string UserDataAtoms(const UserData& userData) {
  std::string out;
  for (const auto& [type, bytes] : userData.Items())
    if (type.size() == 4) out += Atom(mov::FourCC(type), bytes);
  return out;
}

// Types are padded or cut to four characters, "ab" becoming "ab" and two spaces. The count goes
// first and covers all items, so none may be skipped in the loop.
void PrivateUserData(ByteWriter& w, const UserData& userData) {
  w.U32(static_cast<uint32_t>(userData.Items().size()));
  for (const auto& [type, bytes] : userData.Items()) {
    std::string code = type;
    code.resize(4, ' ');
    w.Str(code);
    w.Str(bytes);
  }
}

// Where a picture's PNG lies in this file, and its size in pixels, as the private atom stores it.
struct PictureRef {
  SampleSink::Place place;
  int32_t width = 0, height = 0;
};

void PutPictureRef(ByteWriter& w, const PictureRef& p) {
  w.I64(p.place.offset);
  w.I64(p.place.size);
  w.I32(p.width);
  w.I32(p.height);
}

// Builds one trak and is meant for a single Write call, since the tables only accumulate. The
// private steps work through shared members: CollectMedia fills parts_ and the index maps,
// ChooseScale and BuildParts complete them, and the const methods then turn them into atoms.
class TrackWriter {
 public:
  TrackWriter(const Movie& movie, const QTTrack& track, SampleSink& sink, SourceTables& sources)
      : movie_(movie), track_(track), sink_(sink), sourceTables_(sources) {}

  // The trak atom; false when an embedded sample could not be encoded.
  bool Write(std::string& trak) {
    // The order matters: the scale is chosen from the collected parts, BuildParts converts
    // durations with it, and the atoms below need the finished tables and the picture places.
    CollectMedia();
    ChooseScale();
    if (!BuildParts()) return false;
    std::string content = TrackHeader();
    content += EditList();
    content += References();
    if (!track_.GetUserData()->Items().empty()) content += Atom("udta", UserDataAtoms(*track_.GetUserData()));
    content += Atom(mov::kTrackAtom, PrivateAtom());
    content += MediaAtom();
    trak = Atom("trak", content);
    return true;
  }

 private:
  void CollectMedia() {
    // The private atom lists every media object as the model holds it; the standard tables list
    // the samples of each stream of a file once, however many media objects play it.
    std::map<std::pair<std::string, int32_t>, int32_t> streams;
    for (const auto& s : track_.Segments()) {
      // Gaps have no media, and a media played by several segments is listed once.
      if (!s.media || privateIndex_.count(s.media.get())) continue;
      privateIndex_[s.media.get()] = static_cast<int32_t>(privateMedia_.size());
      privateMedia_.push_back(s.media);
      const Media& m = *s.media;
      if (m.GetKind() == Media::Kind::FileStream && m.Info()) {
        const auto key = std::make_pair(m.Info()->path, m.StreamIndex());
        // Two media objects on the same stream of a file share one part but keep separate entries
        // in privateMedia_, so index_ gives both the same number while privateIndex_ tells them
        // apart.
        if (const auto it = streams.find(key); it != streams.end()) {
          index_[&m] = it->second;
          continue;
        }
        // Both numbers are taken before the push below, so they are the index the new part is
        // about to get.
        streams[key] = static_cast<int32_t>(parts_.size());
      }
      index_[&m] = static_cast<int32_t>(parts_.size());
      Part p;
      p.media = s.media;
      parts_.push_back(p);
    }
  }

  // Whether the standard tables can refer to this media's samples in place. Other file streams get
  // no data reference and no samples there; the private atom alone names their file.
  static bool Addressable(const Media& m) {
    return m.GetKind() == Media::Kind::FileStream && m.Info() &&
           m.Info()->formatName.find("mov") != std::string::npos && !m.Info()->isStillPicture;
  }

  // The first part that brings a time scale of its own decides it; a source whose tables cannot be
  // read, text, effects and silence are passed over. Taking over a source's scale makes k equal to
  // 1 in AddSourcePart, so its durations are copied without rounding. With no candidate it stays
  // 600.
  void ChooseScale() {
    scale_ = 600;
    for (const auto& p : parts_) {
      const Media& m = *p.media;
      if (Addressable(m)) {
        if (const MovSampleTables* t = sourceTables_.Get(m.Info()->path, m.StreamIndex())) {
          scale_ = static_cast<int32_t>(std::min<uint32_t>(t->timeScale, INT32_MAX));
          return;
        }
      } else if (m.GetKind() == Media::Kind::Pictures) {
        scale_ = m.TimeScale();
        return;
      }
    }
  }

  bool BuildParts() {
    // Data references: the sources first, then this file when samples lie in it.
    for (const auto& p : parts_)
      if (Addressable(*p.media) && !drefIndex_.count(p.media->Info()->path)) {
        // Data references count from 1 in the order of sources_, the order MediaAtom writes them
        // in. With two sources, this file itself is number 3.
        drefIndex_[p.media->Info()->path] = static_cast<uint16_t>(sources_.size() + 1);
        sources_.push_back(p.media->Info()->path);
      }
    const uint16_t self = static_cast<uint16_t>(sources_.size() + 1);
    bool usesSelf = false;
    for (auto& p : parts_) {
      p.base = static_cast<int64_t>(0);
      // Adds the lengths of the parts before this one. They are final, because parts are completed
      // in this same order.
      for (const auto& q : parts_) {
        if (&q == &p) break;
        p.base += q.length;
      }
      const Media& m = *p.media;
      switch (m.GetKind()) {
        case Media::Kind::FileStream:
          if (Addressable(m) && !AddSourcePart(m, sourceTables_.Get(m.Info()->path, m.StreamIndex()),
                                               drefIndex_[m.Info()->path], scale_, p, tables_)) {
            // The source's tables could not be read: its spans stay empty in the standard atoms.
          }
          break;
        case Media::Kind::Pictures: {
          std::vector<EmbeddedSample> samples;
          UnitClock clock(scale_);
          std::vector<PictureRef> refs;
          const auto& all = m.PictureSamples();
          for (size_t i = 0; i < all.size(); ++i) {
            // Every 16th picture starts a new batch: 40 pictures are encoded in groups at 0, 16
            // and 32, the last holding 8. The loop then writes a batch in order before the next is
            // encoded.
            if (i % SampleSink::kEncodeBatch == 0) {
              std::vector<std::shared_ptr<const StoredPicture>> batch;
              for (size_t k = i; k < std::min(all.size(), i + SampleSink::kEncodeBatch); ++k)
                batch.push_back(all[k].picture);
              sink_.EncodeAhead(batch);
            }
            const auto& s = all[i];
            PictureRef ref;
            if (!sink_.PutPicture(s.picture, ref.place)) return false;
            ref.width = s.picture->Width();
            ref.height = s.picture->Height();
            // One entry per sample, even when samples share a picture and so the same bytes.
            // PrivateMedia pairs this list with PictureSamples by index.
            refs.push_back(ref);
            // From the media's own units through seconds to track units: 1 unit at time scale 30
            // is 20 units at 600.
            samples.push_back({ref.place, clock.Next(static_cast<double>(s.duration) / m.TimeScale())});
          }
          pictureRefs_[&m] = std::move(refs);
          AddEmbeddedPart(samples, VideoDescription(FourCC("png "), m.Width(), m.Height(), self, "PNG"), p,
                          tables_);
          usesSelf = true;
          break;
        }
        case Media::Kind::Effect: {
          std::vector<EmbeddedSample> samples;
          UnitClock clock(scale_);
          const int32_t frames = m.EffectFrames();
          // Both ends are included, so 4 frames give five samples at 0, 0.25, 0.5, 0.75 and 1.
          // With 0 frames only the first picture is written, which also avoids dividing by zero.
          for (int32_t k = 0; k <= frames; ++k) {
            const PicturePtr step = frames == 0
                                        ? m.EffectFirstPicture()
                                        : CrossFadePictures(m.EffectFirstPicture(), m.EffectSecondPicture(),
                                                            static_cast<double>(k) / frames);
            std::string png;
            if (!PicturePng(step, png)) return false;
            samples.push_back({sink_.Put(png), clock.Next(m.EffectFrameDuration())});
          }
          // The two end pictures are stored once more, apart from the blended samples, for the
          // private atom. PrivateMedia reads them by position, so the first must be put before the
          // second.
          for (const PicturePtr& picture : {m.EffectFirstPicture(), m.EffectSecondPicture()}) {
            std::string png;
            if (!PicturePng(picture, png)) return false;
            effectRefs_[&m].push_back({sink_.Put(png), picture->Width(), picture->Height()});
          }
          AddEmbeddedPart(samples, VideoDescription(FourCC("png "), m.Width(), m.Height(), self, "PNG"), p,
                          tables_);
          usesSelf = true;
          break;
        }
        case Media::Kind::TextSamples: {
          std::vector<EmbeddedSample> samples;
          UnitClock clock(scale_);
          // Where the samples written so far end, in seconds. The samples of a track lie end to
          // end, so gaps and overlaps in the texts have to be evened out against this.
          double at = 0;
          for (const auto& text : m.TextSamples()) {
            if (text.start > at) {
              // An empty text covers the gap: after a text that ends at 2, one that starts at 5 is
              // preceded by 3 s of nothing.
              samples.push_back({sink_.Put(TextSample("")), clock.Next(text.start - at)});
              at = text.start;
            }
            // An overlapping text starts only where the last one ended: after a text from 0 to 4,
            // one from 3 to 6 gets the 2 s from 4 to 6. One that lies wholly inside the last gets
            // duration 0, and a negative duration counts as 0.
            const double end = std::max(at, text.start + std::max(text.duration, 0.0));
            samples.push_back({sink_.Put(TextSample(text.text)), clock.Next(end - at)});
            at = end;
          }
          AddEmbeddedPart(samples, TextDescription(self, track_.Width(), track_.Height()), p, tables_);
          usesSelf = true;
          break;
        }
        // Adds no samples, so its segments become empty edits; only the private atom tells silence
        // from a gap.
        case Media::Kind::Silence:
          break;
      }
    }
    // Without sources the entry for this file is kept even if no sample lies in it, so the data
    // reference table is not left empty.
    usesSelf_ = usesSelf || sources_.empty();
    // A media without samples still needs a description: what the first media is.
    if (tables_.descriptions.empty()) tables_.descriptions.push_back(PlaceholderDescription(self));
    return true;
  }

  // Describes the format by the first media's codec code when that has four characters, and
  // otherwise by a default for the kind of track. Kinds other than sound, text and video get only
  // the 16 bytes that all sample descriptions share.
  std::string PlaceholderDescription(uint16_t dref) const {
    const MediaPtr first = track_.FirstMedia();
    const MediaStreamInfo* stream = first ? first->Stream() : nullptr;
    const std::string code = stream && stream->codecFourCC.size() == 4 ? stream->codecFourCC : std::string();
    if (track_.Kind() == TrackKind::Sound) {
      ByteWriter w;
      w.U32(36);
      w.U32(mov::FourCC(code.empty() ? std::string("twos") : code));
      w.Zeros(6);
      w.U16(dref);
      w.U16(0);  // version 0
      w.U16(0);
      w.U32(0);
      w.U16(static_cast<uint16_t>(std::clamp(stream ? stream->channels : 2, 1, 64)));
      w.U16(16);
      w.U16(0);
      w.U16(0);
      const int32_t rate = stream && stream->sampleRate > 0 ? stream->sampleRate : 44100;
      // The rate is 16.16 fixed point, so only 16 bits hold the whole part: 44100 is stored as
      // 0xAC440000, and rates above 65535 are capped so that the shift does not lose their top
      // bits.
      w.U32(static_cast<uint32_t>(std::min(rate, 65535)) << 16);
      return std::move(w.bytes);
    }
    if (track_.Kind() == TrackKind::Text) return TextDescription(dref, track_.Width(), track_.Height());
    if (track_.Kind() == TrackKind::Video)
      return VideoDescription(mov::FourCC(code.empty() ? std::string("raw ") : code), track_.Width(),
                              track_.Height(), dref, "");
    ByteWriter w;
    w.U32(16);
    w.U32(mov::FourCC(track_.MediaType()));
    w.Zeros(6);
    w.U16(dref);
    return std::move(w.bytes);
  }

  std::string TrackHeader() const {
    ByteWriter w;
    const int64_t duration = track_.DurationUnits();
    // Version 1 of the atom has 64-bit times and durations. It is used only when the duration, in
    // movie units, does not fit into 32 bits.
    const bool wide = duration > UINT32_MAX;
    w.U8(wide ? 1 : 0);
    // Bit 1 is enabled, 2 is used in the movie and 4 is used in the preview, so an enabled track
    // has 7 and a disabled one 6.
    const uint32_t flags = (track_.Enabled() ? 1u : 0u) | 2u | 4u;
    w.U8(0);
    w.U16(static_cast<uint16_t>(flags));
    if (wide) {
      w.U64(0);
      w.U64(0);
      w.U32(static_cast<uint32_t>(track_.TrackID()));
      w.U32(0);
      w.U64(static_cast<uint64_t>(duration));
    } else {
      w.U32(0);
      w.U32(0);
      w.U32(static_cast<uint32_t>(track_.TrackID()));
      w.U32(0);
      w.U32(static_cast<uint32_t>(duration));
    }
    w.Zeros(8);
    w.I16(Clamp16(track_.Layer()));
    w.I16(0);
    w.I16(track_.Kind() == TrackKind::Sound ? Clamp16(track_.Volume()) : 0);
    w.U16(0);
    const TrackBox box = track_.Box();
    // The matrix scales the track's own size up to its box: a box 960 wide on a track 640 wide
    // gives 1.5. A track without a size keeps 1.0 and avoids the division by zero.
    const double a = track_.Width() > 0 ? static_cast<double>(box.width) / track_.Width() : 1.0;
    const double d = track_.Height() > 0 ? static_cast<double>(box.height) / track_.Height() : 1.0;
    Matrix(w, a, d, box.x, box.y);
    w.I32(Fixed16(track_.Width()));
    w.I32(Fixed16(track_.Height()));
    return Atom("tkhd", w.bytes);
  }

  // One edit per segment, with durations in movie units and media times in track media units. A
  // media time of -1 marks an empty edit, used for gaps and for media that have no standard
  // samples; neighbouring empty edits are merged into one.
  std::string EditList() const {
    struct Edit {
      int64_t duration, mediaTime;
      int32_t rate;
    };
    std::vector<Edit> edits;
    const double movieScale = movie_.TimeScale();
    for (const auto& s : track_.Segments()) {
      const Part* p = s.media ? &parts_[static_cast<size_t>(index_.at(s.media.get()))] : nullptr;
      if (!p || !p->standard) {
        if (!edits.empty() && edits.back().mediaTime == -1)
          edits.back().duration += s.duration;
        else
          edits.push_back({s.duration, -1, 65536});
        continue;
      }
      // Moves the segment's start onto the track's joined media timeline: base 1200, origin 0,
      // scale 600 and a start of 2.5 s give 1200 + 1500 = 2700. The floor of 0 keeps a start
      // slightly before the origin from turning into the -1 of an empty edit.
      const int64_t mediaTime = std::max<int64_t>(0, p->base + Clamp64((s.mediaStart - p->origin) * scale_));
      // Media seconds per movie second: 2 s of media over 600 units at a movie scale of 600 play
      // at rate 2.0. A segment without duration gets 1.0.
      const double rate =
          s.duration > 0 ? s.mediaDuration / (static_cast<double>(s.duration) / movieScale) : 1.0;
      edits.push_back({s.duration, mediaTime, Fixed16(rate)});
    }
    if (edits.empty()) return std::string();
    bool wide = false;
    // Compared with the signed limit because the media time is a signed field, and one large value
    // switches the whole list to 64 bits.
    for (const auto& e : edits) wide = wide || e.duration > INT32_MAX || e.mediaTime > INT32_MAX;
    ByteWriter w;
    w.U8(wide ? 1 : 0);
    w.Zeros(3);
    w.U32(static_cast<uint32_t>(edits.size()));
    for (const auto& e : edits) {
      if (wide) {
        w.U64(static_cast<uint64_t>(e.duration));
        w.I64(e.mediaTime);
      } else {
        w.U32(static_cast<uint32_t>(e.duration));
        w.I32(static_cast<int32_t>(e.mediaTime));
      }
      w.I32(e.rate);
    }
    return Atom("edts", Atom("elst", w.bytes));
  }

  // A reference type that is not four characters long or has no ids is left out here, while the
  // private atom keeps it.
  std::string References() const {
    std::string content;
    for (const auto& [type, ids] : track_.AllReferences()) {
      if (type.size() != 4 || ids.empty()) continue;
      ByteWriter w;
      for (int32_t id : ids) w.U32(static_cast<uint32_t>(id));
      content += Atom(mov::FourCC(type), w.bytes);
    }
    return content.empty() ? std::string() : Atom("tref", content);
  }

  // Records the track as the model holds it, without the rounding of the standard atoms. The
  // fields have no tags, so their order and widths are the format: a reader must take them in
  // exactly this sequence, and a change here has to be matched there.
  std::string PrivateAtom() const {
    ByteWriter w;
    w.U32(mov::kPrivateVersion);
    w.I32(track_.TrackID());
    w.U8(static_cast<uint8_t>(track_.Kind()));
    std::string type = track_.MediaType();
    type.resize(4, ' ');
    w.Str(type);
    w.U8(track_.Enabled() ? 1 : 0);
    w.I32(track_.Layer());
    w.I32(track_.Volume());
    w.I32(track_.Width());
    w.I32(track_.Height());
    w.U8(track_.HasBox() ? 1 : 0);
    const TrackBox box = track_.Box();
    w.I32(box.x);
    w.I32(box.y);
    w.I32(box.width);
    w.I32(box.height);
    w.I32(track_.GraphicsMode());
    w.U8(track_.GraphicsModeColor().Red);
    w.U8(track_.GraphicsModeColor().Green);
    w.U8(track_.GraphicsModeColor().Blue);
    std::string mask;
    if (track_.TrackClipMask())
      EncodePng(detail::NativeImage(*track_.TrackClipMask()).convertToFormat(QImage::Format_Mono), mask);
    // The flag follows the encoded bytes and not the model, so the mask's data is present exactly
    // when the flag is 1.
    w.U8(mask.empty() ? 0 : 1);
    if (!mask.empty()) w.Str(mask);
    PrivateUserData(w, *track_.GetUserData());
    w.U32(static_cast<uint32_t>(track_.AllReferences().size()));
    for (const auto& [refType, ids] : track_.AllReferences()) {
      std::string code = refType;
      code.resize(4, ' ');
      w.Str(code);
      w.U32(static_cast<uint32_t>(ids.size()));
      for (int32_t id : ids) w.I32(id);
    }
    w.U32(static_cast<uint32_t>(privateMedia_.size()));
    // The media come before the segments, which name them by their position in this list.
    for (const auto& m : privateMedia_) PrivateMedia(w, *m);
    w.U32(static_cast<uint32_t>(track_.Segments().size()));
    for (const auto& s : track_.Segments()) {
      // -1 stands for a gap. Start and duration within the media follow as seconds in doubles, not
      // as rounded media units.
      w.I32(s.media ? privateIndex_.at(s.media.get()) : -1);
      w.I64(s.duration);
      w.F64(s.mediaStart);
      w.F64(s.mediaDuration);
    }
    return std::move(w.bytes);
  }

  // One code byte for the kind, then fields that depend on it, again in a fixed order. For
  // pictures and effects only places in mdat are written, so BuildParts must have stored the
  // samples first; the at() lookups rely on it.
  void PrivateMedia(ByteWriter& w, const Media& m) const {
    switch (m.GetKind()) {
      case Media::Kind::FileStream: {
        w.U8(static_cast<uint8_t>(mov::MediaCode::FileStream));
        const MediaInfo* info = m.Info().get();
        const MediaStreamInfo* s = m.Stream();
        w.Str(info ? info->path : std::string());
        w.I32(m.StreamIndex());
        w.U8(static_cast<uint8_t>(s ? s->kind : MediaStreamInfo::Kind::Data));
        w.I64(info ? info->fileSize : 0);
        w.I64(info ? info->modificationTime : 0);
        break;
      }
      case Media::Kind::Pictures: {
        w.U8(static_cast<uint8_t>(mov::MediaCode::Pictures));
        w.I32(m.Width());
        w.I32(m.Height());
        w.I32(m.TimeScale());
        const auto& refs = pictureRefs_.at(&m);
        w.U32(static_cast<uint32_t>(refs.size()));
        for (size_t i = 0; i < refs.size(); ++i) {
          w.I64(m.PictureSamples()[i].duration);
          PutPictureRef(w, refs[i]);
        }
        break;
      }
      case Media::Kind::TextSamples:
        w.U8(static_cast<uint8_t>(mov::MediaCode::Texts));
        w.U32(static_cast<uint32_t>(m.TextSamples().size()));
        for (const auto& t : m.TextSamples()) {
          w.F64(t.start);
          w.F64(t.duration);
          w.Str(t.text);
        }
        break;
      case Media::Kind::Silence:
        w.U8(static_cast<uint8_t>(mov::MediaCode::Silence));
        w.F64(m.Duration());
        w.I32(m.SampleRate());
        w.I32(m.Channels());
        break;
      case Media::Kind::Effect: {
        w.U8(static_cast<uint8_t>(mov::MediaCode::CrossFade));
        w.I32(m.EffectFrames());
        w.F64(m.EffectFrameDuration());
        const auto& refs = effectRefs_.at(&m);
        PutPictureRef(w, refs[0]);
        PutPictureRef(w, refs[1]);
        break;
      }
    }
  }

  // Text, sound, video and time code have fixed handler types; other tracks give their own media
  // type.
  uint32_t HandlerType() const {
    switch (track_.Kind()) {
      case TrackKind::Video:
        return FourCC("vide");
      case TrackKind::Sound:
        return FourCC("soun");
      case TrackKind::Text:
        return FourCC("text");
      case TrackKind::TimeCode:
        return FourCC("tmcd");
      case TrackKind::Other:
        break;
    }
    return mov::FourCC(track_.MediaType());
  }

  static std::string Handler(uint32_t componentType, uint32_t subtype, const std::string& name) {
    ByteWriter w;
    w.U32(0);
    w.U32(componentType);
    w.U32(subtype);
    w.U32(0);
    w.U32(0);
    w.U32(0);
    // The name is a Pascal string, so it may be at most 255 bytes long.
    w.U8(static_cast<uint8_t>(name.size()));
    w.Raw(name);
    return Atom("hdlr", w.bytes);
  }

  std::string MediaAtom() const {
    int64_t mediaLength = 0;
    // The same lengths that the part bases are summed from, so the edits and the media duration
    // share one timeline.
    for (const auto& p : parts_) mediaLength += p.length;
    ByteWriter mdhd;
    const bool wide = mediaLength > UINT32_MAX;
    mdhd.U8(wide ? 1 : 0);
    mdhd.Zeros(3);
    if (wide) {
      mdhd.U64(0);
      mdhd.U64(0);
      mdhd.U32(static_cast<uint32_t>(scale_));
      mdhd.U64(static_cast<uint64_t>(mediaLength));
    } else {
      mdhd.U32(0);
      mdhd.U32(0);
      mdhd.U32(static_cast<uint32_t>(scale_));
      mdhd.U32(static_cast<uint32_t>(mediaLength));
    }
    // Three letters of 5 bits each, counted from a = 1: u 21, n 14, d 4 give 21 * 1024 + 14 * 32 +
    // 4 = 0x55c4.
    mdhd.U16(0x55c4);  // language: undetermined
    mdhd.U16(0);

    std::string minf;
    if (track_.Kind() == TrackKind::Video) {
      ByteWriter w;
      w.U32(1);
      w.U16(static_cast<uint16_t>(track_.GraphicsMode()));
      const Color c = track_.GraphicsModeColor();
      // Widens 8 bits to 16 so that the full range is kept: 255 * 257 = 65535.
      w.U16(uint16_t(c.Red * 257));
      w.U16(uint16_t(c.Green * 257));
      w.U16(uint16_t(c.Blue * 257));
      minf += Atom("vmhd", w.bytes);
    } else if (track_.Kind() == TrackKind::Sound) {
      ByteWriter w;
      w.U32(0);
      w.U16(0);
      w.U16(0);
      minf += Atom("smhd", w.bytes);
    } else {
      ByteWriter w;
      w.U32(0);
      w.U16(static_cast<uint16_t>(track_.GraphicsMode()));
      w.Zeros(6);
      w.U16(0);
      w.U16(0);
      minf += Atom("gmhd", Atom("gmin", w.bytes));
    }
    minf += Handler(FourCC("dhlr"), FourCC("alis"), "");

    ByteWriter dref;
    dref.U32(0);
    // Must equal the number of entries written below, sources first and this file last, because
    // the sample descriptions refer to them by position.
    dref.U32(static_cast<uint32_t>(sources_.size() + (usesSelf_ ? 1 : 0)));
    for (const auto& path : sources_) {
      ByteWriter alias;
      alias.U32(0);
      alias.Raw(AliasRecord(path));
      dref.Raw(Atom("alis", alias.bytes));
    }
    if (usesSelf_) {
      ByteWriter alias;
      alias.U32(1);  // the data is in this file
      dref.Raw(Atom("alis", alias.bytes));
    }
    minf += Atom("dinf", Atom("dref", dref.bytes));
    minf += Atom("stbl", SampleTable());

    std::string mdia = Atom("mdhd", mdhd.bytes);
    mdia += Handler(FourCC("mhlr"), HandlerType(), "");
    mdia += Atom("minf", minf);
    return Atom("mdia", mdia);
  }

  std::string SampleTable() const {
    const Tables& t = tables_;
    std::string stbl;
    {
      ByteWriter w;
      w.U32(0);
      w.U32(static_cast<uint32_t>(t.descriptions.size()));
      for (const auto& d : t.descriptions) w.Raw(d);
      stbl += Atom("stsd", w.bytes);
    }
    {
      ByteWriter w;
      w.U32(0);
      w.U32(static_cast<uint32_t>(t.stts.size()));
      for (const auto& [count, delta] : t.stts) {
        w.U32(count);
        w.U32(delta);
      }
      stbl += Atom("stts", w.bytes);
    }
    if (t.anyCtts) {
      ByteWriter w;
      w.U32(0);
      w.U32(static_cast<uint32_t>(t.ctts.size()));
      for (const auto& [count, offset] : t.ctts) {
        w.U32(count);
        w.I32(offset);
      }
      stbl += Atom("ctts", w.bytes);
    }
    {
      ByteWriter w;
      w.U32(0);
      w.U32(static_cast<uint32_t>(t.stsc.size()));
      for (const auto& e : t.stsc) {
        w.U32(e[0]);
        w.U32(e[1]);
        w.U32(e[2]);
      }
      stbl += Atom("stsc", w.bytes);
    }
    {
      // stsz can give one size for the whole track only if all parts have the same constant size.
      // Otherwise it writes 0 and lists each sample: 3 samples of constant size 4 and a part with
      // sizes 10 and 12 give 4, 4, 4, 10, 12.
      bool same = !t.sizes.empty();
      for (const auto& run : t.sizes) same = same && run.constant != 0 && run.constant == t.sizes[0].constant;
      ByteWriter w;
      w.U32(0);
      if (same) {
        w.U32(t.sizes[0].constant);
        w.U32(static_cast<uint32_t>(t.samples));
      } else {
        w.U32(0);
        w.U32(static_cast<uint32_t>(t.samples));
        for (const auto& run : t.sizes) {
          if (run.constant)
            for (uint64_t i = 0; i < run.count; ++i) w.U32(run.constant);
          else
            for (uint32_t s : run.sizes) w.U32(s);
        }
      }
      stbl += Atom("stsz", w.bytes);
    }
    {
      ByteWriter w;
      w.U32(0);
      w.U32(static_cast<uint32_t>(t.chunks.size()));
      // 64-bit offsets throughout, since sources and this file's mdat may be larger than 4 GB.
      for (uint64_t c : t.chunks) w.U64(c);
      stbl += Atom("co64", w.bytes);
    }
    // Without an stss atom all samples count as sync samples, so it is written only if some part
    // has a list. Parts without one must then name all their samples: 3 such samples followed by a
    // part of 5 with sync samples 1 and 4 give 1, 2, 3, 4, 7.
    if (t.anySync) {
      // Collected apart because the number of entries has to be written before them.
      ByteWriter list;
      uint32_t entries = 0;
      uint64_t base = 0;
      for (size_t i = 0; i < t.syncRuns.size(); ++i) {
        const auto& [count, sync] = t.syncRuns[i];
        if (t.partHasSync[i]) {
          for (uint32_t s : sync) {
            list.U32(static_cast<uint32_t>(base + s));
            ++entries;
          }
        } else {
          for (uint64_t s = 1; s <= count; ++s) {
            list.U32(static_cast<uint32_t>(base + s));
            ++entries;
          }
        }
        base += count;
      }
      ByteWriter w;
      w.U32(0);
      w.U32(entries);
      w.Raw(list.bytes);
      stbl += Atom("stss", w.bytes);
    }
    return stbl;
  }

  const Movie& movie_;
  const QTTrack& track_;
  SampleSink& sink_;
  SourceTables& sourceTables_;
  std::vector<Part> parts_;
  std::map<const Media*, int32_t> index_;  // the part that lists a media's samples
  std::vector<MediaPtr> privateMedia_;
  std::map<const Media*, int32_t> privateIndex_;
  int32_t scale_ = 600;
  Tables tables_;
  std::vector<std::string> sources_;
  std::map<std::string, uint16_t> drefIndex_;
  bool usesSelf_ = true;
  std::map<const Media*, std::vector<PictureRef>> pictureRefs_;
  std::map<const Media*, std::vector<PictureRef>> effectRefs_;
};

std::string MovieHeader(const Movie& movie, int32_t nextTrackID) {
  ByteWriter w;
  const int64_t duration = movie.DurationUnits();
  const bool wide = duration > UINT32_MAX;
  // Dates that come out negative become 0, because converting a negative double to an unsigned
  // integer is undefined.
  const uint64_t created = static_cast<uint64_t>(std::max(0.0, movie.CreationDate().TotalSeconds()));
  w.U8(wide ? 1 : 0);
  w.Zeros(3);
  if (wide) {
    w.U64(created);
    w.U64(created);
    w.U32(static_cast<uint32_t>(movie.TimeScale()));
    w.U64(static_cast<uint64_t>(duration));
  } else {
    // The 32-bit form caps a later date at the maximum instead of letting it wrap. The creation
    // date also serves as the modification date.
    w.U32(ClampU32(static_cast<int64_t>(std::min<uint64_t>(created, UINT32_MAX))));
    w.U32(ClampU32(static_cast<int64_t>(std::min<uint64_t>(created, UINT32_MAX))));
    w.U32(static_cast<uint32_t>(movie.TimeScale()));
    w.U32(static_cast<uint32_t>(duration));
  }
  w.U32(0x00010000);  // rate 1.0
  w.I16(Clamp16(movie.Volume()));
  w.Zeros(10);
  Matrix(w, 1, 1, 0, 0);
  w.Zeros(24);  // preview, poster, selection, current time
  w.U32(static_cast<uint32_t>(nextTrackID));
  return Atom("mvhd", w.bytes);
}

// As with the track's private atom, the fields are untagged and their order is the format.
std::string MoviePrivateAtom(const Movie& movie) {
  ByteWriter w;
  w.U32(mov::kPrivateVersion);
  w.I32(movie.TimeScale());
  w.U32(static_cast<uint32_t>(movie.TrackCount()));
  w.I32(movie.Volume());
  w.U8(movie.TimeCodeDisplayed() ? 1 : 0);
  w.U8(movie.ApertureModeDimensionsRemoved() ? 1 : 0);
  w.F64(movie.CreationDate().TotalSeconds());
  PrivateUserData(w, *movie.GetUserData());
  return Atom(mov::kMovieAtom, w.bytes);
}

// True when the path is one of the files the movie's media are read from.
bool WritesOverASource(const Movie& movie, const std::string& path) {
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return false;
  for (int32_t i = 1; i <= movie.TrackCount(); ++i)
    for (const auto& s : movie.Track(i)->Segments()) {
      if (!s.media || s.media->GetKind() != Media::Kind::FileStream || !s.media->Info()) continue;
      struct stat source {};
      if (::stat(s.media->Info()->path.c_str(), &source) == 0 && source.st_dev == target.st_dev &&
          source.st_ino == target.st_ino)
        return true;
    }
  return false;
}

}  // namespace

// Returns NoError or the code of the first step that failed, with IOError where that step gives no
// code. The result takes effect only with the Commit at the end; when a sample cannot be encoded
// or a write fails, the file is discarded.
int32_t WriteMovieFile(const Movie& movie, const std::string& path) {
  if (path.empty()) return FileError::InvalidName;
  if (WritesOverASource(movie, path)) return FileError::FileInUse;
  AtomicFile file(path);
  if (!file.Open()) return file.LastErrorCode() ? file.LastErrorCode() : FileError::IOError;
  const BinaryStreamPtr out = file.Stream();
  if (!out) return file.LastErrorCode() ? file.LastErrorCode() : FileError::IOError;

  ByteWriter ftyp;
  ftyp.U32(FourCC("qt  "));
  ftyp.U32(0x20050300);
  ftyp.U32(FourCC("qt  "));
  ftyp.U32(mov::kBrand);  // ours: a damaged file of ours is not handed to other readers
  const std::string ftypAtom = Atom("ftyp", ftyp.bytes);
  out->Write(ftypAtom);
  // mdat with a 64-bit size, filled in when its samples are written.
  const int64_t mdatAt = static_cast<int64_t>(ftypAtom.size());
  ByteWriter mdatHeader;
  // A size of 1 says that the real size follows the type as 64 bits. The header is thus 16 bytes
  // long, and its size field lies 8 bytes in.
  mdatHeader.U32(1);
  mdatHeader.U32(FourCC("mdat"));
  mdatHeader.U64(16);
  out->Write(mdatHeader.bytes);

  SampleSink sink(*out, mdatAt + 16);
  SourceTables sources;
  std::string traks;
  for (int32_t i = 1; i <= movie.TrackCount(); ++i) {
    std::string trak;
    // The sink and the source tables are shared by all tracks, so a picture used on two tracks is
    // stored once and a source stream is read once. Each track gets a fresh writer.
    TrackWriter writer(movie, *movie.Track(i), sink, sources);
    if (!writer.Write(trak)) {
      file.Discard();
      return FileError::IOError;
    }
    traks += trak;
  }
  // Taken before moov is written; from here on the sink's count no longer follows the stream.
  const int64_t mdatEnd = sink.End();

  std::string moov = MovieHeader(movie, movie.TrackCount() + 1);
  moov += MoviePrivateAtom(movie);
  if (!movie.GetUserData()->Items().empty()) moov += Atom("udta", UserDataAtoms(*movie.GetUserData()));
  moov += traks;
  out->Write(Atom("moov", moov));

  // Goes back to the mdat size once all else is written, as the stream is then no longer at the
  // end of the file. The size includes the header: with mdat at 24 and 1000 bytes of samples, the
  // samples end at 1040 and the size is 1016.
  out->SetPosition(mdatAt + 8);
  out->WriteInt64(mdatEnd - mdatAt);
  // The only check for write errors, so it must come after the last write and before Commit.
  if (out->WriteError()) {
    const int32_t code = out->LastErrorCode();
    file.Discard();
    return code ? code : FileError::IOError;
  }
  if (!file.Commit()) return file.LastErrorCode() ? file.LastErrorCode() : FileError::IOError;
  return FileError::NoError;
}

}  // namespace platform

/*
 * Two separate readers share one way of walking atoms. Both open the file through FileHandle, copy
 * moov into memory with ReadMoov, and step through it with ForEachAtom and FindAtom, which hand
 * out pointers into that copy, so the copy must outlive them. ReadMovieFile collects one private
 * payload per trak and replays them into a new EditableMovie, with a ReadContext carrying the open
 * file and the pictures already made from track to track. ReadMovTrackTables decodes the standard
 * tables of a single trak and cross-checks their counts. ByteReader gives zeros after a short
 * read, so one ok() check can cover a run of reads.
 */
#include "platform/media/MovReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <QImage>

#include <cmath>
#include <functional>
#include <map>

#include "platform/core/detail/NativePicture.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovAtoms.h"

namespace platform {

namespace {

using mov::ByteReader;
using mov::FourCC;

// The moov atom is read whole; a larger one is not a movie we wrote or can use.
constexpr uint64_t kMaxMoovBytes = 256ull * 1024 * 1024;
// A text, a user data item or a path longer than this is damage.
constexpr size_t kMaxStringBytes = 16 * 1024 * 1024;

// A file opened for reading: a regular file only (a FIFO or device is refused without blocking).
class FileHandle : public EmbeddedBytes {
 public:
  static std::shared_ptr<FileHandle> Open(const std::string& path) {
    if (path.empty()) return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    // The handle owns the descriptor from here on, so the early return below closes it through the
    // destructor.
    auto handle = std::shared_ptr<FileHandle>(new FileHandle(fd));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The size is taken once, at opening, and bounds all later reads. If the file shrinks
    // afterwards, ReadAt fails on the early end instead.
    handle->size_ = static_cast<uint64_t>(st.st_size);
    return handle;
  }
  ~FileHandle() override { ::close(fd_); }

  uint64_t Size() const { return size_; }

  // pread takes its own offset and leaves no shared file position behind, so pictures reading
  // through the same handle do not disturb each other.
  bool ReadAt(int64_t offset, int64_t size, std::string& out) const override {
    // The size is compared with what is left after the offset, because offset + size could
    // overflow: in a 100-byte file, offset 90 with size 20 fails as 20 > 10. The offset test has
    // to come first so that the subtraction cannot wrap. Passing both also limits the allocation
    // below to the file's size.
    if (offset < 0 || size < 0 || static_cast<uint64_t>(offset) > size_ ||
        static_cast<uint64_t>(size) > size_ - static_cast<uint64_t>(offset))
      return false;
    out.assign(static_cast<size_t>(size), '\0');
    int64_t done = 0;
    // pread may deliver fewer bytes than asked, so the rest is requested until all have come. A
    // result of 0 means the file now ends earlier than size_ says.
    while (done < size) {
      const ssize_t n = ::pread(fd_, out.data() + done, static_cast<size_t>(size - done), offset + done);
      if (n <= 0) return false;
      done += n;
    }
    return true;
  }

 private:
  explicit FileHandle(int fd) : fd_(fd) {}
  int fd_;
  uint64_t size_ = 0;
};

// The atoms inside [data, data + size): calls f(type, content, contentSize) for each; false when a
// size does not fit (f returning false also stops with false).
bool ForEachAtom(const char* data, size_t size, const std::function<bool(uint32_t, const char*, size_t)>& f) {
  size_t at = 0;
  while (at < size) {
    // Fewer than 8 bytes cannot hold an atom header. Four zero bytes are accepted because a
    // QuickTime user data list may end with a 32-bit zero; any other remainder is a framing error.
    if (size - at < 8) return size - at == 4 && std::memcmp(data + at, "\0\0\0\0", 4) == 0;  // terminator
    ByteReader r(data + at, size - at);
    uint64_t atomSize = r.U32();
    const uint32_t type = r.U32();
    size_t header = 8;
    // A size of 1 says that the real size follows the type as 64 bits, which makes the header 16
    // bytes long. A size of 0 says that the atom runs to the end of the enclosing range.
    if (atomSize == 1) {
      atomSize = r.U64();
      header = 16;
      if (!r.ok()) return false;
    } else if (atomSize == 0) {
      atomSize = size - at;
    }
    // This keeps the callback inside the range and guarantees that each round moves on by at least
    // 8 bytes, so the loop ends. With 20 bytes left, an atom claiming 24 is refused.
    if (atomSize < header || atomSize > size - at) return false;
    if (!f(type, data + at + header, static_cast<size_t>(atomSize - header))) return false;
    at += static_cast<size_t>(atomSize);
  }
  return true;
}

// The first child of a type, or false.
bool FindAtom(const char* data, size_t size, uint32_t type, const char*& content, size_t& contentSize) {
  // The callback goes on returning true after a match, so the siblings behind it are walked too,
  // and a child counts as found only when the whole range is well framed. False therefore means
  // either absent or damaged.
  bool found = false;
  const bool ok = ForEachAtom(data, size, [&](uint32_t t, const char* c, size_t n) {
    if (!found && t == type) {
      content = c;
      contentSize = n;
      found = true;
    }
    return true;
  });
  return ok && found;
}

// Follows a path of atom types down from [data, size).
bool FindPath(const char* data, size_t size, std::initializer_list<uint32_t> path, const char*& content,
              size_t& contentSize) {
  const char* d = data;
  size_t n = size;
  for (uint32_t type : path) {
    // The content found at one step is the range searched at the next. Using d and n as both input
    // and output works because FindAtom takes its input by value.
    if (!FindAtom(d, n, type, d, n)) return false;
  }
  content = d;
  contentSize = n;
  return true;
}

// Finds the top-level moov atom and reads it whole.
bool ReadMoov(const FileHandle& file, std::string& moov) {
  uint64_t at = 0;
  const uint64_t end = file.Size();
  while (end - at >= 8) {
    std::string header;
    // Sixteen bytes cover both header forms. With only 8 to 15 bytes left the short form is read,
    // and a 64-bit size is then refused below.
    if (!file.ReadAt(static_cast<int64_t>(at), end - at >= 16 ? 16 : 8, header)) return false;
    ByteReader r(header);
    uint64_t size = r.U32();
    const uint32_t type = r.U32();
    uint64_t headerSize = 8;
    if (size == 1) {
      if (header.size() < 16) return false;
      size = r.U64();
      headerSize = 16;
    } else if (size == 0) {
      size = end - at;
    }
    // Besides rejecting damage, this keeps `at` from passing `end`, so the unsigned subtraction in
    // the loop condition cannot wrap.
    if (size < headerSize || size > end - at) return false;
    if (type == FourCC("moov")) {
      if (size - headerSize > kMaxMoovBytes) return false;
      return file.ReadAt(static_cast<int64_t>(at + headerSize), static_cast<int64_t>(size - headerSize),
                         moov);
    }
    at += size;
  }
  return false;
}

// True when the file starts with an ftyp that lists our brand.
bool HasOurBrand(const FileHandle& file) {
  std::string head;
  // The first 64 bytes have room for the 16 fixed bytes and 12 compatible brands; a longer ftyp
  // fails the size test below.
  if (!file.ReadAt(0, std::min<uint64_t>(file.Size(), 64), head) || head.size() < 16) return false;
  ByteReader r(head);
  const uint32_t size = r.U32();
  if (r.U32() != FourCC("ftyp") || size < 16 || size > head.size()) return false;
  // Skips the major brand and the minor version, which leaves the reader at byte 16, where the
  // compatible brands start. A 24-byte ftyp has two of them, at 16 and 20.
  r.Skip(8);
  for (uint32_t at = 16; at + 4 <= size; at += 4)
    if (r.U32() == mov::kBrand) return true;
  return false;
}

// ---- Our own movies

struct ReadContext {
  // Shared ownership, because EmbeddedPicture passes this handle to the pictures it makes, and
  // those can outlive the context.
  std::shared_ptr<FileHandle> file;
  // Pictures already made, by their place in the file, so a picture shared by samples or tracks
  // stays one picture.
  std::map<std::pair<int64_t, int64_t>, std::shared_ptr<const StoredPicture>> pictures;
};

bool ValidSize(int32_t w, int32_t h) {
  return w >= 1 && h >= 1 && w <= kMaxPictureSide && h <= kMaxPictureSide;
}

std::shared_ptr<const StoredPicture> EmbeddedPicture(ReadContext& context, int64_t offset, int64_t size,
                                                     int32_t w, int32_t h) {
  const uint64_t fileSize = context.file->Size();
  if (offset < 0 || size < 1 || static_cast<uint64_t>(offset) > fileSize ||
      static_cast<uint64_t>(size) > fileSize - static_cast<uint64_t>(offset) || !ValidSize(w, h))
    return nullptr;
  // operator[] creates an empty slot the first time a place is seen, and the reference lets the
  // next line fill it. A place that gave no picture stays null and is tried again when it is named
  // again.
  auto& slot = context.pictures[{offset, size}];
  if (!slot) slot = StoredPicture::FromEmbeddedPng(context.file, offset, size, w, h);
  // The map key leaves out the dimensions, so a second entry naming the same bytes with another
  // width or height would get the earlier picture. It is refused here.
  if (slot && (slot->Width() != w || slot->Height() != h)) return nullptr;
  return slot;
}

PicturePtr DecodedPicture(ReadContext& context, ByteReader& r) {
  // Declarators in one statement are evaluated from left to right, so offset is read before size.
  // The same calls written as function arguments would have no fixed order.
  const int64_t offset = r.I64(), size = r.I64();
  const int32_t w = r.I32(), h = r.I32();
  if (!r.ok()) return nullptr;
  const auto stored = EmbeddedPicture(context, offset, size, w, h);
  return stored ? stored->Decode() : nullptr;
}

// A probed source stream that still is what the movie used, or nullptr (a missing source).
MediaPtr SourceStream(const std::string& path, int32_t stream, uint8_t kind) {
  struct stat st {};
  // A relative path would depend on the current directory, so only absolute ones are used. The
  // file type is tested before the probe is asked to read the file.
  if (path.empty() || path[0] != '/' || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return nullptr;
  const MediaInfoPtr info = ProbeMedia(path);
  if (!info) return nullptr;
  const MediaStreamInfo* s = info->Stream(stream);
  // The index alone is not enough: a file replaced under the same path may now hold, say, sound
  // where the movie used pictures.
  if (!s || static_cast<uint8_t>(s->kind) != kind) return nullptr;
  return Media::MakeFileStream(info, stream);
}

// One media entry of a track atom. `missing` is set for a source that cannot be used now.
bool ReadMedia(ReadContext& context, ByteReader& r, MediaPtr& media, bool& missing) {
  // The two results mean different things. Returning false marks the atom as damaged and fails the
  // whole movie; returning true with `missing` set leaves media null and lets reading go on.
  missing = false;
  const auto code = static_cast<mov::MediaCode>(r.U8());
  switch (code) {
    case mov::MediaCode::FileStream: {
      const std::string path = r.Str(kMaxStringBytes);
      const int32_t stream = r.I32();
      const uint8_t kind = r.U8();
      // The values are not used, but they must be consumed so that the reader stands at the start
      // of the next entry.
      r.I64();  // size and modification time when written (see MovWriter.h)
      r.I64();
      if (!r.ok() || stream < 0) return false;
      media = SourceStream(path, stream, kind);
      missing = media == nullptr;
      return true;
    }
    case mov::MediaCode::Pictures: {
      const int32_t w = r.I32(), h = r.I32(), scale = r.I32();
      const uint32_t n = r.Count(32);  // duration, offset, size: 8 bytes each; width, height: 4
      if (!r.ok() || !ValidSize(w, h) || scale < 1) return false;
      std::vector<Media::PictureSample> samples;
      samples.reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        const int64_t duration = r.I64();
        const int64_t offset = r.I64(), size = r.I64();
        const int32_t pw = r.I32(), ph = r.I32();
        if (!r.ok() || duration < 0 || duration > (int64_t(1) << 50)) return false;
        const auto stored = EmbeddedPicture(context, offset, size, pw, ph);
        // Unlike a source file that has gone, a picture that should lie in this very file and does
        // not is damage, so the read fails.
        if (!stored) return false;
        samples.push_back({0, duration, stored});
      }
      media = Media::MakePictures(w, h, scale, std::move(samples));
      return true;
    }
    case mov::MediaCode::Texts: {
      // The smallest text takes 20 bytes: two 8-byte doubles and the 4-byte length of an empty
      // string. With 100 bytes left, a count above 5 fails before anything is reserved.
      const uint32_t n = r.Count(20);
      if (!r.ok()) return false;
      std::vector<Media::TextSample> texts;
      texts.reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        Media::TextSample t;
        t.start = r.F64();
        t.duration = r.F64();
        t.text = r.Str(kMaxStringBytes);
        // Doubles are stored as raw bits, so damaged bytes can decode to infinity or NaN.
        if (!r.ok() || !std::isfinite(t.start) || !std::isfinite(t.duration)) return false;
        texts.push_back(std::move(t));
      }
      media = Media::MakeTextSamples(std::move(texts));
      return true;
    }
    case mov::MediaCode::Silence: {
      const double duration = r.F64();
      const int32_t rate = r.I32(), channels = r.I32();
      if (!r.ok() || !std::isfinite(duration)) return false;
      media = Media::MakeSilence(duration, rate, channels);
      return true;
    }
    case mov::MediaCode::CrossFade: {
      const int32_t frames = r.I32();
      const double frameDuration = r.F64();
      const PicturePtr a = DecodedPicture(context, r);
      const PicturePtr b = DecodedPicture(context, r);
      // The range of frameDuration is stated positively and then negated, so that NaN, for which
      // both comparisons are false, is refused as well.
      if (!r.ok() || frames < 0 || frames > 1'000'000 || !(frameDuration >= 1e-6 && frameDuration <= 1e6))
        return false;
      media = Media::MakeCrossFade(a, b, frames, frameDuration);
      return media != nullptr;
    }
  }
  // A code byte outside MediaCode matches no case and ends here.
  return false;
}

PicturePtr MaskFromPng(const std::string& png) {
  QImage image;
  // The cast to int loses nothing, because ReadTrack reads the mask with a limit of
  // kMaxStringBytes, 16 MiB.
  if (!image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG") ||
      !ValidSize(image.width(), image.height()))
    return nullptr;
  return detail::PictureFromImage(image, 1);
}

bool ReadUserData(ByteReader& r, UserData& userData) {
  const uint32_t n = r.Count(8);
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    const std::string type = r.Str(4);
    const std::string bytes = r.Str(kMaxStringBytes);
    if (!r.ok() || type.size() != 4) return false;
    // Count plus one names the place behind the items already there, so several items of one type
    // keep their stored order.
    userData.SetItem(type, bytes, userData.CountItems(type) + 1);
  }
  return r.ok();
}

// The payload has no field tags: values are recognised by position alone, so the order and width
// of these reads must match what the writer emits. The track is added to the movie before the rest
// of the payload has been checked, so after false the caller must discard the movie.
bool ReadTrack(ReadContext& context, const std::string& payload, Movie& movie, int32_t expectedID) {
  ByteReader r(payload);
  if (r.U32() != mov::kPrivateVersion) return false;
  const int32_t id = r.I32();
  const uint8_t kindCode = r.U8();
  const std::string mediaType = r.Str(4);
  if (!r.ok() || id != expectedID || kindCode > static_cast<uint8_t>(TrackKind::Other) ||
      mediaType.size() != 4)
    return false;
  const auto kind = static_cast<TrackKind>(kindCode);
  const bool enabled = r.U8() != 0;
  const int32_t layer = r.I32(), volume = r.I32(), width = r.I32(), height = r.I32();
  const bool hasBox = r.U8() != 0;
  TrackBox box;
  // The four box values occupy the payload even when hasBox is false and are read regardless. The
  // mask bytes, in contrast, are present only when their flag is set.
  box.x = r.I32();
  box.y = r.I32();
  box.width = r.I32();
  box.height = r.I32();
  const int32_t mode = r.I32();
  Color colour;
  colour.Red = r.U8();
  colour.Green = r.U8();
  colour.Blue = r.U8();
  const bool hasMask = r.U8() != 0;
  const std::string maskPng = hasMask ? r.Str(kMaxStringBytes) : std::string();
  if (!r.ok() || width < 0 || height < 0) return false;

  const QTTrackPtr track = movie.NewTrack(kind, mediaType, width, height);
  // References between tracks are stored as track IDs, so the new track must receive the ID it
  // had. The caller expects 1, 2, 3 and so on, in trak order.
  if (!track || track->TrackID() != id) return false;
  track->SetEnabled(enabled);
  track->SetLayer(layer);
  track->SetVolume(volume);
  if (hasBox) track->SetTrackMatrix(box.x, box.y, box.width, box.height);
  track->SetGraphicsMode(mode, colour);
  if (hasMask) {
    const PicturePtr mask = MaskFromPng(maskPng);
    if (!mask) return false;
    track->SetTrackClipMask(mask);
  }
  if (!ReadUserData(r, *track->GetUserData())) return false;

  const uint32_t referenceTypes = r.Count(8);
  for (uint32_t i = 0; i < referenceTypes && r.ok(); ++i) {
    const std::string type = r.Str(4);
    const uint32_t n = r.Count(4);
    if (!r.ok() || type.size() != 4) return false;
    for (uint32_t k = 0; k < n; ++k) track->AddReference(type, r.I32());
  }

  // Each entry takes at least its code byte, so the two vectors below cannot be made larger than
  // the payload.
  const uint32_t mediaCount = r.Count(1);
  std::vector<MediaPtr> media(mediaCount);
  std::vector<bool> missing(mediaCount, false);
  for (uint32_t i = 0; i < mediaCount && r.ok(); ++i) {
    bool gone = false;
    if (!ReadMedia(context, r, media[i], gone)) return false;
    missing[i] = gone;
  }

  // A segment is a 4-byte media index, an 8-byte duration and two 8-byte doubles, 28 bytes in all.
  const uint32_t segmentCount = r.Count(28);
  std::vector<TrackSegment> segments;
  segments.reserve(segmentCount);
  int64_t total = 0;
  for (uint32_t i = 0; i < segmentCount && r.ok(); ++i) {
    const int32_t index = r.I32();
    TrackSegment s;
    s.duration = r.I64();
    s.mediaStart = r.F64();
    s.mediaDuration = r.F64();
    // The durations may add up to at most 2^52 units. Each is compared with what remains of that
    // limit, so the sum cannot overflow: with 10 units left, a segment of 11 is refused. Index -1
    // stands for an empty span.
    if (!r.ok() || s.duration <= 0 || s.duration > (int64_t(1) << 52) - total || index < -1 ||
        index >= static_cast<int32_t>(mediaCount) || !std::isfinite(s.mediaStart) ||
        !std::isfinite(s.mediaDuration))
      return false;
    total += s.duration;
    // A span whose source is missing keeps its duration but loses its media and media times, so
    // everything after it stays at its place in time.
    if (index >= 0 && !missing[static_cast<size_t>(index)]) {
      s.media = media[static_cast<size_t>(index)];
    } else {
      s.mediaStart = 0;
      s.mediaDuration = 0;
    }
    segments.push_back(std::move(s));
  }
  // Bytes left over mean that the payload does not have the layout read here.
  if (!r.ok() || r.left() != 0) return false;
  // The edit list is applied only once the whole payload has passed. DurationUnits is asked anew
  // each round, so each segment lands at the current end and the stored order is kept.
  for (const auto& s : segments) track->InsertSegmentsUnits(track->DurationUnits(), {s});
  return true;
}

bool ReadMovieSettings(const std::string& payload, int32_t& timeScale, uint32_t& trackCount,
                       const std::function<bool(ByteReader&)>& rest) {
  ByteReader r(payload);
  if (r.U32() != mov::kPrivateVersion) return false;
  timeScale = r.I32();
  trackCount = r.U32();
  if (!r.ok() || timeScale < 1 || trackCount > 100000) return false;
  // The callback goes on with the same reader, just behind the track count. Both outputs are set
  // by now, so a callback that captured them by reference can use them.
  return rest(r);
}

}  // namespace

EditableMoviePtr ReadMovieFile(const std::string& path, bool& ours) {
  ours = false;
  const auto file = FileHandle::Open(path);
  if (!file) return nullptr;
  // Decided before moov is looked for, so that a branded file with a damaged moov is still
  // reported as ours.
  ours = HasOurBrand(*file);
  std::string moov;
  if (!ReadMoov(*file, moov)) return nullptr;
  const char* settings = nullptr;
  size_t settingsSize = 0;
  if (!FindAtom(moov.data(), moov.size(), mov::kMovieAtom, settings, settingsSize)) return nullptr;
  // The private atom is proof enough even when ftyp does not list the brand.
  ours = true;

  std::vector<std::string> trackPayloads;
  const bool framed = ForEachAtom(moov.data(), moov.size(), [&](uint32_t type, const char* c, size_t n) {
    if (type != FourCC("trak")) return true;
    const char* t = nullptr;
    size_t tn = 0;
    // A trak without the private atom stops the walk, and the whole file is then refused.
    if (!FindAtom(c, n, mov::kTrackAtom, t, tn)) return false;
    trackPayloads.emplace_back(t, tn);
    return true;
  });
  if (!framed) return nullptr;

  int32_t timeScale = 0;
  uint32_t trackCount = 0;
  EditableMoviePtr movie;
  ReadContext context{file, {}};
  const bool ok =
      ReadMovieSettings(std::string(settings, settingsSize), timeScale, trackCount, [&](ByteReader& r) {
        // Compares the stored count with the trak atoms really found, so a lost or added track is
        // noticed before a movie is created.
        if (trackCount != trackPayloads.size()) return false;
        movie = EditableMovie::New(timeScale);
        const int32_t volume = r.I32();
        const bool timeCode = r.U8() != 0;
        const bool aperture = r.U8() != 0;
        const double created = r.F64();
        if (!r.ok() || !std::isfinite(created)) return false;
        movie->SetVolume(volume);
        movie->SetTimeCodeDisplayed(timeCode);
        if (aperture) movie->RemoveApertureModeDimensions();
        Date date;
        date.SetTotalSeconds(created);
        movie->SetCreationDate(date);
        if (!ReadUserData(r, *movie->GetUserData()) || r.left() != 0) return false;
        for (size_t i = 0; i < trackPayloads.size(); ++i)
          if (!ReadTrack(context, trackPayloads[i], *movie, static_cast<int32_t>(i) + 1)) return false;
        return true;
      });
  if (!ok || !movie) {
    // The callback may have failed after creating the movie, so a partly filled one is dropped
    // with saving on close turned off.
    if (movie) movie->SetSaveOnClose(false);
    return nullptr;
  }
  return movie;
}

// ---- Sample tables of any QuickTime-format file

namespace {

// p and n are reused for one table after another, and the runs lambda overwrites them too, so each
// block needs its own lookup first. The descriptions must be read before stsc, which is checked
// against their number; the cross-checks at the end need all the tables.
bool ReadTables(const char* trak, size_t trakSize, MovSampleTables& t) {
  const char* p = nullptr;
  size_t n = 0;
  // The media's time scale.
  if (!FindPath(trak, trakSize, {FourCC("mdia"), FourCC("mdhd")}, p, n)) return false;
  {
    ByteReader r(p, n);
    const uint8_t version = r.U8();
    r.Skip(3);
    // The creation and modification times before the time scale take 8 bytes each in version 1 and
    // 4 bytes each otherwise.
    r.Skip(version == 1 ? 16 : 8);
    t.timeScale = r.U32();
    if (!r.ok() || t.timeScale == 0) return false;
  }
  // Every data reference must be this file itself.
  if (FindPath(trak, trakSize, {FourCC("mdia"), FourCC("minf"), FourCC("dinf"), FourCC("dref")}, p, n)) {
    ByteReader r(p, n);
    r.Skip(4);
    const uint32_t entries = r.Count(12);
    if (!r.ok()) return false;
    const bool ok = ForEachAtom(p + 8, n - 8, [&](uint32_t, const char* c, size_t cn) {
      ByteReader e(c, cn);
      // The mask removes the version byte. Bit 0 of the flags says that the media data lie in the
      // same file as the atom.
      const uint32_t flags = e.U32() & 0xffffff;
      return e.ok() && (flags & 1) != 0;
    });
    if (!ok || entries == 0) return false;
  }
  const char* stbl = nullptr;
  size_t stblSize = 0;
  if (!FindPath(trak, trakSize, {FourCC("mdia"), FourCC("minf"), FourCC("stbl")}, stbl, stblSize))
    return false;

  if (!FindAtom(stbl, stblSize, FourCC("stsd"), p, n) || n < 8) return false;
  {
    ByteReader r(p, n);
    r.Skip(4);
    // A sample entry has at least 16 bytes: size, format, six reserved bytes and the data
    // reference index.
    const uint32_t entries = r.Count(16);
    if (!r.ok() || entries == 0) return false;
    size_t at = 8;
    for (uint32_t i = 0; i < entries; ++i) {
      ByteReader e(p + at, n - at);
      const uint32_t size = e.U32();
      if (!e.ok() || size < 16 || size > n - at) return false;
      t.descriptions.emplace_back(p + at, size);
      at += size;
    }
  }
  // Reads a table of pairs of 32-bit numbers. The second number takes the type of the target
  // vector: the bits FFFFFFFE become 4294967294 in stts but -2 in ctts, where offsets are signed.
  auto runs = [&](uint32_t type, auto& out, size_t minBytes) {
    if (!FindAtom(stbl, stblSize, type, p, n)) return false;
    ByteReader r(p, n);
    r.Skip(4);
    const uint32_t count = r.Count(minBytes);
    out.reserve(count);
    for (uint32_t i = 0; i < count && r.ok(); ++i) {
      const uint32_t a = r.U32(), b = r.U32();
      out.emplace_back(a, static_cast<typename std::decay_t<decltype(out)>::value_type::second_type>(b));
    }
    return r.ok();
  };
  if (!runs(FourCC("stts"), t.stts, 8)) return false;
  // This table is optional: its absence is accepted, but one that is present must read completely.
  if (FindAtom(stbl, stblSize, FourCC("ctts"), p, n) && !runs(FourCC("ctts"), t.ctts, 8)) return false;

  if (!FindAtom(stbl, stblSize, FourCC("stsc"), p, n)) return false;
  {
    ByteReader r(p, n);
    r.Skip(4);
    const uint32_t count = r.Count(12);
    for (uint32_t i = 0; i < count && r.ok(); ++i) {
      const uint32_t first = r.U32(), per = r.U32(), desc = r.U32();
      // Chunk and description numbers count from 1. The first chunks must rise strictly, because
      // the length of a run is later taken as the difference between neighbouring entries.
      if (first == 0 || desc == 0 || desc > t.descriptions.size() || (i > 0 && first <= t.stsc.back()[0]))
        return false;
      t.stsc.push_back({first, per, desc});
    }
    if (!r.ok()) return false;
  }
  // Chunk offsets come as 32-bit values in stco or as 64-bit values in co64; one of the two is
  // required.
  if (FindAtom(stbl, stblSize, FourCC("stco"), p, n)) {
    ByteReader r(p, n);
    r.Skip(4);
    const uint32_t count = r.Count(4);
    t.chunkOffsets.reserve(count);
    for (uint32_t i = 0; i < count && r.ok(); ++i) t.chunkOffsets.push_back(r.U32());
    if (!r.ok()) return false;
  } else if (FindAtom(stbl, stblSize, FourCC("co64"), p, n)) {
    ByteReader r(p, n);
    r.Skip(4);
    const uint32_t count = r.Count(8);
    t.chunkOffsets.reserve(count);
    for (uint32_t i = 0; i < count && r.ok(); ++i) t.chunkOffsets.push_back(r.U64());
    if (!r.ok()) return false;
  } else {
    return false;
  }
  if (!FindAtom(stbl, stblSize, FourCC("stsz"), p, n)) return false;
  {
    ByteReader r(p, n);
    r.Skip(4);
    t.constantSize = r.U32();
    // With a constant size no table follows, so the count cannot be measured against the bytes
    // left and only kMaxReferencedSamples limits it.
    const uint32_t count = t.constantSize ? r.U32() : r.Count(4);
    if (!r.ok() || count == 0 || count > kMaxReferencedSamples) return false;
    t.sampleCount = count;
    if (t.constantSize == 0) {
      t.sizes.reserve(count);
      for (uint32_t i = 0; i < count && r.ok(); ++i) t.sizes.push_back(r.U32());
      if (!r.ok()) return false;
    }
  }
  if (FindAtom(stbl, stblSize, FourCC("stss"), p, n)) {
    ByteReader r(p, n);
    r.Skip(4);
    const uint32_t count = r.Count(4);
    // Set even for an empty list: without the atom every sample is a sync sample, while an empty
    // atom says that none is.
    t.hasSync = true;
    for (uint32_t i = 0; i < count && r.ok(); ++i) t.sync.push_back(r.U32());
    if (!r.ok()) return false;
  }
  if (FindPath(trak, trakSize, {FourCC("edts"), FourCC("elst")}, p, n)) {
    ByteReader r(p, n);
    const uint8_t version = r.U8();
    r.Skip(3);
    const uint32_t count = r.Count(version == 1 ? 20 : 12);
    for (uint32_t i = 0; i < count && r.ok(); ++i) {
      if (version == 1)
        r.U64();
      else
        r.U32();
      const int64_t mediaTime = version == 1 ? r.I64() : r.I32();
      r.U32();
      // An empty edit has the media time -1 and is passed over. The version 0 field is read as
      // signed, so its -1 survives the widening to 64 bits.
      if (mediaTime >= 0) {
        t.firstMediaTime = mediaTime;
        break;
      }
    }
  }

  // The tables must agree: the samples the chunks hold are the samples there are.
  uint64_t inChunks = 0;
  // A run lasts until the next entry's first chunk, the last one through the final chunk. With 5
  // chunks and the entries (first 1, 10 per chunk) and (first 4, 5 per chunk), this gives (4 - 1)
  // * 10 + (6 - 4) * 5 = 40 samples.
  for (size_t i = 0; i < t.stsc.size(); ++i) {
    const uint64_t first = t.stsc[i][0];
    const uint64_t next = i + 1 < t.stsc.size() ? t.stsc[i + 1][0] : t.chunkOffsets.size() + 1;
    if (first > t.chunkOffsets.size() || next < first) return false;
    inChunks += (next - first) * t.stsc[i][1];
  }
  uint64_t timed = 0, composed = 0;
  for (const auto& [count, delta] : t.stts) timed += count;
  for (const auto& [count, offset] : t.ctts) composed += count;
  if (inChunks != t.sampleCount || timed != t.sampleCount || (!t.ctts.empty() && composed != t.sampleCount))
    return false;
  for (uint32_t s : t.sync)
    if (s == 0 || s > t.sampleCount) return false;
  return true;
}

}  // namespace

bool ReadMovTrackTables(const std::string& path, int32_t trackNumber, MovSampleTables& tables) {
  // Clears what an earlier call left behind. After a false return the tables may be partly filled
  // and must not be used.
  tables = MovSampleTables{};
  const auto file = FileHandle::Open(path);
  if (!file || trackNumber < 0) return false;
  std::string moov;
  if (!ReadMoov(*file, moov)) return false;
  const char* p = nullptr;
  size_t n = 0;
  // In a fragmented file, samples are described in moof atoms outside moov, so the tables here
  // would not cover them.
  if (FindAtom(moov.data(), moov.size(), FourCC("mvex"), p, n)) return false;  // fragmented
  int32_t index = 0;
  bool found = false, ok = true;
  const bool framed = ForEachAtom(moov.data(), moov.size(), [&](uint32_t type, const char* c, size_t cn) {
    if (type != FourCC("trak")) return true;
    if (index++ == trackNumber) {
      found = true;
      ok = ReadTables(c, cn, tables);
      // Ends the walk once the wanted track has been read. This also makes ForEachAtom return
      // false, so its result says nothing here, and `found` and `ok` carry the outcome.
      return false;
    }
    return true;
  });
  (void)framed;
  if (!found || !ok) return false;
  // Every chunk must lie inside the file.
  for (uint64_t offset : tables.chunkOffsets)
    if (offset >= file->Size()) return false;
  return true;
}

}  // namespace platform

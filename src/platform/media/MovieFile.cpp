/*
 * Turns a path into a movie by trying one reader after another, and makes new empty movies bound
 * to a path. OpenMovieFile is where the opening functions meet: text import first, then the reader
 * for movies this program wrote, then the media probe, whose streams become tracks. The overloads
 * taking a FolderItemPtr only add a null check. Failure is reported as a null movie, or as a
 * FileError value from Save.
 */
#include "platform/media/MovieFile.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/core/AtomicFile.h"
#include "platform/core/FileError.h"
#include "platform/core/FolderItem.h"
#include "platform/core/PictureFileInfo.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovReader.h"
#include "platform/media/MovWriter.h"
#include "platform/media/QTTextDocument.h"

namespace platform {

namespace {

// A text import file is read whole; anything larger than this is not one.
constexpr int64_t kMaxTextImportBytes = 16 * 1024 * 1024;

// stat follows symbolic links, so a link to a regular file passes while folders and devices do
// not. `size` is set only when the result is true.
bool IsRegularFile(const std::string& path, int64_t& size) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = static_cast<int64_t>(st.st_size);
  return true;
}

// The file's text when it is in the text import form, else "".
bool ReadTextImport(const std::string& path, int64_t size, std::string& text) {
  // A file of exactly the limit is still read; one byte more and it goes to the other readers.
  if (size > kMaxTextImportBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string head(64, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than 64 bytes is judged by the bytes it has, not by the zero padding.
  head.resize(static_cast<size_t>(in.gcount()));
  if (!QTTextDocument::HasHeader(head)) return false;
  // Reading a file shorter than 64 bytes sets the fail bit, and seekg does nothing while that is
  // set; without the clear the text would come out empty.
  in.clear();
  in.seekg(0);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

EditableMoviePtr MovieFromText(const std::string& text) {
  QTTextDocument document;
  if (!QTTextDocument::Parse(text, document)) return nullptr;
  const MediaPtr media = Media::MakeTextSamples(document.samples);
  if (!media) return nullptr;
  auto movie = EditableMovie::New();
  const QTTrackPtr track = movie->NewTrack(TrackKind::Text, "text", document.boxWidth, document.boxHeight);
  track->AppendMedia(media, 0, document.duration);
  return movie;
}

TrackKind TrackKindOf(MediaStreamInfo::Kind kind) {
  switch (kind) {
    case MediaStreamInfo::Kind::Video:
      return TrackKind::Video;
    case MediaStreamInfo::Kind::Sound:
      return TrackKind::Sound;
    case MediaStreamInfo::Kind::TimeCode:
      return TrackKind::TimeCode;
    default:
      return TrackKind::Other;
  }
}

EditableMoviePtr MovieFromInfo(const MediaInfoPtr& info) {
  auto movie = EditableMovie::New();
  for (const MediaStreamInfo& s : info->streams) {
    const TrackKind kind = TrackKindOf(s.kind);
    if (kind == TrackKind::Other) continue;  // cover art, subtitles and data are not tracks
    const MediaPtr media = Media::MakeFileStream(info, s.index);
    // A stream without a duration of its own runs to the end of the file: starting at 2 s in a 10
    // s file, it gets 8 s.
    const double length = s.duration > 0 ? s.duration : info->duration - s.start;
    // Written as a negated comparison so that a NaN length is skipped too.
    if (!media || !(length > 0)) continue;
    // A track is as large as its pictures are shown (pixel shape and rotation applied).
    const bool shown = s.displayWidth > 0 && s.displayHeight > 0;
    const QTTrackPtr track = movie->NewTrack(kind, s.mediaType, shown ? s.displayWidth : s.width,
                                             shown ? s.displayHeight : s.height);
    track->AppendMedia(media, s.start, length);
    // The segment reads its media from s.start and the track is shifted by the same time, so a
    // sound starting at 0.5 s keeps its distance to the picture.
    if (s.start > 0) track->SetTimeOffset(movie->ToUnits(s.start));
  }
  // Checked before the chapters are added: chapters alone make no movie, and Track(1) below is
  // sure to exist.
  if (movie->TrackCount() == 0) return nullptr;

  // Chapter marks kept by the container, as the disabled chapter text track QuickTime shows.
  std::vector<Media::TextSample> chapters;
  for (const MediaChapter& c : info->chapters)
    if (c.end > c.start) chapters.push_back(Media::TextSample{c.start, c.end - c.start, c.title});
  if (!chapters.empty()) {
    const MediaPtr media = Media::MakeTextSamples(chapters);
    const QTTrackPtr text = movie->NewTrack(TrackKind::Text, "text", 0, 0);
    text->AppendMedia(media, 0, media->Duration());
    text->SetEnabled(false);
    // Tracks count from 1, and the chapter track was added last, so this is the first stream's
    // track.
    movie->Track(1)->AddReference("chap", text->TrackID());
  }

  if (info->creationTime > 0) {
    Date created;
    created.SetTotalSeconds(info->creationTime);
    movie->SetCreationDate(created);
  }
  return movie;
}

}  // namespace

// The first reader that recognises the file decides. A text with the import header that fails to
// parse gives null without being probed, and so does a file for which ReadMovieFile sets `ours`
// but returns no movie.
EditableMoviePtr OpenMovieFile(const std::string& path) {
  int64_t size = 0;
  if (!IsRegularFile(path, size)) return nullptr;
  EditableMoviePtr movie;
  std::string text;
  bool ours = false;
  if (ReadTextImport(path, size, text)) {
    movie = MovieFromText(text);
  } else {
    movie = ReadMovieFile(path, ours);
    if (!movie && !ours) {
      if (const MediaInfoPtr info = ProbeMedia(path)) movie = MovieFromInfo(info);
    }
  }
  if (!movie) return nullptr;
  movie->SetFilePath(path);
  movie->SetSaveOnClose(false);  // an opened file is never rewritten behind the user's back
  // Comes last, because building the movie and setting its path may count as changes.
  movie->MarkSaved();
  return movie;
}

EditableMoviePtr OpenEditableMovie(const FolderItem& file) {
  if (!file.Exists() || !file.IsWriteable()) return nullptr;
  return OpenMovieFile(file.NativePath());
}

EditableMoviePtr OpenEditableMovie(const FolderItemPtr& file) {
  return file ? OpenEditableMovie(*file) : nullptr;
}

MoviePtr OpenAsMovie(const FolderItem& file) {
  return OpenMovieFile(file.NativePath());
}

MoviePtr OpenAsMovie(const FolderItemPtr& file) {
  return file ? OpenAsMovie(*file) : nullptr;
}

MoviePtr OpenAsMovieMBS(const FolderItemPtr& file) {
  return OpenAsMovie(file);
}

MoviePtr OpenAsMovieWithPropertiesMBS(const FolderItemPtr& file, bool, bool, int32_t) {
  return OpenAsMovie(file);
}

EditableMoviePtr CreateMovie(const FolderItem& file) {
  if (file.Directory() || !file.IsWriteable()) return nullptr;
  const FolderItemPtr folder = file.Parent();
  if (!folder || !folder->Directory()) return nullptr;
  {
    // The file can be made when its temporary twin can; nothing stays behind.
    AtomicFile probe(file.NativePath());
    if (!probe.Open()) return nullptr;
    probe.Discard();
  }
  auto movie = EditableMovie::New();
  movie->SetFilePath(file.NativePath());
  movie->SetSaveOnClose(true);
  return movie;
}

EditableMoviePtr CreateMovie(const FolderItemPtr& file) {
  return file ? CreateMovie(*file) : nullptr;
}

bool IsPictureFileMBS(const FolderItemPtr& file) {
  return file && ReadPictureFileInfo(file->NativePath()).IsPicture;
}

// Returns 0 both for a null file and for a file without a known date, so callers cannot tell the
// two apart.
double CreationDateMBS(const FolderItemPtr& file) {
  if (!file) return 0;
  const DatePtr date = file->CreationDate();
  return date ? date->TotalSeconds() : 0;
}

double ModificationDateMBS(const FolderItemPtr& file) {
  if (!file) return 0;
  const DatePtr date = file->ModificationDate();
  return date ? date->TotalSeconds() : 0;
}

// The movie is marked saved only after a successful write, so after a failure its changes still
// count as unsaved. With an empty path nothing is written and the result is InvalidName. The
// result is also kept in lastSaveError_.
int32_t Movie::Save() {
  lastSaveError_ = filePath_.empty() ? FileError::InvalidName : WriteMovieFile(*this, filePath_);
  if (lastSaveError_ == FileError::NoError) MarkSaved();
  return lastSaveError_;
}

}  // namespace platform

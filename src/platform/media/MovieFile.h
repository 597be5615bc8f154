#pragma once
// Opening files as movies, and the file questions the importer asks, as functions that extend
// FolderItem (the file comes first).
//
// A file opens as a movie when it is
//   - a movie or sound file that FFmpeg reads: one track per picture, sound or time-code stream,
//     each one segment over its whole stream, placed at the stream's start (cover art is no track,
//     so a sound file with a cover is still a sound: its movie has no size); the file's chapter
//     marks, where its container keeps them, become a disabled text track that the first track
//     refers to as "chap";
//   - a still picture (PNG, JPEG...): a one-frame movie lasting kStillPictureDuration;
//   - a text in QuickTime's text import form (QTTextDocument): one text track holding its texts.
//   - a movie this program wrote (MovWriter.h): recognised by its private atoms and rebuilt from
//     them (MovReader.h) as the same composition; a damaged one opens as nil.
// Anything else opens as nil. The file is probed once per version (MediaProbe), so opening the same
// file again costs no probe.
//
// Opened movies refer to their file and are never written back to it: SaveOnClose is false. A movie
// made by CreateMovie is new and empty and SaveOnClose is true. CreateMovie only checks that the
// file can be made (a temporary file beside it is made and removed) and writes nothing, so a build
// that fails leaves the file that was there as it was. The movie is written to its file (as a
// QuickTime reference movie, through AtomicFile) by Movie::Save, which returns the result, by
// QTPictureMovieTrackMBS::Close, and when it is closed or released with SaveOnClose set after a
// change since its last write (Movie.h).
#include <cstdint>
#include <memory>

#include "platform/media/Movie.h"

namespace platform {

class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;

// The file's movie for editing; nil when it is not a movie (see above), missing, or not writable
// (a read-only file opens with OpenAsMovieWithPropertiesMBS instead).
EditableMoviePtr OpenEditableMovie(const FolderItem& file);
EditableMoviePtr OpenEditableMovie(const FolderItemPtr& file);

// The file's movie, read-only use; nil when it is not a movie or missing.
MoviePtr OpenAsMovie(const FolderItem& file);
MoviePtr OpenAsMovie(const FolderItemPtr& file);
MoviePtr OpenAsMovieMBS(const FolderItemPtr& file);

// The file's movie opened with QuickTime's new-movie properties. The flags choose how QuickTime
// itself would behave (make the movie active, ask the user about missing references); this engine
// never asks and every movie can play, so they change nothing. nil on failure.
MoviePtr OpenAsMovieWithPropertiesMBS(const FolderItemPtr& file, bool active = false,
                                      bool dontAskUnresolvedDataRefs = false, int32_t flags = -1);

// A new, empty movie to be kept in the file; nil when the file cannot be made there (its folder is
// missing or not writable, or it names a folder).
EditableMoviePtr CreateMovie(const FolderItem& file);
EditableMoviePtr CreateMovie(const FolderItemPtr& file);

// True when the file is a still picture (by its content, not its name).
bool IsPictureFileMBS(const FolderItemPtr& file);

// The file's creation and modification dates on the Date::TotalSeconds scale; 0 when unknown.
double CreationDateMBS(const FolderItemPtr& file);
double ModificationDateMBS(const FolderItemPtr& file);

// The movie that a path opens as (the functions above use this); nil as above.
EditableMoviePtr OpenMovieFile(const std::string& path);

}  // namespace platform

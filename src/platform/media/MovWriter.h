#pragma once
// Writing a composition as a QuickTime reference movie with our own atom code (no FFmpeg).
//
// Layout: ftyp "qt  ", then mdat with the samples the movie holds itself, then moov.
//   - moov: mvhd (time scale, duration, volume, next track ID), udta with the movie's user data,
//     the private atom "tsmv" (MovAtoms.h), and one trak per track in index order, whose track IDs
//     are the model's.
//   - trak: tkhd (enabled, layer, volume as 8.8, the box as a matrix over the natural size), edts/
//     elst (one edit per segment: empty edits as media time -1, every other with its media time and
//     its rate as 16.16), tref (one child per reference type with the referenced track IDs), udta
//     (the track's user data, its "name" among them), the private atom "tstk", and mdia: mdhd,
//     hdlr, minf with vmhd (graphics mode and operand colour), smhd or gmhd, a data handler,
//     dinf/dref, and stbl.
//   - The media of a track lists, one after the other, the samples of every media its segments
//     play, each with its own sample descriptions:
//       * a stream of a QuickTime-format file (mov, mp4, m4a...) is referred to in place: its
//         sample descriptions and sample tables are copied from the source's own tables
//         (MovReader's ReadMovTrackTables; they keep composition offsets and the exact codec
//         configuration, which FFmpeg's packet index does not give), with chunk offsets into the
//         source, and a data reference to the source: an alias record ("alis") whose absolute
//         path (extra field 2, in the ':'-separated form with an unnamed volume) FFmpeg's mov
//         reader resolves with -enable_drefs 1 -use_absolute_path 1; the POSIX path is also
//         stored (extra field 18). Source data references come first in dref, so a track made
//         from one source is read right by FFmpeg, which follows one data reference per track.
//         A path with ':' in a name cannot be said in that form; our reader uses the private atom.
//       * pictures and cross-fades are written into this file's mdat as PNG (lossless; FFmpeg
//         decodes it), each distinct picture once: repeats point at the same bytes. A cross-fade
//         is written as its steps, and its two pictures are kept as well so it can be rebuilt
//         exactly;
//       * texts are QuickTime text samples ("text" description; 16-bit length and UTF-8 bytes),
//         so FFmpeg lists the chapters of a text track that another track refers to as "chap".
//     Streams of other files (an MPEG program stream, a WAV, an AVI), fragmented or reference
//     sources, and silence have no addressable samples: their spans are empty edits in the
//     standard atoms and only the private atom describes them.
//   - The standard atoms round times to the media's time scale and cannot say everything exactly;
//     the private atom of each track keeps the exact model: source path, stream, size and
//     modification time (recorded, not enforced: see MovReader.h), media times and rates as
//     doubles, the clip mask (as a 1-bit PNG), settings beyond 16 bits.
//
// Safety. Every write goes through AtomicFile: the file at the path is replaced only by a
// complete, synced movie, and a failed write leaves it as it was. Writing over one of the movie's
// own source files (same device and inode) would destroy media the movie is made of while it is
// read: that is refused with FileError::FileInUse and nothing is written.
#include <cstdint>
#include <string>

#include "platform/media/Movie.h"

namespace platform {

// Writes the movie to the file; 0 on success, otherwise a FileError code.
int32_t WriteMovieFile(const Movie& movie, const std::string& path);

}  // namespace platform

/*
 * Turns the project held by a window into a project file: a fixed header, then a flat run of atoms
 * for the window's settings, its clips and its libraries. Save opens a temporary file, hands its
 * stream to Write and commits only when Write reports success. Write sets the byte order first and
 * then runs the private writers in file order, all on the same stream. None of those writers
 * returns a result: the stream remembers a failure and Write asks for it once at the end.
 */
#include "model/ProjectFileWriter.h"

#include <string>

#include "model/FileTypes.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/AtomicFile.h"
#include "platform/ui/Application.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

// Only a reference is kept, so the window must outlive the writer, and each Write takes the
// project as it stands at that moment.
ProjectFileWriter::ProjectFileWriter(const wndProject& window) : window_(window) {}

bool ProjectFileWriter::Write(const platform::BinaryStreamPtr& stream) {
  if (!stream) return false;
  // Must come before the header: its version numbers are already read as big-endian.
  stream->SetLittleEndian(false);
  WriteHeader(stream);
  WriteProjectAtoms(stream);
  if (window_.spots) {
    // The disk starts on what is written while the rest is still being made.
    constexpr int64_t kWriteBackEvery = 4 << 20;
    // Starts at the current position, not 0, so the header and project atoms don't count toward
    // the first 4 MiB (4,194,304 bytes). The mark then moves to where the stream stands: a clip
    // that adds 9 MiB causes one write-back, not two.
    int64_t writtenBack = stream->Position();
    for (const platform::Variant& value : window_.spots->Values()) {
      // Values that are not clips are passed over.
      if (SpotClassPtr clip = value.ObjectValue<SpotClass>()) WriteClip(stream, *clip);
      if (stream->Position() - writtenBack >= kWriteBackEvery) {
        stream->StartWriteBack();
        writtenBack = stream->Position();
      }
    }
  }
  for (const ReelClassPtr& lib : window_.libs) {
    if (lib) WriteLibrary(stream, *lib);
  }
  // A failed write doesn't stop the loops above; it shows only here, so this answer must be heeded
  // before the file is used.
  return !stream->WriteError();
}

bool ProjectFileWriter::Save(const platform::FolderItem& target) {
  platform::AtomicFile file(target);
  if (!file.Open()) return false;
  if (!Write(file.Stream())) {
    file.Discard();
    return false;
  }
  return file.Commit();
}

// Four bytes of type code and four 32-bit numbers make the 20 bytes of
// ProjectFileReader::kHeaderSize; the first atom is looked for right behind them, so the length
// can't change.
void ProjectFileWriter::WriteHeader(const platform::BinaryStreamPtr& stream) {
  // The type table is filled on first use; the next statement dereferences its entry.
  if (!FileTypes::LumavineProject()) FileTypes::_Initialize();
  // Every project file starts with the sibling product's type code, whatever its own type.
  stream->Write(FileTypes::LumavineProject()->MacType);
  const platform::Application& app = platform::App();
  stream->WriteLong(app.MajorVersion());
  stream->WriteLong(app.MinorVersion());
  stream->WriteLong(app.BugVersion());
  stream->WriteLong(static_cast<int32_t>(app.StageCode()));
}

void ProjectFileWriter::WriteProjectAtoms(const platform::BinaryStreamPtr& stream) {
  const wndProject& w = window_;
  Globals::WriteStringAtom(stream, "prid", w.CurReelID);
  Globals::WriteStringAtom(stream, "plid", w.CurLibID);
  Globals::WriteStringAtom(stream, "pcff", w.CaptureFolderSaveInfo);
  Globals::WriteStringAtom(stream, "prff", w.RenderFolderSaveInfo);
  Globals::WriteStringAtom(stream, "peff", w.ExportFolderSaveInfo);
  Globals::WriteStringAtom(stream, "psch", w.SearchTerm);
  Globals::WriteBooleanAtom(stream, "pmxr", w.HasMixer);
  Globals::WriteDoubleAtom(stream, "poth", w.outheight);
  Globals::WriteDoubleAtom(stream, "potw", w.outwidth);
  Globals::WriteDoubleAtom(stream, "pasi", w.AspectFittingIndex);
  Globals::WriteDoubleAtom(stream, "pafs", w.AspectFittingStyle);
  Globals::WriteDoubleAtom(stream, "pdla", w.DownstreamLetterboxAspect);
  Globals::WriteDoubleAtom(stream, "pdlc", platform::Color2IntegerMBS(w.DownstreamLetterBoxColor));
  Globals::WriteDoubleAtom(stream, "pats", w.AutoTitleField);
  // A window always has its automatic title settings; a missing record is written as the defaults
  // so that a reader finds the 18 atoms it expects after "pats".
  Globals::WriteTitleSettingsToStream(stream,
                                      w.AutoTitleSettings ? *w.AutoTitleSettings : TitleSettingsClass());
  // Four levels are written however many the window holds: with two entries in TrackVolume, ptv2
  // and ptv3 are written as 0.
  for (int32_t n = 0; n < 4; ++n) {
    const int32_t volume =
        n < static_cast<int32_t>(w.TrackVolume.size()) ? w.TrackVolume[static_cast<size_t>(n)] : 0;
    Globals::WriteDoubleAtom(stream, "ptv" + std::to_string(n), volume);
  }
  // A live level of 0.75 is stored as -750; the reader brings the value into -1000..0.
  Globals::WriteDoubleAtom(stream, "ptvl", -w.LiveTrackMixerVol * 1000);
}

// The ID goes first, ahead of the fields that belong to it. Fields such as offline, usecount and
// filesize are left out, so a new stored field needs a line here as well as in the reader.
void ProjectFileWriter::WriteClip(const platform::BinaryStreamPtr& stream, const SpotClass& clip) {
  Globals::WriteStringAtom(stream, "ccid", clip.ID);
  Globals::WriteStringAtom(stream, "cfnm", clip.filename);
  Globals::WriteStringAtom(stream, "cagn", clip.agency);
  Globals::WriteStringAtom(stream, "ccli", clip.client);
  Globals::WriteStringAtom(stream, "cttl", clip.spottitle);
  Globals::WriteStringAtom(stream, "cchp", clip.chapmarker);
  Globals::WriteStringAtom(stream, "ccmt", clip.comments);
  Globals::WriteDoubleAtom(stream, "cint", clip.intime);
  Globals::WriteDoubleAtom(stream, "cdur", clip.length);
  // Integer fields also go out as doubles, which hold any 32-bit integer exactly; the reader gets
  // the integer back by dropping the fraction.
  Globals::WriteDoubleAtom(stream, "chgt", clip.height);
  Globals::WriteDoubleAtom(stream, "cwth", clip.width);
  Globals::WriteDoubleAtom(stream, "cvol", clip.volume);
  Globals::WriteBooleanAtom(stream, "cbuf", clip.useasbufer);
  Globals::WriteBooleanAtom(stream, "chim", clip.hideinmenus);
  Globals::WriteStringAtom(stream, "cjbn", clip.jobnum);
  Globals::WriteStringAtom(stream, "ckwd", clip.keywords);
  Globals::WriteStringAtom(stream, "cpth", clip.path);
  Globals::WriteDoubleAtom(stream, "cpst", clip.posterposition);
  Globals::WriteBooleanAtom(stream, "csho", clip.show);
  Globals::WriteDoubleAtom(stream, "cmed", clip.mediatype);
  Globals::WriteStringAtom(stream, "cssp", clip.moviespecs);
  Globals::WriteBooleanAtom(stream, "cslp", clip.loops);
  Globals::WriteDoubleAtom(stream, "ctrk", clip.tracknum);
  Globals::WriteDoubleAtom(stream, "crot", clip.rotation);
  Globals::WriteStringAtom(stream, "cspf", clip.scaledpicturefile);
  Globals::WriteDoubleAtom(stream, "cedm", clip.editmode);
  Globals::WriteDoubleAtom(stream, "cdat", clip.ddate);
  Globals::WriteDoubleAtom(stream, "cspd", clip.speed);
  Globals::WriteDoubleAtom(stream, "ctln", clip.totallength);
  // The ctsc atom comes directly before the clip's title settings, as pats does before the
  // window's. A clip without titles gets neither.
  if (clip.titles) {
    Globals::WriteStringAtom(stream, "ctsc", "");
    Globals::WriteTitleSettingsToStream(stream, *clip.titles);
  }
  // A sound or silence clip gets no picture atom, even when its posterpic is set.
  if (!clip.IsAudio()) Globals::WritePictureAtom(stream, "cpic", clip.posterpic);
}

// One lsid atom per list element, in list order, so the order of the atoms is the clip order and a
// repeated ID is written again. The library's dates and print texts are not stored.
void ProjectFileWriter::WriteLibrary(const platform::BinaryStreamPtr& stream, const ReelClass& lib) {
  Globals::WriteStringAtom(stream, "llid", lib.id);
  Globals::WriteStringAtom(stream, "lnam", lib.name);
  Globals::WriteStringAtom(stream, "ldsc", lib.description);
  for (const std::string& id : lib.spotid) Globals::WriteStringAtom(stream, "lsid", id);
}
